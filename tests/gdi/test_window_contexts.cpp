// Window contexts: GetDC and BeginPaint draw on the client surface, and go with their window.
#include "../support/fake_backend.h"
#include "surface_fixture.h"

#include "platform/gdi/gdi_internal.h"
#include "platform/user/resources.h"
#include "platform/user/window_system.h"

#include <QPainter>
#include <QRegion>
#include <functional>
#include <gtest/gtest.h>

namespace {

// setBackend is handed this object's address, so it has static storage and outlives each test and
// window of the suite.
FakeBackend fake;

// Each test gets its own 200 by 150 window, made in SetUp. The window class is registered only
// once, since a second registration of the same name would fail.
class WindowContexts : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        platform::setBackend(&fake);
        // Static, because setModule is given its address, which must still be good after this
        // function has returned.
        static platform::res::ModuleResources none;
        platform::res::setModule(&none);
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = DefWindowProcA;
        // Win32 takes a system colour index plus one in place of a brush handle; the one added
        // keeps index 0 from looking like a null brush. The tests count on the white this gives
        // when they look for pixels no one drew on.
        windowClass.hbrBackground =
            reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
        windowClass.lpszClassName = "GDITEST";
        ASSERT_NE(RegisterClassExA(&windowClass), 0);
    }
    void SetUp() override {
        // These are outer sizes: the frame takes its part, so the client area is smaller. Tests
        // must ask for the client's size and not assume 200 by 150.
        window = CreateWindowExA(0, "GDITEST", "gdi", WS_OVERLAPPEDWINDOW, 0, 0, 200, 150, nullptr,
                                 nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        // The client surface has to exist as soon as the window does, without ShowWindow, as the
        // tests use it without a further check.
        ASSERT_NE(platform::user::clientSurface(window), nullptr);
    }
    void TearDown() override {
        // One test destroys the window itself, so it may be gone by now.
        if (IsWindow(window))
            DestroyWindow(window);
    }

    // As a member it is built before SetUp and destroyed after TearDown, so it spans the window's
    // whole life.
    NoLeaks noLeaks;
    HWND window = nullptr;
};

TEST_F(WindowContexts, GetDcDrawsOnTheClientSurface) {
    HDC dc = GetDC(window);
    ASSERT_NE(dc, nullptr);
    PatBlt(dc, 0, 0, 3, 2, BLACKNESS);
    platform::gdi::Surface* client = platform::user::clientSurface(window);
    // The 3 by 2 rectangle covers columns 0 to 2 and rows 0 to 1. (2, 1) is therefore its last
    // pixel, and (3, 1) the first one beyond its right edge.
    EXPECT_EQ(imageOf(client).pixel(2, 1), 0xFF000000u);
    EXPECT_EQ(imageOf(client).pixel(3, 1), 0xFFFFFFFFu);
    EXPECT_EQ(platform::gdi::dcSurface(dc), client);
    EXPECT_EQ(ReleaseDC(window, dc), 1);
    // The stale handle is used on purpose: a released context must answer with an error, not with
    // a pixel of the window.
    EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID) << "released";
}

TEST_F(WindowContexts, AWindowContextIsReleasedOnlyByItsWindowAndTakesNoBitmap) {
    HDC dc = GetDC(window);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 4, 4);
    ASSERT_NE(bitmap, nullptr);
    // Only a memory context takes a bitmap, so the call must return null and leave the context
    // drawing on the window.
    EXPECT_EQ(SelectObject(dc, bitmap), nullptr);
    EXPECT_FALSE(DeleteDC(dc)) << "DeleteDC is for memory contexts";
    // A refused release, like the refused DeleteDC before it, must leave the context alive: the
    // next line still releases it with success.
    EXPECT_EQ(ReleaseDC(nullptr, dc), 0);
    EXPECT_EQ(ReleaseDC(window, dc), 1);
    EXPECT_EQ(ReleaseDC(window, dc), 0) << "only once";
    DeleteObject(bitmap);
    EXPECT_EQ(GetDC(nullptr), nullptr) << "no screen context here";
}

TEST_F(WindowContexts, DestroyingTheWindowFreesItsContextsAndWhatTheyHeld) {
    HDC dc = GetDC(window);
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    SelectObject(dc, pen);
    // The pen is deleted while selected and is never selected out, so what is left of it has to go
    // with the context when the window is destroyed.
    DeleteObject(pen);
    DestroyWindow(window);
    EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
    EXPECT_EQ(ReleaseDC(window, dc), 0);
}

