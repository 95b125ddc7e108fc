/*
 * Holds the window classes and window records and runs a window's life: RegisterClassExA stores a
 * class, CreateWindowExA builds the record and its client surface, has the backend make the native
 * window and then sends the creation messages, and destroyWindow takes it all down again. Handles
 * are the keys through which findWindow reaches a record. clientMoved and clientResized bring the
 * records in line with the native window. Stale pixels are only marked here, through invalidate;
 * the drawing happens in the window procedure when it gets WM_PAINT.
 */
#include "platform/user/window.h"

#include "platform/core/backend.h"
#include "platform/core/codepage.h"
#include "platform/core/handles.h"
#include "platform/core/trace.h"
#include "platform/core/win32_facts.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/user/resource_handles.h"
#include "platform/user/resources.h"
#include "platform/user/timers.h"
#include "platform/user/window_system.h"

#include <algorithm>
#include <map>
#include <memory>
#include <strings.h>

namespace platform::user {

namespace {

// Held by pointer so a class keeps its address while the list grows: each Window stores a bare
// pointer to its class.
std::vector<std::unique_ptr<WindowClass>> classes;
std::map<uintptr_t, std::unique_ptr<Window>> windows;
// Set by the first window that is neither a dialog nor owned, and cleared with it. Other windows
// already open are not promoted; only one created later can take its place.
HWND firstMainWindow = nullptr;

// The predefined dialog class: its background is the 3D face colour.
WindowClass dialogWindowClass = [] {
    WindowClass c;
    c.name = "#32770";
    c.background = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_3DFACE + 1));
    return c;
}();

std::string className(LPCSTR name) {
    if (IS_INTRESOURCE(name))
        return "#" + std::to_string(reinterpret_cast<uintptr_t>(name));
    return name;
}

// The menu resource as the backend shows it.
NativeMenu nativeMenu(const res::Menu& menu) {
    NativeMenu native;
    for (const res::MenuPopup& popup : menu.popups) {
        NativeMenu::Popup& nativePopup =
            native.popups.emplace_back(NativeMenu::Popup{codepage::toUtf8(popup.label), {}});
        for (const res::MenuItem& item : popup.items)
            nativePopup.items.push_back({codepage::toUtf8(item.label), item.command});
    }
    return native;
}

} // namespace

// The pointer is good until destroyWindow or resetWindows drops the record. Any message sent in
// between may do that, so a pointer held across a send needs a fresh lookup.
Window* findWindow(HWND window) {
    auto found = windows.find(handleId(window));
    return found == windows.end() ? nullptr : found->second.get();
}

// Null is refused first, because className would read it as the number 0. Names match without
// regard to case, and the dialog class is not in this list, so only dialogClass gives it.
const WindowClass* findClass(LPCSTR name) {
    if (name == nullptr)
        return nullptr;
    std::string wanted = className(name);
    for (const auto& c : classes)
        if (strcasecmp(c->name.c_str(), wanted.c_str()) == 0)
            return c.get();
    return nullptr;
}

const WindowClass* dialogClass() {
    return &dialogWindowClass;
}

Window* addWindow(const WindowClass* windowClass, DWORD style, HWND owner, RECT outer, bool hasMenu,
                  bool isDialog) {
    auto window = std::make_unique<Window>();
    window->handle = toHandle<HWND>(newHandleId());
    window->windowClass = windowClass;
    window->proc = windowClass->proc;
    window->style = style;
    window->owner = owner;
    window->hasMenu = hasMenu;
    window->insets = frameInsets(style, hasMenu, isDialog);
    // An outer rectangle from (100,100) to (740,580) with insets of 4, 30, 4 and 4 (left, top,
    // right, bottom) puts the client area at (104,130), 632 by 446 pixels.
    window->clientOrigin = {outer.left + window->insets.left, outer.top + window->insets.top};
    int width =
        std::max<int>(0, outer.right - outer.left - window->insets.left - window->insets.right);
    int height =
        std::max<int>(0, outer.bottom - outer.top - window->insets.top - window->insets.bottom);
    // A client area without width or height gets no surface here; clientResized makes one once
    // there is a real size.
    if (width > 0 && height > 0)
        window->client = gdi::Surface(width, height, 0xFFFFFFFFu, gdi::Surface::Use::Shown);
    Window* record = window.get();
    windows.emplace(handleId(record->handle), std::move(window));
    if (!isDialog && owner == nullptr && firstMainWindow == nullptr)
        firstMainWindow = record->handle;
    return record;
}

