// PatBlt and BitBlt: raster operations written on the pixel rows, bitwise per channel, clipped
// to both surfaces. The main canvas goes through here every frame, so no painter is involved.
#include "platform/core/trace.h"
#include "platform/gdi/pixels.h"
#include "platform/gdi/records.h"
#include "platform/gdi/surface.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace platform::gdi {

namespace {

// The one colour of a raster operation that uses no source; nothing for any other.
std::optional<Pixel> patternPixel(const DeviceContext& context, DWORD rop) {
    switch (rop) {
    case BLACKNESS:
        return 0xFF000000u;
    case WHITENESS:
        return 0xFFFFFFFFu;
    case PATCOPY:
        return toPixel(selectedBrush(context).colour);
    default:
        return std::nullopt;
    }
}

// A negative extent reaches left or up from the pixel at (x, y), that pixel included:
// PatBlt(10, 10, -4, -3) covers x 7 to 10 and y 8 to 10. BitBlt moves its source's corner alike.
void turnNegative(long long& at, long long& extent, long long& sourceAt) {
    if (extent >= 0)
        return;
    at += extent + 1;
    sourceAt += extent + 1;
    extent = -extent;
}

bool patternFill(const DeviceContext& context, long long x, long long y, long long width,
                 long long height, DWORD rop) {
    std::optional<Pixel> pixel = patternPixel(context, rop);
    if (!pixel)
        return false;
    long long unused = 0;
    turnNegative(x, width, unused);
    turnNegative(y, height, unused);
    Surface* surface = surfaceOf(context);
    if (surface == nullptr)
        return true;
    // A shown surface goes to the screen after every frame: a fill put off there would only
    // be written on the way.
    fillPixels(*surface, x, y, x + width, y + height, *pixel, !surface->shown());
    return true;
}

template <class Combine>
void combineRows(const PixelRows& targetRows, int x, int y, const PixelView& sourceRows,
                 int sourceX, int sourceY, int width, int height, Combine combine) {
    for (int row = 0; row < height; ++row) {
        const Pixel* from = sourceRows[sourceY + row] + sourceX;
        Pixel* to = targetRows[y + row] + x;
        for (int column = 0; column < width; ++column)
            to[column] = combine(to[column], from[column]) | 0xFF000000u;
    }
}

bool usesSource(DWORD rop) {
    return rop == SRCCOPY || rop == SRCPAINT || rop == SRCAND || rop == SRCINVERT;
}

// Rows equal to their source are left alone, and only those that differ count as changed:
// copying a frame onto a shown surface then costs, on the way to the screen, only what the
// frame changed. Where both surfaces are known to hold one colour but for a span of each row,
// only those spans are compared: a row drawn on neither here nor there is not even read.
void copyChangedRows(Surface& target, int x, int y, Surface& source, int sourceX, int sourceY,
                     int width, int height) {
    SurfaceWrite written(target);
    KnownRows from(source);
    bool known = from.known() && written.knownAgainst(from.colour());
    if (from.known() && !known)
        written.restart(from);
    if (!from.known()) // the copy then writes what nobody knows
        written.cover(x, y, x + width, y + height);
    bool wholeRows = x == 0 && width == target.width();
    int shift = x - sourceX;
    PixelRows targetRows = written.rows();
    PixelView sourceRows = source.read();
    int runStart = -1;
    for (int row = 0; row <= height; ++row) {
        bool differs = false;
        if (row < height) {
            Span compared{x, x + width};
            Span drawn; // of the source row, where it lands
            if (from.known()) {
                Span at = from.drawnAt(sourceY + row);
                drawn = Span{at.first + shift, at.last + shift}.clipped(x, x + width);
            }
            if (known) {
                compared = drawn;
                compared.add(written.drawnAt(y + row).clipped(x, x + width));
            }
            if (!compared.empty()) {
                Pixel* to = targetRows[y + row] + compared.first;
                const Pixel* pixels = sourceRows[sourceY + row] + compared.first - shift;
                size_t bytes = static_cast<size_t>(compared.last - compared.first) * sizeof(Pixel);
                differs = std::memcmp(to, pixels, bytes) != 0;
                if (differs)
                    std::memcpy(to, pixels, bytes);
            }
            if (from.known()) {
                // Beside the copy the row keeps what it held.
                if (!wholeRows)
                    drawn.add(written.drawnAt(y + row));
                written.redrawn(y + row, drawn);
            }
        }
        if (differs && runStart < 0)
            runStart = row;
        if (!differs && runStart >= 0) {
            written.changed(x, y + runStart, x + width, y + row);
            runStart = -1;
        }
    }
}

// The source is settled: it may be the target.
void sourceBlit(Surface& target, long long x, long long y, long long width, long long height,
                Surface& sourceSurface, long long sourceX, long long sourceY, DWORD rop) {
    // Clip to both surfaces; pixels whose source lies outside its surface are left alone.
    long long shiftX = std::max({0LL, -x, -sourceX});
    long long shiftY = std::max({0LL, -y, -sourceY});
    x += shiftX, sourceX += shiftX, width -= shiftX;
    y += shiftY, sourceY += shiftY, height -= shiftY;
    width = std::min({width, target.width() - x, sourceSurface.width() - sourceX});
    height = std::min({height, target.height() - y, sourceSurface.height() - sourceY});
    if (width <= 0 || height <= 0)
        return;
    int tx = static_cast<int>(x), ty = static_cast<int>(y), sx = static_cast<int>(sourceX);
    int sy = static_cast<int>(sourceY), w = static_cast<int>(width), h = static_cast<int>(height);
    bool self = &sourceSurface == &target;
    if (target.shown() && rop == SRCCOPY && !self) {
        copyChangedRows(target, tx, ty, sourceSurface, sx, sy, w, h);
        return;
    }
    SurfaceWrite written(target);
    written.cover(x, y, x + width, y + height);
    // Writing detaches the target from any image it shares pixels with, before reading.
    PixelRows targetRows = written.rows();
    PixelView sourceRows = sourceSurface.read();
    std::vector<Pixel> copy;
    if (self) {
        copy.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
        for (int row = 0; row < h; ++row)
            std::memcpy(copy.data() + static_cast<size_t>(row) * static_cast<size_t>(w),
                        sourceRows[sy + row] + sx, static_cast<size_t>(w) * sizeof(Pixel));
        sourceRows = PixelView(copy.data(), w, h);
        sx = sy = 0;
    }
    switch (rop) {
    case SRCCOPY:
        for (int row = 0; row < h; ++row)
            std::memcpy(targetRows[ty + row] + tx, sourceRows[sy + row] + sx,
                        static_cast<size_t>(w) * sizeof(Pixel));
        break;
    case SRCPAINT:
        combineRows(targetRows, tx, ty, sourceRows, sx, sy, w, h,
                    [](Pixel d, Pixel s) { return d | s; });
        break;
    case SRCAND:
        combineRows(targetRows, tx, ty, sourceRows, sx, sy, w, h,
                    [](Pixel d, Pixel s) { return d & s; });
        break;
    default: // SRCINVERT; XOR clears the alpha byte, which combineRows sets again
        combineRows(targetRows, tx, ty, sourceRows, sx, sy, w, h,
                    [](Pixel d, Pixel s) { return d ^ s; });
        break;
    }
}

// A window's source reads black past the right edge of its client, in the client's rows, up to
// the next multiple of 32 pixels, as from Wine's window surface, whose rows run on that far:
// SRCCOPY and SRCAND write black there, SRCPAINT and SRCINVERT leave the target. Past that and
// past the other edges nothing is copied, as from a memory surface.
void blackBeyondClient(Surface& target, long long x, long long y, long long width, long long height,
                       const Surface& client, long long sourceX, long long sourceY, DWORD rop) {
    if (rop != SRCCOPY && rop != SRCAND)
        return;
    long long rowEnd = (client.width() + 31LL) / 32 * 32;
    long long left = std::max(x, x - sourceX + client.width());
    long long right = std::min(x + width, x - sourceX + rowEnd);
    long long top = std::max(y, y - sourceY);
    long long bottom = std::min(y + height, y - sourceY + client.height());
    if (left < right && top < bottom)
        fillPixels(target, left, top, right, bottom, 0xFF000000u);
}

} // namespace

} // namespace platform::gdi

