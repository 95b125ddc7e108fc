// A backend for measuring the layer in this process: the real monotonic clock, and a native
// side that does nothing, so that only the layer's own work is timed.
#pragma once

#include "platform/core/backend.h"

#include <chrono>
#include <thread>

struct BenchBackend : platform::Backend {
    platform::Micros now() override {
        using namespace std::chrono;
        return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
    }
    // The benchmarks call the procedures themselves; nothing ever waits for input here.
    void wait(platform::Micros deadline) override {
        if (deadline > now())
            std::this_thread::sleep_for(std::chrono::microseconds(deadline - now()));
    }
    void createWindow(const platform::NativeWindowParams&) override {}
    void showWindow(HWND, bool) override {}
    void destroyWindow(HWND) override {}
    void presentWindow(HWND) override {}
    void enableWindow(HWND, bool) override {}
    void setFocusControl(HWND, int) override {}
    void setCursorHidden(bool) override {}
    void setCursorPos(POINT screen) override { pointer = screen; }
    POINT cursorPos() override { return pointer; }

    POINT pointer{};
};
