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

#include <cstdlib>
#include <optional>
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

// Dialog units to pixels, rounded to the nearest, as MulDiv does.
int mulDiv(int value, int numerator, int denominator) {
    long long product = static_cast<long long>(value) * numerator;
    return static_cast<int>((product + (product >= 0 ? denominator / 2 : -denominator / 2)) /
                            denominator);
}

RECT toPixels(const DialogUnits& units, int x, int y, int cx, int cy) {
    int left = mulDiv(x, units.baseX, 4);
    int top = mulDiv(y, units.baseY, 8);
    return {left, top, left + mulDiv(cx, units.baseX, 4), top + mulDiv(cy, units.baseY, 8)};
}

// What the backend builds for a template's control. XXX: only statics and push buttons are
// made; no template here has any other.
std::optional<NativeControl> nativeControl(const res::DialogControl& control,
                                           const DialogUnits& units) {
    using Kind = NativeControl::Kind;
    NativeControl native;
    native.id = control.id;
    native.bounds = toPixels(units, control.x, control.y, control.cx, control.cy);
    native.visible = (control.style & WS_VISIBLE) != 0;
    bool isStatic = strcasecmp(control.className.c_str(), "Static") == 0;
    DWORD type = control.style & SS_TYPEMASK;
    if (isStatic && type == SS_ICON) {
        native.kind = Kind::Icon;
        // The text names the icon resource; the control takes the icon's size, not its own.
        if (const res::Icon* icon =
                res::findIcon(static_cast<WORD>(std::atoi(control.text.c_str()))))
            native.icon = icon->icoFile;
        native.bounds.right = native.bounds.left + SM_CXICON;
        native.bounds.bottom = native.bounds.top + SM_CXICON;
    } else if (isStatic) {
        native.kind = Kind::Text;
        native.text = codepage::toUtf8(control.text);
        native.prefixes = (control.style & SS_NOPREFIX) == 0;
        native.align = type == SS_CENTER  ? NativeControl::Align::Center
                       : type == SS_RIGHT ? NativeControl::Align::Right
                                          : NativeControl::Align::Left;
    } else if (strcasecmp(control.className.c_str(), "Button") == 0) {
        native.kind = Kind::Button;
        native.text = codepage::toUtf8(control.text);
        native.isDefault = (control.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    } else {
        return std::nullopt;
    }
    return native;
}

const res::Dialog* findTemplate(LPCSTR templateName) {
    if (!IS_INTRESOURCE(templateName))
        return nullptr;
    return res::findDialog(static_cast<WORD>(reinterpret_cast<uintptr_t>(templateName)));
}

int defaultButtonId(const res::Dialog& dialog) {
    for (const res::DialogControl& control : dialog.controls)
        if (strcasecmp(control.className.c_str(), "Button") == 0 &&
            (control.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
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

// The box's window, hidden, placed from the template relative to its owner's client area, and
// its native side with the controls.
HWND createDialog(const res::Dialog& dialogTemplate, HWND owner, DLGPROC dialogProc) {
    DialogUnits units = dialogUnits(dialogTemplate);
    FrameInsets insets = frameInsets(dialogTemplate.style, false, true);
    const Window* ownerWindow = findWindow(owner);
    POINT base = ownerWindow != nullptr ? ownerWindow->clientOrigin : POINT{0, 0};
    RECT client =
        toPixels(units, dialogTemplate.x, dialogTemplate.y, dialogTemplate.cx, dialogTemplate.cy);
    int clientWidth = client.right - client.left;
    int clientHeight = client.bottom - client.top;
    int left = base.x + client.left;
    int top = base.y + client.top;
    RECT outer{left, top, left + insets.left + clientWidth + insets.right,
               top + insets.top + clientHeight + insets.bottom};

    Window* window = addWindow(dialogClass(), dialogTemplate.style, owner, outer, false, true);
    window->proc = dialogWindowProc;
    window->dialogProc = dialogProc;
    window->dialogTemplate = &dialogTemplate;

    NativeWindowParams params;
    params.window = window->handle;
    params.owner = owner;
    params.isDialog = true;
    params.title = codepage::toUtf8(dialogTemplate.caption);
    params.outerPos = {outer.left, outer.top};
    params.clientWidth = clientWidth;
    params.clientHeight = clientHeight;
    params.dialogFontFace = codepage::toUtf8(dialogTemplate.fontFace);
    params.dialogFontPixels = systemFontHeight;
    for (const res::DialogControl& control : dialogTemplate.controls)
        if (std::optional<NativeControl> native = nativeControl(control, units))
            params.controls.push_back(*native);
    backend().createWindow(params);
    return window->handle;
}

void disableOwner(HWND owner) {
    if (Window* ownerWindow = findWindow(owner)) {
        ownerWindow->enabled = false;
        backend().enableWindow(owner, false);
    }
}

void enableOwner(HWND owner) {
    if (Window* ownerWindow = findWindow(owner)) {
        ownerWindow->enabled = true;
        backend().enableWindow(owner, true);
    }
}

// WM_SETFONT, then WM_INITDIALOG; focus goes to the first tab stop when the procedure says so.
void initialiseDialog(HWND dialog, const res::Dialog& dialogTemplate, DLGPROC dialogProc,
                      LPARAM initParam) {
    sendMessage(dialog, WM_SETFONT, 0, 0);
    if (dialogProc(dialog, WM_INITDIALOG, 0, initParam) != FALSE)
        backend().setFocusControl(dialog, firstTabStop(dialogTemplate));
}

// A box whose procedure ended it while it was being made is never shown.
void showUnlessEnded(HWND dialog) {
    if (Window* shown = findWindow(dialog); shown != nullptr && !shown->dialogEnded) {
        shown->visible = true;
        invalidate(*shown, true);
        backend().showWindow(dialog, true);
    }
}

// Until EndDialog: every message of the thread is dispatched, the owner's ticks and paints too,
// and the box's keys go through its keyboard interface first. The quit code when WM_QUIT
// ended it.
std::optional<int> runModalLoop(HWND dialog) {
    for (;;) {
        Window* current = findWindow(dialog);
        if (current == nullptr || current->dialogEnded)
            return std::nullopt;
        MSG message;
        if (!nextMessage(&message))
            return static_cast<int>(message.wParam);
        if (handleDialogKey(*current, message))
            continue;
        translateMessage(&message);
        dispatchMessage(&message);
    }
}

} // namespace

INT_PTR WINAPI DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner,
                               DLGPROC dialogProc, LPARAM initParam) {
    trace::call("DialogBoxParamA", instance, templateName, owner, dialogProc, initParam);
    Window* ownerWindow = findWindow(owner);
    if (owner != nullptr && ownerWindow == nullptr)
        return 0;
    const res::Dialog* dialogTemplate = findTemplate(templateName);
    if (dialogTemplate == nullptr || dialogProc == nullptr)
        return -1;

    HWND dialog = createDialog(*dialogTemplate, owner, dialogProc);
    disableOwner(owner);
    initialiseDialog(dialog, *dialogTemplate, dialogProc, initParam);
    showUnlessEnded(dialog);
    std::optional<int> quitCode = runModalLoop(dialog);

    INT_PTR result = -1;
    if (Window* ended = findWindow(dialog))
        result = ended->dialogResult;
    // The owner is enabled again before the box goes, so it gets the activation back.
    enableOwner(owner);
    destroyWindow(dialog);
    // A quit that ended the box ends its owner's loop too.
    if (quitCode)
        repostQuit(*quitCode);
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
