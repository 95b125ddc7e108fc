// A backend for tests of the USER core: a virtual clock, and a record of what the core asked
// of the native side.
#pragma once

#include "platform/core/empty_backend.h"

#include <functional>
#include <vector>

// Thrown by the fake when the core would block with nothing to deliver.
struct NothingToWaitFor {};

struct FakeBackend : platform::EmptyBackend {
    platform::Micros clock = 0;
    // Until this time the clock may run to a timer's deadline; past it, waiting throws.
    platform::Micros runUntil = 0;
    // Called inside wait, before anything else; may post input or end a dialog.
    std::function<void()> onWait;
    std::vector<std::pair<HWND, bool>> enabled;
    bool cursorHidden = false;

    platform::Micros now() override { return clock; }
    void wait(platform::Micros deadline) override {
        if (onWait) {
            auto action = onWait;
            onWait = nullptr;
            action();
            return;
        }
        if (deadline < 0 || deadline > runUntil)
            throw NothingToWaitFor{};
        if (deadline > clock)
            clock = deadline;
    }
    void enableWindow(HWND window, bool on) override { enabled.push_back({window, on}); }
    void setCursorHidden(bool hidden) override { cursorHidden = hidden; }
};
