// Window contexts: GetDC and BeginPaint draw on the client surface, and go with their window.
#include "../support/fake_backend.h"
#include "surface_fixture.h"

#include "platform/gdi/gdi_internal.h"
#include "platform/user/resources.h"
#include "platform/user/window_system.h"

#include <gtest/gtest.h>

namespace {

FakeBackend fake;

class WindowContexts : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        platform::setBackend(&fake);
        static platform::res::ModuleResources none;
        platform::res::setModule(&none);
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hbrBackground =
            reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
        windowClass.lpszClassName = "GDITEST";
        ASSERT_NE(RegisterClassExA(&windowClass), 0);
    }
    void SetUp() override {
        window = CreateWindowExA(0, "GDITEST", "gdi", WS_OVERLAPPEDWINDOW, 0, 0, 200, 150, nullptr,
                                 nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        ASSERT_NE(platform::user::clientSurface(window), nullptr);
    }
    void TearDown() override {
        if (IsWindow(window))
            DestroyWindow(window);
    }

    NoLeaks noLeaks;
    HWND window = nullptr;
};

TEST_F(WindowContexts, GetDcDrawsOnTheClientSurface) {
    HDC dc = GetDC(window);
    ASSERT_NE(dc, nullptr);
    PatBlt(dc, 0, 0, 3, 2, BLACKNESS);
    QImage* client = platform::user::clientSurface(window);
    EXPECT_EQ(client->pixel(2, 1), 0xFF000000u);
    EXPECT_EQ(client->pixel(3, 1), 0xFFFFFFFFu);
    EXPECT_EQ(platform::gdi::dcSurface(dc), client);
    EXPECT_EQ(ReleaseDC(window, dc), 1);
    EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID) << "released";
}

TEST_F(WindowContexts, AWindowContextIsReleasedOnlyByItsWindowAndTakesNoBitmap) {
    HDC dc = GetDC(window);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 4, 4);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(SelectObject(dc, bitmap), nullptr);
    EXPECT_FALSE(DeleteDC(dc)) << "DeleteDC is for memory contexts";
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
    DeleteObject(pen);
    DestroyWindow(window);
    EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
    EXPECT_EQ(ReleaseDC(window, dc), 0);
}

TEST_F(WindowContexts, PaintingThroughBeginPaintEraseAndBitBlt) {
    HDC source = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(source, 500, 500); // larger than the client area
    SelectObject(source, bitmap);
    DeleteObject(bitmap);
    PatBlt(source, 0, 0, 500, 500, BLACKNESS);
    InvalidateRect(window, nullptr, TRUE);
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    ASSERT_NE(dc, nullptr);
    QImage* client = platform::user::clientSurface(window);
    EXPECT_EQ(client->pixel(5, 5), 0xFFFFFFFFu) << "erased with the class brush";
    EXPECT_TRUE(BitBlt(dc, 0, 0, 500, 500, source, 0, 0, SRCCOPY));
    EndPaint(window, &paint);
    EXPECT_EQ(client->pixel(client->width() - 1, client->height() - 1), 0xFF000000u);
    DeleteDC(source);
}

} // namespace
