// COLORREF and the pixels of a Format_RGB32 surface, and clipped fills on it.
#pragma once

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

// A surface's rows found with one detach check for all of them: QImage::scanLine makes one on
// every call, which costs more than a short row's work.
class PixelRows {
  public:
    explicit PixelRows(QImage& surface) : bits(surface.bits()), stride(surface.bytesPerLine()) {}
    QRgb* operator[](long long y) const { return reinterpret_cast<QRgb*>(bits + y * stride); }

  private:
    uchar* bits;
    qsizetype stride;
};

class ConstPixelRows {
  public:
    explicit ConstPixelRows(const QImage& surface)
        : bits(surface.constBits()), stride(surface.bytesPerLine()) {}
    const QRgb* operator[](long long y) const {
        return reinterpret_cast<const QRgb*>(bits + y * stride);
    }

  private:
    const uchar* bits;
    qsizetype stride;
};

// Fills the pixels x in [left, right), y in [top, bottom) that lie on the surface. A fill of a
// whole memory surface may put off its writing (`defer`; see drawn_rows.h).
void fillPixels(QImage& surface, long long left, long long top, long long right, long long bottom,
                QRgb pixel, bool defer = false);

// The same without clipping or remembering what was drawn: the caller does both.
void fillRows(QImage& surface, int left, int top, int right, int bottom, QRgb pixel);
void fillRow(QRgb* row, size_t count, QRgb pixel);

} // namespace platform::gdi
