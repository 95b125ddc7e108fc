// The glyph atlas, the browser's text, held to the desktop's Qt text it was made from: runs,
// advances and cells of random strings of its characters, and the game's own texts drawn
// through TextOutA's work with either rasteriser.
#include "surface_fixture.h"

#include "platform/core/codepage.h"
#include "platform/gdi/glyph_atlas.h"
#include "platform/gdi/qt_text.h"
#include "platform/gdi/text.h"
#include "tools/glyphs/game_texts.h"

#include <climits>
#include <gtest/gtest.h>
#include <random>

namespace {

using namespace platform::gdi;

// Sets only height, character set and face name; whatever else a Font holds keeps its default.
// Both rasterisers are handed this same Font, so they are asked for the same face.
Font fontOf(const atlas::Face& face) {
    Font font;
    font.height = face.height;
    font.charSet = face.charSet;
    font.faceName = face.faceName;
    return font;
}

// Gives a code as the bytes it has in a string: above 0xFF two bytes, high byte first, so 0x8250
// becomes 0x82 0x50; otherwise a single byte.
std::string bytesOf(uint16_t code) {
    if (code > 0xFF)
        return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    return std::string(1, static_cast<char>(code));
}

// Compares two results field by field. `cp932` serves only to name the text in a failure message,
// turned into UTF-8 to be readable.
void expectSame(const std::optional<DrawnText>& atlas, const std::optional<DrawnText>& qt,
                const Font& font, const std::string& cp932) {
    std::string what =
        std::to_string(font.height) + " px \"" + platform::codepage::toUtf8(cp932) + "\"";
    // Guards the dereferences below. A failed ASSERT leaves only this helper, so the caller's
    // loops go on to the next text.
    ASSERT_TRUE(atlas && qt) << what;
    EXPECT_EQ(atlas->advance, qt->advance) << what;
    EXPECT_EQ(atlas->cellHeight, qt->cellHeight) << what;
    EXPECT_EQ(atlas->runs, qt->runs) << what;
}

// The game's texts with every "%d" a number of the kinds it prints.
std::vector<std::string> gameTextsWithNumbers(const std::string& format, std::mt19937& random) {
    std::vector<std::string> texts;
    // Zero, a negative and the 11 characters of INT_MIN vary the sign and the width. The random
    // entry is drawn once a call, even for a format without "%d", so the generator moves on either
    // way.
    for (int number : {0, 10, 1234567890, -5, INT_MIN, static_cast<int>(random() % 100000)}) {
        std::string text = format;
        // Puts the same number in place of every "%d". Digits and a minus sign never form a new
        // "%d", so the search comes to an end.
        for (size_t at; (at = text.find("%d")) != std::string::npos;)
            text.replace(at, 2, std::to_string(number));
        texts.push_back(platform::codepage::fromUtf8(text));
        // Without a "%d" the other numbers would only repeat the same text, so one copy is enough.
        if (format.find("%d") == std::string::npos)
            break;
    }
    return texts;
}

TEST(GlyphAtlas, RandomStringsOfItsCharactersAreQtsAtEachSize) {
    // A fixed seed gives the same strings on every run, so a failure can be repeated.
    std::mt19937 random(20270104);
    for (const atlas::Face* face = atlas::faces; face != atlas::faces + atlas::faceCount; ++face) {
        // An empty face has nothing to pick from, and the `% face->glyphCount` below would divide
        // by zero.
        if (face->glyphCount == 0)
            continue;
        Font font = fontOf(*face);
        for (int round = 0; round < 60; ++round) {
            std::string text;
            // Lengths run from 0 to 23 characters, so the empty string can come up too.
            for (unsigned length = random() % 24; length > 0; --length)
                text += bytesOf(atlas::glyphs[face->firstGlyph + random() % face->glyphCount].code);
            // A lead byte left without its trail is dropped by both.
            if (round % 10 == 0)
                text += '\x82';
            expectSame(atlasTextRasteriser.rasterise(font, text),
                       qtTextRasteriser.rasterise(font, text), font, text);
        }
    }
}

TEST(GlyphAtlas, TheGamesTextsAreQtsWhole) {
    std::mt19937 random(4);
    Font font;
    font.charSet = glyphs::gameCharSet;
    font.faceName = platform::codepage::fromUtf8(glyphs::gameFace);
    for (const glyphs::GameFont& game : glyphs::gameTexts()) {
        font.height = game.height;
        for (const std::string& format : game.texts)
            for (const std::string& text : gameTextsWithNumbers(format, random)) {
                // Checked apart from the comparison, so a character the atlas lacks is told from
                // one it draws differently.
                EXPECT_TRUE(atlasCovers(font, text)) << platform::codepage::toUtf8(text);
                expectSame(atlasTextRasteriser.rasterise(font, text), rasteriseOnSide(font, text),
                           font, text);
            }
    }
}

// The canvas's size, the game's font, random colours and background modes, at random places, some
// reaching past the edges.
TEST(GlyphAtlas, TheGamesTextsDrawTheSamePixelsThroughEitherRasteriser) {
    // Declared first, so it is destroyed last: its counts are taken after both surfaces have
    // deleted their contexts and bitmaps.
    NoLeaks noLeaks;
    MemorySurface fromAtlas{1200, 800}, fromQt{1200, 800};
    std::mt19937 random(1);
    std::string face = platform::codepage::fromUtf8(glyphs::gameFace);
    for (const glyphs::GameFont& game : glyphs::gameTexts()) {
        HFONT font = CreateFontA(game.height, 0, 0, 0, FW_NORMAL, 0, 0, 0, glyphs::gameCharSet,
                                 OUT_CHARACTER_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0,
                                 face.c_str());
        // Deleted while selected, it goes when the next one replaces it, as the canvas's do.
        for (MemorySurface* surface : {&fromAtlas, &fromQt})
            SelectObject(surface->dc, font);
        DeleteObject(font);
        for (const std::string& format : game.texts)
            for (const std::string& text : gameTextsWithNumbers(format, random)) {
                // x runs from -200 to 1199 and y from -200 to 799, so a text can start left of or
                // above the surface, but never beyond its right or bottom edge.
                int x = static_cast<int>(random() % 1400) - 200;
                int y = static_cast<int>(random() % 1000) - 200;
                int mode = random() % 2 ? OPAQUE : TRANSPARENT;
                // Keeps the low 24 bits, one byte each for red, green and blue; the high byte of a
                // COLORREF stays zero.
                COLORREF colour = random() & 0xFFFFFF;
                for (MemorySurface* surface : {&fromAtlas, &fromQt}) {
                    // Clears the previous text, so that the hashes compare this one alone.
                    PatBlt(surface->dc, 0, 0, 1200, 800, BLACKNESS);
                    SetBkMode(surface->dc, mode);
                    SetTextColor(surface->dc, colour);
                }
                // A count of bytes, not characters: a two-byte character counts twice.
                int length = static_cast<int>(text.size());
                ASSERT_TRUE(textOut(atlasTextRasteriser, fromAtlas.dc, x, y, text.c_str(), length));
                ASSERT_TRUE(textOut(qtTextRasteriser, fromQt.dc, x, y, text.c_str(), length));
                EXPECT_EQ(platform::diag::dcPixelHash(fromAtlas.dc),
                          platform::diag::dcPixelHash(fromQt.dc))
                    << game.height << " px \"" << platform::codepage::toUtf8(text) << "\" at " << x
                    << ", " << y;
            }
    }
}

// Text the atlas lacks draws what it has and never fails.
TEST(GlyphAtlas, LackingTextDrawsWhatItHas) {
    Font font;
    font.height = 20;
    font.charSet = glyphs::gameCharSet;
    font.faceName = platform::codepage::fromUtf8(glyphs::gameFace);
    std::string known = platform::codepage::fromUtf8("レベル");
    std::string mixed = platform::codepage::fromUtf8("レ漢ベル");
    EXPECT_FALSE(atlasCovers(font, mixed));
    std::optional<DrawnText> drawn = atlasTextRasteriser.rasterise(font, mixed);
    std::optional<DrawnText> alone = atlasTextRasteriser.rasterise(font, known);
    ASSERT_TRUE(drawn && alone);
    // The missing character draws nothing of its own but still takes up room: 20 more pixels, as
    // wide as the font is high.
    EXPECT_EQ(drawn->advance, alone->advance + 20);
    EXPECT_GT(drawn->runs.size(), 0u);
    // The same characters one pixel taller are not covered, since coverage depends on the size as
    // well as the characters.
    font.height = 21;
    EXPECT_FALSE(atlasCovers(font, known));
    std::optional<DrawnText> unknownFont = atlasTextRasteriser.rasterise(font, known);
    // A result must still come back for a size the atlas lacks; it just has no runs to draw.
    ASSERT_TRUE(unknownFont);
    EXPECT_TRUE(unknownFont->runs.empty());
}

} // namespace
