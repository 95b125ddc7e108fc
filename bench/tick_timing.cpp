/*
 * Turns collected tick times into benchmark counters and sets them beside the cost of filling and
 * copying one canvas-sized surface. That floor is measured anew in each report, after the timed
 * loop, so it does not disturb the samples.
 */
#include "bench/tick_timing.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

namespace {

constexpr size_t surfaceBytes = size_t{1200} * 800 * 4;
constexpr int floorRounds = 101;

// Takes a copy because nth_element reorders it. The index is rounded down: 101 values at 0.5 give
// index 50, and 16 values give index 7, the lower middle.
double percentile(std::vector<double> values, double fraction) {
    if (values.empty())
        return 0;
    auto at = values.begin() + static_cast<std::ptrdiff_t>(fraction * (values.size() - 1));
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

} // namespace

double median(std::vector<double> values) {
    return percentile(std::move(values), 0.5);
}

double surfaceFloorMicroseconds() {
    auto surface = std::make_unique<uint32_t[]>(surfaceBytes / 4);
    auto copy = std::make_unique<uint32_t[]>(surfaceBytes / 4);
    std::vector<double> rounds;
    rounds.reserve(floorRounds);
    // The first round touches the pages; the median leaves it out.
    for (int round = 0; round < floorRounds; ++round) {
        auto began = std::chrono::steady_clock::now();
        std::memset(surface.get(), round & 0xFF, surfaceBytes);
        // Makes the compiler treat the memory as used, so it cannot drop the fill or the copy.
        benchmark::ClobberMemory();
        std::memcpy(copy.get(), surface.get(), surfaceBytes);
        benchmark::DoNotOptimize(copy.get());
        benchmark::ClobberMemory();
        rounds.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - began)
                .count());
    }
    return percentile(rounds, 0.5);
}

TickTimer::TickTimer(benchmark::State& benchmarkState) : state(benchmarkState) {
    // Room for every iteration up front keeps stop() from reallocating in the middle of the loop.
    samples.reserve(static_cast<size_t>(state.max_iterations));
}

void TickTimer::report() {
    double floor = surfaceFloorMicroseconds();
    double middle = median(samples);
    state.counters["tick_us"] = middle;
    state.counters["p99_us"] = percentile(samples, 0.99);
    state.counters["floor_us"] = floor;
    state.counters["x_floor"] = floor > 0 ? middle / floor : 0;
}
