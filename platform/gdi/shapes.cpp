// Rectangle, Ellipse and LineTo with Win32's pixel conventions: the right and bottom edges of a
// figure and the end point of a line are left out.
#include "platform/core/trace.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/pixels.h"
#include "platform/gdi/records.h"
#include "platform/gdi/surface.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace platform::gdi {

namespace {

// A point of a figure's path, which may lie far off the surface.
struct POINT64 {
    long long x;
    long long y;
};

// Beyond this the exact products of a wide pen's reach would overflow: such lines are not drawn.
constexpr long long exactCoordinateLimit = 1 << 20;

bool withinExactLimits(long long a, long long b, long long c, long long d) {
    for (long long v : {a, b, c, d})
        if (std::llabs(v) > exactCoordinateLimit)
            return false;
    return true;
}

// A wide pen is centred on the outline; its odd pixel goes left and up.
struct PenSpan {
    long long before;
    long long after;
};
PenSpan spanOf(const Pen& pen) {
    long long before = pen.width / 2;
    return {before, pen.width - 1 - before};
}

// PS_INSIDEFRAME shrinks a figure so that its wide pen stays inside the box.
void fitInsideFrame(const Pen& pen, long long& left, long long& top, long long& right,
                    long long& bottom) {
    if (pen.style != PS_INSIDEFRAME || pen.width <= 1)
        return;
    auto [before, after] = spanOf(pen);
    left += before;
    top += before;
    right = std::max(right - after, left + 1);
    bottom = std::max(bottom - after, top + 1);
}

void plot(const SurfaceWrite& written, const PixelRows& rows, long long x, long long y,
          Pixel pixel) {
    if (x >= 0 && y >= 0 && x < written.width() && y < written.height())
        rows[y][x] = pixel;
}

// How far along the minor axis a line has moved after `step` of `steps` major steps when it
// moves `rise` in all, rounded to the nearest pixel; a tie goes to the smaller coordinate.
// Both may reach 2^32, so the product is taken in 128 bits.
long long minorOffset(long long step, long long steps, long long rise) {
    __int128 travelled = static_cast<__int128>(step) * std::llabs(rise);
    long long whole = static_cast<long long>(travelled / steps);
    long long twiceRest = 2 * static_cast<long long>(travelled % steps);
    if (twiceRest > steps || (twiceRest == steps && rise < 0))
        ++whole;
    return rise < 0 ? -whole : whole;
}

// The steps, within [0, steps), whose major coordinate start + direction * step lies in
// [0, extent): only they can land on the surface, so a line of any length costs at most a row
// or a column of it.
std::pair<long long, long long> visibleSteps(long long start, long long direction, long long steps,
                                             long long extent) {
    long long first = direction > 0 ? -start : start - extent + 1;
    long long end = direction > 0 ? extent - start : start + 1;
    return {std::max(first, 0LL), std::min(end, steps)};
}

// A one-pixel line from its start up to, not including, its end.
void drawThinLine(Surface& surface, POINT from, POINT to, Pixel pixel) {
    long long x0 = from.x, y0 = from.y, x1 = to.x, y1 = to.y;
    if (y0 == y1) {
        if (x0 < x1)
            fillPixels(surface, x0, y0, x1, y0 + 1, pixel);
        else
            fillPixels(surface, x1 + 1, y0, x0 + 1, y0 + 1, pixel);
        return;
    }
    if (x0 == x1) {
        if (y0 < y1)
            fillPixels(surface, x0, y0, x0 + 1, y1, pixel);
        else
            fillPixels(surface, x0, y1 + 1, x0 + 1, y0 + 1, pixel);
        return;
    }
    long long dx = x1 - x0, dy = y1 - y0;
    bool alongX = std::llabs(dx) >= std::llabs(dy);
    long long steps = alongX ? std::llabs(dx) : std::llabs(dy);
    SurfaceWrite written(surface);
    written.cover(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1, std::max(y0, y1) + 1);
    PixelRows rows = written.rows();
    long long major = alongX ? (dx > 0 ? 1 : -1) : (dy > 0 ? 1 : -1);
    auto [first, end] = alongX ? visibleSteps(x0, major, steps, written.width())
                               : visibleSteps(y0, major, steps, written.height());
    for (long long i = first; i < end; ++i) {
        if (alongX)
            plot(written, rows, x0 + major * i, y0 + minorOffset(i, steps, dy), pixel);
        else
            plot(written, rows, x0 + minorOffset(i, steps, dx), y0 + major * i, pixel);
    }
}

// A figure's box with left <= right and top <= bottom; false when it has no area.
bool normalise(long long& left, long long& top, long long& right, long long& bottom) {
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    return left < right && top < bottom;
}

// The filled ellipse through the centres of the outermost pixels of its box, x in
// [left, right), y in [top, bottom). Measured from the centre in half pixels, with the box
// spanning 2a by 2b of them, F(x, y) = b^2 x^2 + a^2 y^2 - a^2 b^2 is the curve. A quadrant's
// outline is walked from the end of the level axis upwards, a row at a time while the curve is
// steep (b^2 x > a^2 (y + 1)) and below the top row, a column at a time after that; a row's
// step moves x in when F(x) + F(x - 2) >= 0, a column's moves y up when F(y) + F(y + 2) <= 0.
// A row reaches as far as the outline does on it or above it. The walk stops when it leaves the
// quadrant, so the ends of a tall, narrow box stay empty, as Windows' GDI under Wine draws them.
// A box two pixels thin or less is all of it.
class EllipseShape {
  public:
    struct Span {
        long long first = 0;
        long long last = -1; // inclusive; empty when last < first
        bool empty() const { return last < first; }
    };

