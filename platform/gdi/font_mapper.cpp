#include "platform/gdi/font_mapper.h"

#include "platform/core/codepage.h"

#include <QFontDatabase>
#include <algorithm>
#include <map>
#include <tuple>

namespace platform::gdi {

namespace {

constexpr int defaultCellHeight = 16;
constexpr size_t cacheLimit = 256;

// Fontconfig knows no alias for the Windows face names, so they are mapped here.
QString familyFor(const Font& font) {
    QString face = QString::fromStdString(codepage::toUtf8(font.faceName));
    if (face == QString::fromUtf8("ＭＳ ゴシック") ||
        face.compare(QLatin1String("MS Gothic"), Qt::CaseInsensitive) == 0)
        return QString::fromLatin1(japaneseGothic);
    if (!face.isEmpty() && QFontDatabase::hasFamily(face))
        return face;
    // A missing face keeps its character set: Japanese text gets a Japanese face.
    if (font.charSet == SHIFTJIS_CHARSET)
        return QString::fromLatin1(japaneseGothic);
    return face;
}

// Positive: the largest size whose cell fits; negative: the character (em) height.
int pixelSizeFor(QFont font, int height) {
    if (height < 0)
        return std::max(1, -height);
    if (height == 0)
        height = defaultCellHeight;
    for (int size = height; size > 1; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).height() <= height)
            return size;
    }
    return 1;
}

MappedFont build(const Font& logical) {
    QFont font;
    QString family = familyFor(logical);
    if (!family.isEmpty())
        font.setFamilies({family});
    int weight = logical.weight == 0 ? FW_NORMAL : std::clamp(logical.weight, 100, 900);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(logical.italic);
    font.setUnderline(logical.underline);
    font.setStrikeOut(logical.strikeOut);
    // Aliased glyphs: every text pixel is exactly the text colour, as on a plain Win32 DC.
    font.setStyleStrategy(QFont::NoAntialias);
    font.setPixelSize(pixelSizeFor(font, logical.height));
    return MappedFont{font, QFontMetrics(font)};
}

} // namespace

const MappedFont& mapFont(const Font& font) {
    using Key = std::tuple<std::string, DWORD, int, int, bool, bool, bool>;
    static std::map<Key, MappedFont> cache;
    Key key{font.faceName, font.charSet,   font.height,   font.weight,
            font.italic,   font.underline, font.strikeOut};
    auto found = cache.find(key);
    if (found != cache.end())
        return found->second;
    if (cache.size() >= cacheLimit)
        cache.clear();
    return cache.emplace(key, build(font)).first->second;
}

} // namespace platform::gdi
