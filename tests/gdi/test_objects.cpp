// Handles, selection and the lifetime of GDI objects and memory contexts.
#include "surface_fixture.h"

#include "platform/gdi/gdi_internal.h"

#include <gtest/gtest.h>

namespace {

// Tests which handles the GDI calls accept and when the objects behind them are freed. An object
// is created, selected into a context and deleted; a deletion asked for while it is selected takes
// effect only once it is deselected or its context is deleted. The tests follow this through
// return values, through pictures of what a context draws, and through the live counts of objects
// and contexts. For DeleteObject to return TRUE, the object must first be replaced in its context
// or that context deleted.
class Objects : public testing::Test {
  protected:
    // GoogleTest builds a new fixture for each test, so this member spans the whole test body, and
    // the body's local surfaces are gone before it is destroyed.
    NoLeaks noLeaks;
};

TEST_F(Objects, NewContextStartsWithBlackPenWhiteBrushAndOnePixelSurface) {
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    platform::gdi::Surface* surface = platform::gdi::dcSurface(dc);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(imageOf(surface).size(), QSize(1, 1));

    HBITMAP bitmap = CreateCompatibleBitmap(dc, 5, 4);
    // The default bitmap is kept so that it can go back in at the end, which is what lets this one
    // be deleted.
    HGDIOBJ defaultBitmap = SelectObject(dc, bitmap);
    EXPECT_NE(defaultBitmap, nullptr);
    // The surface is looked up again because selecting a bitmap changes which surface the context
    // draws on.
    EXPECT_EQ(imageOf(platform::gdi::dcSurface(dc)).size(), QSize(5, 4));
    // A new bitmap is black; the default pen outlines in black and the default brush is white.
    EXPECT_EQ(GetPixel(dc, 2, 2), 0x000000u);
    // The new bitmap is black, so a black outline would not show without this fill.
    PatBlt(dc, 0, 0, 5, 4, WHITENESS);
    Rectangle(dc, 0, 0, 5, 4);
    EXPECT_EQ(picture(dc, 0, 0, 5, 4), rows("KKKKK", "K...K", "K...K", "KKKKK"));

    // SelectObject hands back what it replaced: the stock brush, then the red one.
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    HGDIOBJ stockBrush = SelectObject(dc, red);
    EXPECT_NE(stockBrush, nullptr);
    Rectangle(dc, 0, 0, 5, 4);
    // The last two arguments are an exclusive right and bottom: columns 1 to 3 and rows 1 to 2,
    // the inside of the outline.
    EXPECT_EQ(picture(dc, 1, 1, 4, 3), rows("RRR", "RRR"));
    EXPECT_EQ(SelectObject(dc, blue), red);
    // Putting the stock brush back leaves both coloured brushes unselected, so their deletions
    // below can succeed.
    EXPECT_EQ(SelectObject(dc, stockBrush), blue);
    Rectangle(dc, 0, 0, 5, 4);
    EXPECT_EQ(picture(dc, 1, 1, 4, 3), rows("...", "..."));
    EXPECT_EQ(SelectObject(dc, defaultBitmap), bitmap);

    EXPECT_TRUE(DeleteObject(red));
    EXPECT_TRUE(DeleteObject(blue));
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteDC(dc));
}

