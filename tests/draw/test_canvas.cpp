// The canvas: colour packing, what each drawing operation puts on the surface, the grid's line
// positions, masked sprites, text, styles that stay in force, and nothing left behind.
#include "../gdi/surface_fixture.h"
#include "../support/fake_backend.h"

#include "draw/canvas.h"
#include "platform/core/codepage.h"
#include "platform/core/trace.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/user/resources.h"
#include "platform/user/window_system.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace {

// Each test draws through one Canvas and checks the result in one of two ways. It either reads
// pixels back from the canvas's memory context or records the platform calls as text lines and
// compares their names, order and arguments. The fixture owns the canvas and the trace, and
// deletes the context after the test so that the leak check sees equal counts. A derived fixture
// adds a window on a fake backend for the copy to the client area. Colours are COLORREF values
// with red in the lowest byte, so the constants here read as blue, green, red.
constexpr COLORREF red = 0x0000FF, green = 0x00FF00, blue = 0xFF0000, white = 0xFFFFFF;

// Canvas text goes to TextOutA as code page 932 bytes, while the literals in this file are UTF-8,
// so Japanese text passes through here before it is drawn.
std::string cp932(const std::string& utf8) {
    return platform::codepage::fromUtf8(utf8);
}

// Sprite files in a directory of their own, removed at the end.
class SpriteFiles {
  public:
    // The process id keeps test programs running at the same time apart. Within one process the
    // name is the same for each instance, so two alive together would share the directory and the
    // first destroyed would remove it under the other.
    SpriteFiles()
        : directory(std::filesystem::path(testing::TempDir()) /
                    ("canvas-sprites-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(directory);
    }
    ~SpriteFiles() { std::filesystem::remove_all(directory); }
    std::string add(const std::string& name, const QImage& image) const {
        std::string path = (directory / name).string();
        writeBmp(path, image);
        return path;
    }
    // The directory exists but no test adds a file of this name, so a load from this path fails
    // for want of the file alone.
    std::string missing() const { return (directory / "missing.bmp").string(); }

  private:
    std::filesystem::path directory;
};

class CanvasTest : public testing::Test {
  protected:
    // Deleting the context also lets the surface go: a repeated create makes no other call for the
    // old canvas than DeleteDC, and the object count still stays level. Tests that never call
    // create leave the handle null and skip this.
    void TearDown() override {
        // The program never frees a canvas; a test does, so that the counts can be compared.
        if (canvas.state().memoryDc != nullptr)
            DeleteDC(canvas.state().memoryDc);
    }
    COLORREF pixel(int x, int y) { return GetPixel(canvas.state().memoryDc, x, y); }
    // The right and bottom bounds are exclusive, so area(0, 0, 6, 5) gives five rows of six
    // characters. In these pictures R, G, B and K are red, green, blue and black, and a dot is
    // white.
    std::string area(int left, int top, int right, int bottom) {
        return picture(canvas.state().memoryDc, left, top, right, bottom);
    }
    // Rows of a horizontal or vertical scan that hold the colour.
    std::vector<int> rowsWith(COLORREF colour, int x) {
        std::vector<int> found;
        for (int y = 0; y < canvas.state().height; ++y)
            if (pixel(x, y) == colour)
                found.push_back(y);
        return found;
    }
    // Scans one row from left to right, so the positions come out ascending and can be compared
    // directly with an ordered list of expected lines.
    std::vector<int> columnsWith(COLORREF colour, int y) {
        std::vector<int> found;
        for (int x = 0; x < canvas.state().width; ++x)
            if (pixel(x, y) == colour)
                found.push_back(x);
        return found;
    }
    // The sink holds a pointer to this fixture, so each start needs a stopTrace before the test
    // ends; otherwise later platform calls would write into a destroyed object. Clearing first
    // keeps the lines of an earlier trace out of the new one.
    void startTrace() {
        calls.clear();
        platform::trace::setSink([this](const std::string& line) { calls.push_back(line); });
    }
    std::vector<std::string> stopTrace() {
        platform::trace::setSink(nullptr);
        return calls;
    }

