// Fonts and TextOutA: code page 932 bytes, the Japanese face standing in for the Windows ones,
// cell heights, and glyphs in the text colour inside their cell only.
#include "surface_fixture.h"

#include "platform/core/codepage.h"
#include "platform/core/trace.h"
#include "platform/gdi/font_mapper.h"

#include <QFontInfo>
#include <QPainter>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Kept as raw code page 932 bytes because CreateFontA and Font::faceName are handed bytes here,
// while the other Japanese literals are UTF-8 and go through fromUtf8 first.
const std::string msGothic = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";

// The caller owns the handle and must delete it. A positive height asks for a cell that tall, a
// negative one for a character of that size, so 20 and -20 can give different fonts.
HFONT makeFont(int height, const std::string& face, DWORD charSet = SHIFTJIS_CHARSET) {
    return CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, charSet, OUT_CHARACTER_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0, face.c_str());
}

// Describes a font to the mapper directly, with no GDI handle. Only these three fields are set, so
// a test that compares with text drawn through makeFont must pass the same height, face and
// character set to both.
platform::gdi::Font logical(int height, const std::string& face, DWORD charSet) {
    platform::gdi::Font font;
    font.height = height;
    font.faceName = face;
    font.charSet = charSet;
    return font;
}

// Text drawn on a black 200 x 60 surface in red, transparent, as the canvas draws it.
class Text : public testing::Test {
  protected:
    void SetUp() override {
        // Black is COLORREF 0, which lets the tests take every non-zero pixel as drawn.
        PatBlt(surface.dc, 0, 0, 200, 60, BLACKNESS);
        HFONT font = makeFont(20, msGothic);
        // The handle is deleted while its font is still selected, and the tests go on drawing with
        // it. They rely on the surface keeping the selected font usable after DeleteObject.
        SelectObject(surface.dc, font);
        DeleteObject(font);
        // In opaque mode the white background would fill the cell, and its pixels would count as
        // lit.
        SetBkMode(surface.dc, TRANSPARENT);
        SetTextColor(surface.dc, RGB(255, 0, 0));
    }
    // The length passed on is in bytes, not characters: "ポルメキア" is five characters but ten bytes.
    BOOL draw(const std::string& utf8, int x = 10, int y = 20) {
        std::string bytes = platform::codepage::fromUtf8(utf8);
        return TextOutA(surface.dc, x, y, bytes.c_str(), static_cast<int>(bytes.size()));
    }
    // Rows follow one another from the top, so pixel (x, y) is element y * 200 + x. The shape test
    // below indexes the result that way.
    std::vector<COLORREF> pixels() {
        std::vector<COLORREF> all;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 200; ++x)
                all.push_back(GetPixel(surface.dc, x, y));
        return all;
    }
    // Wipes the pixels only; the font, background mode and text colour stay as last set.
    void clear() { PatBlt(surface.dc, 0, 0, 200, 60, BLACKNESS); }

    // Members are destroyed in reverse order, so this one starts before the surface exists and
    // ends after it is gone. Swapping the two would end it while the surface still holds its
    // objects.
    NoLeaks noLeaks;
    MemorySurface surface{200, 60};
};

TEST_F(Text, JapaneseGlyphsAppearInTheTextColourInsideTheirCellOnly) {
    ASSERT_TRUE(draw("ポルメキア", 10, 20));
    // The same description as the font selected in SetUp, so its advance gives the width really
    // drawn: five em of 20 make 100, and the cell runs from x = 10 up to but not including 110.
    auto font = platform::gdi::mapFont(logical(20, msGothic, SHIFTJIS_CHARSET));
    int cellRight =
        10 + platform::gdi::textAdvance(*font, platform::codepage::fromUtf8("ポルメキア"));
    int lit = 0;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 200; ++x) {
            COLORREF pixel = GetPixel(surface.dc, x, y);
            if (pixel == 0)
                continue;
            ++lit;
            // A COLORREF holds red in its low byte, so 0x0000FF is full red. An edge blended with
            // the black behind it, such as 0x000080, would fail.
            EXPECT_EQ(pixel, 0x0000FFu) << "antialiasing at " << x << "," << y;
            EXPECT_TRUE(x >= 10 && x < cellRight && y >= 20 && y < 40)
                << "outside the cell at " << x << "," << y;
        }
    }
    // Five katakana of 20 pixels: a fallback box or a blank would light far fewer.
    EXPECT_GT(lit, 150);
    // Each of the five glyphs has pixels in its own fifth of the cell.
    int fifth = (cellRight - 10) / 5;
    // With a cell 100 wide each fifth is 20, so glyph 2 is looked for in x from 50 to 69. This
    // catches a single missing glyph that the total count could hide.
    for (int glyph = 0; glyph < 5; ++glyph) {
        bool any = false;
        for (int y = 20; y < 40; ++y)
            for (int x = 10 + glyph * fifth; x < 10 + (glyph + 1) * fifth; ++x)
                any |= GetPixel(surface.dc, x, y) != 0;
        EXPECT_TRUE(any) << "glyph " << glyph;
    }
}

