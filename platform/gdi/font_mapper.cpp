#include "platform/gdi/font_mapper.h"

#include "platform/core/codepage.h"

#include <QFontDatabase>
#include <QPainter>
#include <algorithm>
#include <climits>
#include <map>
#include <tuple>

namespace platform::gdi {

namespace {

constexpr int defaultCellHeight = 16;
constexpr size_t cacheLimit = 256;

// A Windows face as its font file describes it, in font units. Windows scales a positive
// height to the cell, usWinAscent + usWinDescent, and a negative one to the em; every
// double-byte character advances fullWidth and every single-byte one halfWidth.
struct KnownFace {
    const char* names[2]; // UTF-8, as CreateFontA may be given them
    int unitsPerEm;
    int winAscent;
    int winDescent;
    int fullWidth;
    int halfWidth;
    const char* source;
};

const KnownFace knownFaces[] = {
    {{"ＭＳ ゴシック", "MS Gothic"},
     256,
     220,
     36,
     256,
     128,
     "the face's OS/2 table (usWinAscent 220 + usWinDescent 36 = unitsPerEm 256: the cell is the "
     "em, no internal leading) and its fixed pitch (full width 1 em, half width 1/2 em)"},
};

const KnownFace* knownFace(const QString& face) {
    for (const KnownFace& known : knownFaces)
        for (const char* name : known.names)
            if (face.compare(QString::fromUtf8(name), Qt::CaseInsensitive) == 0)
                return &known;
    return nullptr;
}

// Fontconfig knows no alias for the Windows face names, so they are mapped here.
QString familyFor(const Font& font, const QString& face) {
    if (knownFace(face) != nullptr)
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

// Font units scaled to pixels and rounded, as a scaler does.
int scaled(int units, int em, int unitsPerEm) {
    return static_cast<int>((2LL * units * em + unitsPerEm) / (2LL * unitsPerEm));
}

MappedFont build(const Font& logical) {
    QFont font;
    QString face = QString::fromStdString(codepage::toUtf8(logical.faceName));
    QString family = familyFor(logical, face);
    if (!family.isEmpty())
        font.setFamilies({family});
    int weight = logical.weight == 0 ? FW_NORMAL : std::clamp(logical.weight, 100, 900);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(logical.italic);
    font.setUnderline(logical.underline);
    font.setStrikeOut(logical.strikeOut);
    // Aliased glyphs: every text pixel is exactly the text colour, as on a plain Win32 DC.
    font.setStyleStrategy(QFont::NoAntialias);
    // Hinted as the system's fonts are by default, also where Qt would leave hinting off for a
    // screen of more device pixels to one: the canvas has one pixel to one at every ratio.
    font.setHintingPreference(QFont::PreferVerticalHinting);
    const KnownFace* known = knownFace(face);
    if (known == nullptr) {
        font.setPixelSize(pixelSizeFor(font, logical.height));
        QFontMetrics metrics(font);
        return MappedFont{font, metrics, metrics.ascent(), metrics.height()};
    }
    int cellUnits = known->winAscent + known->winDescent;
    int height = logical.height == 0 ? defaultCellHeight : logical.height;
    int em = height > 0 ? std::max(1, scaled(known->unitsPerEm, height, cellUnits))
                        : -std::max(height, -INT_MAX);
    font.setPixelSize(em);
    int ascent = scaled(known->winAscent, em, known->unitsPerEm);
    int cell = height > 0 ? height : ascent + scaled(known->winDescent, em, known->unitsPerEm);
    return MappedFont{font,
                      QFontMetrics(font),
                      ascent,
                      cell,
                      scaled(known->fullWidth, em, known->unitsPerEm),
                      scaled(known->halfWidth, em, known->unitsPerEm)};
}

// Calls `each` with every character's bytes and its cell's left edge, and returns the advance.
// A lead byte without its trail byte is dropped, as decoding drops it.
template <typename Each>
int forEachCell(const MappedFont& font, const std::string& cp932, Each each) {
    int x = 0;
    for (size_t at = 0; at < cp932.size();) {
        bool wide = codepage::isLeadByte(static_cast<unsigned char>(cp932[at]));
        if (wide && at + 1 == cp932.size())
            break;
        size_t length = wide ? 2 : 1;
        each(cp932.substr(at, length), x);
        x += wide ? font.fullWidthAdvance : font.halfWidthAdvance;
        at += length;
    }
    return x;
}

QString decoded(const std::string& cp932) {
    std::u16string utf16 = codepage::toUtf16(cp932);
    return QString::fromUtf16(utf16.data(), static_cast<qsizetype>(utf16.size()));
}

} // namespace

std::shared_ptr<const MappedFont> mapFont(const Font& font) {
    using Key = std::tuple<std::string, DWORD, int, int, bool, bool, bool>;
    static std::map<Key, std::shared_ptr<const MappedFont>> cache;
    Key key{font.faceName, font.charSet,   font.height,   font.weight,
            font.italic,   font.underline, font.strikeOut};
    auto found = cache.find(key);
    if (found != cache.end())
        return found->second;
    if (cache.size() >= cacheLimit)
        cache.clear();
    return cache.emplace(key, std::make_shared<const MappedFont>(build(font))).first->second;
}

int textAdvance(const MappedFont& font, const std::string& cp932) {
    if (font.fullWidthAdvance == 0)
        return font.metrics.horizontalAdvance(decoded(cp932));
    return forEachCell(font, cp932, [](const std::string&, int) {});
}

// A fixed-pitch face puts each glyph on its own cell, so that a glyph the stand-in face lacks,
// drawn from a fallback face, moves nothing after it.
void drawText(QPainter& painter, const MappedFont& font, int x, int y, const std::string& cp932) {
    painter.setFont(font.font);
    int baseline = y + font.ascent;
    if (font.fullWidthAdvance == 0) {
        painter.drawText(x, baseline, decoded(cp932));
        return;
    }
    forEachCell(font, cp932, [&](const std::string& character, int left) {
        painter.drawText(x + left, baseline, decoded(character));
    });
}

} // namespace platform::gdi