    // Declared before the canvas so that it is constructed first and destroyed last, after
    // TearDown has deleted the context.
    NoLeaks noLeaks;
    Canvas canvas;
    std::vector<std::string> calls;
};

TEST_F(CanvasTest, ColourComponentsArePackedFromTheirLowEightBits) {
    struct Case {
        int red, green, blue;
        COLORREF packed;
    };
    // Each component is cut to its low byte and then packed as blue, green, red. So 256 becomes 0,
    // -1 becomes 255, 511 becomes 255 and -256 becomes 0; 18, 52, 86 are 0x12, 0x34, 0x56 and pack
    // to 0x563412.
    const Case cases[] = {
        {255, 0, 255, 0xFF00FF}, {255, 255, 0, 0x00FFFF},  {256, 0, 0, 0x000000},
        {-1, 0, 0, 0x0000FF},    {0, 511, -256, 0x00FF00}, {18, 52, 86, 0x563412},
    };
    canvas.create(nullptr, 40, 40);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.red << "," << c.green << "," << c.blue);
        canvas.clearWhite();
        canvas.setPen(1, c.red, c.green, c.blue);
        canvas.setBrush(c.red, c.green, c.blue);
        canvas.drawRectangle({10, 10, 20, 20});
        EXPECT_EQ(pixel(10, 10), c.packed) << "pen";
        EXPECT_EQ(pixel(15, 15), c.packed) << "brush";
        // Only the pen changes to black here. The centre of the ellipse must still show the brush
        // set above, which proves that the two styles are separate.
        canvas.setPen(1, 0, 0, 0);
        canvas.drawEllipse({20, 20, 30, 30});
        EXPECT_EQ(pixel(25, 25), c.packed) << "ellipse brush";
    }
    // The examples as they are written: a pen of (256, 0, 0) is black, a brush of (-1, 0, 0) red.
    canvas.clearWhite();
    canvas.setPen(1, 256, 0, 0);
    canvas.setBrush(-1, 0, 0);
    canvas.drawRectangle({0, 0, 5, 4});
    EXPECT_EQ(area(0, 0, 6, 5), rows("KKKKK.", "KRRRK.", "KRRRK.", "KKKKK.", "......"));
}

TEST_F(CanvasTest, RectangleAndEllipseCoverTheirBoxLessTheRightAndBottomEdges) {
    canvas.create(nullptr, 40, 40);
    canvas.clearWhite();
    canvas.setPen(1, 255, 0, 0);
    canvas.setBrush(0, 0, 255);
    // The box 2, 1, 8, 5 fills columns 2 to 7 and rows 1 to 4: the one-pixel pen takes the outer
    // ring and the brush the rest. Column 8 and row 5 stay white.
    canvas.drawRectangle({2, 1, 8, 5});
    EXPECT_EQ(area(0, 0, 10, 6), rows("..........", //
                                      "..RRRRRR..", //
                                      "..RBBBBR..", //
                                      "..RBBBBR..", //
                                      "..RRRRRR..", //
                                      ".........."));
    canvas.clearWhite();
    canvas.drawEllipse({1, 1, 10, 8});
    EXPECT_EQ(area(0, 0, 12, 9), rows("............", //
                                      "...RRRRR....", //
                                      "..RBBBBBR...", //
                                      ".RBBBBBBBR..", //
                                      ".RBBBBBBBR..", //
                                      ".RBBBBBBBR..", //
                                      "..RBBBBBR...", //
                                      "...RRRRR....", //
                                      "............"));
    // The About box's two-pixel pen: centred on the outline, its odd pixel outside.
    canvas.clearWhite();
    canvas.setPen(2, 255, 0, 0);
    // The outline runs through 2 and 6 in both directions. The two-pixel stroke covers 1 and 2 on
    // one side and 5 and 6 on the other, which leaves only 3 and 4 for the brush.
    canvas.drawRectangle({2, 2, 7, 7});
    EXPECT_EQ(area(0, 0, 8, 8), rows("........", //
                                     ".RRRRRR.", //
                                     ".RRRRRR.", //
                                     ".RRBBRR.", //
                                     ".RRBBRR.", //
                                     ".RRRRRR.", //
                                     ".RRRRRR.", //
                                     "........"));
}

// The lines a grid draws: the positions MoveToEx was given, and the visible ones on the surface.
struct GridLines {
    std::vector<int> horizontal;
    std::vector<int> vertical;
};

// A horizontal line keeps its y from MoveToEx to LineTo; a vertical one keeps its x.
GridLines gridCalls(const std::vector<std::string>& calls) {
    GridLines lines;
    POINT from{};
    for (const std::string& call : calls) {
        bool move = call.rfind("MoveToEx ", 0) == 0, line = call.rfind("LineTo ", 0) == 0;
        if (!move && !line)
            continue;
        std::istringstream fields(call.substr(call.find(' ')));
        long long dc;
        POINT to{};
        fields >> dc >> to.x >> to.y;
        if (move)
            from = to;
        else if (from.y == to.y)
            lines.horizontal.push_back(to.y);
        else
            lines.vertical.push_back(to.x);
    }
    return lines;
}

// The last position is included when a step lands on it. The step must be positive or the loop
// would not end.
std::vector<int> every(int first, int step, int last) {
    std::vector<int> positions;
    for (int at = first; at <= last; at += step)
        positions.push_back(at);
    return positions;
}

