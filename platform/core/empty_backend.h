// A backend without a native side: windows live in USER alone and the pointer stays where it
// was put. The headless run, the tests and the benchmarks extend it with a clock and a wait.
#pragma once

#include "platform/core/backend.h"

namespace platform {

class EmptyBackend : public Backend {
  public:
    void createWindow(const NativeWindowParams&) override {}
    void showWindow(HWND, bool) override {}
    void destroyWindow(HWND) override {}
    void presentWindow(HWND) override {}
    void enableWindow(HWND, bool) override {}
    void setFocusControl(HWND, int) override {}
    void setCursorHidden(bool) override {}
    bool setCursorPos(POINT screen) override {
        pointer = screen;
        return false;
    }
    POINT cursorPos() override { return pointer; }

  protected:
    POINT pointer{};
};

} // namespace platform
