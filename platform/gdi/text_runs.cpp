#include "platform/gdi/text_runs.h"

#include "platform/gdi/font_mapper.h"

#include <QPainter>
#include <algorithm>
#include <map>
#include <optional>
#include <tuple>

namespace platform::gdi {

namespace {

constexpr size_t cacheLimit = 256;
// From this size up Qt draws glyphs as outlines, not from its glyph cache, and an outline's
// pixels may shift by one with where it lies: such text is drawn where it goes.
constexpr int outlinePixelSize = 64;
constexpr long long maxSideImagePixels = 16LL * 1024 * 1024;

// Rasterised on black in white, on a surface of the format the canvas has, with room around
// the cell for glyphs that reach out of it.
std::optional<DrawnText> rasterise(const Font& font, const std::string& text) {
    std::shared_ptr<const MappedFont> held = mapFont(font);
    const MappedFont& mapped = *held;
    if (mapped.font.pixelSize() >= outlinePixelSize)
        return std::nullopt;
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

} // namespace

const DrawnText* drawnText(const Font& font, const std::string& text) {
    using Key = std::tuple<std::string, DWORD, int, int, bool, bool, bool, std::string>;
    static std::map<Key, std::optional<DrawnText>> cache;
    Key key{font.faceName, font.charSet,   font.height,    font.weight,
            font.italic,   font.underline, font.strikeOut, text};
    auto found = cache.find(key);
    if (found == cache.end()) {
        if (cache.size() >= cacheLimit)
            cache.clear();
        found = cache.emplace(std::move(key), rasterise(font, text)).first;
    }
    return found->second ? &*found->second : nullptr;
}

} // namespace platform::gdi