// Drops the positions a pixel scan cannot see. For the 82-division grid, -10 and -3 go and the
// first visible line is at 4.
std::vector<int> onSurface(const std::vector<int>& positions, int size) {
    std::vector<int> visible;
    for (int at : positions)
        if (at >= 0 && at < size)
            visible.push_back(at);
    return visible;
}

TEST_F(CanvasTest, GridLinesOverTheTitleRectangle) {
    struct Case {
        int count;
        std::vector<int> positions;
    };
    // The step is the whole-number quotient of the side and the count, and lines repeat until they
    // pass the far edge. With a side of 610, three divisions give a step of 203 and end at 599,
    // not 600. Both 80 and 82 divisions give a step of 7, hence the same 88 lines, more than the
    // count asks for.
    const Case cases[] = {
        {1, {-10, 600}},          {2, {-10, 295, 600}},     {3, {-10, 193, 396, 599}},
        {80, every(-10, 7, 599)}, {82, every(-10, 7, 599)},
    };
    // The surface is larger than the grid, so column 600 is a real pixel and reads as black
    // background instead of CLR_INVALID.
    canvas.create(nullptr, 1200, 800);
    canvas.setPen(1, 0, 255, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        canvas.clearBlack();
        startTrace();
        canvas.drawGrid({-10, -10, 600, 600}, c.count, c.count);
        std::vector<std::string> traced = stopTrace();
        GridLines lines = gridCalls(traced);
        EXPECT_EQ(lines.horizontal, c.positions);
        EXPECT_EQ(lines.vertical, c.positions);
        if (c.count >= 80) {
            EXPECT_EQ(c.positions.size(), 88u);
        }
        // Column 300 and row 300 lie on no line of these grids, so they cross every line of the
        // other direction; each line reaches its far end less one pixel.
        EXPECT_EQ(rowsWith(green, 300), onSurface(c.positions, 800));
        EXPECT_EQ(columnsWith(green, 300), onSurface(c.positions, 1200));
        int lastRow = c.positions.back();
        EXPECT_EQ(pixel(599, lastRow), green);
        EXPECT_EQ(pixel(600, lastRow), 0u) << "neither line reaches its end point";
    }
}

TEST_F(CanvasTest, GridDirectionsWithoutAStepDrawNothingThatWay) {
    canvas.create(nullptr, 100, 100);
    canvas.setPen(1, 0, 255, 0);
    struct Case {
        const char* name;
        RECT rect;
        int rows, columns;
        size_t horizontal, vertical; // MoveToEx calls each way
    };
    // A direction is drawn only when its own step is at least 1, whatever the other does. In the
    // first case the height is reversed and has no rows, yet five columns over 50 pixels still
    // give six vertical lines. Five pixels in six rows round down to a step of 0 and give none,
    // while one pixel in one row gives lines at both 10 and 11.
    const Case cases[] = {
        {"top below bottom, no rows", {0, 100, 50, 0}, 0, 5, 0, 6},
        {"left right of right, no columns", {50, 0, 0, 40}, 4, 0, 5, 0},
        {"negative counts", {0, 0, 50, 50}, -1, -3, 0, 0},
        {"more lines than pixels", {0, 0, 5, 5}, 6, 100, 0, 0},
        {"a single pixel each way", {10, 10, 11, 11}, 1, 1, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        canvas.clearBlack();
        startTrace();
        canvas.drawGrid(c.rect, c.rows, c.columns);
        size_t moves = 0;
        for (const std::string& call : stopTrace())
            moves += call.rfind("MoveToEx ", 0) == 0;
        EXPECT_EQ(moves, c.horizontal + c.vertical);
    }
}

TEST_F(CanvasTest, AMaskedSpriteShowsTheImageWhereTheMaskIsWhiteAndTheBackgroundElsewhere) {
    SpriteFiles files;
    std::string image = files.add("image.bmp", imageFrom({"RG..", "BK.R"}));
    std::string mask = files.add("mask.bmp", imageFrom({"..KK", "..KK"}));
    canvas.create(nullptr, 30, 20);
    canvas.clearBlack();
    canvas.setPen(1, 0x33, 0x66, 0x99);
    canvas.setBrush(0x33, 0x66, 0x99);
    canvas.drawRectangle({0, 0, 30, 20});
    // This is the colour (0x33, 0x66, 0x99) packed as a COLORREF. Its components all differ and
    // none is 0 or 255, so a wrong bitwise step or a swapped channel changes the result.
    constexpr COLORREF background = 0x996633;
    // The mask is ORed onto the surface and the image is then ANDed over it. A white mask turns
    // the background white, so the image survives the AND unchanged; a black mask keeps the
    // background, and a white image pixel leaves it alone. The red pixel under black mask gives
    // 0x996633 & 0x0000FF, which is 0x000033.
    canvas.drawMaskedSprite(nullptr, 5, 5, image.c_str(), mask.c_str(), 4, 2);
    const std::vector<std::vector<COLORREF>> expected{
        {background, background, background, background, background, background},
        {background, red, green, background, background, background},
        // A non-white image pixel under black mask darkens the background bitwise.
        {background, blue, 0x000000, background, background & red, background},
        {background, background, background, background, background, background},
    };
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 6; ++column)
            EXPECT_EQ(pixel(4 + column, 4 + row), expected[row][column]) << column << "," << row;

    // The files are scaled to the size asked for, nearest pixel.
    canvas.drawMaskedSprite(nullptr, 10, 10, image.c_str(), mask.c_str(), 8, 4);
    EXPECT_EQ(pixel(10, 10), red);
    EXPECT_EQ(pixel(11, 11), red);
    EXPECT_EQ(pixel(12, 10), green);
    EXPECT_EQ(pixel(13, 13), 0x000000u);
    EXPECT_EQ(pixel(15, 12), background);
    EXPECT_EQ(pixel(18, 10), background);
}

