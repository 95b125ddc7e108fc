// Which pixels Rectangle, Ellipse and LineTo cover: right and bottom edges and a line's end
// point left out, wide pens centred on the outline.
#include "surface_fixture.h"

#include "platform/gdi/records.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

// The bounds of what a figure drew, and whether its centre holds the brush.
struct Drawn {
    int left = 1000, top = 1000, right = -1, bottom = -1; // inclusive
};
Drawn drawnArea(HDC dc, int width, int height) {
    Drawn area;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (GetPixel(dc, x, y) != 0xFFFFFF) {
                area.left = std::min(area.left, x);
                area.right = std::max(area.right, x);
                area.top = std::min(area.top, y);
                area.bottom = std::max(area.bottom, y);
            }
    return area;
}

class Shapes : public testing::Test {
  protected:
    // A red pen and a blue brush, deleted while selected: the context frees them.
    void use(int penStyle, int penWidth) {
        HPEN pen = CreatePen(penStyle, penWidth, RGB(255, 0, 0));
        SelectObject(surface.dc, pen);
        DeleteObject(pen);
        HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
        SelectObject(surface.dc, brush);
        DeleteObject(brush);
    }
    std::string all() { return picture(surface.dc, 0, 0, 12, 12); }

    NoLeaks noLeaks;
    MemorySurface surface{12, 12};
};

struct FigureCase {
    const char* name;
    int penStyle;
    int penWidth;
    RECT box;
    std::string expected; // the top-left 6 x 4 pixels
};

TEST_F(Shapes, RectangleCoversLeftToRightLessOneAndTopToBottomLessOne) {
    const FigureCase cases[] = {
        {"one-pixel pen", PS_SOLID, 1, {0, 0, 4, 3}, rows("RRRR..", "RBBR..", "RRRR..", "......")},
        {"pen width 0 is 1",
         PS_SOLID,
         0,
         {0, 0, 4, 3},
         rows("RRRR..", "RBBR..", "RRRR..", "......")},
        {"null pen: fill one smaller",
         PS_NULL,
         1,
         {0, 0, 4, 3},
         rows("BBB...", "BBB...", "......", "......")},
        {"corners given the other way round",
         PS_SOLID,
         1,
         {4, 3, 0, 0},
         rows("RRRR..", "RBBR..", "RRRR..", "......")},
        {"one pixel: an outline of no length",
         PS_SOLID,
         1,
         {1, 1, 2, 2},
         rows("......", "......", "......", "......")},
        {"one pixel wide", PS_SOLID, 1, {1, 0, 2, 3}, rows(".R....", ".R....", ".R....", "......")},
        {"no width", PS_SOLID, 1, {2, 0, 2, 3}, rows("......", "......", "......", "......")},
        {"clipped at the surface's edge",
         PS_SOLID,
         1,
         {-2, -2, 3, 3},
         rows("BBR...", "BBR...", "RRR...", "......")},
    };
    for (const FigureCase& c : cases) {
        SCOPED_TRACE(c.name);
        PatBlt(surface.dc, 0, 0, 12, 12, WHITENESS);
        use(c.penStyle, c.penWidth);
        EXPECT_TRUE(Rectangle(surface.dc, c.box.left, c.box.top, c.box.right, c.box.bottom));
        EXPECT_EQ(picture(surface.dc, 0, 0, 6, 4), c.expected);
    }
}

