// Clipped fills on a surface.
#pragma once

#include "platform/gdi/surface.h"
#include "platform/win32.h"

#include <cstddef>

namespace platform::gdi {

using platform::toColorref;
using platform::toPixel;

// Fills the pixels x in [left, right), y in [top, bottom) that lie on the surface. A fill of a
// whole memory surface may put off its writing (`defer`; see surface.h).
void fillPixels(Surface& surface, long long left, long long top, long long right, long long bottom,
                Pixel pixel, bool defer = false);

// The same without clipping or remembering what was drawn: the caller does both.
void fillRows(const PixelRows& rows, int left, int top, int right, int bottom, Pixel pixel);
void fillRow(Pixel* row, size_t count, Pixel pixel);

} // namespace platform::gdi