TEST_F(CanvasTest, ASpriteWithAFileMissingDrawsNothing) {
    SpriteFiles files;
    std::string image = files.add("image.bmp", imageFrom({"RG", "BK"}));
    std::string mask = files.add("mask.bmp", imageFrom({"..", ".."}));
    canvas.create(nullptr, 10, 10);
    canvas.clearBlack();
    std::string before = area(0, 0, 10, 10);
    // Both files must load before anything is painted. With the image missing, the all-white mask
    // painted alone would leave a white square on the black surface and show in the comparison.
    canvas.drawMaskedSprite(nullptr, 2, 2, files.missing().c_str(), mask.c_str(), 2, 2);
    canvas.drawMaskedSprite(nullptr, 2, 2, image.c_str(), files.missing().c_str(), 2, 2);
    canvas.drawMaskedSprite(nullptr, 2, 2, files.missing().c_str(), files.missing().c_str(), 2, 2);
    EXPECT_EQ(area(0, 0, 10, 10), before);
}

TEST_F(CanvasTest, JapaneseTextDrawsGlyphsInTheTextColourInsideItsCell) {
    canvas.create(nullptr, 400, 100);
    canvas.clearBlack();
    canvas.setTextStyle(20, 255, 255, 0);
    // Checking each lit pixel for the exact text colour also rules out smoothed edges, since a
    // blended pixel would have a value between black and yellow. The vertical bounds 40 and 60
    // come from the start position and the text height of 20.
    canvas.drawText(50, 40, cp932("ミッション説明").c_str());
    int lit = 0, rightmost = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 400; ++x) {
            COLORREF colour = pixel(x, y);
            if (colour == 0)
                continue;
            ++lit;
            rightmost = std::max(rightmost, x);
            EXPECT_EQ(colour, 0x00FFFFu) << x << "," << y;
            EXPECT_TRUE(x >= 50 && y >= 40 && y < 60) << "outside the cell at " << x << "," << y;
        }
    }
    EXPECT_GT(lit, 200);
    // Seven full-width glyphs of a cell under 20 pixels: more than 100 pixels across, under 140.
    EXPECT_GT(rightmost, 150);
    EXPECT_LT(rightmost, 190);

    std::string before = area(0, 0, 400, 100);
    canvas.drawText(50, 40, "");
    EXPECT_EQ(area(0, 0, 400, 100), before) << "an empty string draws nothing";
}

TEST_F(CanvasTest, TextLeavesTheBackgroundBetweenItsGlyphs) {
    canvas.create(nullptr, 100, 40);
    canvas.setPen(1, 0, 0, 255);
    canvas.setBrush(0, 0, 255);
    canvas.drawRectangle({0, 0, 100, 40});
    canvas.setTextStyle(30, 255, 0, 0);
    canvas.drawText(5, 5, cp932("あい").c_str());
    int glyphPixels = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x) {
            COLORREF colour = pixel(x, y);
            // A third colour would mean that the text filled its cell with a background colour of
            // its own or blended its edges into the rectangle.
            EXPECT_TRUE(colour == blue || colour == red) << x << "," << y;
            glyphPixels += colour == red;
        }
    EXPECT_GT(glyphPixels, 50);
}