    EllipseShape(long long l, long long t, long long r, long long b)
        : left(l), top(t), right(r), bottom(b) {
        if (left < right && top < bottom && right - left > 2 && bottom - top > 2)
            walkQuadrant(right - left - 1, bottom - top - 1);
    }

    Span row(long long y) const {
        if (left >= right || y < top || y >= bottom)
            return {};
        long long a = right - left - 1, b = bottom - top - 1;
        if (a <= 1 || b <= 1)
            return {left, right - 1};
        long long dy = std::llabs(2 * (y - top) - b);
        long long reach = reaches[static_cast<size_t>(dy / 2)];
        if (reach < 0)
            return {};
        return {left + (a - reach) / 2, left + (a + reach) / 2};
    }

    long long left, top, right, bottom;

  private:
    // Fills `reaches`, the farthest x of each row y >= 0 of the quadrant (index y / 2); -1 for
    // a row the figure leaves empty. Beyond a million pixels the walk would take too long, and
    // such a box follows the curve itself: a pixel is in when the curve passes its centre.
    void walkQuadrant(long long a, long long b) {
        reaches.assign(static_cast<size_t>(b / 2 + 1), -1);
        if (a > walkLimit || b > walkLimit) {
            for (size_t i = 0; i < reaches.size(); ++i) {
                long double y = static_cast<long double>(b % 2 + 2 * static_cast<long long>(i));
                long double x = a * std::sqrt(std::max<long double>(0, 1 - (y / b) * (y / b)));
                long long reach = static_cast<long long>(x);
                if ((reach - a) % 2 != 0)
                    --reach;
                reaches[i] = reach;
            }
            return;
        }
        __int128 aa = static_cast<__int128>(a) * a, bb = static_cast<__int128>(b) * b;
        auto curve = [&](long long x, long long y) { return bb * x * x + aa * y * y - aa * bb; };
        long long x = a, y = b % 2;
        while (true) {
            size_t index = static_cast<size_t>(y / 2);
            if (reaches[index] < 0)
                reaches[index] = x;
            if (bb * x > aa * (y + 1) && y + 2 < b) {
                y += 2;
                if (curve(x, y) + curve(x - 2, y) >= 0)
                    x -= 2;
            } else {
                x -= 2;
                if (curve(x, y) + curve(x, y + 2) <= 0)
                    y += 2;
            }
            if (x < a % 2 || y > b)
                break;
        }
        long long farthest = -1;
        for (size_t i = reaches.size(); i-- > 0;) {
            farthest = std::max(farthest, reaches[i]);
            reaches[i] = farthest;
        }
    }

