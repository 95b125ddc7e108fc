// Modal dialog boxes from templates: the box's window, the default dialog handling and the
// modal loop, which keeps dispatching the owner's timer ticks and paints.
#include "platform/core/backend.h"
#include "platform/core/codepage.h"
#include "platform/core/trace.h"
#include "platform/core/win32_facts.h"
#include "platform/user/frame_metrics.h"
#include "platform/user/messages.h"
#include "platform/user/resources.h"
#include "platform/user/window.h"
#include "platform/user/window_system.h"

#include <strings.h>

using namespace platform;
using namespace platform::user;

namespace {

struct DialogUnits {
    int baseX;
    int baseY;
};

// "System" is the one-size raster system font: its metrics give the units whatever the size.
// XXX: other faces are measured as the system font too; no template here uses one.
DialogUnits dialogUnits(const res::Dialog&) {
    return {systemFontAverageWidth, systemFontHeight};
}

int mulDiv(int value, int numerator, int denominator) {
    long long product = static_cast<long long>(value) * numerator;
    return static_cast<int>((product + (product >= 0 ? denominator / 2 : -denominator / 2)) /
                            denominator);
}

int defaultButtonId(const res::Dialog& dialog) {
    for (const res::DialogControl& control : dialog.controls)
        if (strcasecmp(control.className.c_str(), "Button") == 0 &&
            (control.style & 0x0F) == BS_DEFPUSHBUTTON)
            return control.id;
    return IDOK;
}

int firstTabStop(const res::Dialog& dialog) {
    for (const res::DialogControl& control : dialog.controls)
        if (control.style & WS_TABSTOP)
            return control.id;
    return 0;
}

// What the platform does with a message that the dialog procedure left to it.
LRESULT defaultDialogHandling(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_ERASEBKGND:
        eraseBackground(dialog, reinterpret_cast<HDC>(wParam));
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        beginPaint(dialog, &paint);
        endPaint(dialog, &paint);
        return 0;
    }
    case WM_CLOSE:
        // The close box cancels, whether or not the box has a Cancel button.
        sendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
        return 0;
    case WM_SYSKEYDOWN:
        if (wParam == VK_F4)
            sendMessage(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE)
            sendMessage(dialog, WM_CLOSE, 0, 0);
        return 0;
    default:
        return 0;
    }
}

LRESULT CALLBACK dialogWindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = findWindow(dialog);
    if (window == nullptr)
        return 0;
    if (window->dialogProc(dialog, message, wParam, lParam) != FALSE)
        return 0;
    return defaultDialogHandling(dialog, message, wParam, lParam);
}

// The dialog's keyboard interface: Enter presses the default button, Escape cancels.
bool handleDialogKey(Window& dialog, const MSG& message) {
    if (message.hwnd != dialog.handle || message.message != WM_KEYDOWN)
        return false;
    if (message.wParam == VK_RETURN) {
        int id = defaultButtonId(*dialog.dialogTemplate);
        sendMessage(dialog.handle, WM_COMMAND, commandWParam(static_cast<WORD>(id), BN_CLICKED), 0);
        return true;
    }
    if (message.wParam == VK_ESCAPE) {
        sendMessage(dialog.handle, WM_COMMAND, IDCANCEL, 0);
        return true;
    }
    return false;
}

} // namespace

INT_PTR WINAPI DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner,
                               DLGPROC dialogProc, LPARAM initParam) {
    trace::call("DialogBoxParamA", instance, templateName, owner, dialogProc, initParam);
    Window* ownerWindow = findWindow(owner);
    if (owner != nullptr && ownerWindow == nullptr)
        return 0;
    const res::Dialog* dialogTemplate =
        IS_INTRESOURCE(templateName)
            ? res::findDialog(static_cast<WORD>(reinterpret_cast<uintptr_t>(templateName)))
            : nullptr;
    if (dialogTemplate == nullptr || dialogProc == nullptr)
        return -1;

    DialogUnits units = dialogUnits(*dialogTemplate);
    FrameInsets insets = frameInsets(dialogTemplate->style, false, true);
    POINT base = ownerWindow != nullptr ? ownerWindow->clientOrigin : POINT{0, 0};
    int left = base.x + mulDiv(dialogTemplate->x, units.baseX, 4);
    int top = base.y + mulDiv(dialogTemplate->y, units.baseY, 8);
    int clientWidth = mulDiv(dialogTemplate->cx, units.baseX, 4);
    int clientHeight = mulDiv(dialogTemplate->cy, units.baseY, 8);
    RECT outer{left, top, left + insets.left + clientWidth + insets.right,
               top + insets.top + clientHeight + insets.bottom};

    Window* window = addWindow(dialogClass(), dialogTemplate->style, owner, outer, false, true);
    window->proc = dialogWindowProc;
    window->dialogProc = dialogProc;
    window->dialogTemplate = dialogTemplate;
    HWND dialog = window->handle;

    NativeWindowParams params;
    params.window = dialog;
    params.owner = owner;
    params.isDialog = true;
    params.title = codepage::toUtf8(dialogTemplate->caption);
    params.outerPos = {outer.left, outer.top};
    params.clientWidth = clientWidth;
    params.clientHeight = clientHeight;
    params.dialogBaseX = units.baseX;
    params.dialogBaseY = units.baseY;
    params.dialogFontFace = codepage::toUtf8(dialogTemplate->fontFace);
    params.dialogFontPixels = systemFontHeight;
    for (const res::DialogControl& control : dialogTemplate->controls)
        params.controls.push_back(&control);
    backend().createWindow(params);

    if (ownerWindow != nullptr) {
        ownerWindow->enabled = false;
        backend().enableWindow(owner, false);
    }
    sendMessage(dialog, WM_SETFONT, 0, 0);
    if (dialogProc(dialog, WM_INITDIALOG, 0, initParam) != FALSE)
        backend().setFocusControl(dialog, firstTabStop(*dialogTemplate));

    if (Window* shown = findWindow(dialog); shown != nullptr && !shown->dialogEnded) {
        shown->visible = true;
        invalidate(*shown, true);
        backend().showWindow(dialog, true);
    }

    bool quit = false;
    int quitCode = 0;
    for (;;) {
        Window* current = findWindow(dialog);
        if (current == nullptr || current->dialogEnded)
            break;
        MSG message;
        if (!nextMessage(&message)) {
            quit = true;
            quitCode = static_cast<int>(message.wParam);
            break;
        }
        if (handleDialogKey(*current, message))
            continue;
        translateMessage(&message);
        dispatchMessage(&message);
    }

    INT_PTR result = -1;
    if (Window* ended = findWindow(dialog))
        result = ended->dialogResult;
    // The owner is enabled again before the box goes, so it gets the activation back.
    if (Window* ownerAgain = findWindow(owner)) {
        ownerAgain->enabled = true;
        backend().enableWindow(owner, true);
    }
    destroyWindow(dialog);
    if (quit)
        repostQuit(quitCode);
    return result;
}

BOOL WINAPI EndDialog(HWND dialog, INT_PTR result) {
    trace::call("EndDialog", dialog, result);
    Window* window = findWindow(dialog);
    if (window == nullptr || window->dialogProc == nullptr)
        return FALSE;
    window->dialogEnded = true;
    window->dialogResult = result;
    if (window->visible) {
        window->visible = false;
        backend().showWindow(dialog, false);
    }
    return TRUE;
}
