// The window records of USER: classes, windows and their client surfaces.
#pragma once

#include "platform/win32.h"

#include "platform/gdi/surface.h"
#include "platform/user/frame_metrics.h"

#include <string>
#include <vector>

namespace platform::res {
struct Dialog;
struct DialogControl;
} // namespace platform::res

namespace platform::user {

struct WindowClass {
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HICON smallIcon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    WORD menuId = 0; // 0: none
};

struct Window {
    HWND handle = nullptr;
    const WindowClass* windowClass = nullptr;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    HWND owner = nullptr;
    bool visible = false;
    bool enabled = true;
    bool hasMenu = false;
    FrameInsets insets{};
    POINT clientOrigin{}; // screen pixels
    gdi::Surface client;  // the client area's pixels, as last painted
    bool updatePending = false;
    bool erasePending = false;
    RECT updateRect{};
    // The first frames' log: the window's number there and how many of its frames it holds.
    int frameLogNumber = 0;
    int framesLogged = 0;
    // Dialogs only.
    DLGPROC dialogProc = nullptr;
    const res::Dialog* dialogTemplate = nullptr;
    bool dialogEnded = false;
    INT_PTR dialogResult = 0;
};

Window* findWindow(HWND window);
const WindowClass* findClass(LPCSTR name);
const WindowClass* dialogClass();

// Creates the record, the surface and the native window; sends nothing.
Window* addWindow(const WindowClass* windowClass, DWORD style, HWND owner, RECT outer, bool hasMenu,
                  bool isDialog);
// Sends WM_DESTROY and WM_NCDESTROY and removes the record.
void destroyWindow(HWND window);
// Forgets every window, with their contexts, and every class, sending nothing: as at start-up.
void resetWindows();

LRESULT sendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Fills an erase request with the class background; for DefWindowProcA and dialogs.
void eraseBackground(HWND window, HDC dc);
// Adds an area, or the whole client area, to the window's update region.
void invalidate(Window& window, const RECT& area, bool erase);
void invalidate(Window& window, bool erase);

} // namespace platform::user

namespace platform::user {

// BeginPaint and EndPaint without the trace.
HDC beginPaint(HWND window, PAINTSTRUCT* paint);
void endPaint(HWND window, const PAINTSTRUCT* paint);

} // namespace platform::user
