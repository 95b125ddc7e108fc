// What the layer remembers of a surface beyond its pixels: after a fill of the whole surface,
// the part of each row drawn on since. A later fill of the whole surface in the same colour
// has only that part to rewrite, so clearing a frame costs what was drawn on it, not its size.
// On a memory surface even that is put off, row by row, until something draws there or reads
// the pixels: a row that the next frame fills again from edge to edge is never cleared at all.
// So is a fill of whole rows there: two figures covering the surface one after the other cost
// one write of it.
//
// Writes that do not go through a DrawnRows (a painter, a resize, a test's own pixels) change
// the image's cache key, and what was remembered is dropped: the next fill covers everything.
// Whoever reads or writes a memory surface's pixels otherwise settles it first.
#pragma once

#include <QImage>
#include <QRgb>
#include <algorithm>

namespace platform::gdi {

// Pixels x in [first, last) of a row; empty when first >= last.
struct Span {
    int first = 0;
    int last = 0;

    bool empty() const { return first >= last; }
    void add(int left, int right) {
        if (empty())
            *this = {left, right};
        else
            *this = {std::min(first, left), std::max(last, right)};
    }
    void add(Span other) {
        if (!other.empty())
            add(other.first, other.last);
    }
    Span clipped(int left, int right) const {
        return {std::max(first, left), std::min(last, right)};
    }
};

struct FilledSurface;
class KnownRows;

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
    // Puts off a fill of whole rows on a memory surface, as a whole fill is put off: true when
    // it was, and nothing more is to be done for it. A later fill of those rows drops it.
    bool fillLater(long long left, long long top, long long right, long long bottom, QRgb pixel);

    // For a copy onto the surface, row by row. Whether every pixel is known to hold `colour`
    // but for each row's drawn span:
    bool knownAgainst(QRgb colour);
    // Starts that anew against the colour of a surface copied from: nothing is known of any
    // row until `redrawn` says what the copy left there.
    void restart(const KnownRows& from);
    Span drawnAt(int y) const;
    void redrawn(int y, Span drawn);

  private:
    QImage& surface;
    FilledSurface* filled;
};

// Fills every pixel of the surface, skipping the rows known to hold the colour already; with
// `defer`, the rest is written when something next draws on those rows or reads the surface.
void fillWhole(QImage& surface, QRgb pixel, bool defer);

// Writes whatever fill is still owed on the surface.
void settle(QImage& surface);

// What is known of a settled surface, to copy from it: each row holds `colour` but for its
// drawn span. Nothing is known of a surface never filled whole.
class KnownRows {
  public:
    explicit KnownRows(const QImage& surface);

    bool known() const { return filled != nullptr; }
    QRgb colour() const;
    Span drawnAt(int y) const;

  private:
    friend class DrawnRows; // which must not give this record away
    const FilledSurface* filled;
};

} // namespace platform::gdi
