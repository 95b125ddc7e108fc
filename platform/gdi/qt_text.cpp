// The desktop's text: laid out and rasterised by Qt.
#include "platform/gdi/qt_text.h"

#include "platform/gdi/font_mapper.h"
#include "platform/gdi/pixels.h"
#include "platform/gdi/qt_image.h"

#include <QPainter>
#include <algorithm>

namespace platform::gdi {

namespace {

constexpr long long maxSideImagePixels = 16LL * 1024 * 1024;

std::optional<DrawnText> rasterise(const Font& font, const std::string& text) {
    if (mapFont(font)->font.pixelSize() >= outlinePixelSize)
        return std::nullopt;
    return rasteriseOnSide(font, text);
}

// Outlines and text too large for an image on the side go to Qt on the surface itself.
void drawStraight(const DeviceContext& context, Surface& surface, int x, int y,
                  const std::string& bytes) {
    std::shared_ptr<const MappedFont> held = mapFont(selectedFont(context));
    const MappedFont& mapped = *held;
    if (context.backgroundMode == OPAQUE)
        fillPixels(surface, x, y, static_cast<long long>(x) + textAdvance(mapped, bytes),
                   static_cast<long long>(y) + mapped.cellHeight,
                   toPixel(context.backgroundColour));
    SurfaceWrite written(surface);
    QImage image = imageToDraw(written.anywhere());
    QPainter painter(&image);
    painter.setPen(QColor::fromRgb(toPixel(context.textColour)));
    drawText(painter, mapped, x, y, bytes);
}

} // namespace

const TextRasteriser qtTextRasteriser{rasterise, drawStraight};

// On black in white, on an image of the format the canvas has, with room around the cell for
// glyphs that reach out of it.
std::optional<DrawnText> rasteriseOnSide(const Font& font, const std::string& text) {
    std::shared_ptr<const MappedFont> held = mapFont(font);
    const MappedFont& mapped = *held;
    DrawnText drawn;
    drawn.advance = textAdvance(mapped, text);
    drawn.cellHeight = mapped.cellHeight;
    int margin = std::max(drawn.cellHeight, 1);
    long long width = std::max(drawn.advance, 0) + 2LL * margin;
    long long height = drawn.cellHeight + 2LL * margin;
    if (width * height > maxSideImagePixels)
        return std::nullopt;
    QImage side(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
    if (side.isNull())
        return std::nullopt;
    side.fill(Qt::black);
    {
        QPainter painter(&side);
        painter.setPen(Qt::white);
        drawText(painter, mapped, margin, margin, text);
    }
    for (int y = 0; y < side.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(side.constScanLine(y));
        for (int x = 0; x < side.width();) {
            if (row[x] == 0xFF000000u) {
                ++x;
                continue;
            }
            int start = x;
            while (x < side.width() && row[x] != 0xFF000000u)
                ++x;
            drawn.runs.push_back({start - margin, y - margin, x - start});
        }
    }
    return drawn;
}

} // namespace platform::gdi