// A wide pen puts a round nib of its width on every pixel of the outline: a width of 3 is a
// plus, so the outer corners stay clear.
TEST_F(Shapes, AWidePenIsCentredOnTheOutline) {
    use(PS_SOLID, 3);
    Rectangle(surface.dc, 2, 2, 10, 10);
    EXPECT_EQ(all(), rows("............", //
                          "..RRRRRRRR..", //
                          ".RRRRRRRRRR.", //
                          ".RRRRRRRRRR.", //
                          ".RRRBBBBRRR.", //
                          ".RRRBBBBRRR.", //
                          ".RRRBBBBRRR.", //
                          ".RRRBBBBRRR.", //
                          ".RRRRRRRRRR.", //
                          ".RRRRRRRRRR.", //
                          "..RRRRRRRR..", //
                          "............"));
    // An inside-frame pen keeps to the box.
    for (auto figure : {Rectangle, Ellipse}) {
        PatBlt(surface.dc, 0, 0, 12, 12, WHITENESS);
        use(platform::gdi::PS_INSIDEFRAME, 3);
        figure(surface.dc, 2, 2, 10, 10);
        Drawn inside = drawnArea(surface.dc, 12, 12);
        EXPECT_EQ(std::vector<int>({inside.left, inside.top, inside.right, inside.bottom}),
                  std::vector<int>({2, 2, 9, 9}));
    }
    // An even width puts its odd pixel left and up, and its nib is square.
    PatBlt(surface.dc, 0, 0, 12, 12, WHITENESS);
    use(PS_SOLID, 2);
    Rectangle(surface.dc, 1, 1, 6, 6);
    EXPECT_EQ(picture(surface.dc, 0, 0, 8, 8), rows("RRRRRR..", //
                                                    "RRRRRR..", //
                                                    "RRBBRR..", //
                                                    "RRBBRR..", //
                                                    "RRRRRR..", //
                                                    "RRRRRR..", //
                                                    "........", //
                                                    "........"));
}

TEST_F(Shapes, EllipseFillsItsBoxExactly) {
    use(PS_SOLID, 1);
    Ellipse(surface.dc, 1, 1, 10, 8);
    EXPECT_EQ(all(), rows("............", //
                          "...RRRRR....", //
                          "..RBBBBBR...", //
                          ".RBBBBBBBR..", //
                          ".RBBBBBBBR..", //
                          ".RBBBBBBBR..", //
                          "..RBBBBBR...", //
                          "...RRRRR....", //
                          "............", //
                          "............", //
                          "............", //
                          "............"));
}

TEST(EllipseBounds, OutlineReachesEachEdgeOfTheBoxLessOneAndTheBrushFillsTheMiddle) {
    NoLeaks noLeaks;
    const RECT boxes[] = {{0, 0, 20, 20}, {3, 5, 41, 18}, {10, 2, 17, 40}, {7, 7, 60, 9}};
    for (const RECT& box : boxes) {
        SCOPED_TRACE(testing::Message()
                     << box.left << "," << box.top << "," << box.right << "," << box.bottom);
        for (int style : {PS_SOLID, PS_NULL}) {
            MemorySurface surface(64, 48);
            HPEN pen = CreatePen(style, 1, RGB(255, 0, 0));
            HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
            SelectObject(surface.dc, pen);
            SelectObject(surface.dc, brush);
            DeleteObject(pen);
            DeleteObject(brush);
            Ellipse(surface.dc, box.left, box.top, box.right, box.bottom);
            Drawn area = drawnArea(surface.dc, 64, 48);
            // Without a pen the figure is the same, filled, unlike Rectangle's; but a box two
            // pixels thin loses its right and bottom edges, as Rectangle's does.
            bool thin = box.right - box.left <= 2 || box.bottom - box.top <= 2;
            int less = style == PS_NULL && thin ? 2 : 1;
            EXPECT_EQ(area.left, box.left);
            EXPECT_EQ(area.top, box.top);
            EXPECT_EQ(area.right, box.right - less);
            EXPECT_EQ(area.bottom, box.bottom - less);
            if (box.right - box.left <= 4 || box.bottom - box.top <= 4)
                continue;
            int midX = (box.left + box.right) / 2, midY = (box.top + box.bottom) / 2;
            EXPECT_EQ(GetPixel(surface.dc, midX, midY), 0xFF0000u) << "the brush inside";
            EXPECT_EQ(GetPixel(surface.dc, box.left, box.top), 0xFFFFFFu) << "a corner stays";
            COLORREF edge = GetPixel(surface.dc, box.left, midY);
            EXPECT_EQ(edge, style == PS_NULL ? 0xFF0000u : 0x0000FFu) << "the pen outside";
        }
    }
}