TEST_F(CanvasTest, StylesStayInForceAndNoOperationChangesThem) {
    SpriteFiles files;
    std::string image = files.add("image.bmp", imageFrom({"RG", "BK"}));
    std::string mask = files.add("mask.bmp", imageFrom({"..", ".K"}));
    canvas.create(nullptr, 60, 40);
    canvas.setTextStyle(12, 0, 255, 0);
    canvas.setPen(1, 0, 0, 255);
    canvas.setBrush(255, 0, 0);
    // Width and height are in the list as well, so the second create below has to use the same 60
    // by 40 for the comparison to hold.
    auto styles = [this] {
        return std::vector<int>{
            canvas.state().textRed,    canvas.state().textGreen, canvas.state().textBlue,
            canvas.state().textHeight, canvas.state().penRed,    canvas.state().penGreen,
            canvas.state().penBlue,    canvas.state().penWidth,  canvas.state().brushRed,
            canvas.state().brushGreen, canvas.state().brushBlue, canvas.state().width,
            canvas.state().height};
    };
    const std::vector<int> set = styles();
    for (int tick = 0; tick < 3; ++tick) {
        canvas.clearBlack();
        canvas.drawText(1, 1, "A");
        canvas.drawGrid({0, 0, 59, 39}, 3, 3);
        canvas.drawEllipse({5, 5, 15, 15});
        canvas.drawMaskedSprite(nullptr, 30, 30, image.c_str(), mask.c_str(), 8, 8);
        canvas.clearWhite();
        EXPECT_EQ(styles(), set) << "tick " << tick;
    }
    canvas.create(nullptr, 60, 40);
    EXPECT_EQ(styles(), set) << "create keeps the styles";
    canvas.clearWhite();
    canvas.drawRectangle({0, 0, 10, 10});
    EXPECT_EQ(pixel(0, 0), blue) << "the pen set before";
    EXPECT_EQ(pixel(5, 5), red) << "the brush set before";
    EXPECT_EQ(pixel(59, 39), white) << "the whole surface";
    EXPECT_EQ(pixel(60, 0), CLR_INVALID);
}

TEST_F(CanvasTest, ANewCanvasHasItsDefaultsAndEveryOperationBeforeCreateIsHarmless) {
    SpriteFiles files;
    std::string image = files.add("image.bmp", imageFrom({"RG", "BK"}));
    EXPECT_EQ(canvas.state().memoryDc, nullptr);
    EXPECT_EQ(canvas.state().surface, nullptr);
    EXPECT_EQ(canvas.state().width, 1200);
    EXPECT_EQ(canvas.state().height, 800);
    // The order here is height, text colour, pen width, pen colour, brush colour. By default all
    // three colours are red and the pen is one pixel wide.
    EXPECT_EQ(std::vector<int>(
                  {canvas.state().textHeight, canvas.state().textRed, canvas.state().textGreen,
                   canvas.state().textBlue, canvas.state().penWidth, canvas.state().penRed,
                   canvas.state().penGreen, canvas.state().penBlue, canvas.state().brushRed,
                   canvas.state().brushGreen, canvas.state().brushBlue}),
              std::vector<int>({15, 255, 0, 0, 1, 255, 0, 0, 255, 0, 0}));
    canvas.clearBlack();
    canvas.clearWhite();
    canvas.drawText(0, 0, cp932("あ").c_str());
    canvas.drawRectangle({0, 0, 10, 10});
    canvas.drawEllipse({0, 0, 10, 10});
    canvas.drawGrid({0, 0, 10, 10}, 2, 2);
    canvas.drawMaskedSprite(nullptr, 0, 0, image.c_str(), image.c_str(), 2, 2);
    canvas.present(nullptr);
    canvas.invalidate(nullptr);
    // The handle is still null, so no drawing call creates a surface on demand; create is the only
    // way to get one.
    EXPECT_EQ(canvas.state().memoryDc, nullptr);
}

TEST_F(CanvasTest, ARepeatedCreateReplacesTheSurfaceAndFreesThePreviousOne) {
    canvas.create(nullptr, 100, 50);
    size_t dcs = platform::diag::liveDcs();
    size_t objects = platform::diag::liveGdiObjects();
    HDC first = canvas.state().memoryDc;
    canvas.create(nullptr, 30, 20);
    EXPECT_EQ(platform::diag::liveDcs(), dcs);
    EXPECT_EQ(platform::diag::liveGdiObjects(), objects);
    // The old handle value is kept only for this check. It holds as long as the new context is not
    // given the same value.
    EXPECT_EQ(GetPixel(first, 0, 0), CLR_INVALID) << "the old context is gone";
    EXPECT_EQ(canvas.state().width, 30);
    EXPECT_EQ(canvas.state().height, 20);
    canvas.clearWhite();
    EXPECT_EQ(pixel(29, 19), white);
    EXPECT_EQ(pixel(30, 0), CLR_INVALID);
}

