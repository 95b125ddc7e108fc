// Rectangle, Ellipse and LineTo with Win32's pixel conventions: the right and bottom edges of a
// figure and the end point of a line are left out.
#include "platform/core/trace.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/pixels.h"
#include "platform/gdi/records.h"
#include "platform/gdi/surface.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace platform::gdi {

namespace {

// Qt rasterises in fixed point; wide lines reaching beyond this are not drawn.
constexpr long long qtCoordinateLimit = 1 << 20;
// Longer thin lines go to Qt, which clips them instead of stepping every pixel.
constexpr long long steppedLineLimit = 1 << 16;

bool withinQtLimits(long long a, long long b, long long c, long long d) {
    for (long long v : {a, b, c, d})
        if (std::llabs(v) > qtCoordinateLimit)
            return false;
    return true;
}

// A wide pen is centred on the outline; its odd pixel goes right and down.
struct PenSpan {
    long long before;
    long long after;
};
PenSpan spanOf(const Pen& pen) {
    long long before = (pen.width - 1) / 2;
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
          QRgb pixel) {
    if (x >= 0 && y >= 0 && x < written.width() && y < written.height())
        rows[y][x] = pixel;
}

// A one-pixel line from its start up to, not including, its end.
void drawThinLine(Surface& surface, POINT from, POINT to, QRgb pixel) {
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
    long long dx = std::llabs(x1 - x0), dy = -std::llabs(y1 - y0);
    long long steps = std::max(dx, -dy);
    if (steps > steppedLineLimit) {
        if (!withinQtLimits(x0, y0, x1, y1))
            return;
        SurfaceWrite written(surface);
        QPainter painter(&written.anywhere());
        QPen pen{QColor::fromRgb(pixel), 1};
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.drawLine(from.x, from.y, to.x, to.y);
        return;
    }
    long long stepX = x0 < x1 ? 1 : -1, stepY = y0 < y1 ? 1 : -1;
    long long error = dx + dy;
    SurfaceWrite written(surface);
    written.cover(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1, std::max(y0, y1) + 1);
    PixelRows rows = written.rows();
    for (long long i = 0; i < steps; ++i) {
        plot(written, rows, x0, y0, pixel);
        long long twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x0 += stepX;
        }
        if (twice <= dx) {
            error += dx;
            y0 += stepY;
        }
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

// The filled ellipse inscribed in the pixels x in [left, right), y in [top, bottom): a pixel
// belongs to it when its centre lies inside. The middle pixels of every row and the middle
// rows' end pixels always belong, so the figure reaches all four edges of its box.
struct EllipseShape {
    long long left, top, right, bottom;

    struct Span {
        long long first = 0;
        long long last = -1; // inclusive; empty when last < first
        bool empty() const { return last < first; }
    };

    Span row(long long y) const {
        if (left >= right || y < top || y >= bottom)
            return {};
        long long width = right - left, height = bottom - top;
        if (y == top + (height - 1) / 2 || y == top + height / 2)
            return {left, right - 1};
        double rise = (y + 0.5 - (top + bottom) / 2.0) / (height / 2.0);
        double halfWidth = width / 2.0 * std::sqrt(std::max(0.0, 1.0 - rise * rise));
        auto first = static_cast<long long>(std::ceil((left + right) / 2.0 - halfWidth - 0.5));
        first = std::clamp(first, left, left + (width - 1) / 2);
        // Mirrored, so that both halves match pixel for pixel.
        return {first, left + right - 1 - first};
    }
};

// Only the rows on the surface are visited, whatever the figure's size.
void fillEllipse(Surface& surface, const EllipseShape& shape, QRgb pixel) {
    long long to = std::min<long long>(shape.bottom, surface.height());
    for (long long y = std::max(shape.top, 0LL); y < to; ++y) {
        EllipseShape::Span span = shape.row(y);
        fillPixels(surface, span.first, y, span.last + 1, y + 1, pixel);
    }
}

// A one-pixel outline: the figure's pixels with a neighbour above, below or beside outside it.
void outlineEllipse(Surface& surface, const EllipseShape& shape, QRgb line, QRgb fill) {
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
    QRgb fill = toPixel(selectedBrush(*context).colour);
    // Without a pen the inside alone is drawn, one pixel smaller each way.
    if (pen.style == PS_NULL) {
        fillPixels(*surface, l, t, r - 1, b - 1, fill);
        return TRUE;
    }
    fitInsideFrame(pen, l, t, r, b);
    fillPixels(*surface, l, t, r, b, fill);
    QRgb line = toPixel(pen.colour);
    auto [before, after] = spanOf(pen);
    long long outerLeft = l - before, outerRight = r + after, outerTop = t - before;
    long long outerBottom = b + after;
    fillPixels(*surface, outerLeft, outerTop, outerRight, t + after + 1, line);
    fillPixels(*surface, outerLeft, b - 1 - before, outerRight, outerBottom, line);
    fillPixels(*surface, outerLeft, outerTop, l + after + 1, outerBottom, line);
    fillPixels(*surface, r - 1 - before, outerTop, outerRight, outerBottom, line);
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
    QRgb fill = toPixel(selectedBrush(*context).colour);
    if (pen.style == PS_NULL) {
        fillEllipse(*surface, {l, t, r - 1, b - 1}, fill);
        return TRUE;
    }
    QRgb line = toPixel(pen.colour);
    if (pen.width <= 1) {
        outlineEllipse(*surface, {l, t, r, b}, line, fill);
        return TRUE;
    }
    // A wide pen: the figure grown by the pen's outer part, then the inside left by its inner part.
    fitInsideFrame(pen, l, t, r, b);
    auto [before, after] = spanOf(pen);
    fillEllipse(*surface, {l - before, t - before, r + after, b + after}, line);
    fillEllipse(*surface, {l + after + 1, t + after + 1, r - 1 - before, b - 1 - before}, fill);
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
    if (surface == nullptr || pen.style == PS_NULL || (from.x == to.x && from.y == to.y))
        return TRUE;
    QRgb pixel = toPixel(pen.colour);
    if (pen.width <= 1) {
        drawThinLine(*surface, from, to, pixel);
        return TRUE;
    }
    if (!withinQtLimits(from.x, from.y, to.x, to.y))
        return TRUE;
    // Wide pens are geometric, whose ends Win32 rounds.
    SurfaceWrite written(*surface);
    QPainter painter(&written.anywhere());
    QPen wide{QColor::fromRgb(pixel), static_cast<qreal>(pen.width)};
    wide.setCapStyle(Qt::RoundCap);
    painter.setPen(wide);
    painter.drawLine(from.x, from.y, to.x, to.y);
    return TRUE;
}
