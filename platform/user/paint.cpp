/*
 * Carries a window through one paint: InvalidateRect marks client pixels stale, beginPaint turns
 * that mark into a PAINTSTRUCT and a context on the window's client surface, and endPaint releases
 * the context and has the backend present the window. Both halves work on the Window record found
 * by handle, and a beginPaint that yields a context needs its endPaint, since that is where the
 * drawing is presented.
 */
#include "platform/core/backend.h"
#include "platform/core/timing_log.h"
#include "platform/core/trace.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/user/first_frames.h"
#include "platform/user/window.h"

#include <cstring>

namespace platform::user {

HDC beginPaint(HWND handle, PAINTSTRUCT* paint) {
    Window* window = findWindow(handle);
    if (window == nullptr || paint == nullptr)
        return nullptr;
    std::memset(paint, 0, sizeof *paint);
    // XXX: the context is not clipped to the update region; every window here repaints whole.
    HDC dc = gdi::createWindowDc(handle, window->client);
    paint->hdc = dc;
    paint->rcPaint = window->updateRect;
    bool erase = window->erasePending;
    // The pending state is cleared before WM_ERASEBKGND goes out, so an area the handler
    // invalidates stays pending for the next paint instead of being wiped here.
    window->updatePending = false;
    window->erasePending = false;
    window->updateRect = {};
    // A handler that returns 0 has not erased, so fErase becomes TRUE and the painting code must
    // fill the background itself.
    if (erase)
        paint->fErase = sendMessage(handle, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0;
    return dc;
}

void endPaint(HWND handle, const PAINTSTRUCT* paint) {
    if (paint != nullptr)
        gdi::releaseWindowDc(handle, paint->hdc);
    if (Window* window = findWindow(handle)) {
        backend().presentWindow(handle);
        logFirstFrames(*window);
    }
    timing::framePresented();
}

} // namespace platform::user

using namespace platform;
using namespace platform::user;

BOOL WINAPI InvalidateRect(HWND handle, const RECT* rect, BOOL erase) {
    trace::call("InvalidateRect", handle, rect, erase);
    Window* window = findWindow(handle);
    if (window == nullptr)
        return FALSE;
    if (rect == nullptr)
        invalidate(*window, erase != FALSE);
    else
        invalidate(*window, *rect, erase != FALSE);
    return TRUE;
}

HDC WINAPI BeginPaint(HWND window, LPPAINTSTRUCT paint) {
    trace::call("BeginPaint", window);
    return beginPaint(window, paint);
}

BOOL WINAPI EndPaint(HWND window, const PAINTSTRUCT* paint) {
    trace::call("EndPaint", window);
    endPaint(window, paint);
    return TRUE;
}

// There is no screen context: only windows with a client area get one.
HDC WINAPI GetDC(HWND handle) {
    trace::call("GetDC", handle);
    Window* window = findWindow(handle);
    return window == nullptr ? nullptr : gdi::createWindowDc(handle, window->client);
}

int WINAPI ReleaseDC(HWND window, HDC dc) {
    trace::call("ReleaseDC", window, dc);
    return gdi::releaseWindowDc(window, dc) ? 1 : 0;
}
