// A surface: the pixels a bitmap or a window's client area holds, and what the layer remembers
// of them. After a fill of the whole surface it remembers the part of each row drawn on since,
// so a later fill of the whole in the same colour has only that part to rewrite: clearing a
// frame costs what was drawn on it, not its size. On a memory surface even that is put off,
// row by row, until something draws there or reads the pixels: a row that the next frame fills
// again from edge to edge is never cleared at all. So is a fill of whole rows there: two
// figures covering the surface one after the other cost one write of it.
//
// There are two ways to the pixels. Reading (`Surface::read`) writes first whatever fill is
// still owed; writing (`SurfaceWrite`) says where it writes, so that what is owed there is
// written or dropped and what was drawn is remembered. A shown surface (a window's client
// area) also collects the parts that changed, for the backend to show anew.
#pragma once

#include "platform/core/pixel.h"
#include "platform/win32.h"

#include <algorithm>
#include <memory>
#include <vector>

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

using platform::Pixel; // core/pixel.h

// A surface's pixels to read, row after row without a gap.
class PixelView {
  public:
    PixelView() = default;
    PixelView(const Pixel* first, int columns, int rows)
        : bits(first), viewWidth(columns), viewHeight(rows) {}

    bool isNull() const { return bits == nullptr; }
    int width() const { return viewWidth; }
    int height() const { return viewHeight; }
    bool contains(long long x, long long y) const {
        return x >= 0 && y >= 0 && x < viewWidth && y < viewHeight;
    }
    const Pixel* data() const { return bits; }
    const Pixel* operator[](long long y) const { return bits + y * viewWidth; }

  private:
    const Pixel* bits = nullptr;
    int viewWidth = 0;
    int viewHeight = 0;
};

// A surface's pixels to write, row after row without a gap.
class PixelRows {
  public:
    PixelRows(Pixel* first, int columns, int rows)
        : bits(first), rowsWidth(columns), rowsHeight(rows) {}

    int width() const { return rowsWidth; }
    int height() const { return rowsHeight; }
    Pixel* data() const { return bits; }
    Pixel* operator[](long long y) const { return bits + y * rowsWidth; }

  private:
    Pixel* bits;
    int rowsWidth;
    int rowsHeight;
};

struct FilledSurface;

class Surface {
  public:
    enum class Use { Memory, Shown };

    Surface();
    // Every pixel `colour`; without pixels when there is no memory for them.
    Surface(int width, int height, Pixel colour, Use used = Use::Memory);
    // Pixels decoded elsewhere, `width` x `height`; shared with whoever else holds them until
    // something writes here.
    Surface(std::shared_ptr<std::vector<Pixel>> decoded, int width, int height);
    ~Surface();
    Surface(Surface&&) noexcept;
    Surface& operator=(Surface&&) noexcept;

    bool isNull() const { return pixels == nullptr; }
    int width() const { return surfaceWidth; }
    int height() const { return surfaceHeight; }
    bool shown() const { return use == Use::Shown; }

    // The pixels, every fill owed written first.
    PixelView read();
    // The parts written since the last call, on a shown surface; none on a memory surface.
    std::vector<RECT> takeChanges();

  private:
    friend class SurfaceWrite;
    friend class KnownRows;
    friend void fillWhole(Surface& surface, Pixel pixel, bool defer);

    void changed(int left, int top, int right, int bottom);
    // The pixels to write, no longer shared with anyone.
    PixelRows writable();

    std::shared_ptr<std::vector<Pixel>> pixels;
    int surfaceWidth = 0;
    int surfaceHeight = 0;
    std::unique_ptr<FilledSurface> filled; // null until the first fill of the whole
    Use use = Use::Memory;
    std::vector<RECT> changes;
};

class KnownRows;

// Write access to a surface. Each write says first where it writes (`cover`, `coverByFill`),
// or says that it cannot (`anywhere`).
class SurfaceWrite {
  public:
    explicit SurfaceWrite(Surface& onto) : surface(onto) {}

    int width() const { return surface.width(); }
    int height() const { return surface.height(); }
    const Surface& target() const { return surface; }

    // Before writing pixels x in [left, right), y in [top, bottom), clipped here: a fill still
    // owed there is written first.
    void cover(long long left, long long top, long long right, long long bottom);
    // The same before filling them with one colour: a fill still owed that this one overwrites
    // is dropped instead.
    void coverByFill(long long left, long long top, long long right, long long bottom);
    // Puts off a fill of whole rows on a memory surface, as a whole fill is put off: true when
    // it was, and nothing more is to be done for it. A later fill of those rows drops it.
    bool fillLater(long long left, long long top, long long right, long long bottom, Pixel pixel);
    // The rows to write, once covered.
    PixelRows rows() { return surface.writable(); }
    // For a write whose extent is not known (a painter): every fill owed is written and all
    // that was remembered is forgotten, so the next fill covers everything.
    PixelRows anywhere();

    // For a copy onto the surface, row by row, which neither covers nor fills. Whether every
    // pixel is known to hold `colour` but for each row's drawn span:
    bool knownAgainst(Pixel colour) const;
    // Starts that anew against the colour of a surface copied from: nothing is known of any
    // row until `redrawn` says what the copy left there.
    void restart(const KnownRows& from);
    Span drawnAt(int y) const;
    void redrawn(int y, Span drawn);
    // What the copy changed, for a shown surface.
    void changed(int left, int top, int right, int bottom) {
        surface.changed(left, top, right, bottom);
    }

  private:
    void release(long long left, long long top, long long right, long long bottom, bool write);

    Surface& surface;
};

// Fills every pixel of the surface, skipping the rows known to hold the colour already; with
// `defer`, the rest is written when something next draws on those rows or reads the surface.
void fillWhole(Surface& surface, Pixel pixel, bool defer);

// What is known of a settled surface, to copy from it: each row holds `colour` but for its
// drawn span. Nothing is known of a surface never filled whole, or one still owing a fill.
class KnownRows {
  public:
    explicit KnownRows(const Surface& surface);

    bool known() const { return filled != nullptr; }
    Pixel colour() const;
    Span drawnAt(int y) const;

  private:
    friend class SurfaceWrite; // which must not give this record away
    const FilledSurface* filled;
};

} // namespace platform::gdi