    static constexpr long long walkLimit = 1 << 21;
    std::vector<long long> reaches;
};

// Only the rows on the surface are visited, whatever the figure's size.
void fillEllipse(Surface& surface, const EllipseShape& shape, Pixel pixel) {
    long long to = std::min<long long>(shape.bottom, surface.height());
    for (long long y = std::max(shape.top, 0LL); y < to; ++y) {
        EllipseShape::Span span = shape.row(y);
        fillPixels(surface, span.first, y, span.last + 1, y + 1, pixel);
    }
}

// A one-pixel outline: the figure's pixels with a neighbour above, below or beside outside it.
void outlineEllipse(Surface& surface, const EllipseShape& shape, Pixel line, Pixel fill) {
    long long y = std::max(shape.top, 0LL);
    long long to = std::min<long long>(shape.bottom, surface.height());
    EllipseShape::Span above = shape.row(y - 1), span = shape.row(y);
    for (; y < to; ++y) {
        EllipseShape::Span below = shape.row(y + 1);
        long long insideFirst = std::max({span.first + 1, above.first, below.first});
        long long insideLast = std::min({span.last - 1, above.last, below.last});
        if (above.empty() || below.empty() || insideLast < insideFirst) {
            fillPixels(surface, span.first, y, span.last + 1, y + 1, line);
        } else {
            fillPixels(surface, span.first, y, insideFirst, y + 1, line);
            fillPixels(surface, insideFirst, y, insideLast + 1, y + 1, fill);
            fillPixels(surface, insideLast + 1, y, span.last + 1, y + 1, line);
        }
        above = span;
        span = below;
    }
}

// The pixels a wide pen puts down around one pixel of its path: the filled circle of its width,
// reaching `before` left and up and `after` right and down.
struct Nib {
    explicit Nib(const Pen& pen)
        : reach(spanOf(pen)), circle{-reach.before, -reach.before, reach.after + 1,
                                     reach.after + 1} {}
    // The nib's row dy, relative to the path's pixel; empty outside the nib.
    EllipseShape::Span row(long long dy) const { return circle.row(dy); }
    // The widest of the rows dy in [from, to]: the one nearest the middle.
    EllipseShape::Span widestRow(long long from, long long to) const {
        from = std::max(from, -reach.before);
        to = std::min(to, reach.after);
        if (from > to)
            return {};
        return circle.row(std::clamp((reach.after - reach.before) / 2, from, to));
    }
    PenSpan reach;
    EllipseShape circle;
};

// A wide pen along the straight run of path pixels from (x0, y0) to (x1, y1), both included;
// the run is level or upright.
void penAlong(Surface& surface, const Nib& nib, long long x0, long long y0, long long x1,
              long long y1, Pixel pixel) {
    if (x0 > x1)
        std::swap(x0, x1);
    if (y0 > y1)
        std::swap(y0, y1);
    long long from = std::max(y0 - nib.reach.before, 0LL);
    long long to = std::min<long long>(y1 + nib.reach.after + 1, surface.height());
    for (long long y = from; y < to; ++y) {
        EllipseShape::Span span = nib.widestRow(y - y1, y - y0);
        if (!span.empty())
            fillPixels(surface, x0 + span.first, y, x1 + span.last + 1, y + 1, pixel);
    }
}

// Fills the parallelogram of four corners at whole pixels as scan lines through the pixels' centres
// meet it: a pixel is in when its centre lies on or right of the left edge and left of the right
// one, on a row from the polygon's top row up to, not including, its bottom one.
void fillQuad(Surface& surface, const POINT64 (&corners)[4], Pixel pixel) {
    long long top = corners[0].y, bottom = corners[0].y;
    for (const POINT64& corner : corners) {
        top = std::min(top, corner.y);
        bottom = std::max(bottom, corner.y);
    }
    long long to = std::min<long long>(bottom, surface.height());
    for (long long y = std::max(top, 0LL); y < to; ++y) {
        // The polygon is a parallelogram: a row meets two of its edges, or none.
        long long first = 0, last = 0;
        int count = 0;
        for (int i = 0; i < 4; ++i) {
            const POINT64& a = corners[i];
            const POINT64& b = corners[(i + 1) % 4];
            if (a.y == b.y || y < std::min(a.y, b.y) || y >= std::max(a.y, b.y))
                continue;
            // The first pixel centre at or right of the edge: ceil of a rational.
            long long num = a.x * (b.y - a.y) + (y - a.y) * (b.x - a.x), den = b.y - a.y;
            if (den < 0)
                num = -num, den = -den;
            long long crossing = num / den + (num % den > 0 ? 1 : 0);
            first = count == 0 ? crossing : std::min(first, crossing);
            last = count == 0 ? crossing : std::max(last, crossing);
            ++count;
        }
        if (count >= 2)
            fillPixels(surface, first, y, last, y + 1, pixel);
    }
}

// How far a wide pen reaches along one axis from a slanted path whose other axis moves
// `across` while the path's length squared is `lengthSquared`: half the pen's width times
// |across| / length, rounded to the nearest pixel (a half away from the path) on the side the
// path's left normal points to, and to the next whole pixel beyond it on the other side.
long long penReach(long long across, long long width, long long lengthSquared, bool nearSide) {
    // The largest k with 2k - bias <= |across| * width / length, in exact integers.
    int bias = nearSide ? 1 : 0;
    __int128 wanted = static_cast<__int128>(across) * across * width * width;
    auto fits = [&](long long k) {
        __int128 step = 2 * static_cast<__int128>(k) - bias;
        return step <= 0 || step * step * lengthSquared <= wanted;
    };
    long double exact = std::llabs(across) * static_cast<long double>(width) /
                        std::sqrt(static_cast<long double>(lengthSquared));
    long long k = static_cast<long long>((exact + bias) / 2);
    while (k > 0 && !fits(k))
        --k;
    while (fits(k + 1))
        ++k;
    return nearSide ? k : k + 1;
}

// The body of a wide pen along a slanted path from `from` to `to`, without its round ends: the
// four-cornered polygon the pen's edges make, their corners at whole pixels.
void penBody(Surface& surface, const Pen& pen, POINT64 from, POINT64 to, Pixel pixel) {
    if (from.y > to.y)
        std::swap(from, to);
    long long dx = to.x - from.x, dy = to.y - from.y;
    long long lengthSquared = dx * dx + dy * dy;
    auto sign = [](long long v) { return v < 0 ? -1 : 1; };
    // The left normal is (-dy, dx); its side rounds to the nearest, the other side outwards.
    POINT64 near{-penReach(dy, pen.width, lengthSquared, true),
                 sign(dx) * penReach(dx, pen.width, lengthSquared, true)};
    POINT64 far{penReach(dy, pen.width, lengthSquared, false),
                -sign(dx) * penReach(dx, pen.width, lengthSquared, false)};
    const POINT64 corners[4] = {{from.x + near.x, from.y + near.y},
                                {to.x + near.x, to.y + near.y},
                                {to.x + far.x, to.y + far.y},
                                {from.x + far.x, from.y + far.y}};
    fillQuad(surface, corners, pixel);
}

// A wide pen along a slanted path: its nib at both ends and the body between them.
void wideSlantedLine(Surface& surface, const Pen& pen, POINT64 from, POINT64 to, Pixel pixel) {
    Nib nib(pen);
    penAlong(surface, nib, from.x, from.y, from.x, from.y, pixel);
    penAlong(surface, nib, to.x, to.y, to.x, to.y, pixel);
    penBody(surface, pen, from, to, pixel);
}

// A wide pen along the one-pixel outline of the figure: its nib on every pixel of the outline,
// and where the outline steps diagonally from one row to the next, the pen's body along that
// step. The inside of the one-pixel figure is the brush's, under the pen.
void wideOutlineEllipse(Surface& surface, const EllipseShape& shape, const Pen& pen, Pixel line,
                        Pixel fill) {
    Nib nib(pen);
    // Only the rows whose pen can reach the surface are visited.
    long long from = std::max(shape.top, -nib.reach.after - 1);
    long long to = std::min<long long>(shape.bottom, surface.height() + nib.reach.before + 1);
    // The inside first, so the pen covers it where they meet.
    for (long long y = std::max(from, 0LL); y < std::min<long long>(to, surface.height()); ++y) {
        EllipseShape::Span above = shape.row(y - 1), span = shape.row(y), below = shape.row(y + 1);
        long long insideFirst = std::max({span.first + 1, above.first, below.first});
        long long insideLast = std::min({span.last - 1, above.last, below.last});
        if (!above.empty() && !below.empty() && insideFirst <= insideLast)
            fillPixels(surface, insideFirst, y, insideLast + 1, y + 1, fill);
    }
    for (long long y = from; y < to; ++y) {
        EllipseShape::Span above = shape.row(y - 1), span = shape.row(y), below = shape.row(y + 1);
        long long insideFirst = std::max({span.first + 1, above.first, below.first});
        long long insideLast = std::min({span.last - 1, above.last, below.last});
        if (above.empty() || below.empty() || insideLast < insideFirst) {
            penAlong(surface, nib, span.first, y, span.last, y, line);
        } else {
            penAlong(surface, nib, span.first, y, insideFirst - 1, y, line);
            penAlong(surface, nib, insideLast + 1, y, span.last, y, line);
        }
        if (below.empty())
            continue;
        // The outline's diagonal steps are at the rows' ends, where one row reaches past the next.
        if (below.last > span.last)
            penBody(surface, pen, {span.last, y}, {span.last + 1, y + 1}, line);
        if (span.last > below.last)
            penBody(surface, pen, {below.last + 1, y}, {below.last, y + 1}, line);
        if (below.first < span.first)
            penBody(surface, pen, {span.first, y}, {span.first - 1, y + 1}, line);
        if (span.first < below.first)
            penBody(surface, pen, {below.first - 1, y}, {below.first, y + 1}, line);
    }
}

} // namespace