// Boxes that are not square, as Windows' GDI under Wine draws them: a tall, narrow one keeps its
// top and bottom rows empty, and a flat one's end pixels go where the squares of the curve lie.
TEST_F(Shapes, EllipsesOutOfSquareBoxes) {
    struct Case {
        RECT box;
        std::string expected;
    };
    const Case cases[] = {{{1, 1, 5, 8},
                           rows("............", //
                                "............", //
                                "..RR........", //
                                ".RBBR.......", //
                                ".RBBR.......", //
                                ".RBBR.......", //
                                "..RR........", //
                                "............", //
                                "............", //
                                "............", //
                                "............", //
                                "............")},
                          {{1, 1, 12, 5},
                           rows("............", //
                                "...RRRRRRR..", //
                                ".RRBBBBBBBRR", //
                                ".RRBBBBBBBRR", //
                                "...RRRRRRR..", //
                                "............", //
                                "............", //
                                "............", //
                                "............", //
                                "............", //
                                "............", //
                                "............")}};
    use(PS_SOLID, 1);
    for (const Case& c : cases) {
        PatBlt(surface.dc, 0, 0, 12, 12, WHITENESS);
        Ellipse(surface.dc, c.box.left, c.box.top, c.box.right, c.box.bottom);
        EXPECT_EQ(all(), c.expected)
            << c.box.right - c.box.left << " x " << c.box.bottom - c.box.top;
    }
}

TEST_F(Shapes, EllipseWithNoWidthOrHeightDrawsNothing) {
    use(PS_SOLID, 1);
    Ellipse(surface.dc, 3, 3, 3, 9);
    Ellipse(surface.dc, 3, 3, 9, 3);
    EXPECT_EQ(drawnArea(surface.dc, 12, 12).right, -1);
}

struct LineCase {
    const char* name;
    std::vector<POINT> points; // MoveToEx to the first, LineTo each of the rest
    std::string expected;      // the top-left 6 x 5 pixels
};

TEST_F(Shapes, LineToDrawsUpToButNotIncludingItsEndPoint) {
    const LineCase cases[] = {
        {"rightwards", {{0, 0}, {3, 0}}, rows("RRR...", "......", "......", "......", "......")},
        {"leftwards", {{3, 0}, {0, 0}}, rows(".RRR..", "......", "......", "......", "......")},
        {"downwards", {{0, 0}, {0, 3}}, rows("R.....", "R.....", "R.....", "......", "......")},
        {"upwards", {{0, 3}, {0, 0}}, rows("......", "R.....", "R.....", "R.....", "......")},
        {"diagonal", {{0, 0}, {3, 3}}, rows("R.....", ".R....", "..R...", "......", "......")},
        {"back up the other diagonal",
         {{5, 0}, {1, 4}},
         rows(".....R", "....R.", "...R..", "..R...", "......")},
        {"shallow", {{0, 0}, {5, 2}}, rows("RR....", "..RR..", "....R.", "......", "......")},
        // Halfway between two pixels the line takes the one further left or up, whichever
        // way it runs.
        {"steep tie", {{0, 0}, {1, 2}}, rows("R.....", "R.....", "......", "......", "......")},
        {"steep tie back",
         {{1, 2}, {0, 0}},
         rows("......", "R.....", ".R....", "......", "......")},
        {"shallow tie", {{0, 0}, {2, 1}}, rows("RR....", "......", "......", "......", "......")},
        {"shallow tie back",
         {{2, 1}, {0, 0}},
         rows(".R....", "..R...", "......", "......", "......")},
        {"to the current position",
         {{2, 2}, {2, 2}},
         rows("......", "......", "......", "......", "......")},
        {"carries on from where it ended",
         {{0, 0}, {3, 0}, {3, 3}},
         rows("RRRR..", "...R..", "...R..", "......", "......")},
        {"off the surface",
         {{-5, 1}, {20, 1}},
         rows("......", "RRRRRR", "......", "......", "......")},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        PatBlt(surface.dc, 0, 0, 12, 12, WHITENESS);
        use(PS_SOLID, 1);
        MoveToEx(surface.dc, c.points[0].x, c.points[0].y, nullptr);
        for (size_t i = 1; i < c.points.size(); ++i)
            EXPECT_TRUE(LineTo(surface.dc, c.points[i].x, c.points[i].y));
        EXPECT_EQ(picture(surface.dc, 0, 0, 6, 5), c.expected);
    }
}

