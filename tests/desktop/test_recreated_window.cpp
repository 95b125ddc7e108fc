// The client view on a real X server, where the server shows the client surface itself: when
// Qt makes the view's native window anew, later frames still reach the new window.
#include "desktop_fixture.h"
#include "x_application.h"

#include "platform/gdi/qt_image.h"
#include "platform/gdi/surface.h"
#include "platform/user/window_system.h"

#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <xcb/xcb.h>

using namespace desktop_test;

namespace {

class RecreatedWindow : public DesktopTest {
  protected:
    void SetUp() override {
        ASSERT_EQ(desktop_x_test::serverFailure(), "");
        DesktopTest::SetUp();
        desktop_x_test::xErrors().clear();
    }

    // The X errors of every request made so far. Errors come back in the order of the
    // requests, so once a request made to fail has had its error reported, every error before
    // it has been too.
    static std::vector<std::string> xErrorsSoFar() {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* connection = x11->connection();
        uint32_t unused = xcb_generate_id(connection);
        xcb_free_gc(connection, unused);
        xcb_flush(connection);
        std::string marker = "resource id: " + std::to_string(unused) + ",";
        std::vector<std::string>& errors = desktop_x_test::xErrors();
        auto reported = [&] {
            return std::find_if(errors.begin(), errors.end(), [&](const std::string& error) {
                return error.find(marker) != std::string::npos;
            });
        };
        if (!pumpUntil([&] { return reported() != errors.end(); }))
            return {"no answer from the server to a request made to fail"};
        std::vector<std::string> before(errors.begin(), reported());
        errors.clear();
        return before;
    }

    unsigned frame = 0; // what the window's paint draws
};

// A picture that differs at every pixel from one frame to the next, so a stale or partial
// copy shows.
void drawFrame(HWND painted, unsigned frame) {
    platform::gdi::SurfaceWrite written(*platform::user::clientSurface(painted));
    QImage image = platform::gdi::imageToDraw(written.anywhere());
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] = qRgb((x + frame * 40) & 0xFF, (y + frame * 90) & 0xFF, (x ^ y) & 0xFF);
    }
}

// The X window's own pixels; null while it cannot be read (not mapped, or gone).
QImage windowPixels(WId id, QSize size) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11->connection();
    auto cookie = xcb_get_image(
        connection, XCB_IMAGE_FORMAT_Z_PIXMAP, static_cast<xcb_window_t>(id), 0, 0,
        static_cast<uint16_t>(size.width()), static_cast<uint16_t>(size.height()), ~0u);
    xcb_generic_error_t* error = nullptr;
    xcb_get_image_reply_t* reply = xcb_get_image_reply(connection, cookie, &error);
    std::free(error);
    if (reply == nullptr)
        return {};
    QImage image;
    // A 24-bit Xvfb screen keeps 0x00RRGGBB words, the layout of Format_RGB32.
    if (xcb_get_image_data_length(reply) == size.width() * size.height() * 4) {
        image = QImage(size, QImage::Format_RGB32);
        const auto* words = reinterpret_cast<const quint32*>(xcb_get_image_data(reply));
        for (int y = 0; y < size.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < size.width(); ++x)
                row[x] = words[y * size.width() + x] | 0xFF000000u;
        }
    }
    std::free(reply);
    return image;
}

// Whether the client view's X window shows the client surface as it is now.
bool serverShowsSurface(HWND window, const platform::desktop::ClientView& view) {
    QImage surface = platform::gdi::imageToRead(platform::user::clientSurface(window)->read());
    QSize size = surface.size().boundedTo(view.size());
    QImage shown = windowPixels(view.internalWinId(), size);
    return !shown.isNull() && shown == surface.copy(QRect(QPoint(0, 0), size));
}

TEST_F(RecreatedWindow, FramesStillReachTheServerAfterQtMakesTheNativeWindowAnew) {
    onPaint = [this](HWND painted) { drawFrame(painted, frame); };
    platform::desktop::ClientView& view = *native()->client();
    auto paintAndWaitForServer = [&] {
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
        return pumpUntil([&] { return serverShowsSurface(window, view); });
    };
    ASSERT_TRUE(paintAndWaitForServer());
    ASSERT_TRUE(view.shownByServer());
    WId before = view.internalWinId();

    // Qt destroys the top-level's native windows, the view's among them, and makes them anew
    // when the window is shown again.
    native()->windowHandle()->destroy();
    ASSERT_EQ(view.internalWinId(), 0u);
    native()->hide();
    native()->show();
    ASSERT_TRUE(pumpUntil([&] { return view.internalWinId() != 0; }));
    ASSERT_NE(view.internalWinId(), before);

    frame = 1;
    EXPECT_TRUE(paintAndWaitForServer());
    EXPECT_TRUE(view.shownByServer());
    EXPECT_EQ(xErrorsSoFar(), std::vector<std::string>{});
}

} // namespace
