// TextOutA: code page 932 bytes drawn with the selected font, (x, y) the cell's top-left.
#include "platform/core/trace.h"
#include "platform/gdi/font_mapper.h"
#include "platform/gdi/pixels.h"
#include "platform/gdi/qt_image.h"
#include "platform/gdi/records.h"
#include "platform/gdi/surface.h"
#include "platform/gdi/text_runs.h"

#include <QPainter>
#include <algorithm>
#include <string>

namespace platform::gdi {

namespace {

// Text the runs cannot stand for goes to Qt on the surface itself.
void drawStraight(const DeviceContext& context, Surface& surface, int x, int y,
                  const std::string& bytes) {
    // The shared pointer keeps the mapped font alive for as long as the reference below is used.
    std::shared_ptr<const MappedFont> held = mapFont(selectedFont(context));
    const MappedFont& mapped = *held;
    if (context.backgroundMode == OPAQUE)
        fillPixels(surface, x, y, static_cast<long long>(x) + textAdvance(mapped, bytes),
                   static_cast<long long>(y) + mapped.cellHeight,
                   toPixel(context.backgroundColour));
    // The background is filled before this point because painting it later would cover the glyphs.
    SurfaceWrite written(surface);
    QImage image = imageToDraw(written.anywhere());
    // The painter is declared after the image it draws on, so it is destroyed first, as Qt
    // requires.
    QPainter painter(&image);
    painter.setPen(QColor::fromRgb(toPixel(context.textColour)));
    drawText(painter, mapped, x, y, bytes);
}

// The runs clipped to the surface, written in the text colour.
void stampRuns(Surface& surface, int x, int y, const DrawnText& drawn, Pixel pixel) {
    SurfaceWrite written(surface);
    PixelRows rows = written.rows();
    long long width = surface.width(), height = surface.height();
    for (const TextRun& run : drawn.runs) {
        long long row = static_cast<long long>(y) + run.y;
        // Sums are widened to 64 bits so a position near the int limit cannot overflow. With x =
        // -5, a run at 2 of length 10 spans -3 to 7 and is clipped to 0 to 7.
        long long left = std::max(static_cast<long long>(x) + run.x, 0LL);
        long long right = std::min(static_cast<long long>(x) + run.x + run.length, width);
        // This check must come before the row is indexed; it also drops runs clipped to nothing.
        if (row < 0 || row >= height || left >= right)
            continue;
        written.cover(left, row, right, row + 1);
        Pixel* line = rows[row];
        std::fill(line + left, line + right, pixel);
    }
}

} // namespace

} // namespace platform::gdi

using namespace platform;
using namespace platform::gdi;

BOOL WINAPI TextOutA(HDC dc, int x, int y, LPCSTR text, int length) {
    // Decoding the text for the trace is skipped when nobody listens.
    if (trace::enabled())
        trace::call("TextOutA", dc, x, y, trace::quoted(text, length), length);
    DeviceContext* context = findDc(dc);
    // Null text is accepted with length 0. Refusing negative lengths here keeps the later cast to
    // size_t from wrapping to a huge size.
    if (context == nullptr || length < 0 || (text == nullptr && length > 0))
        return FALSE;
    Surface* surface = surfaceOf(*context);
    if (surface == nullptr || length == 0)
        return TRUE;
    // The length alone bounds the copy, so the text needs no terminator and may contain zero
    // bytes.
    std::string bytes(text, static_cast<size_t>(length));
    const Font& font = selectedFont(*context);
    // The record belongs to the cache and may be discarded by the next call, so it is used up
    // before returning.
    const DrawnText* drawn = drawnText(font, bytes);
    if (drawn == nullptr) {
        drawStraight(*context, *surface, x, y, bytes);
        return TRUE;
    }
    if (context->backgroundMode == OPAQUE)
        fillPixels(*surface, x, y, static_cast<long long>(x) + drawn->advance,
                   static_cast<long long>(y) + drawn->cellHeight,
                   toPixel(context->backgroundColour));
    stampRuns(*surface, x, y, *drawn, toPixel(context->textColour));
    return TRUE;
}