TEST_F(Shapes, ANullPenDrawsNoLineButMovesThePosition) {
    use(PS_NULL, 1);
    MoveToEx(surface.dc, 0, 0, nullptr);
    LineTo(surface.dc, 5, 5);
    POINT position{};
    MoveToEx(surface.dc, 0, 0, &position);
    EXPECT_EQ(position.x, 5);
    EXPECT_EQ(position.y, 5);
    EXPECT_EQ(drawnArea(surface.dc, 12, 12).right, -1);
}

// A wide level or upright line is its nib drawn at every pixel from its start to its end,
// both included: a line of no length leaves the nib alone.
TEST_F(Shapes, AWideLineIsItsNibAlongTheLine) {
    use(PS_SOLID, 3);
    MoveToEx(surface.dc, 2, 2, nullptr);
    LineTo(surface.dc, 6, 2);
    LineTo(surface.dc, 6, 5);
    MoveToEx(surface.dc, 2, 8, nullptr);
    LineTo(surface.dc, 2, 8);
    use(PS_SOLID, 4);
    MoveToEx(surface.dc, 8, 8, nullptr);
    LineTo(surface.dc, 8, 8);
    EXPECT_EQ(all(), rows("............", //
                          "..RRRRR.....", //
                          ".RRRRRRR....", //
                          "..RRRRRR....", //
                          ".....RRR....", //
                          ".....RRR....", //
                          "......RRR...", //
                          "..R...RRRR..", //
                          ".RRR..RRRR..", //
                          "..R....RR...", //
                          "............", //
                          "............"));
}

