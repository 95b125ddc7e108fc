/*
 * Gives the platform's answer to messages a window procedure passes on. Closing goes in steps,
 * each sent as a new message: Alt+F4 becomes WM_SYSCOMMAND, then WM_CLOSE, and only that destroys
 * the window.
 */
#include "platform/core/trace.h"
#include "platform/user/window.h"

using namespace platform;
using namespace platform::user;

LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    trace::call("DefWindowProcA", window, message, wParam, lParam);
    switch (message) {
    case WM_NCCREATE:
        return TRUE;
    case WM_CLOSE:
        destroyWindow(window);
        return 0;
    case WM_ERASEBKGND:
        eraseBackground(window, reinterpret_cast<HDC>(wParam));
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        beginPaint(window, &paint);
        endPaint(window, &paint);
        return 0;
    }
    case WM_SYSKEYDOWN:
        if (wParam == VK_F4)
            sendMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSCOMMAND:
        // Win32 keeps the low four bits of the command for itself, so 0xF063 still counts as
        // 0xF060.
        if ((wParam & 0xFFF0) == SC_CLOSE)
            sendMessage(window, WM_CLOSE, 0, 0);
        return 0;
    default:
        return 0;
    }
}