// As from Wine's window surface, whose rows run on to the next multiple of 32 pixels.
TEST_F(WindowContexts, AWindowSourceReadsBlackPastItsClientsRightEdge) {
    HDC dc = GetDC(window);
    RECT client{};
    GetClientRect(window, &client);
    // A client 184 wide, for instance, is 5 * 32 + 24, so eight columns follow up to 192. The
    // eight K in the expected picture rest on this remainder.
    ASSERT_EQ(client.right % 32, 24) << "the frame's size changed: pick another window width";
    MemorySurface to(16, 2);
    // The read starts two columns before the right edge: two client pixels, eight black ones up to
    // the multiple of 32, then six that the copy leaves alone.
    EXPECT_TRUE(BitBlt(to.dc, 0, 0, 16, 1, dc, client.right - 2, 0, SRCCOPY));
    // This row lies just below the client, where nothing can be read. The call still succeeds, but
    // the second row of the target stays as it was.
    EXPECT_TRUE(BitBlt(to.dc, 0, 1, 16, 1, dc, client.right - 2, client.bottom, SRCCOPY));
    EXPECT_EQ(picture(to.dc, 0, 0, 16, 2), rows("..KKKKKKKK......", "................"));
    ReleaseDC(window, dc);
}

TEST_F(WindowContexts, PaintingThroughBeginPaintEraseAndBitBlt) {
    HDC source = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(source, 500, 500); // larger than the client area
    SelectObject(source, bitmap);
    // The bitmap is deleted while selected, yet the PatBlt and BitBlt below still need its pixels,
    // so it must live on until the source context goes.
    DeleteObject(bitmap);
    PatBlt(source, 0, 0, 500, 500, BLACKNESS);
    // TRUE asks for the background to be erased, which BeginPaint then does.
    InvalidateRect(window, nullptr, TRUE);
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    ASSERT_NE(dc, nullptr);
    platform::gdi::Surface* client = platform::user::clientSurface(window);
    // Checked before the copy, whose black would cover the erased background.
    EXPECT_EQ(imageOf(client).pixel(5, 5), 0xFFFFFFFFu) << "erased with the class brush";
    // The 500 by 500 copy is larger than the client and must be clipped to it without failing. The
    // client's last pixel, read after EndPaint, shows that it reached the far corner.
    EXPECT_TRUE(BitBlt(dc, 0, 0, 500, 500, source, 0, 0, SRCCOPY));
    EndPaint(window, &paint);
    EXPECT_EQ(imageOf(client).pixel(client->width() - 1, client->height() - 1), 0xFF000000u);
    DeleteDC(source);
}

