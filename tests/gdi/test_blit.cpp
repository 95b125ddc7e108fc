// PatBlt and BitBlt: exact bitwise raster operations, clipped to both surfaces.
#include "surface_fixture.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Checks how block copies and pattern fills combine pixels, where they clip and when they refuse.
// The tests paint known colours into memory surfaces, run the operation under test, then compare
// the result either as exact COLORREF values or as a letter picture of the surface. Writing and
// reading back share one row-by-row order, so the vector that painted a surface can be compared
// directly with the one read from it.
void setPixels(HDC dc, const std::vector<COLORREF>& pixels, int width) {
    for (size_t i = 0; i < pixels.size(); ++i) {
        HBRUSH brush = CreateSolidBrush(pixels[i]);
        HGDIOBJ previous = SelectObject(dc, brush);
        // With a width of 6, index 7 lands at column 7 % 6 = 1 of row 7 / 6 = 1, so width must not
        // be zero.
        PatBlt(dc, static_cast<int>(i) % width, static_cast<int>(i) / width, 1, 1, PATCOPY);
        // The brush has to leave the context first, because DeleteObject returns FALSE for one
        // that is still selected.
        SelectObject(dc, previous);
        DeleteObject(brush);
    }
}

std::vector<COLORREF> pixelsOf(HDC dc, int width, int height) {
    std::vector<COLORREF> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(GetPixel(dc, x, y));
    return pixels;
}

struct RopCase {
    const char* name;
    DWORD rop;
    std::vector<COLORREF> expected;
};

TEST(BitBlt, RasterOperationsAreBitwisePerChannel) {
    NoLeaks noLeaks;
    constexpr COLORREF w = 0xFFFFFF;
    // The 0/1 truth table in the first four pixels, mixed channel values in the last two.
    const std::vector<COLORREF> destination{0, 0, w, w, 0x55CCF0, 0x123456};
    const std::vector<COLORREF> source{0, w, 0, w, 0xAA0F3C, 0x0F0F0F};
    // Worked for SRCINVERT on the fifth pixel: 0x55 ^ 0xAA = 0xFF, 0xCC ^ 0x0F = 0xC3 and 0xF0 ^
    // 0x3C = 0xCC, giving 0xFFC3CC.
    const RopCase cases[] = {
        {"SRCCOPY", SRCCOPY, {0, w, 0, w, 0xAA0F3C, 0x0F0F0F}},
        {"SRCPAINT", SRCPAINT, {0, w, w, w, 0xFFCFFC, 0x1F3F5F}},
        {"SRCAND", SRCAND, {0, 0, 0, w, 0x000C30, 0x020406}},
        {"SRCINVERT", SRCINVERT, {0, w, w, 0, 0xFFC3CC, 0x1D3B59}},
        {"BLACKNESS", BLACKNESS, {0, 0, 0, 0, 0, 0}},
        {"WHITENESS", WHITENESS, {w, w, w, w, w, w}},
    };
    MemorySurface from(6, 1);
    setPixels(from.dc, source, 6);
    for (const RopCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each operation needs a fresh destination, since the one before overwrote its pixels. The
        // source is only read, so one surface serves every case.
        MemorySurface to(6, 1);
        setPixels(to.dc, destination, 6);
        EXPECT_TRUE(BitBlt(to.dc, 0, 0, 6, 1, from.dc, 0, 0, c.rop));
        EXPECT_EQ(pixelsOf(to.dc, 6, 1), c.expected);
    }
}

TEST(BitBlt, UnknownOperationsAndMissingSourcesFail) {
    NoLeaks noLeaks;
    MemorySurface to(2, 2), from(2, 2);
    EXPECT_FALSE(BitBlt(to.dc, 0, 0, 2, 2, from.dc, 0, 0, 0x00550009)); // DSTINVERT: not here
    // A null source matters only to an operation that reads one.
    EXPECT_FALSE(BitBlt(to.dc, 0, 0, 2, 2, nullptr, 0, 0, SRCCOPY));
    EXPECT_TRUE(BitBlt(to.dc, 0, 0, 2, 2, nullptr, 0, 0, BLACKNESS)) << "needs no source";
    EXPECT_FALSE(PatBlt(to.dc, 0, 0, 2, 2, SRCCOPY)) << "PatBlt has no source";
}