TEST_F(Text, ByteCountDecidesWhatIsDrawn) {
    // "あい" is 4 bytes; 3 of them split the second character, whose lead byte is dropped.
    struct Case {
        const char* name;
        std::string bytes;
        int length;
        // Drawn through draw with its full byte count, while bytes is cut at length. In the last
        // case the byte after the third is "d", so reading past the count would show.
        std::string same; // UTF-8 text that must give the same pixels
    };
    const Case cases[] = {
        {"both characters", platform::codepage::fromUtf8("あい"), 4, "あい"},
        {"a split pair", platform::codepage::fromUtf8("あい"), 3, "あ"},
        {"ASCII then half a pair", platform::codepage::fromUtf8("Aあ"), 2, "A"},
        {"no terminating zero needed", std::string("abcdef"), 3, "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear();
        draw(c.same);
        std::vector<COLORREF> expected = pixels();
        clear();
        EXPECT_TRUE(TextOutA(surface.dc, 10, 20, c.bytes.data(), c.length));
        EXPECT_EQ(pixels(), expected);
    }
    // The comparisons above would also hold if no text were drawn at all, so two different texts
    // must give different pixels.
    clear();
    draw("あい");
    std::vector<COLORREF> two = pixels();
    clear();
    draw("あ");
    EXPECT_NE(pixels(), two) << "two glyphs differ from one";
}

// A count of zero succeeds even with a null pointer. A negative count, or a null pointer with
// bytes promised, returns FALSE, and none of the four calls may touch a pixel.
TEST_F(Text, NothingToDrawDrawsNothing) {
    std::vector<COLORREF> before = pixels();
    EXPECT_TRUE(TextOutA(surface.dc, 10, 20, "", 0));
    EXPECT_TRUE(TextOutA(surface.dc, 10, 20, nullptr, 0));
    EXPECT_FALSE(TextOutA(surface.dc, 10, 20, "abc", -1));
    EXPECT_FALSE(TextOutA(surface.dc, 10, 20, nullptr, 3));
    EXPECT_EQ(pixels(), before);
}

TEST_F(Text, OpaqueModeFillsTheCellWithTheBackgroundColour) {
    SetBkMode(surface.dc, OPAQUE);
    draw("ab", 10, 20);
    // The default background colour is white; the cell starts at (10, 20).
    EXPECT_EQ(GetPixel(surface.dc, 10, 20), 0xFFFFFFu);
    // The neighbours just left of and just above the corner stay black, so the fill starts exactly
    // at the cell.
    EXPECT_EQ(GetPixel(surface.dc, 9, 20), 0u);
    EXPECT_EQ(GetPixel(surface.dc, 10, 19), 0u);
    clear();
    SetBkMode(surface.dc, TRANSPARENT);
    draw("ab", 10, 20);
    // The same corner stays black in transparent mode, so the white found before was background
    // and not part of the "a".
    EXPECT_EQ(GetPixel(surface.dc, 10, 20), 0u);
}

// The Gothic is found by its Japanese or its Latin name, in either case and under any of the
// character sets tried. Another face, or an empty one, gets it only when Japanese characters are
// asked for.
TEST(FontMapper, WindowsJapaneseFacesAndMissingJapaneseFacesGetTheInstalledGothic) {
    struct Case {
        std::string face;
        DWORD charSet;
        bool gothic;
    };
    const Case cases[] = {
        {msGothic, SHIFTJIS_CHARSET, true},       {msGothic, ANSI_CHARSET, true},
        {"MS Gothic", DEFAULT_CHARSET, true},     {"ms gothic", SHIFTJIS_CHARSET, true},
        {"No Such Face", SHIFTJIS_CHARSET, true}, {"", SHIFTJIS_CHARSET, true},
        {"No Such Face", ANSI_CHARSET, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::codepage::toUtf8(c.face) + " / " + std::to_string(c.charSet));
        QFont font = platform::gdi::mapFont(logical(20, c.face, c.charSet))->font;
        // QFontInfo tells the family Qt really resolved, where QFont::family would only repeat the
        // request. The test therefore needs IPAGothic installed.
        EXPECT_EQ(QFontInfo(font).family() == QLatin1String("IPAGothic"), c.gothic)
            << QFontInfo(font).family().toStdString();
        EXPECT_EQ(font.styleStrategy() & QFont::NoAntialias, QFont::NoAntialias);
    }
}

// The cache empties itself when full; a mapping held from before stays whole all the same.
TEST(FontMapper, AMappingHeldStaysWholeWhenTheCacheEmptiesItself) {
    std::string bytes = platform::codepage::fromUtf8("ポルメキア");
    auto held = platform::gdi::mapFont(logical(20, msGothic, SHIFTJIS_CHARSET));
    int advance = platform::gdi::textAdvance(*held, bytes), cell = held->cellHeight;
    // Every height from 8 to 307 is a separate request, and the different face name keeps height
    // 20 from being a request for the held mapping.
    for (int height = 8; height < 8 + 300; ++height) // more than the cache holds
        platform::gdi::mapFont(logical(height, "IPAGothic", SHIFTJIS_CHARSET));
    // While held keeps the old mapping alive, a new one cannot have its address, so unequal
    // pointers prove that the font was mapped again.
    EXPECT_NE(platform::gdi::mapFont(logical(20, msGothic, SHIFTJIS_CHARSET)), held)
        << "the cache was emptied and the font mapped anew";
    EXPECT_EQ(held->cellHeight, cell);
    EXPECT_EQ(platform::gdi::textAdvance(*held, bytes), advance);
}

// A face the mapper knows nothing of is matched against the installed face's own cell.
TEST(FontMapper, PositiveHeightsMatchTheCellAndNegativeOnesTheCharacter) {
    for (int height : {8, 15, 20, 30, 40, 60, 300}) {
        SCOPED_TRACE(height);
        QFont cell = platform::gdi::mapFont(logical(height, "IPAGothic", SHIFTJIS_CHARSET))->font;
        EXPECT_LE(QFontMetrics(cell).height(), height);
        QFont larger = cell;
        // One pixel more must overflow the height. Together with the check above, this pins the
        // size from both sides, so a mapper that merely chose something small would fail.
        larger.setPixelSize(cell.pixelSize() + 1);
        EXPECT_GT(QFontMetrics(larger).height(), height) << "the largest size that fits";
        QFont character =
            platform::gdi::mapFont(logical(-height, "IPAGothic", SHIFTJIS_CHARSET))->font;
        // A negative height sets the pixel size itself: -20 gives 20, however tall the resulting
        // cell is.
        EXPECT_EQ(character.pixelSize(), height);
    }
}

// The Windows Gothic has no internal leading: its cell is its em, whichever way the height
// is given, and its baseline sits 220/256 of the em down.
TEST(FontMapper, TheWindowsGothicKeepsItsOwnCellWhateverStandsInForIt) {
    struct Case {
        int height;
        int em;
        // 220/256 of the em, rounded to the nearest pixel: 15 gives 12.89 and so 13, 20 gives
        // 17.19 and so 17, 300 gives 257.8 and so 258.
        int ascent;
    };
    const Case cases[] = {{15, 15, 13}, {20, 20, 17}, {-20, 20, 17}, {60, 60, 52}, {300, 300, 258}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        for (const std::string& face : {msGothic, std::string("MS Gothic")}) {
            auto font = platform::gdi::mapFont(logical(c.height, face, SHIFTJIS_CHARSET));
            EXPECT_EQ(font->font.pixelSize(), c.em);
            EXPECT_EQ(font->cellHeight, c.em);
            EXPECT_EQ(font->ascent, c.ascent);
        }
    }
}

TEST(FontMapper, CreateFontAKeepsTheFaceBytesAndTracesThemDecoded) {
    NoLeaks noLeaks;
    std::vector<std::string> lines;
    // The sink holds a reference to lines, so it must be taken out before lines goes out of scope.
    platform::trace::setSink([&](const std::string& line) { lines.push_back(line); });
    // Created before the surface, so that its trace is the first line caught.
    HFONT font = makeFont(15, msGothic);
    MemorySurface surface(10, 10);
    SelectObject(surface.dc, font);
    DeleteObject(font);
    std::string text = platform::codepage::fromUtf8("レベル5");
    TextOutA(surface.dc, 0, 0, text.c_str(), static_cast<int>(text.size()));
    // Taken out straight after TextOutA, so that lines.back() is that call and no later clean-up
    // can add to the list.
    platform::trace::setSink(nullptr);
    ASSERT_GE(lines.size(), 2u);
    // The numbers are the arguments in order: 400 is FW_NORMAL, 128 SHIFTJIS_CHARSET and 2
    // OUT_CHARACTER_PRECIS.
    EXPECT_EQ(lines[0], "CreateFontA 15 0 0 0 400 0 0 0 128 2 0 0 0 \"ＭＳ ゴシック\"");
    EXPECT_NE(lines.back().find("TextOutA"), std::string::npos);
    EXPECT_NE(lines.back().find("\"レベル5\" 7"), std::string::npos) << "7 bytes: " << lines.back();
}

} // namespace

