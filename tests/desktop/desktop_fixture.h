// A real USER core over the desktop backend on Qt's offscreen platform: a window class whose
// procedure records what it receives, the program's kind of resources, and a message pump
// that cannot hang.
#pragma once

#include "platform/core/codepage.h"
#include "platform/core/handles.h"
#include "platform/qt/desktop_backend.h"
#include "platform/qt/native_window.h"
#include "platform/user/resources.h"
#include "platform/win32.h"

#include <QBuffer>
#include <QImage>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace desktop_test {

constexpr WORD menuId = 109;
constexpr WORD iconId = 107;
constexpr WORD dialogId = 103;
// Main window and test dialogs both set a timer under this id. recordingProc and pumpUntil tell
// guard ticks from real traffic by it, so a test that needs its own timer must pick another id.
constexpr UINT_PTR guardTimer = 77;

struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Shared by every test in the program and filled by recordingProc in order of arrival. SetUp
// empties it last, so a test starts without the messages of window creation.
inline std::vector<Received> received;
// Draws into the client surface between BeginPaint and EndPaint; unset: DefWindowProcA paints.
inline std::function<void(HWND)> onPaint;

inline bool any(UINT message) {
    for (const Received& r : received)
        if (r.message == message)
            return true;
    return false;
}

inline std::vector<Received> only(UINT message) {
    std::vector<Received> result;
    for (const Received& r : received)
        if (r.message == message)
            result.push_back(r);
    return result;
}

inline LRESULT CALLBACK recordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Guard ticks arrive every few milliseconds; recording them would break tests that expect an
    // empty list or exactly one message.
    if (message != WM_TIMER || wParam != guardTimer)
        received.push_back({message, wParam, lParam});
    // The quit message makes GetMessageA return 0, which ends a pumpUntil whose condition never
    // holds. It has to be taken before the next window is pumped, or that pump stops early.
    if (message == WM_DESTROY)
        PostQuitMessage(0);
    // BeginPaint validates the update region, so returning 0 without DefWindowProcA does not bring
    // the same WM_PAINT back.
    if (message == WM_PAINT && onPaint) {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        onPaint(window);
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

inline std::vector<unsigned char> icoFile(QColor colour, int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "ICO");
    return {bytes.begin(), bytes.end()};
}

inline platform::res::DialogControl control(const char* className, int id, std::string text,
                                            short x, short y, short cx, short cy, DWORD style) {
    return {className, id, std::move(text), x, y, cx, cy, style, 0};
}

// Built on the first call and kept until the program ends, so the pointer handed to setModule
// stays valid across suites.
inline const platform::res::ModuleResources& resources() {
    using platform::codepage::fromUtf8;
    static const platform::res::ModuleResources module = [] {
        platform::res::ModuleResources m;
        m.menus.push_back({menuId,
                           {{fromUtf8("ﾌｧｲﾙ(&F)"), {{fromUtf8("ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)"), 105}}},
                            {fromUtf8("ﾍﾙﾌﾟ(&H)"), {{fromUtf8("ﾊﾞｰｼﾞｮﾝ情報(&A) ..."), 104}}}}});
        m.icons.push_back({iconId, icoFile(Qt::red, 32)});
        platform::res::Dialog about{};
        about.id = dialogId;
        about.style = 0x00C800C0;
        about.x = 22;
        about.y = 17;
        about.cx = 230;
        about.cy = 75;
        about.caption = fromUtf8("ﾊﾞｰｼﾞｮﾝ情報");
        about.fontPoints = 8;
        about.fontFace = "System";
        // The first control's text "107" is iconId written as a string, which is how the box comes
        // to show the red icon. Positions and sizes are in dialog units, not pixels.
        about.controls = {
            control("Static", 2, "107", 16, 51, 20, 20, 0x50000003),
            control("Static", -1, fromUtf8("ポルメキア Version 1.1"), 49, 48, 119, 8, 0x50020080),
            control("Static", -1, "A&&B &x", 49, 58, 119, 8, 0x50020000),
            control("Button", IDOK, "OK", 188, 55, 30, 11, 0x50030001)};
        m.dialogs.push_back(about);
        return m;
    }();
    return module;
}

inline platform::desktop::DesktopBackend& backend() {
    static platform::desktop::DesktopBackend instance;
    return instance;
}

class DesktopTest : public testing::Test {
  protected:
    // The backend and the resource module are set before the class is registered, because
    // LoadIconA already looks up iconId in that module.
    static void SetUpTestSuite() {
        platform::setBackend(&backend());
        platform::res::setModule(&resources());
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = recordingProc;
        // Win32 takes a system colour index plus one in place of a brush handle. This is the
        // background that the resizing test expects to see as white.
        windowClass.hbrBackground =
            reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
        windowClass.lpszMenuName = MAKEINTRESOURCEA(menuId);
        windowClass.lpszClassName = "DESKTOPTEST";
        windowClass.hIcon = LoadIconA(platform::programInstance(), MAKEINTRESOURCEA(iconId));
        ASSERT_NE(RegisterClassExA(&windowClass), 0);
    }

    void SetUp() override {
        onPaint = nullptr;
        window = CreateWindowExA(0, "DESKTOPTEST", "test", WS_OVERLAPPEDWINDOW, 100, 50, 550, 600,
                                 nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        ShowWindow(window, SW_SHOWNORMAL);
        UpdateWindow(window);
        // Keeps the pump turning, so that a missing message fails a test instead of hanging it.
        SetTimer(window, guardTimer, 10, nullptr);
        // The condition is never true, so this runs for three guard ticks and lets the messages of
        // creating and showing the window go by before the record is cleared.
        pumpUntil([] { return false; }, 3);
        received.clear();
    }

    void TearDown() override {
        // A test that closed the window has taken the quit message already.
        if (!IsWindow(window))
            return;
        DestroyWindow(window);
        pumpUntil([] { return false; }); // takes the quit message
    }

    // Dispatches messages until done() holds or the guard timer has ticked `turns` times.
    static bool pumpUntil(const std::function<bool()>& done, int turns = 100) {
        MSG message;
        // Tested before a message is fetched: a condition that already holds returns true at once
        // and leaves the queue, including a pending quit message, untouched.
        while (!done()) {
            if (GetMessageA(&message, nullptr, 0, 0) == 0)
                return done();
            // With turns = 3 the count goes 2, 1, 0 and the third tick returns without being
            // dispatched. The default of 100 ticks at 10 ms gives a condition about a second. The
            // result is done() asked once more, so a condition met late still counts.
            if (message.message == WM_TIMER && message.wParam == guardTimer && --turns <= 0)
                return done();
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        return true;
    }

    // Looked up on each call rather than stored, since the widget goes away with its window; the
    // lookup then gives null.
    platform::desktop::NativeWindow* native() const { return backend().nativeWindow(window); }

    HWND window = nullptr;
};

} // namespace desktop_test
