/*
 * Turns the program's window calls into calls on the page, and the page's pointer events into
 * queued window messages. Going out, presentWindow takes a surface's changed rectangles, converts
 * them into the window's own copy in `canvases` and hands the page that copy with the list of
 * parts. createWindow makes that entry and destroyWindow drops it; without one nothing is
 * presented. Coming in, pointer events move the one virtual pointer, kept in screen pixels, and
 * the window found under it gets the message. The page counts from the main window's client area,
 * so mainOrigin is added on the way in and subtracted on the way out.
 */
#include "platform/web/web_backend.h"

#include "platform/core/win32_facts.h"
#include "platform/gdi/surface.h"
#include "platform/user/window_system.h"
#include "platform/web/icon_choice.h"
#include "platform/web/page_calls.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace platform::web {

namespace {

// Not owned. runWeb points it at a backend on its own stack, so it must be null again before that
// function returns.
WebBackend* running = nullptr;

constexpr int smallIconPixels = 16; // a caption's icon

// The page's canvas takes red, green, blue and alpha in memory order; a surface's pixel is
// 0xFFRRGGBB, blue first in memory.
std::uint32_t canvasOrder(Pixel pixel) {
    // Alpha and green stay in place while red and blue trade ends: 0xFF112233 becomes 0xFF332211,
    // which little-endian memory holds as 11 22 33 FF.
    return (pixel & 0xFF00FF00u) | ((pixel >> 16) & 0xFFu) | ((pixel & 0xFFu) << 16);
}

// Checks no bounds: `part` must already lie inside the view, and `to` must hold width x height x 4
// bytes.
void copyPart(const gdi::PixelView& from, std::vector<unsigned char>& to, const RECT& part) {
    for (LONG y = part.top; y < part.bottom; ++y) {
        const Pixel* row = from[y];
        // Four bytes a pixel: in a view 320 wide, x 10 of row 2 starts at (2 * 320 + 10) * 4 =
        // 2600.
        unsigned char* out = to.data() + (static_cast<size_t>(y) * from.width() + part.left) * 4;
        for (LONG x = part.left; x < part.right; ++x, out += 4) {
            std::uint32_t pixel = canvasOrder(row[x]);
            std::memcpy(out, &pixel, 4);
        }
    }
}

// A part wholly outside comes back inverted, not empty: 330 to 340 in a width of 320 gives left
// 330, right 320. Callers must test for left >= right and top >= bottom.
RECT clipped(const RECT& part, int width, int height) {
    return {std::max<LONG>(part.left, 0), std::max<LONG>(part.top, 0),
            std::min<LONG>(part.right, width), std::min<LONG>(part.bottom, height)};
}

} // namespace

WebBackend* runningBackend() {
    return running;
}

void setRunningBackend(WebBackend* backend) {
    running = backend;
}

int windowNumber(HWND window) {
    return static_cast<int>(reinterpret_cast<std::uintptr_t>(window));
}

HWND windowOfNumber(int number) {
    // Going through unsigned keeps a number with its top bit set from being sign-extended where
    // pointers are wider than int.
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(static_cast<unsigned>(number)));
}

Micros WebBackend::now() {
    // performance.now(): milliseconds since the page opened, never going back.
    return static_cast<Micros>(emscripten_get_now() * 1000.0);
}

// `deadline` is a moment on now()'s clock, not a duration; negative means none. One 1500
// microseconds ahead waits 1.5 milliseconds.
void WebBackend::wait(Micros deadline) {
    if (deadline < 0) {
        page_wait(-1.0);
        return;
    }
    // A deadline that has passed meanwhile still lets the browser run once.
    page_wait(static_cast<double>(std::max<Micros>(deadline - now(), 0)) / 1000.0);
}

POINT WebBackend::mainOrigin() const {
    return user::clientOrigin(user::mainWindow());
}

void WebBackend::createWindow(const NativeWindowParams& params) {
    int number = windowNumber(params.window);
    POINT origin = user::clientOrigin(params.window);
    POINT main = mainOrigin();
    page_create_window(number, params.isDialog ? 1 : 0, params.title.c_str(), origin.x - main.x,
                       origin.y - main.y, params.clientWidth, params.clientHeight,
                       params.dialogFontPixels);
    if (params.menu) {
        for (const NativeMenu::Popup& popup : params.menu->popups) {
            // page_add_menu_item names no popup, so a popup's items must all be added before the
            // next popup.
            page_add_popup(number, popup.label.c_str());
            for (const NativeMenu::Item& item : popup.items)
                page_add_menu_item(number, item.label.c_str(), item.command);
        }
    }
    // The small icon for the page's tab, as a window's caption shows it.
    if (!params.isDialog && !params.icons.empty()) {
        IconFile small = singleImage(params.icons.back(), smallIconPixels);
        page_set_icon(small.data(), static_cast<int>(small.size()));
    }
    for (const NativeControl& control : params.controls) {
        const RECT& bounds = control.bounds;
        IconFile icon = singleImage(control.icon, SM_CXICON);
        page_add_control(number, static_cast<int>(control.kind), control.id, bounds.left,
                         bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top,
                         control.visible ? 1 : 0, control.text.c_str(), control.prefixes ? 1 : 0,
                         static_cast<int>(control.align), icon.data(),
                         static_cast<int>(icon.size()), control.isDefault ? 1 : 0);
    }
    // The entry lets presentWindow work on this window; being empty, it fails the size check
    // there, so the first frame goes out whole.
    canvases[params.window].clear();
}