namespace {

// Drawn again, the same text keeps its exact shape wherever it lands and in whatever colour,
// also cut at the surface's edges: the second drawing comes from the runs kept of the first.
TEST_F(Text, RepeatedTextKeepsItsShapeAtAnotherPlaceColourAndClipped) {
    // Seven characters of 20 pixels fill x from 10 to 149, so this first drawing lies wholly on
    // the surface and can serve as the full shape.
    ASSERT_TRUE(draw("繰り返しの文字", 10, 20));
    std::vector<COLORREF> first = pixels();
    auto shapeAt = [&](const std::vector<COLORREF>& all, int x, int y) {
        return x >= 0 && x < 200 && y >= 0 && y < 60 && all[y * 200 + x] != 0;
    };
    // The first offset keeps the text whole. The second starts it at (-15, -8), cut at the left
    // and top; the third at (130, 50), cut at the right and bottom.
    for (QPoint offset : {QPoint(3, 5), QPoint(-25, -28), QPoint(120, 30)}) {
        clear();
        SetTextColor(surface.dc, RGB(0, 255, 0));
        ASSERT_TRUE(draw("繰り返しの文字", 10 + offset.x(), 20 + offset.y()));
        std::vector<COLORREF> again = pixels();
        int differences = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 200; ++x) {
                // Looks back to where the pixel was in the first drawing: with offset (3, 5),
                // pixel (13, 25) is compared with (10, 20). Places outside the first drawing count
                // as unlit.
                bool expected = shapeAt(first, x - offset.x(), y - offset.y());
                COLORREF got = again[y * 200 + x];
                // A pixel counts once, whether its shape is wrong or it is lit in anything but
                // pure green, such as red left in a kept run.
                differences += expected != (got != 0) || (got != 0 && got != RGB(0, 255, 0));
            }
        EXPECT_EQ(differences, 0) << "offset " << offset.x() << "," << offset.y();
        SetTextColor(surface.dc, RGB(255, 0, 0));
    }
}

} // namespace

