// A backend for measuring the layer in this process: the real monotonic clock, and a native
// side that does nothing, so that only the layer's own work is timed.
#pragma once

#include "platform/core/empty_backend.h"

#include <chrono>
#include <thread>

struct BenchBackend : platform::EmptyBackend {
    platform::Micros now() override {
        using namespace std::chrono;
        return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
    }
    // The benchmarks call the procedures themselves; nothing ever waits for input here.
    void wait(platform::Micros deadline) override {
        if (deadline > now())
            std::this_thread::sleep_for(std::chrono::microseconds(deadline - now()));
    }
};