using namespace platform;
using namespace platform::gdi;

BOOL WINAPI PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
    trace::call("PatBlt", dc, x, y, width, height, rop);
    DeviceContext* context = findDc(dc);
    return context != nullptr && patternFill(*context, x, y, width, height, rop);
}

BOOL WINAPI BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int sourceX,
                   int sourceY, DWORD rop) {
    trace::call("BitBlt", dc, x, y, width, height, source, sourceX, sourceY, rop);
    DeviceContext* context = findDc(dc);
    if (context == nullptr)
        return FALSE;
    if (patternPixel(*context, rop))
        return patternFill(*context, x, y, width, height, rop);
    DeviceContext* sourceContext = findDc(source);
    if (sourceContext == nullptr || !usesSource(rop))
        return FALSE;
    long long left = x, top = y, w = width, h = height, fromX = sourceX, fromY = sourceY;
    turnNegative(left, w, fromX);
    turnNegative(top, h, fromY);
    Surface* sourceSurface = surfaceOf(*sourceContext);
    Surface* target = surfaceOf(*context);
    if (target == nullptr || sourceSurface == nullptr)
        return TRUE;
    // The source settled first: it may be the target.
    sourceSurface->read();
    sourceBlit(*target, left, top, w, h, *sourceSurface, fromX, fromY, rop);
    if (sourceContext->window != nullptr)
        blackBeyondClient(*target, left, top, w, h, *sourceSurface, fromX, fromY, rop);
    return TRUE;
}