namespace {

const std::string briefingLine = "何らかのミスでウランが空から降り注いでいる";
const std::string statusLine = "レベル1　　スコア0";

// Text drawn on a black surface with its cell at (margin, margin), and the box of what is not
// black.
class Ink {
  public:
    // The height may be negative, so sizes use its absolute value. The width is the room given to
    // the text, to which a margin is added on both sides.
    Ink(int height, const std::string& utf8, int mode, int width)
        : surface(width + 2 * margin, std::abs(height) + 2 * margin) {
        PatBlt(surface.dc, 0, 0, width + 2 * margin, std::abs(height) + 2 * margin, BLACKNESS);
        HFONT font = makeFont(height, msGothic);
        HGDIOBJ old = SelectObject(surface.dc, font);
        SetBkMode(surface.dc, mode);
        SetTextColor(surface.dc, RGB(255, 0, 0));
        std::string bytes = platform::codepage::fromUtf8(utf8);
        EXPECT_TRUE(
            TextOutA(surface.dc, margin, margin, bytes.c_str(), static_cast<int>(bytes.size())));
        SelectObject(surface.dc, old);
        DeleteObject(font);
        // The box starts null and grows by one pixel at a time, ending as the smallest rectangle
        // round everything not black. It stays null if nothing was drawn, and in opaque mode it
        // includes the white background.
        for (int y = 0; y < std::abs(height) + 2 * margin; ++y)
            for (int x = 0; x < width + 2 * margin; ++x)
                if (GetPixel(surface.dc, x, y) != 0)
                    box |= QRect(x, y, 1, 1);
    }