void fillRect(HDC dc, const RECT& rect, COLORREF colour) {
    Surface* surface = dcSurface(dc);
    if (surface != nullptr)
        fillPixels(*surface, rect.left, rect.top, rect.right, rect.bottom, toPixel(colour));
}

} // namespace platform::gdi

using namespace platform;
using namespace platform::gdi;

BOOL WINAPI Rectangle(HDC dc, int left, int top, int right, int bottom) {
    trace::call("Rectangle", dc, left, top, right, bottom);
    DeviceContext* context = findDc(dc);
    if (context == nullptr)
        return FALSE;
    Surface* surface = surfaceOf(*context);
    long long l = left, t = top, r = right, b = bottom;
    if (surface == nullptr || !normalise(l, t, r, b))
        return TRUE;
    const Pen& pen = selectedPen(*context);
    Pixel fill = toPixel(selectedBrush(*context).colour);
    // Without a pen the inside alone is drawn, one pixel smaller each way.
    if (pen.style == PS_NULL) {
        fillPixels(*surface, l, t, r - 1, b - 1, fill);
        return TRUE;
    }
    Pixel line = toPixel(pen.colour);
    if (pen.width <= 1) {
        // The outline is a closed line through the box's outer pixels: a box of one pixel
        // has a line of no length, and nothing is drawn.
        if (r - l == 1 && b - t == 1)
            return TRUE;
        fillPixels(*surface, l + 1, t + 1, r - 1, b - 1, fill);
        fillPixels(*surface, l, t, r, t + 1, line);
        fillPixels(*surface, l, b - 1, r, b, line);
        fillPixels(*surface, l, t, l + 1, b, line);
        fillPixels(*surface, r - 1, t, r, b, line);
        return TRUE;
    }
    // A wide pen puts its nib on every pixel of that line, over the inside.
    fitInsideFrame(pen, l, t, r, b);
    fillPixels(*surface, l, t, r, b, fill);
    Nib nib(pen);
    penAlong(*surface, nib, l, t, r - 1, t, line);
    penAlong(*surface, nib, l, b - 1, r - 1, b - 1, line);
    penAlong(*surface, nib, l, t, l, b - 1, line);
    penAlong(*surface, nib, r - 1, t, r - 1, b - 1, line);
    return TRUE;
}