// A slanted wide line is its nib at both ends and between them the polygon of the pen's edges,
// its corners at whole pixels: on the side of the line's left normal (the line taken downwards)
// rounded to the nearest, a half away from the line, and on the other side to the next whole
// pixel beyond. A wide ellipse is the nib along its one-pixel outline, with that polygon along
// each diagonal step, over the one-pixel figure's inside. Each picture is Windows' GDI's.
TEST_F(Shapes, SlantedWideLinesAndWideEllipsesFollowTheirOnePixelPaths) {
    struct Case {
        const char* name;
        int width;
        std::function<void(HDC)> draw;
        std::string expected;
    };
    auto line = [](int x0, int y0, int x1, int y1) {
        return [=](HDC dc) {
            MoveToEx(dc, x0, y0, nullptr);
            LineTo(dc, x1, y1);
        };
    };
    const Case cases[] = {
        {"a circle with a two-pixel pen", 2, [](HDC dc) { Ellipse(dc, 2, 2, 10, 10); },
         rows("............", "...RRRRR....", "..RRRRRRR...", ".RRRRBRRRR..", ".RRRBBBRRR..",
              ".RRBBBBBRR..", ".RRBBBBBRR..", ".RRRBBBRRR..", ".RRRRRRRRR..", "..RRRRRRR...",
              "............", "............")},
        {"a gentle slope", 3, line(2, 2, 9, 6),
         rows("............", "..RRR.......", ".RRRRRR.....", ".RRRRRRRR...", "...RRRRRRR..",
              ".....RRRRR..", ".......RRRR.", ".........R..", "............", "............",
              "............", "............")},
        {"reaches of exactly a half and a whole", 5, line(3, 2, 7, 5),
         rows("..RRRRR.....", ".RRRRRRR....", ".RRRRRRRR...", ".RRRRRRRR...", ".RRRRRRRRR..",
              "...RRRRRRR..", "....RRRRRR..", "......RRR...", "............", "............",
              "............", "............")},
        {"a steep slope drawn upwards", 2, line(6, 10, 9, 1),
         rows("........RR..", "........RR..", "........RR..", "........RR..", ".......RRR..",
              ".......RR...", ".......RR...", "......RRR...", "......RR....", ".....RRR....",
              ".....RRR....", "............")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PatBlt(surface.dc, 0, 0, 12, 12, WHITENESS);
        use(PS_SOLID, c.width);
        c.draw(surface.dc);
        EXPECT_EQ(all(), c.expected);
    }
}

// Every pixel a one-pixel line passes, worked out plainly over all its steps: the minor
// coordinate rounded to the nearest pixel, a tie going to the smaller coordinate.
std::set<std::pair<long long, long long>> plainLine(long long x0, long long y0, long long x1,
                                                    long long y1) {
    long long dx = x1 - x0, dy = y1 - y0;
    bool alongX = std::llabs(dx) >= std::llabs(dy);
    long long steps = std::max(std::llabs(dx), std::llabs(dy));
    long long rise = alongX ? dy : dx;
    std::set<std::pair<long long, long long>> passed;
    for (long long i = 0; i < steps; ++i) {
        __int128 twice = 2 * static_cast<__int128>(i) * std::llabs(rise);
        long long offset =
            static_cast<long long>((twice + steps - (rise > 0 ? 1 : 0)) / (2 * steps));
        if (rise < 0)
            offset = -offset;
        if (alongX)
            passed.insert({x0 + (dx > 0 ? i : -i), y0 + offset});
        else
            passed.insert({x0 + offset, y0 + (dy > 0 ? i : -i)});
    }
    return passed;
}

// The layer steps only the part of a line that can land on the surface; what it draws must be
// what stepping the whole line draws, however far off the surface the line starts and ends.
// A 40 x 30 surface, white, with a red one-pixel pen that the context frees.
class ThinLines : public testing::Test {
  protected:
    void SetUp() override {
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
        SelectObject(surface.dc, pen);
        DeleteObject(pen);
    }

    static constexpr int width = 40, height = 30;
    NoLeaks noLeaks;
    MemorySurface surface{width, height};
};

TEST_F(ThinLines, OfAnyLengthDrawWhatSteppingEveryPixelDraws) {
    std::mt19937 random(1);
    auto coordinate = [&](long long reach) {
        return std::uniform_int_distribution<long long>(-reach, reach)(random) + 15;
    };
    for (int round = 0; round < 300; ++round) {
        long long reach = round < 200 ? 120 : 4000;
        long long x0 = coordinate(reach), y0 = coordinate(reach);
        long long x1 = coordinate(reach), y1 = coordinate(reach);
        if (x0 == x1 || y0 == y1)
            continue;
        PatBlt(surface.dc, 0, 0, width, height, WHITENESS);
        MoveToEx(surface.dc, static_cast<int>(x0), static_cast<int>(y0), nullptr);
        LineTo(surface.dc, static_cast<int>(x1), static_cast<int>(y1));
        std::set<std::pair<long long, long long>> passed = plainLine(x0, y0, x1, y1);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(GetPixel(surface.dc, x, y) == RGB(255, 0, 0), passed.count({x, y}) == 1)
                    << "(" << x << "," << y << ") of the line from (" << x0 << "," << y0 << ") to ("
                    << x1 << "," << y1 << ")";
    }
}

// A line across the whole coordinate range, 2^32 - 2 steps rising 15: at x = 0 it is exactly
// half way, 7.5 pixels down, and the tie goes up; every later column is past the half.
TEST_F(ThinLines, AcrossTheWholeCoordinateRangeLandWhereTheirStepsDo) {
    MoveToEx(surface.dc, -2147483647, 5, nullptr);
    LineTo(surface.dc, 2147483647, 20);
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            EXPECT_EQ(GetPixel(surface.dc, x, y) == RGB(255, 0, 0), y == (x == 0 ? 12 : 13))
                << "(" << x << "," << y << ")";
}

TEST_F(Shapes, ColoursArriveExactly) {
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    HBRUSH brush = CreateSolidBrush(0xFF000000u | RGB(250, 128, 7)); // high byte ignored
    SelectObject(surface.dc, pen);
    SelectObject(surface.dc, brush);
    DeleteObject(pen);
    DeleteObject(brush);
    Rectangle(surface.dc, 0, 0, 5, 5);
    EXPECT_EQ(GetPixel(surface.dc, 0, 0), 0x030201u);
    EXPECT_EQ(GetPixel(surface.dc, 2, 2), 0x0780FAu);
    EXPECT_EQ(GetPixel(surface.dc, 12, 0), CLR_INVALID);
    EXPECT_EQ(GetPixel(surface.dc, 0, -1), CLR_INVALID);
}

} // namespace