void destroyWindow(HWND handle) {
    Window* window = findWindow(handle);
    if (window == nullptr)
        return;
    // Owned windows go first, as on Win32.
    std::vector<HWND> owned;
    // Collected first because each nested destroyWindow erases from the map and would invalidate
    // this iteration.
    for (const auto& [id, other] : windows)
        if (other->owner == handle)
            owned.push_back(other->handle);
    for (HWND child : owned)
        destroyWindow(child);
    if (window->visible)
        backend().showWindow(handle, false);
    window->visible = false;
    // The record stays in the map through both messages, since sendMessage finds the procedure by
    // handle. Timers go after WM_DESTROY, so one that its handler sets is removed too.
    sendMessage(handle, WM_DESTROY, 0, 0);
    killWindowTimers(handle);
    sendMessage(handle, WM_NCDESTROY, 0, 0);
    gdi::windowDestroyed(handle);
    backend().destroyWindow(handle);
    windows.erase(handleId(handle));
    if (handle == firstMainWindow)
        firstMainWindow = nullptr;
}

void resetWindows() {
    for (const auto& [id, window] : windows)
        gdi::windowDestroyed(window->handle);
    windows.clear();
    classes.clear();
    firstMainWindow = nullptr;
}

// Calls the procedure directly and returns its answer, bypassing the queue. An unknown window or
// one without a procedure answers 0, which CreateWindowExA takes as a refusal of WM_NCCREATE.
LRESULT sendMessage(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = findWindow(handle);
    if (window == nullptr || window->proc == nullptr)
        return 0;
    return window->proc(handle, message, wParam, lParam);
}

void eraseBackground(HWND handle, HDC dc) {
    Window* window = findWindow(handle);
    if (window == nullptr || window->windowClass->background == nullptr)
        return;
    auto brush = reinterpret_cast<uintptr_t>(window->windowClass->background);
    // Small values name a system colour (index + 1); anything else is left to the program.
    if (brush == 0 || brush > 31)
        return;
    RECT all{0, 0, window->client.width(), window->client.height()};
    // COLOR_3DFACE is 15, so the dialog class stores 16 and the colour looked up here is 15 again.
    gdi::fillRect(dc, all, systemColour(static_cast<int>(brush) - 1));
}

void invalidate(Window& window, const RECT& area, bool erase) {
    // Only one rectangle is kept: (0,0,10,10) joined with (50,50,60,60) becomes (0,0,60,60),
    // including the pixels between. The stored one counts only while an update is pending;
    // otherwise the new area replaces it.
    if (window.updatePending) {
        window.updateRect.left = std::min(window.updateRect.left, area.left);
        window.updateRect.top = std::min(window.updateRect.top, area.top);
        window.updateRect.right = std::max(window.updateRect.right, area.right);
        window.updateRect.bottom = std::max(window.updateRect.bottom, area.bottom);
    } else {
        window.updateRect = area;
    }
    window.updatePending = true;
    window.erasePending = window.erasePending || erase;
}

void invalidate(Window& window, bool erase) {
    invalidate(window, RECT{0, 0, window.client.width(), window.client.height()}, erase);
}

// ---- window_system.h ----

gdi::Surface* clientSurface(HWND handle) {
    Window* window = findWindow(handle);
    return window == nullptr || window->client.isNull() ? nullptr : &window->client;
}

void clientMoved(HWND handle, POINT origin) {
    if (Window* window = findWindow(handle))
        window->clientOrigin = origin;
}