// Make, select, draw, delete while selected, never restore: the canvas's pattern.
TEST_F(Objects, DeletingASelectedObjectFailsButKeepsItUsableUntilDeselected) {
    struct Case {
        const char* kind;
        HGDIOBJ (*make)();
    };
    // The lambdas capture nothing, so they convert to the plain function pointer in Case, and the
    // casts bring the different handle types to one.
    const Case cases[] = {
        {"pen", [] { return HGDIOBJ(CreatePen(PS_SOLID, 1, RGB(255, 0, 0))); }},
        {"brush", [] { return HGDIOBJ(CreateSolidBrush(RGB(255, 0, 0))); }},
        {"font",
         [] {
             return HGDIOBJ(CreateFontA(20, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET,
                                        OUT_CHARACTER_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                        0, "MS Gothic"));
         }},
        {"bitmap", [] { return HGDIOBJ(CreateCompatibleBitmap(nullptr, 8, 8)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Taken before target exists, so the counts below include target's own bitmap as well as
        // the object under test. The bare context adds nothing to the object count.
        size_t before = platform::diag::liveGdiObjects();
        MemorySurface target(8, 8);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ object = c.make();
        ASSERT_NE(object, nullptr);
        HGDIOBJ previous = SelectObject(dc, object);
        ASSERT_NE(previous, nullptr);
        EXPECT_FALSE(DeleteObject(object)) << "documented: a selected object is not deleted";
        EXPECT_EQ(platform::diag::liveGdiObjects(), before + 2);
        // Being deleted, it can be selected nowhere else and not deleted twice.
        EXPECT_EQ(SelectObject(target.dc, object), nullptr);
        EXPECT_FALSE(DeleteObject(object));
        // Deselecting frees it.
        EXPECT_EQ(SelectObject(dc, previous), object);
        // The one object left over belongs to target.
        EXPECT_EQ(platform::diag::liveGdiObjects(), before + 1);
        EXPECT_FALSE(DeleteObject(object)) << "the handle is stale now";
        DeleteDC(dc);
    }
}

TEST_F(Objects, ADeletedPenAndBrushStillDrawWhileSelected) {
    MemorySurface surface(4, 3);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
    HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
    SelectObject(surface.dc, pen);
    SelectObject(surface.dc, brush);
    DeleteObject(pen);
    DeleteObject(brush);
    // The box covers columns 0 to 3 and rows 0 to 2, so the outline leaves just two pixels for the
    // brush. Both colours showing proves that neither deletion has taken effect yet.
    Rectangle(surface.dc, 0, 0, 4, 3);
    EXPECT_EQ(picture(surface.dc, 0, 0, 4, 3), rows("BBBB", "BGGB", "BBBB"));
}

TEST_F(Objects, DeletingAContextFreesTheObjectsDeletedWhileSelectedInIt) {
    size_t objects = platform::diag::liveGdiObjects();
    size_t dcs = platform::diag::liveDcs();
    HDC dc = CreateCompatibleDC(nullptr);
    // Three different kinds are used because each takes its own place in the context. Selecting a
    // second object of one kind would push out the first and free it early.
    for (HGDIOBJ object : {HGDIOBJ(CreateCompatibleBitmap(dc, 10, 10)),
                           HGDIOBJ(CreatePen(PS_SOLID, 2, 0)), HGDIOBJ(CreateSolidBrush(0))}) {
        SelectObject(dc, object);
        DeleteObject(object);
    }
    // All three deletions are still pending, so the objects go on being counted until DeleteDC.
    EXPECT_EQ(platform::diag::liveGdiObjects(), objects + 3);
    EXPECT_EQ(platform::diag::liveDcs(), dcs + 1);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(platform::diag::liveGdiObjects(), objects);
    EXPECT_EQ(platform::diag::liveDcs(), dcs);
}

TEST_F(Objects, ABitmapGoesIntoOneContextAtATime) {
    HDC first = CreateCompatibleDC(nullptr);
    HDC second = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(first, 4, 4);
    // The context's first bitmap is saved because selecting it again is how the new one is
    // released for use elsewhere.
    HGDIOBJ original = SelectObject(first, bitmap);
    EXPECT_EQ(SelectObject(second, bitmap), nullptr);
    EXPECT_EQ(SelectObject(first, bitmap), bitmap) << "selecting it again where it is: no change";
    SelectObject(first, original);
    EXPECT_NE(SelectObject(second, bitmap), nullptr);
    DeleteDC(first);
    DeleteDC(second); // frees nothing: the bitmap was never deleted
    // Deleting the second context released the bitmap without freeing it, so this deletion
    // succeeds.
    EXPECT_TRUE(DeleteObject(bitmap));
}

TEST_F(Objects, StaleNullAndForeignHandlesAreRefused) {
    HDC dc = CreateCompatibleDC(nullptr);
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    HDC staleDc = CreateCompatibleDC(nullptr);
    DeleteDC(staleDc);
    HBRUSH staleBrush = CreateSolidBrush(0);
    DeleteObject(staleBrush);
    // A made-up value that no create call returned, to stand beside the null handle and the
    // deleted one.
    auto foreign = reinterpret_cast<HDC>(static_cast<uintptr_t>(0x1234));

    for (HDC bad : {HDC(nullptr), staleDc, foreign}) {
        EXPECT_EQ(SelectObject(bad, pen), nullptr);
        EXPECT_FALSE(DeleteDC(bad));
        EXPECT_FALSE(Rectangle(bad, 0, 0, 2, 2));
        EXPECT_FALSE(Ellipse(bad, 0, 0, 2, 2));
        EXPECT_FALSE(MoveToEx(bad, 0, 0, nullptr));
        EXPECT_FALSE(LineTo(bad, 1, 1));
        EXPECT_FALSE(PatBlt(bad, 0, 0, 1, 1, BLACKNESS));
        EXPECT_FALSE(BitBlt(bad, 0, 0, 1, 1, dc, 0, 0, SRCCOPY));
        // The bad handle is now the source. SRCCOPY has to read from it, so a valid destination
        // does not help.
        EXPECT_FALSE(BitBlt(dc, 0, 0, 1, 1, bad, 0, 0, SRCCOPY));
        EXPECT_FALSE(TextOutA(bad, 0, 0, "a", 1));
        EXPECT_EQ(SetBkMode(bad, TRANSPARENT), 0);
        // Zero could not signal failure here, because it is the colour black; CLR_INVALID lies
        // outside the 24-bit colours.
        EXPECT_EQ(SetTextColor(bad, 0), CLR_INVALID);
        EXPECT_EQ(GetPixel(bad, 0, 0), CLR_INVALID);
        EXPECT_EQ(ReleaseDC(nullptr, bad), 0);
    }
    EXPECT_EQ(CreateCompatibleBitmap(staleDc, 2, 2), nullptr);
    // Null is left out of this check because CreateCompatibleDC accepts it, as the first line of
    // this test shows.
    EXPECT_EQ(CreateCompatibleDC(foreign), nullptr);
    // The last entry is a live handle, but a context is neither selectable nor deletable as an
    // object.
    for (HGDIOBJ bad : {HGDIOBJ(nullptr), HGDIOBJ(staleBrush), HGDIOBJ(foreign), HGDIOBJ(dc)}) {
        EXPECT_EQ(SelectObject(dc, bad), nullptr);
        EXPECT_FALSE(DeleteObject(bad));
    }
    // The pen is alive, so it is the kind of the handle that is refused here, not its age.
    EXPECT_EQ(platform::gdi::bitmapSurface(reinterpret_cast<HBITMAP>(pen)), nullptr);
    DeleteObject(pen);
    DeleteDC(dc);
}

TEST_F(Objects, CreationRefusesWhatCannotExist) {
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, -1, 10), nullptr);
    // 100000 x 100000 is 10^10 pixels, more than a 32-bit count can hold.
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, 100000, 100000), nullptr);
    EXPECT_EQ(CreatePen(99, 1, 0), nullptr);
    // A zero size is documented to give a 1 x 1 bitmap.
    HBITMAP tiny = CreateCompatibleBitmap(nullptr, 0, 7);
    ASSERT_NE(tiny, nullptr);
    // The zero width replaces the whole size, so 0 x 7 becomes 1 x 1 and not 1 x 7.
    EXPECT_EQ(imageOf(platform::gdi::bitmapSurface(tiny)).size(), QSize(1, 1));
    DeleteObject(tiny);
}