void WebBackend::showWindow(HWND window, bool visible) {
    page_show_window(windowNumber(window), visible ? 1 : 0);
}

void WebBackend::destroyWindow(HWND window) {
    canvases.erase(window);
    page_destroy_window(windowNumber(window));
}

void WebBackend::presentWindow(HWND window) {
    gdi::Surface* surface = user::clientSurface(window);
    auto canvas = canvases.find(window);
    if (surface == nullptr || canvas == canvases.end())
        return;
    // Taken only after both checks, so a call that returns early leaves the changes on the
    // surface.
    std::vector<RECT> changes = surface->takeChanges();
    gdi::PixelView pixels = surface->read();
    std::vector<unsigned char>& rgba = canvas->second;
    size_t bytes = static_cast<size_t>(pixels.width()) * pixels.height() * 4;
    // A canvas shown for the first time, or of a new size, is shown whole.
    if (rgba.size() != bytes) {
        rgba.assign(bytes, 0);
        changes = {RECT{0, 0, pixels.width(), pixels.height()}};
    }
    std::vector<int> parts;
    for (const RECT& change : changes) {
        // Clipping keeps copyPart inside both buffers; what ends up empty is neither copied nor
        // reported.
        RECT part = clipped(change, pixels.width(), pixels.height());
        if (part.left >= part.right || part.top >= part.bottom)
            continue;
        copyPart(pixels, rgba, part);
        // Four numbers a rectangle, hence the division by 4 below: two changes give 8 numbers and
        // a count of 2.
        parts.insert(parts.end(), {part.left, part.top, part.right, part.bottom});
    }
    // A frame that changed nothing is shown too: the page counts every frame.
    page_present(windowNumber(window), rgba.data(), pixels.width(), pixels.height(), parts.data(),
                 static_cast<int>(parts.size() / 4));
}

void WebBackend::enableWindow(HWND window, bool enabled) {
    page_enable_window(windowNumber(window), enabled ? 1 : 0);
}

void WebBackend::setFocusControl(HWND dialog, int controlId) {
    page_focus_control(windowNumber(dialog), controlId);
}

void WebBackend::setCursorHidden(bool hidden) {
    page_set_cursor_hidden(hidden ? 1 : 0);
}

// The browser reports no motion for a jump of the page's own pointer: USER posts the move.
bool WebBackend::setCursorPos(POINT screen) {
    // The pointer is held inside its area, so cursorPos may then give another place than the one
    // asked for.
    pointer.moveTo(screen);
    return false;
}

POINT WebBackend::cursorPos() {
    return pointer.position();
}

// With the main client area at (100, 80), {0, -20, 640, 480} becomes {100, 60, 740, 560}. A
// smaller area can shift the pointer, but no message is posted for that.
void WebBackend::setPointerArea(RECT client) {
    POINT main = mainOrigin();
    pointer.setBounds(
        {client.left + main.x, client.top + main.y, client.right + main.x, client.bottom + main.y});
}

// Reports every call, even one that leaves the pointer on the same pixel, unlike pointerBy.
void WebBackend::pointerAt(POINT client) {
    POINT main = mainOrigin();
    pointer.moveTo({client.x + main.x, client.y + main.y});
    reportPointer();
}

// Slow motion posts nothing until it adds up to a pixel: from rest, steps of 0.4 give 0.4, 0.8,
// then 1.2, and only the third reports.
void WebBackend::pointerBy(double dx, double dy) {
    if (pointer.moveBy(dx, dy))
        reportPointer();
}

void WebBackend::leftButton(bool down) {
    // Set before the window lookup, so a release outside every client area still ends the drag and
    // later moves carry no MK_LBUTTON.
    buttonDown = down;
    POINT client;
    if (HWND window = user::clientWindowAt(pointer.position(), &client))
        user::postInput(window, down ? WM_LBUTTONDOWN : WM_LBUTTONUP, down ? MK_LBUTTON : 0,
                        makeLParam(client.x, client.y));
}

void WebBackend::reportPointer() {
    POINT at = pointer.position();
    POINT client;
    // Without a capture Win32 sends a window no pointer messages from outside its client area.
    if (HWND window = user::clientWindowAt(at, &client))
        user::postInput(window, WM_MOUSEMOVE, buttonDown ? MK_LBUTTON : 0,
                        makeLParam(client.x, client.y));
}

} // namespace platform::web
