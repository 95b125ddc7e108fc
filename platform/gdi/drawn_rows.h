// What the layer remembers of a surface beyond its pixels: after a fill of the whole surface,
// the part of each row drawn on since. A later fill of the whole surface in the same colour
// has only that part to rewrite, so clearing a frame costs what was drawn on it, not its size.
// On a memory surface even that is put off, row by row, until something draws there or reads
// the pixels: a row that the next frame fills again from edge to edge is never cleared at all.
//
// Writes that do not go through a DrawnRows (a painter, a resize, a test's own pixels) change
// the image's cache key, and what was remembered is dropped: the next fill covers everything.
// Whoever reads or writes a memory surface's pixels otherwise settles it first.
#pragma once

#include <QImage>
#include <QRgb>

namespace platform::gdi {

struct FilledSurface;

// Brackets one write to a surface's pixels; the write is remembered when the bracket ends.
// Nothing to do for surfaces that were never filled whole.
class DrawnRows {
  public:
    explicit DrawnRows(QImage& image);
    ~DrawnRows();
    DrawnRows(const DrawnRows&) = delete;
    DrawnRows& operator=(const DrawnRows&) = delete;

    // Before writing pixels x in [left, right), y in [top, bottom), clipped here: a fill still
    // owed there is written first.
    void cover(long long left, long long top, long long right, long long bottom);
    // The same before filling them with one colour: a fill still owed that this one overwrites
    // is dropped instead.
    void coverByFill(long long left, long long top, long long right, long long bottom);

  private:
    QImage& surface;
    FilledSurface* filled;
};

// Fills every pixel of the surface, skipping the rows known to hold the colour already; with
// `defer`, the rest is written when something next draws on those rows or reads the surface.
void fillWhole(QImage& surface, QRgb pixel, bool defer);

// Writes whatever fill is still owed on the surface.
void settle(QImage& surface);

} // namespace platform::gdi