BOOL WINAPI Ellipse(HDC dc, int left, int top, int right, int bottom) {
    trace::call("Ellipse", dc, left, top, right, bottom);
    DeviceContext* context = findDc(dc);
    if (context == nullptr)
        return FALSE;
    Surface* surface = surfaceOf(*context);
    long long l = left, t = top, r = right, b = bottom;
    if (surface == nullptr || !normalise(l, t, r, b))
        return TRUE;
    const Pen& pen = selectedPen(*context);
    Pixel fill = toPixel(selectedBrush(*context).colour);
    if (pen.style == PS_NULL) {
        // The same figure as with a pen, filled; a box two pixels thin or less loses its
        // right and bottom edges instead.
        if (r - l <= 2 || b - t <= 2)
            fillPixels(*surface, l, t, r - 1, b - 1, fill);
        else
            fillEllipse(*surface, {l, t, r, b}, fill);
        return TRUE;
    }
    Pixel line = toPixel(pen.colour);
    if (pen.width <= 1) {
        // A box of one pixel has an outline of no length, as Rectangle's has.
        if (r - l > 1 || b - t > 1)
            outlineEllipse(*surface, {l, t, r, b}, line, fill);
        return TRUE;
    }
    fitInsideFrame(pen, l, t, r, b);
    wideOutlineEllipse(*surface, {l, t, r, b}, pen, line, fill);
    return TRUE;
}

BOOL WINAPI LineTo(HDC dc, int x, int y) {
    trace::call("LineTo", dc, x, y);
    DeviceContext* context = findDc(dc);
    if (context == nullptr)
        return FALSE;
    POINT from = context->position;
    POINT to{x, y};
    context->position = to;
    Surface* surface = surfaceOf(*context);
    const Pen& pen = selectedPen(*context);
    if (surface == nullptr || pen.style == PS_NULL)
        return TRUE;
    Pixel pixel = toPixel(pen.colour);
    if (pen.width <= 1) {
        if (from.x != to.x || from.y != to.y)
            drawThinLine(*surface, from, to, pixel);
        return TRUE;
    }
    // A wide pen's nib covers both ends, so even a line of no length leaves a dot.
    if (from.x == to.x || from.y == to.y) {
        penAlong(*surface, Nib(pen), from.x, from.y, to.x, to.y, pixel);
        return TRUE;
    }
    // Beyond this the exact products of the pen's reach would overflow.
    if (withinExactLimits(from.x, from.y, to.x, to.y))
        wideSlantedLine(*surface, pen, {from.x, from.y}, {to.x, to.y}, pixel);
    return TRUE;
}