TEST(BitBlt, ClipsToBothSurfacesAndLeavesTheRestAlone) {
    NoLeaks noLeaks;
    MemorySurface from(4, 4);
    PatBlt(from.dc, 0, 0, 4, 4, BLACKNESS);
    struct Case {
        const char* name;
        int x, y, width, height, sourceX, sourceY;
        std::string expected;
    };
    // Destination pixels whose source lies outside the bitmap keep their white. With sourceX -2
    // and width 3, source columns -2 and -1 do not exist, so only column 0 arrives, at x = 2.
    // Extents of -2 from (3, 3) cover columns and rows 2 to 3.
    const Case cases[] = {
        {"inside", 1, 1, 2, 2, 0, 0, rows("......", ".KK...", ".KK...", "......")},
        {"past the destination's top-left", -2, -2, 4, 4, 0, 0,
         rows("KK....", "KK....", "......", "......")},
        {"past the destination's bottom-right", 4, 2, 4, 4, 0, 0,
         rows("......", "......", "....KK", "....KK")},
        {"source partly outside its bitmap", 0, 0, 4, 4, 2, 3,
         rows("KK....", "......", "......", "......")},
        {"source left of its bitmap", 0, 0, 3, 1, -2, 0,
         rows("..K...", "......", "......", "......")},
        {"empty", 1, 1, 0, 3, 0, 0, rows("......", "......", "......", "......")},
        {"negative extents reach back from their corner, both corners alike", 3, 3, -2, -2, 1, 1,
         rows("......", "......", "..KK..", "..KK..")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemorySurface to(6, 4);
        // Clipping is not a failure: TRUE is expected even for the empty case, which copies
        // nothing.
        EXPECT_TRUE(
            BitBlt(to.dc, c.x, c.y, c.width, c.height, from.dc, c.sourceX, c.sourceY, SRCCOPY));
        EXPECT_EQ(picture(to.dc, 0, 0, 6, 4), c.expected);
    }
}

TEST(BitBlt, OverlappingCopyWithinOneSurfaceReadsTheOriginalPixels) {
    NoLeaks noLeaks;
    MemorySurface surface(5, 1);
    setPixels(surface.dc, {0x0000FF, 0x00FF00, 0xFF0000, 0, 0xFFFFFF}, 5);
    // A plain left-to-right copy in place would read pixels it had just overwritten and smear red
    // along the row as RRRRR.
    BitBlt(surface.dc, 1, 0, 4, 1, surface.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(picture(surface.dc, 0, 0, 5, 1), rows("RRGBK"));
    setPixels(surface.dc, {0x0000FF, 0x00FF00, 0xFF0000, 0, 0xFFFFFF}, 5);
    // Here a right-to-left walk would go wrong: x = 3 would turn white before x = 2 had read its
    // black. Pixel 4 is only a source and stays white.
    BitBlt(surface.dc, 0, 0, 4, 1, surface.dc, 1, 0, SRCPAINT);
    // R|G, G|B, B|K, K|W
    EXPECT_EQ(pixelsOf(surface.dc, 5, 1),
              (std::vector<COLORREF>{0x00FFFF, 0xFFFF00, 0xFF0000, 0xFFFFFF, 0xFFFFFF}));
}

TEST(PatBlt, FillsByOperationAndTakesNegativeExtentsAsReachingBack) {
    NoLeaks noLeaks;
    MemorySurface surface(5, 3);
    EXPECT_TRUE(PatBlt(surface.dc, 0, 0, 2, 2, BLACKNESS));
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    SelectObject(surface.dc, green);
    // The context still holds the brush, so PATCOPY below paints green with it.
    DeleteObject(green);
    // From (4, 2) back to (3, 2), both included.
    EXPECT_TRUE(PatBlt(surface.dc, 4, 2, -2, -1, PATCOPY));
    EXPECT_TRUE(PatBlt(surface.dc, 1, 1, 1, 1, WHITENESS));
    EXPECT_TRUE(PatBlt(surface.dc, -10, -10, 5, 5, BLACKNESS)) << "wholly outside";
    EXPECT_EQ(picture(surface.dc, 0, 0, 5, 3), rows("KK...", "K....", "...GG"));
}

} // namespace