TEST_F(CanvasTest, ContainsIncludesAllFourEdges) {
    struct Case {
        RECT rect;
        int x, y;
        int inside;
    };
    const RECT r{10, 20, 30, 40};
    // All four edges count as inside, unlike drawRectangle, which leaves out the right and bottom
    // ones. A reversed rectangle contains nothing, since no x is both at least 30 and at most 10,
    // while a rectangle of equal corners contains its one point. No create is needed because the
    // test is plain arithmetic.
    const Case cases[] = {
        {r, 10, 30, 1},
        {r, 30, 30, 1},
        {r, 20, 20, 1},
        {r, 20, 40, 1},
        {r, 10, 20, 1},
        {r, 30, 40, 1},
        {r, 9, 30, 0},
        {r, 31, 30, 0},
        {r, 20, 19, 0},
        {r, 20, 41, 0},
        {{30, 20, 10, 40}, 20, 30, 0},
        {{10, 40, 30, 20}, 20, 30, 0},
        {{-5, -5, -5, -5}, -5, -5, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(canvas.contains(c.rect, c.x, c.y), c.inside) << c.x << "," << c.y;
}

TEST_F(CanvasTest, ThousandsOfDrawsOfEveryKindLeaveNoObjectOrContextBehind) {
    SpriteFiles files;
    std::string image = files.add("image.bmp", imageFrom({"RG", "BK"}));
    std::string mask = files.add("mask.bmp", imageFrom({"..", ".K"}));
    canvas.create(nullptr, 200, 100);
    std::string text = cp932("レベル1");
    size_t dcs = 0, objects = 0;
    // The last pen, brush and font stay selected (deleted) in the canvas's context until the
    // next replaces them: the counts after the first round hold from then on.
    for (int i = 0; i < 2000; ++i) {
        // Measured after one full round, so that the objects still selected in the context are
        // already part of the count. A single object left behind per round would then show as a
        // difference of 1999.
        if (i == 1) {
            dcs = platform::diag::liveDcs();
            objects = platform::diag::liveGdiObjects();
        }
        canvas.clearBlack();
        canvas.setPen(1 + i % 3, i, 2 * i, 3 * i);
        canvas.drawText(i % 50, 10, text.c_str());
        canvas.drawRectangle({i % 100, 0, i % 100 + 20, 30});
        canvas.drawEllipse({0, 0, i % 60, i % 40});
        canvas.drawGrid({0, 0, 199, 99}, 1 + i % 5, 1 + i % 7);
        canvas.drawMaskedSprite(nullptr, i % 200, 50, image.c_str(), mask.c_str(), 10, 10);
        // Here the mask loads and the image does not, so the early way out must still release the
        // loaded bitmap and the temporary context.
        canvas.drawMaskedSprite(nullptr, 0, 0, files.missing().c_str(), mask.c_str(), 10, 10);
        canvas.clearWhite();
    }
    EXPECT_EQ(platform::diag::liveDcs(), dcs);
    EXPECT_EQ(platform::diag::liveGdiObjects(), objects);
}

TEST_F(CanvasTest, EachOperationMakesItsPlatformCallsInOrder) {
    SpriteFiles files;
    std::string image = files.add("image.bmp", imageFrom({"RG", "BK"}));
    std::string mask = files.add("mask.bmp", imageFrom({"..", ".K"}));
    // The traced create has to be the second one, because only then is there an old context and a
    // DeleteDC to see at the start.
    canvas.create(nullptr, 50, 50);
    auto names = [](const std::vector<std::string>& lines) {
        std::vector<std::string> result;
        for (const std::string& line : lines)
            result.push_back(line.substr(0, line.find(' ')));
        return result;
    };
    using Names = std::vector<std::string>;
    startTrace();
    canvas.create(nullptr, 40, 30);
    EXPECT_EQ(names(stopTrace()),
              (Names{"DeleteDC", "GetDC", "CreateCompatibleBitmap", "CreateCompatibleDC",
                     "SelectObject", "DeleteObject", "ReleaseDC"}));
    startTrace();
    canvas.setTextStyle(15, 1, 2, 3);
    canvas.drawText(3, 4, cp932("あい").c_str());
    std::vector<std::string> text = stopTrace();
    EXPECT_EQ(names(text), (Names{"CreateFontA", "SelectObject", "SetBkMode", "SetTextColor",
                                  "TextOutA", "DeleteObject"}));
    ASSERT_EQ(text.size(), 6u);
    // The face arrives as the 13 code page 932 bytes of "ＭＳ ゴシック", shown decoded.
    EXPECT_EQ(text[0], "CreateFontA 15 0 0 0 400 0 0 0 128 2 0 0 0 \"ＭＳ ゴシック\"");
    EXPECT_NE(text[2].find(" 1"), std::string::npos) << "TRANSPARENT: " << text[2];
    EXPECT_NE(text[3].find(" 197121"), std::string::npos) << "0x030201: " << text[3];
    // The length passed to TextOutA counts bytes, not characters: two full-width characters make
    // 4.
    EXPECT_NE(text[4].find(" 3 4 \"あい\" 4"), std::string::npos) << text[4];
    for (auto draw : {&Canvas::drawRectangle, &Canvas::drawEllipse}) {
        startTrace();
        (canvas.*draw)({1, 2, 3, 4});
        Names expected{"CreatePen",
                       "CreateSolidBrush",
                       "SelectObject",
                       "SelectObject",
                       draw == &Canvas::drawRectangle ? "Rectangle" : "Ellipse",
                       "DeleteObject",
                       "DeleteObject"};
        EXPECT_EQ(names(stopTrace()), expected);
    }
    startTrace();
    // One division over 10 pixels gives lines at 0 and 10 each way, so four pairs of calls. They
    // share a single pen, made before the first line and deleted after the last.
    canvas.drawGrid({0, 0, 10, 10}, 1, 1);
    EXPECT_EQ(names(stopTrace()),
              (Names{"CreatePen", "SelectObject", "MoveToEx", "LineTo", "MoveToEx", "LineTo",
                     "MoveToEx", "LineTo", "MoveToEx", "LineTo", "DeleteObject"}));
    startTrace();
    canvas.drawMaskedSprite(nullptr, 5, 6, image.c_str(), mask.c_str(), 7, 8);
    std::vector<std::string> sprite = stopTrace();
    EXPECT_EQ(names(sprite), (Names{"CreateCompatibleDC", "LoadImageA", "LoadImageA",
                                    "SelectObject", "BitBlt", "SelectObject", "BitBlt",
                                    "DeleteObject", "DeleteObject", "ReleaseDC", "DeleteDC"}));
    ASSERT_EQ(sprite.size(), 11u);
    // The 7 and 8 are the size asked for, so the loader does the scaling and both blits copy one
    // to one. The flags 8208 are LR_LOADFROMFILE and LR_CREATEDIBSECTION together.
    EXPECT_NE(sprite[1].find("image.bmp\" 0 7 8 8208"), std::string::npos) << sprite[1];
    EXPECT_NE(sprite[2].find("mask.bmp\" 0 7 8 8208"), std::string::npos) << sprite[2];
    EXPECT_NE(sprite[4].find(" 15597702"), std::string::npos) << "SRCPAINT: " << sprite[4];
    EXPECT_NE(sprite[6].find(" 8913094"), std::string::npos) << "SRCAND: " << sprite[6];
    startTrace();
    canvas.clearBlack();
    canvas.clearWhite();
    canvas.invalidate(nullptr);
    canvas.present(nullptr);
    std::vector<std::string> rest = stopTrace();
    EXPECT_EQ(names(rest),
              (Names{"PatBlt", "PatBlt", "InvalidateRect", "BeginPaint", "BitBlt", "EndPaint"}));
    ASSERT_EQ(rest.size(), 6u);
    EXPECT_NE(rest[0].find(" 0 0 40 30 66"), std::string::npos) << "BLACKNESS: " << rest[0];
    EXPECT_NE(rest[1].find(" 0 0 40 30 16711778"), std::string::npos) << "WHITENESS: " << rest[1];
    // A null rectangle invalidates the whole client area, and the final 0 asks for no background
    // erase, so the window is not blanked before the canvas is copied over it.
    EXPECT_EQ(rest[2], "InvalidateRect NULL NULL 0");
    EXPECT_NE(rest[4].find(" 0 0 40 30 "), std::string::npos) << rest[4];
    EXPECT_NE(rest[4].find(" 0 0 13369376"), std::string::npos) << "SRCCOPY: " << rest[4];
}

// The frame a title-like screen draws, written as PNG for a person to look at: to the path in
// POLMEKIA_FRAME_PNG, else beside the test.
TEST_F(CanvasTest, ATestFrameCanBeSavedAsPng) {
    SpriteFiles files;
    QImage image(20, 20, QImage::Format_RGB32), mask(20, 20, QImage::Format_RGB32);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            // A disc of radius just under 9.5 pixels. The image is white outside it, where the
            // mask is black, so the background comes through unchanged around the ball.
            bool inside = (x - 10) * (x - 10) + (y - 10) * (y - 10) < 90;
            mask.setPixel(x, y, inside ? 0xFFFFFFFF : 0xFF000000);
            image.setPixel(x, y, !inside ? 0xFFFFFFFF : (y / 4) % 2 ? 0xFFFFD000 : 0xFFE02020);
        }
    std::string imageFile = files.add("ball.bmp", image),
                maskFile = files.add("ballmask.bmp", mask);
    canvas.create(nullptr, 600, 400);
    canvas.clearBlack();
    canvas.setPen(1, 0, 255, 0);
    canvas.drawGrid({-10, -10, 600, 600}, 12, 12);
    canvas.setPen(1, 255, 255, 255);
    canvas.setBrush(255, 255, 0);
    canvas.drawRectangle({40, 300, 240, 360});
    canvas.setTextStyle(40, 0, 0, 0);
    canvas.drawText(60, 310, cp932("スタート").c_str());
    canvas.setPen(2, 255, 255, 255);
    canvas.setBrush(0, 128, 255);
    canvas.drawEllipse({380, 220, 560, 360});
    canvas.setTextStyle(40, 255, 255, 255);
    canvas.drawText(105, 60, cp932("ポルメキア").c_str());
    canvas.setTextStyle(20, 255, 255, 255);
    canvas.drawText(30, 140, cp932("ウランを受け止めろ！ レベル1").c_str());
    for (int i = 0; i < 5; ++i)
        canvas.drawMaskedSprite(nullptr, 300 + 50 * i, 160 + 10 * i, imageFile.c_str(),
                                maskFile.c_str(), 28 + 4 * i, 33 + 4 * i);
    const char* configured = std::getenv("POLMEKIA_FRAME_PNG");
    std::string path = configured != nullptr ? configured : "canvas-frame.png";
    // Only the saving is checked here; the content of the picture is not compared with anything.
    EXPECT_TRUE(platform::diag::saveDcPng(canvas.state().memoryDc, path)) << path;
}

// ---- present: needs a window ----

FakeBackend fake;

class CanvasOnAWindow : public CanvasTest {
  protected:
    // Runs once before the first test of this suite. The backend and the module are set before the
    // class is registered and windows are created. Both are passed by address, so they have static
    // lifetime and outlast each test.
    static void SetUpTestSuite() {
        platform::setBackend(&fake);
        static platform::res::ModuleResources none;
        platform::res::setModule(&none);
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = "CANVASTEST";
        ASSERT_NE(RegisterClassExA(&windowClass), 0);
    }
    void SetUp() override {
        window = CreateWindowExA(0, "CANVASTEST", "canvas", WS_OVERLAPPEDWINDOW, 0, 0, 550, 600,
                                 nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        client = platform::user::clientSurface(window);
        ASSERT_NE(client, nullptr);
        // White differs from the black of a fresh canvas, so black client pixels after the first
        // present prove that the copy took place.
        writeAnywhere(client).fill(Qt::white);
    }
    // This override hides the base version, so it must call it itself, or the canvas's context
    // would stay behind after each test.
    void TearDown() override {
        DestroyWindow(window);
        CanvasTest::TearDown();
    }
    // Rows come first in the surface data. The Qt pixel holds red in its high colour byte, so it
    // is repacked with RGB to compare with the COLORREF constants.
    COLORREF clientPixel(int x, int y) {
        QRgb rgb = client->read()[y][x];
        return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb));
    }

    HWND window = nullptr;
    platform::gdi::Surface* client = nullptr;
};