TEST_F(Objects, AttributeSettersReturnThePreviousValue) {
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
    EXPECT_EQ(SetBkMode(dc, 7), 0) << "not a mode";
    // Getting TRANSPARENT back shows that the refused mode 7 changed nothing.
    EXPECT_EQ(SetBkMode(dc, OPAQUE), TRANSPARENT);
    EXPECT_EQ(SetTextColor(dc, RGB(1, 2, 3)), 0x000000u);
    // RGB puts red in the lowest byte, so RGB(1, 2, 3) reads back as 0x030201.
    EXPECT_EQ(SetTextColor(dc, 0), 0x030201u);
    // Starting from -1 proves that MoveToEx writes the point, since a new context's position is
    // (0, 0).
    POINT previous{-1, -1};
    EXPECT_TRUE(MoveToEx(dc, 5, 6, &previous));
    EXPECT_EQ(previous.x, 0);
    EXPECT_EQ(previous.y, 0);
    EXPECT_TRUE(MoveToEx(dc, 7, 8, &previous));
    EXPECT_EQ(previous.x, 5);
    EXPECT_EQ(previous.y, 6);
    DeleteDC(dc);
}

TEST_F(Objects, ReleaseDcLeavesAMemoryContextAlone) {
    HDC dc = CreateCompatibleDC(nullptr);
    // A memory context ends only through DeleteDC; releasing it returns 0 and leaves it usable.
    EXPECT_EQ(ReleaseDC(nullptr, dc), 0);
    EXPECT_NE(GetPixel(dc, 0, 0), CLR_INVALID) << "still valid";
    EXPECT_FALSE(platform::gdi::releaseWindowDc(nullptr, dc));
    EXPECT_TRUE(DeleteDC(dc));
}

} // namespace
