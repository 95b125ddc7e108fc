/*
 * Paints one colour over a rectangle of a surface. fillPixels clips the box and passes a full
 * cover to fillWhole; otherwise it opens a SurfaceWrite, and if that does not take the fill over,
 * fillRows writes one row with fillRow and copies it to the rows below.
 */
#include "platform/gdi/pixels.h"

#include <algorithm>
#include <cstring>

namespace platform::gdi {

// A plain store loop is not vectorised at -O2 and costs about 1.5 ms for the 1200 x 800
// canvas; doubling copies through memcpy cost a sixth of that.
void fillRow(Pixel* row, size_t count, Pixel pixel) {
    // Sixteen pixels are stored, then the filled part doubles: 100 pixels grow as 16, 32, 64, 100.
    // A chunk never exceeds what is filled, so memcpy's ranges cannot overlap.
    size_t filled = std::min<size_t>(count, 16);
    std::fill(row, row + filled, pixel);
    while (filled < count) {
        size_t chunk = std::min(filled, count - filled);
        std::memcpy(row + filled, row, chunk * sizeof(Pixel));
        filled += chunk;
    }
}

// Needs left <= right, as the width becomes unsigned, and top < bottom for wide fills, whose first
// row is written unconditionally.
void fillRows(const PixelRows& rows, int left, int top, int right, int bottom, Pixel pixel) {
    auto count = static_cast<size_t>(right - left);
    auto rowAt = [&](int y) { return rows[y] + left; };
    if (count <= 16) { // columns and short runs: stores beat copies
        for (int y = top; y < bottom; ++y)
            std::fill(rowAt(y), rowAt(y) + count, pixel);
        return;
    }
    Pixel* first = rowAt(top);
    fillRow(first, count, pixel);
    for (int y = top + 1; y < bottom; ++y)
        std::memcpy(rowAt(y), first, count * sizeof(Pixel));
}

void fillPixels(Surface& surface, long long left, long long top, long long right, long long bottom,
                Pixel pixel, bool defer) {
    // Clipped in 64 bits, so the casts to int below cannot lose anything.
    left = std::max(left, 0LL);
    top = std::max(top, 0LL);
    right = std::min<long long>(right, surface.width());
    bottom = std::min<long long>(bottom, surface.height());
    if (left >= right || top >= bottom)
        return;
    if (left == 0 && top == 0 && right == surface.width() && bottom == surface.height()) {
        fillWhole(surface, pixel, defer);
        return;
    }
    SurfaceWrite drawn(surface);
    if (drawn.fillLater(left, top, right, bottom, pixel))
        return;
    drawn.coverByFill(left, top, right, bottom);
    fillRows(drawn.rows(), static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
             static_cast<int>(bottom), pixel);
}

} // namespace platform::gdi