TEST_F(CanvasOnAWindow, PresentCopiesTheWholeSurfaceClippedToTheClientArea) {
    canvas.create(window, 1200, 800);
    // Before anything is drawn it shows the surface as create left it.
    canvas.present(window);
    EXPECT_EQ(clientPixel(0, 0), 0x000000u);
    EXPECT_EQ(clientPixel(client->width() - 1, client->height() - 1), 0x000000u);
    canvas.clearWhite();
    canvas.setPen(1, 255, 0, 0);
    canvas.setBrush(0, 255, 0);
    canvas.drawRectangle({10, 10, 20, 20});
    // Starts five pixels before the right edge of the client area and runs on far past it. The pen
    // takes its first column, so the last client column shows the brush, and the part beyond is
    // clipped away in the copy.
    canvas.drawRectangle({client->width() - 5, 0, 1200, 800});
    // BeginPaint gives a context clipped to the invalid area, and the first present has already
    // used that up. Without this call the second copy would have nothing to paint into.
    canvas.invalidate(window);
    canvas.present(window);
    EXPECT_EQ(clientPixel(10, 10), red);
    EXPECT_EQ(clientPixel(15, 15), green);
    EXPECT_EQ(clientPixel(20, 20), white);
    EXPECT_EQ(clientPixel(client->width() - 1, 5), green);
}

} // namespace
