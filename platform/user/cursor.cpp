#include "platform/user/cursor.h"
#include "platform/core/backend.h"
#include "platform/core/trace.h"
#include "platform/core/win32_facts.h"
#include "platform/user/window_system.h"

namespace platform::user {

namespace {
// Starts at 0: a mouse is installed.
int displayCount = 0;
} // namespace

int cursorDisplayCount() {
    return displayCount;
}

void resetCursor() {
    displayCount = 0;
}

} // namespace platform::user

using namespace platform;

int WINAPI ShowCursor(BOOL show) {
    trace::call("ShowCursor", show);
    bool wasHidden = user::displayCount < 0;
    user::displayCount += show ? 1 : -1;
    bool hidden = user::displayCount < 0;
    if (hidden != wasHidden)
        backend().setCursorHidden(hidden);
    return user::displayCount;
}

BOOL WINAPI SetCursorPos(int x, int y) {
    trace::call("SetCursorPos", x, y);
    POINT screen{x, y};
    // Win32 sends a move for every jump, even one to where the pointer already is.
    POINT client;
    if (!backend().setCursorPos(screen))
        if (HWND window = user::clientWindowAt(screen, &client))
            user::postInput(window, WM_MOUSEMOVE, 0, makeLParam(client.x, client.y));
    return TRUE;
}

BOOL WINAPI GetCursorPos(LPPOINT point) {
    trace::call("GetCursorPos");
    if (point == nullptr)
        return FALSE;
    *point = backend().cursorPos();
    return TRUE;
}
