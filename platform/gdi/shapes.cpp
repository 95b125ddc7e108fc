// Rectangle, Ellipse and LineTo with Win32's pixel conventions: the right and bottom edges of a
// figure and the end point of a line are left out.
#include "platform/core/trace.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/pixels.h"
#include "platform/gdi/records.h"

#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <utility>

namespace platform::gdi {

namespace {

// Qt rasterises in fixed point; figures reaching beyond this are not drawn.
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

void plot(QImage& surface, long long x, long long y, QRgb pixel) {
    if (x >= 0 && y >= 0 && x < surface.width() && y < surface.height())
        reinterpret_cast<QRgb*>(surface.scanLine(static_cast<int>(y)))[x] = pixel;
}

// A one-pixel line from its start up to, not including, its end.
void drawThinLine(QImage& surface, POINT from, POINT to, QRgb pixel) {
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
        QPainter painter(&surface);
        QPen pen{QColor::fromRgb(pixel), 1};
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.drawLine(from.x, from.y, to.x, to.y);
        return;
    }
    long long stepX = x0 < x1 ? 1 : -1, stepY = y0 < y1 ? 1 : -1;
    long long error = dx + dy;
    for (long long i = 0; i < steps; ++i) {
        plot(surface, x0, y0, pixel);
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

} // namespace

void fillRect(HDC dc, const RECT& rect, COLORREF colour) {
    QImage* surface = dcSurface(dc);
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
    QImage* surface = surfaceOf(*context);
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
    QImage* surface = surfaceOf(*context);
    long long l = left, t = top, r = right, b = bottom;
    if (surface == nullptr || !normalise(l, t, r, b) || !withinQtLimits(l, t, r, b))
        return TRUE;
    const Pen& pen = selectedPen(*context);
    QPainter painter(surface);
    if (pen.style == PS_NULL)
        painter.setPen(Qt::NoPen);
    else
        painter.setPen(QPen(QColor::fromRgb(toPixel(pen.colour)), pen.width));
    painter.setBrush(QColor::fromRgb(toPixel(selectedBrush(*context).colour)));
    // Aliased, Qt covers one pixel more than the rectangle it is given when a pen is set and
    // exactly the rectangle when not, which gives Win32's box and its smaller pen-less fill.
    painter.drawEllipse(QRect(static_cast<int>(l), static_cast<int>(t), static_cast<int>(r - l - 1),
                              static_cast<int>(b - t - 1)));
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
    QImage* surface = surfaceOf(*context);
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
    QPainter painter(surface);
    QPen wide{QColor::fromRgb(pixel), static_cast<qreal>(pen.width)};
    wide.setCapStyle(Qt::RoundCap);
    painter.setPen(wide);
    painter.drawLine(from.x, from.y, to.x, to.y);
    return TRUE;
}
