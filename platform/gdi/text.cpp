// TextOutA: code page 932 bytes drawn with the selected font, (x, y) the cell's top-left.
#include "platform/core/codepage.h"
#include "platform/core/trace.h"
#include "platform/gdi/font_mapper.h"
#include "platform/gdi/pixels.h"
#include "platform/gdi/records.h"

#include <QPainter>
#include <string>

using namespace platform;
using namespace platform::gdi;

BOOL WINAPI TextOutA(HDC dc, int x, int y, LPCSTR text, int length) {
    // Decoding the text for the trace is skipped when nobody listens.
    if (trace::enabled())
        trace::call("TextOutA", dc, x, y, trace::quoted(text, length), length);
    DeviceContext* context = findDc(dc);
    if (context == nullptr || length < 0 || (text == nullptr && length > 0))
        return FALSE;
    QImage* surface = surfaceOf(*context);
    if (surface == nullptr || length == 0)
        return TRUE;
    // A count that splits a double-byte character drops its lead byte.
    std::u16string utf16 = codepage::toUtf16(std::string(text, static_cast<size_t>(length)));
    QString string = QString::fromUtf16(utf16.data(), static_cast<qsizetype>(utf16.size()));
    const MappedFont& mapped = mapFont(selectedFont(*context));
    if (context->backgroundMode == OPAQUE) {
        int advance = mapped.metrics.horizontalAdvance(string);
        fillPixels(*surface, x, y, static_cast<long long>(x) + advance,
                   static_cast<long long>(y) + mapped.metrics.height(),
                   toPixel(context->backgroundColour));
    }
    QPainter painter(surface);
    painter.setFont(mapped.font);
    painter.setPen(QColor::fromRgb(toPixel(context->textColour)));
    painter.drawText(x, y + mapped.metrics.ascent(), string);
    return TRUE;
}
