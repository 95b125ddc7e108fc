// What differs between the desktop and the headless run: the clock, waiting for input, and the
// native side of windows, the pointer and the dialog's controls. The Win32 semantics above it
// (queue order, timers, paint, objects) live in user/ and gdi/ and are the same for both.
#pragma once

#include "platform/win32.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

using Micros = int64_t;

// An icon as the module holds it: the bytes of its .ico file, every image the file has.
using IconFile = std::vector<unsigned char>;

// A window's menu bar, its labels decoded: "&" marks a mnemonic, "&&" is "&".
struct NativeMenu {
    struct Item {
        std::string label; // UTF-8
        WORD command = 0;
    };
    struct Popup {
        std::string label; // UTF-8
        std::vector<Item> items;
    };
    std::vector<Popup> popups;
};

// A dialog's control as USER has read it from the template and placed it: the backend only
// builds and shows it.
struct NativeControl {
    enum class Kind { Icon, Text, Button };
    enum class Align { Left, Center, Right };
    Kind kind = Kind::Text;
    int id = 0;
    RECT bounds{}; // the dialog's client pixels
    bool visible = true;
    std::string text;          // UTF-8; Text and Button
    bool prefixes = true;      // Text: "&x" underlines x and "&&" is "&"
    Align align = Align::Left; // Text
    IconFile icon;             // Icon
    bool isDefault = false;    // Button
};

// What a backend needs to build the native side of a window.
struct NativeWindowParams {
    HWND window = nullptr;
    HWND owner = nullptr;
    bool isDialog = false;
    std::string title; // UTF-8
    std::optional<NativeMenu> menu;
    std::vector<IconFile> icons; // the class's icon and small icon, those it has
    POINT outerPos{};            // screen pixels, frame included
    int clientWidth = 0;         // pixels
    int clientHeight = 0;
    std::string dialogFontFace; // UTF-8
    int dialogFontPixels = 0;
    std::vector<NativeControl> controls;
};

class Backend {
  public:
    virtual ~Backend() = default;
    // Monotonic time in microseconds.
    virtual Micros now() = 0;
    // Blocks until input may have arrived, or until the deadline (now() units; -1: none).
    virtual void wait(Micros deadline) = 0;
    virtual void createWindow(const NativeWindowParams& params) = 0;
    virtual void showWindow(HWND window, bool visible) = 0;
    virtual void destroyWindow(HWND window) = 0;
    // The client surface has been painted; show it.
    virtual void presentWindow(HWND window) = 0;
    virtual void enableWindow(HWND window, bool enabled) = 0;
    virtual void setFocusControl(HWND dialog, int controlId) = 0;
    virtual void setCursorHidden(bool hidden) = 0;
    // Moves the pointer. True when the window system reports the jump as a motion of its own;
    // otherwise USER posts the WM_MOUSEMOVE that Win32 sends for it.
    virtual bool setCursorPos(POINT screen) = 0;
    virtual POINT cursorPos() = 0;
};

Backend& backend();
void setBackend(Backend* backend);

} // namespace platform
