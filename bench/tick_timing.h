// Timing of one benchmark's ticks against the floor of any frame: clearing and copying one
// 1200 x 800 RGB32 surface with memset and memcpy, measured in the same run.
#pragma once

#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

// The middle of the values; 0 for none.
double median(std::vector<double> values);

// The median time of one memset and one memcpy over a 1200 x 800 x 4-byte surface.
double surfaceFloorMicroseconds();

// Times every iteration of a benchmark's loop and reports, as counters, the median and the
// 99th percentile of one tick, the floor, and the median as a multiple of the floor.
class TickTimer {
  public:
    explicit TickTimer(benchmark::State& state);
    TickTimer(const TickTimer&) = delete;
    TickTimer& operator=(const TickTimer&) = delete;

    void start() { began = std::chrono::steady_clock::now(); }
    void stop() {
        samples.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - began)
                .count());
    }
    // Measures the floor and sets the counters; once the loop is over.
    void report();

  private:
    benchmark::State& state;
    std::chrono::steady_clock::time_point began;
    std::vector<double> samples;
};
