// COLORREF and the pixels of a Format_RGB32 surface, and clipped fills on it.
#pragma once

#include "platform/gdi/surface.h"
#include "platform/win32.h"

#include <QImage>
#include <QRgb>
#include <cstddef>

namespace platform::gdi {

// A surface pixel is 0xFFRRGGBB; a COLORREF is 0x00BBGGRR (its high byte is ignored).
inline QRgb toPixel(COLORREF colour) {
    return 0xFF000000u | ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}
inline COLORREF toColorref(QRgb pixel) {
    return ((pixel >> 16) & 0xFFu) | (pixel & 0xFF00u) | ((pixel & 0xFFu) << 16);
}

// Fills the pixels x in [left, right), y in [top, bottom) that lie on the surface. A fill of a
// whole memory surface may put off its writing (`defer`; see surface.h).
void fillPixels(Surface& surface, long long left, long long top, long long right, long long bottom,
                QRgb pixel, bool defer = false);

// The same without clipping or remembering what was drawn: the caller does both.
void fillRows(const PixelRows& rows, int left, int top, int right, int bottom, QRgb pixel);
void fillRow(QRgb* row, size_t count, QRgb pixel);

} // namespace platform::gdi