// An unchanged size sends no WM_SIZE and causes no repaint. A size without width or height is
// ignored, so the old pixels stay.
void clientResized(HWND handle, int width, int height) {
    Window* window = findWindow(handle);
    if (window == nullptr || width <= 0 || height <= 0)
        return;
    if (window->client.width() == width && window->client.height() == height)
        return;
    gdi::Surface resized(width, height, 0xFFFFFFFFu, gdi::Surface::Use::Shown);
    // The overlap is carried over, so the old picture stays until the window repaints: going from
    // 640x480 to 800x400 keeps 640x400. The view of the old pixels ends with this block, before
    // their surface is replaced.
    if (!window->client.isNull()) {
        gdi::PixelView kept = window->client.read();
        gdi::SurfaceWrite written(resized);
        int keptWidth = std::min(width, kept.width()), keptHeight = std::min(height, kept.height());
        written.cover(0, 0, keptWidth, keptHeight);
        gdi::PixelRows rows = written.rows();
        for (int y = 0; y < keptHeight; ++y)
            std::copy_n(kept[y], keptWidth, rows[y]);
    }
    window->client = std::move(resized);
    // The new surface is in place and marked stale before WM_SIZE is sent, so the handler already
    // sees the new client size.
    invalidate(*window, true);
    sendMessage(handle, WM_SIZE, 0, makeLParam(width, height));
}

HWND clientWindowAt(POINT screen, POINT* client) {
    // The dialog lies above its owner.
    HWND candidates[] = {openDialog(), mainWindow()};
    for (HWND handle : candidates) {
        Window* window = findWindow(handle);
        if (window == nullptr || !window->visible)
            continue;
        int x = screen.x - window->clientOrigin.x;
        int y = screen.y - window->clientOrigin.y;
        // The right and bottom edges are outside: with the origin at x 100 and a width of 640,
        // screen x 740 gives 640 and misses, while 739 gives 639 and hits.
        if (x >= 0 && y >= 0 && x < window->client.width() && y < window->client.height()) {
            if (client != nullptr)
                *client = {x, y};
            return handle;
        }
    }
    return nullptr;
}

POINT clientOrigin(HWND handle) {
    Window* window = findWindow(handle);
    return window == nullptr ? POINT{0, 0} : window->clientOrigin;
}

HWND mainWindow() {
    return firstMainWindow;
}

HWND openDialog() {
    // Goes from the highest handle id down. A dialog that has ended is passed over although its
    // record still exists, so activeWindow falls back at once.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (it->second->dialogProc != nullptr && !it->second->dialogEnded)
            return it->second->handle;
    return nullptr;
}

HWND activeWindow() {
    if (HWND dialog = openDialog())
        return dialog;
    return mainWindow();
}

bool anyWindow() {
    return !windows.empty();
}

} // namespace platform::user

using namespace platform;
using namespace platform::user;

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* info) {
    trace::call("RegisterClassExA", info == nullptr ? "NULL" : trace::quoted(info->lpszClassName));
    if (info == nullptr || info->cbSize != sizeof(WNDCLASSEXA) || info->lpfnWndProc == nullptr ||
        info->lpszClassName == nullptr || findClass(info->lpszClassName) != nullptr)
        return 0;
    auto windowClass = std::make_unique<WindowClass>();
    windowClass->name = className(info->lpszClassName);
    windowClass->style = info->style;
    windowClass->proc = info->lpfnWndProc;
    windowClass->instance = info->hInstance;
    windowClass->icon = info->hIcon;
    windowClass->smallIcon = info->hIconSm;
    windowClass->cursor = info->hCursor;
    windowClass->background = info->hbrBackground;
    if (info->lpszMenuName != nullptr && IS_INTRESOURCE(info->lpszMenuName))
        windowClass->menuId = static_cast<WORD>(reinterpret_cast<uintptr_t>(info->lpszMenuName));
    classes.push_back(std::move(windowClass));
    return static_cast<ATOM>(0xC000 + classes.size());
}

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param) {
    trace::call("CreateWindowExA", exStyle, className, windowName, style, x, y, width, height,
                parent, menu, instance, param);
    const WindowClass* windowClass = findClass(className);
    if (windowClass == nullptr)
        return nullptr;
    // A default x replaces y as well, and a default width the height, whatever the caller passed
    // for them.
    if (x == CW_USEDEFAULT) {
        x = 100;
        y = 100;
    }
    if (width == CW_USEDEFAULT) {
        width = 640;
        height = 480;
    }
    // The menu argument is read as a resource number and overrides the class menu. If no such
    // resource exists, the window counts as having no menu, also when its frame insets are worked
    // out.
    WORD menuId = menu != nullptr ? static_cast<WORD>(reinterpret_cast<uintptr_t>(menu))
                                  : windowClass->menuId;
    const res::Menu* menuResource = menuId != 0 ? res::findMenu(menuId) : nullptr;
    Window* window = addWindow(windowClass, style, parent, RECT{x, y, x + width, y + height},
                               menuResource != nullptr, false);
    HWND handle = window->handle;

    NativeWindowParams params;
    params.window = handle;
    params.owner = parent;
    params.title = windowName != nullptr ? codepage::toUtf8(windowName) : std::string();
    if (menuResource != nullptr)
        params.menu = nativeMenu(*menuResource);
    for (HICON icon : {windowClass->icon, windowClass->smallIcon})
        if (const res::Icon* resource = iconResource(icon))
            params.icons.push_back(resource->icoFile);
    params.outerPos = {x, y};
    params.clientWidth = window->client.width();
    params.clientHeight = window->client.height();
    backend().createWindow(params);

    // The native window is requested before these messages, so it comes first for the handlers. 0
    // from WM_NCCREATE or -1 from WM_CREATE refuses the window; after the first refusal WM_CREATE
    // is not sent, yet destroyWindow still sends the closing messages.
    if (sendMessage(handle, WM_NCCREATE, 0, 0) == 0 || sendMessage(handle, WM_CREATE, 0, 0) == -1) {
        destroyWindow(handle);
        return nullptr;
    }
    if (style & WS_VISIBLE)
        ShowWindow(handle, SW_SHOW);
    return handle;
}