    // Room on every side, so that pixels spilling out of the cell land on the surface and widen
    // the box instead of being clipped unseen.
    static constexpr int margin = 20;
    NoLeaks noLeaks;
    MemorySurface surface;
    QRect box;
};

TEST(TextAdvance, EveryCharacterAdvancesAsInTheFaceAskedFor) {
    // Double-byte characters advance one em, single-byte ones half an em; the cell is the em.
    struct Case {
        int height;
        std::string text;
        int advance;
    };
    // The status line, for example, has eight double-byte characters, its two wide spaces
    // included, and two digits: at height 20 that is 8 * 20 + 2 * 10 = 180.
    const Case cases[] = {
        {20, "ポルメキア", 100},
        {20, "50!!", 40},
        {20, statusLine, 180},
        {20, briefingLine, 420},
        {-20, statusLine, 180},
        {40, "ポルメキア", 200},
        {40, "50!!", 80},
        {40, statusLine, 360},
        {60, "スタート", 240},
        {60, "50!!", 120},
        {60, "（ハイスコア50点）", 540},
        {300, "3", 150},
        {300, "３点", 600},
        {300, "レベル1", 1050},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.height) + " " + c.text);
        // The 40 spare pixels let a background wider than the advance show itself.
        Ink opaque(c.height, c.text, OPAQUE, c.advance + 40);
        EXPECT_EQ(opaque.box, QRect(Ink::margin, Ink::margin, c.advance, std::abs(c.height)))
            << "the background fills the cell";
        Ink transparent(c.height, c.text, TRANSPARENT, c.advance + 40);
        // QRect::contains is false for a null rectangle, so text that left no pixels fails here
        // too.
        EXPECT_TRUE(opaque.box.contains(transparent.box)) << "glyphs inside the cell";
    }
}

TEST(TextAdvance, TheBriefingAndTheStatusLineAreAsWideAsWithTheFaceAskedFor) {
    // Glyphs fill their cells but for their side bearings, less than half an em in all.
    struct Case {
        std::string text;
        int advance;
    };
    for (const Case& c : {Case{briefingLine, 420}, Case{statusLine, 180}}) {
        SCOPED_TRACE(c.text);
        Ink ink(20, c.text, TRANSPARENT, c.advance + 40);
        EXPECT_LE(ink.box.width(), c.advance);
        // Half of the 20 pixel em is 10, so the briefing's pixels must span 411 to 420 across and
        // the status line's 171 to 180.
        EXPECT_GT(ink.box.width(), c.advance - 10);
    }
}

// Text stamped from the kept runs has the pixels Qt draws for it straight onto the surface.
TEST(TextRuns, TextFromTheRunsEqualsTextDrawnStraight) {
    for (int height : {15, 20, 40, 60}) {
        for (const std::string& text :
             {briefingLine, statusLine, std::string("（ハイスコア50点）")}) {
            SCOPED_TRACE(std::to_string(height) + " " + text);
            std::string bytes = platform::codepage::fromUtf8(text);
            auto font = platform::gdi::mapFont(logical(height, msGothic, SHIFTJIS_CHARSET));
            int width = platform::gdi::textAdvance(*font, bytes) + 30, rows = height + 30;
            QImage straight(width, rows, QImage::Format_RGB32);
            straight.fill(Qt::black);
            {
                // The inner block ends the painter before the image is read.
                QPainter painter(&straight);
                painter.setPen(QColor(255, 0, 0));
                platform::gdi::drawText(painter, *font, 13, 7, bytes);
            }
            NoLeaks noLeaks;
            MemorySurface surface(width, rows);
            PatBlt(surface.dc, 0, 0, width, rows, BLACKNESS);
            HFONT logicalFont = makeFont(height, msGothic);
            HGDIOBJ old = SelectObject(surface.dc, logicalFont);
            SetBkMode(surface.dc, TRANSPARENT);
            SetTextColor(surface.dc, RGB(255, 0, 0));
            // The second pass draws over the first without clearing. Transparent text in the same
            // place must leave the picture unchanged, so a shifted or extra pixel from the kept
            // runs shows up.
            for (int time = 0; time < 2; ++time) {
                ASSERT_TRUE(
                    TextOutA(surface.dc, 13, 7, bytes.c_str(), static_cast<int>(bytes.size())));
                // QImage gives 0xAARRGGBB and GetPixel 0x00BBGGRR, so opaque red is 0xFFFF0000 in
                // one and 0x0000FF in the other. Each straight pixel is turned into red or black
                // before comparing.
                int differences = 0;
                for (int y = 0; y < rows; ++y)
                    for (int x = 0; x < width; ++x)
                        differences += GetPixel(surface.dc, x, y) !=
                                       (straight.pixel(x, y) == 0xFFFF0000u ? RGB(255, 0, 0) : 0);
                EXPECT_EQ(differences, 0) << "drawing " << time + 1;
            }
            // The old font goes back first, so that the handle is no longer selected when it is
            // deleted.
            SelectObject(surface.dc, old);
            DeleteObject(logicalFont);
        }
    }
}

} // namespace
