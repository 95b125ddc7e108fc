// The backend of a run in the browser: the page's monotonic clock, the browser's event loop as
// the wait for input, the page's elements as the native windows, and a pointer of its own for
// the times the browser reports only motion (the pointer lock, a finger).
#pragma once

#include "platform/core/backend.h"
#include "platform/web/virtual_pointer.h"

#include <map>
#include <vector>

namespace platform::web {

class WebBackend : public Backend {
  public:
    Micros now() override;
    void wait(Micros deadline) override;
    void createWindow(const NativeWindowParams& params) override;
    void showWindow(HWND window, bool visible) override;
    void destroyWindow(HWND window) override;
    void presentWindow(HWND window) override;
    void enableWindow(HWND window, bool enabled) override;
    void setFocusControl(HWND dialog, int controlId) override;
    void setCursorHidden(bool hidden) override;
    bool setCursorPos(POINT screen) override;
    POINT cursorPos() override;

    // Input from the page, places in game pixels relative to the main window's client area.
    void pointerAt(POINT client);
    void pointerBy(double dx, double dy);
    void leftButton(bool down);
    // The part of the page the pointer may reach: the main window, its menu bar included.
    void setPointerArea(RECT client);

  private:
    // Tells USER's window under the pointer where it is.
    void reportPointer();
    POINT mainOrigin() const;

    std::map<HWND, std::vector<unsigned char>> canvases; // each window's pixels in canvas order
    VirtualPointer pointer;
    bool buttonDown = false;
};

// The backend of the running program, for the page's input; null before and after it.
WebBackend* runningBackend();
void setRunningBackend(WebBackend* backend);

// A window's number on the page, and back.
int windowNumber(HWND window);
HWND windowOfNumber(int number);

} // namespace platform::web