BOOL WINAPI ShowWindow(HWND handle, int showCommand) {
    trace::call("ShowWindow", handle, showCommand);
    Window* window = findWindow(handle);
    if (window == nullptr)
        return FALSE;
    bool wasVisible = window->visible;
    window->visible = showCommand != SW_HIDE;
    if (window->visible && !wasVisible)
        invalidate(*window, true);
    if (window->visible != wasVisible)
        backend().showWindow(handle, window->visible);
    return wasVisible ? TRUE : FALSE;
}

BOOL WINAPI UpdateWindow(HWND handle) {
    trace::call("UpdateWindow", handle);
    Window* window = findWindow(handle);
    if (window == nullptr)
        return FALSE;
    // Sent straight to the procedure, not queued. The pending mark is cleared by beginPaint, so a
    // handler that skips it leaves the update pending.
    if (window->updatePending)
        sendMessage(handle, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL WINAPI DestroyWindow(HWND handle) {
    trace::call("DestroyWindow", handle);
    if (findWindow(handle) == nullptr)
        return FALSE;
    destroyWindow(handle);
    return TRUE;
}

BOOL WINAPI GetWindowRect(HWND handle, LPRECT rect) {
    trace::call("GetWindowRect", handle);
    Window* window = findWindow(handle);
    if (window == nullptr || rect == nullptr)
        return FALSE;
    // Reverses addWindow: client origin (104,130), client size 632 by 446 and insets 4, 30, 4 and
    // 4 give (100,100) to (740,580) again.
    rect->left = window->clientOrigin.x - window->insets.left;
    rect->top = window->clientOrigin.y - window->insets.top;
    rect->right = window->clientOrigin.x + window->client.width() + window->insets.right;
    rect->bottom = window->clientOrigin.y + window->client.height() + window->insets.bottom;
    return TRUE;
}

BOOL WINAPI GetClientRect(HWND handle, LPRECT rect) {
    trace::call("GetClientRect", handle);
    Window* window = findWindow(handle);
    if (window == nullptr || rect == nullptr)
        return FALSE;
    *rect = {0, 0, window->client.width(), window->client.height()};
    return TRUE;
}

BOOL WINAPI EnableWindow(HWND handle, BOOL enable) {
    trace::call("EnableWindow", handle, enable);
    Window* window = findWindow(handle);
    if (window == nullptr)
        return FALSE;
    bool wasDisabled = !window->enabled;
    window->enabled = enable != FALSE;
    // Equal values mean a change: enabled now and disabled before, or the reverse. The backend is
    // told only then, while the result reports the state before the call.
    if (window->enabled == wasDisabled)
        backend().enableWindow(handle, window->enabled);
    return wasDisabled ? TRUE : FALSE;
}

BOOL WINAPI IsWindow(HWND handle) {
    return findWindow(handle) != nullptr ? TRUE : FALSE;
}
