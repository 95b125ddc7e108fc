// What the layer remembers of a surface beyond its pixels: after a fill of the whole surface,
// the part of each row drawn on since. A later fill of the whole surface in the same colour
// rewrites only that part, so clearing a frame costs what was drawn on it, not its size.
//
// Writes that do not go through a DrawnRows (a painter, a resize, a test's own pixels) change
// the image's cache key, and what was remembered is dropped: the next fill covers everything.
#pragma once

#include <QImage>
#include <QRgb>

namespace platform::gdi {

struct FilledSurface;

// Brackets one write to a surface's pixels: note what it covers, and the write is remembered
// when the bracket ends. Nothing to do for surfaces that were never filled whole.
class DrawnRows {
  public:
    explicit DrawnRows(const QImage& image);
    ~DrawnRows();
    DrawnRows(const DrawnRows&) = delete;
    DrawnRows& operator=(const DrawnRows&) = delete;

    // Pixels x in [left, right), y in [top, bottom) may have changed; clipped here.
    void cover(long long left, long long top, long long right, long long bottom);

  private:
    const QImage& surface;
    FilledSurface* filled;
};

// Fills every pixel of the surface, skipping the rows known to hold the colour already.
void fillWhole(QImage& surface, QRgb pixel);

} // namespace platform::gdi