// Frames copied onto a window one after another must leave its client surface as a plain copy
// would, and every row the copy changed must be among the changes the backend is told of,
// however the frames were drawn and whatever else wrote on either surface between them.
TEST_F(WindowContexts, CopiesOfFramesLeaveTheClientAsAPlainCopyAndReportWhatTheyChanged) {
    // Larger than the window's outer size, so a copy of the whole client never reads past the
    // canvas, not even from the small source offsets used below.
    constexpr int canvasWidth = 300, canvasHeight = 200;
    MemorySurface canvas(canvasWidth, canvasHeight), other(canvasWidth, canvasHeight);
    MemorySurface sprite(6, 6);
    PatBlt(sprite.dc, 1, 1, 4, 4, BLACKNESS);
    HDC windowDc = GetDC(window);
    platform::gdi::Surface* client = platform::user::clientSurface(window);
    const int width = client->width(), height = client->height();
    // No capture is needed, as the canvas sizes are constexpr.
    auto clear = [](HDC dc, DWORD rop = BLACKNESS) {
        PatBlt(dc, 0, 0, canvasWidth, canvasHeight, rop);
    };
    auto square = [](HDC dc, int x, int y) { PatBlt(dc, x, y, 15, 10, WHITENESS); };
    // The loop looks at width alone to decide whether to fill in the client's size, so a copy of
    // its own needs both width and height set.
    struct Copy {
        int x = 0, y = 0, width = 0, height = 0, sourceX = 0, sourceY = 0; // 0 size: the client's
    };
    struct Frame {
        const char* name;
        // Called once per round, just before the copy. The lambdas capture the test's locals by
        // reference and so must not outlive them.
        std::function<void()> draw;
        Copy copy;
        HDC source = nullptr; // null: the canvas
    };
    // The order matters, as each frame is copied over what the one before left on the client. When
    // the square moves from (20, 30) to (40, 35), the copy must blacken columns 20 to 34 of rows
    // 30 to 39 as well as whiten the new place, though the frame itself only shows the new square.
    const Frame frames[] = {
        {"black", [&] { clear(canvas.dc); }, {}, nullptr},
        {"a square", [&] { clear(canvas.dc), square(canvas.dc, 20, 30); }, {}, nullptr},
        {"the square moved", [&] { clear(canvas.dc), square(canvas.dc, 40, 35); }, {}, nullptr},
        {"nothing drawn", [&] { clear(canvas.dc); }, {}, nullptr},
        {"a sprite across the client's edge",
         [&] {
             // The sprite is six wide and starts at width - 3, so three of its columns fall inside
             // the client and three beyond it, still on the canvas.
             clear(canvas.dc);
             BitBlt(canvas.dc, width - 3, 5, 6, 6, sprite.dc, 0, 0, SRCPAINT);
             BitBlt(canvas.dc, width - 3, 5, 6, 6, sprite.dc, 0, 0, SRCAND);
         },
         {},
         nullptr},
        {"copied to an offset from an offset",
         [&] { clear(canvas.dc), square(canvas.dc, 2, 2); },
         {10, 5, width - 10, height - 5, 3, 4},
         nullptr},
        {"copied over part of the width",
         [&] { clear(canvas.dc), square(canvas.dc, 5, 5), square(canvas.dc, width - 20, 50); },
         {0, 0, width / 2, height, 0, 0},
         nullptr},
        {"another canvas", [&] { clear(other.dc), square(other.dc, 60, 12); }, {}, other.dc},
        {"white with a black square",
         [&] {
             clear(canvas.dc, WHITENESS);
             PatBlt(canvas.dc, 30, 30, 8, 8, BLACKNESS);
         },
         {},
         nullptr},
        {"black again", [&] { clear(canvas.dc), square(canvas.dc, 30, 30); }, {}, nullptr},
        {"rows filled from edge to edge",
         [&] {
             // Rows 40 to 44 are white across the canvas, and the square covers rows 42 to 51, so
             // the two overlap in three rows.
             clear(canvas.dc);
             PatBlt(canvas.dc, 0, 40, canvasWidth, 5, WHITENESS);
             square(canvas.dc, 10, 42);
         },
         {},
         nullptr},
        {"a painter on the canvas",
         [&] {
             // The pixels are written through a QImage, past the GDI calls, so the copy can't rely
             // on having seen each drawing call.
             clear(canvas.dc);
             QImage image = writeAnywhere(platform::gdi::dcSurface(canvas.dc));
             QPainter(&image).fillRect(50, 40, 9, 9, Qt::red);
         },
         {},
         nullptr},
        {"drawn on the window first",
         [&] {
             // The square starts at column 70, while a third of a client at most 200 wide ends
             // before column 67. The copy must leave it standing.
             clear(canvas.dc);
             PatBlt(windowDc, 70, 20, 12, 12, WHITENESS);
         },
         {0, 0, width / 3, height, 0, 0},
         nullptr},
        {"client pixels written straight",
         [&] {
             // The copy stops one row short, so this pixel in the last row must survive it.
             clear(canvas.dc);
             reinterpret_cast<QRgb*>(writeAnywhere(client).scanLine(height - 1))[width - 1] =
                 0xFF0000FFu;
         },
         {0, 0, width, height - 1, 0, 0},
         nullptr},
    };
    // In the second round the first frame follows the last one, and each frame meets surfaces that
    // already have a history.
    for (int round = 0; round < 2; ++round) {
        for (const Frame& frame : frames) {
            SCOPED_TRACE(testing::Message() << frame.name << ", round " << round);
            frame.draw();
            Copy copy = frame.copy;
            if (copy.width == 0)
                copy = {0, 0, width, height, 0, 0};
            HDC source = frame.source != nullptr ? frame.source : canvas.dc;
            // Taken after the draw step, because some frames write on the client themselves.
            QImage before = imageOf(client);
            // The result is dropped: what the draw step wrote must not pass for something the copy
            // reported.
            client->takeChanges();
            ASSERT_TRUE(BitBlt(windowDc, copy.x, copy.y, copy.width, copy.height, source,
                               copy.sourceX, copy.sourceY, SRCCOPY));
            QRegion changes;
            for (const RECT& part : client->takeChanges())
                changes +=
                    QRect(part.left, part.top, part.right - part.left, part.bottom - part.top);
            // Read only now: reading the source writes out all it owes, the copy only some.
            QImage expected = before.copy();
            // The expected image starts as the client before the copy, and only the copied
            // rectangle is replaced from these pixels. The comparison thus also catches writes
            // outside that rectangle.
            const QImage pixels = imageOf(platform::gdi::dcSurface(source));
            for (int y = 0; y < copy.height; ++y)
                for (int x = 0; x < copy.width; ++x)
                    expected.setPixel(copy.x + x, copy.y + y,
                                      pixels.pixel(copy.sourceX + x, copy.sourceY + y));
            QImage after = imageOf(client);
            ASSERT_EQ(after, expected);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    if (before.pixel(x, y) != after.pixel(x, y)) {
                        // The check goes one way: the copy may report more than it changed, but a
                        // changed pixel left out of the report is a failure.
                        ASSERT_TRUE(changes.contains(QPoint(x, y))) << x << ", " << y;
                    }
        }
    }
    ReleaseDC(window, windowDc);
}

} // namespace
