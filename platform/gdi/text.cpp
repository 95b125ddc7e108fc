// TextOutA: code page 932 bytes drawn with the selected font, (x, y) the cell's top-left.
#include "platform/gdi/text.h"

#include "platform/core/trace.h"
#include "platform/gdi/pixels.h"
#include "platform/gdi/records.h"
#include "platform/gdi/surface.h"

#include <string>

namespace platform::gdi {

// Succeeds quietly when there is nothing to draw; fails only on an unknown context, a negative
// length, or null text with a positive length.
BOOL textOut(const TextRasteriser& rasteriser, HDC dc, int x, int y, LPCSTR text, int length) {
    DeviceContext* context = findDc(dc);
    if (context == nullptr || length < 0 || (text == nullptr && length > 0))
        return FALSE;
    Surface* surface = surfaceOf(*context);
    // A null text gets this far only with length 0, so no string is ever built from it.
    if (surface == nullptr || length == 0)
        return TRUE;
    std::string bytes(text, static_cast<size_t>(length));
    // The record belongs to the cache, so it is used up here before another lookup can drop it.
    const DrawnText* drawn = drawnText(rasteriser, selectedFont(*context), bytes);
    if (drawn == nullptr) {
        if (rasteriser.drawStraight != nullptr)
            rasteriser.drawStraight(*context, *surface, x, y, bytes);
        return TRUE;
    }
    // The cell is filled before the runs are stamped, or it would wipe them out. Sums are taken in
    // long long so that an x near INT_MAX plus the advance cannot overflow.
    if (context->backgroundMode == OPAQUE)
        fillPixels(*surface, x, y, static_cast<long long>(x) + drawn->advance,
                   static_cast<long long>(y) + drawn->cellHeight,
                   toPixel(context->backgroundColour));
    stampRuns(*surface, x, y, drawn->runs, toPixel(context->textColour));
    return TRUE;
}

} // namespace platform::gdi

BOOL WINAPI TextOutA(HDC dc, int x, int y, LPCSTR text, int length) {
    // Decoding the text for the trace is skipped when nobody listens.
    if (platform::trace::enabled())
        platform::trace::call("TextOutA", dc, x, y, platform::trace::quoted(text, length), length);
    return platform::gdi::textOut(platform::gdi::buildTextRasteriser(), dc, x, y, text, length);
}
