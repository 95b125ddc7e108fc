// polmekia-timing-report LOG [SECONDS]: what a run's timing log says about the main timer and
// the start-up. LOG is the file POLMEKIA_TIMING_LOG named; SECONDS (default 20) is how much of
// the timer, from its first tick, is looked at. Prints one "name value" line per figure.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double periodMs = 30.0;
constexpr double toleranceMs = 3.0;
// A tick this soon after the one before it can only be a late tick being made up for.
constexpr double catchUpMs = periodMs / 2;

double percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(fraction * (values.size() - 1) + 0.5)];
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: polmekia-timing-report LOG [SECONDS]" << std::endl;
        return 2;
    }
    std::ifstream log(argv[1]);
    if (!log) {
        std::cerr << "cannot read " << argv[1] << std::endl;
        return 2;
    }
    double seconds = argc == 3 ? std::stod(argv[2]) : 20.0;
    std::vector<long long> ticks;
    long long firstPaint = -1;
    std::string line;
    while (std::getline(log, line)) {
        std::istringstream fields(line);
        std::string name;
        long long value = 0;
        if (!(fields >> name >> value))
            continue;
        if (name == "tick")
            ticks.push_back(value);
        else if (name == "first-paint" && firstPaint < 0)
            firstPaint = value;
    }
    if (firstPaint >= 0)
        std::printf("first_paint_ms %.1f\n", firstPaint / 1000.0);
    std::vector<double> intervals;
    for (size_t i = 1; i < ticks.size() && ticks[i] - ticks[0] <= seconds * 1e6; ++i)
        intervals.push_back((ticks[i] - ticks[i - 1]) / 1000.0);
    if (intervals.empty()) {
        std::cerr << "no timer intervals in " << argv[1] << std::endl;
        return 1;
    }
    int outside = 0, catchUps = 0;
    for (double interval : intervals) {
        outside += interval < periodMs - toleranceMs || interval > periodMs + toleranceMs;
        catchUps += interval < catchUpMs;
    }
    std::printf("intervals %zu\n", intervals.size());
    std::printf("span_s %.2f\n", (ticks[intervals.size()] - ticks[0]) / 1e6);
    std::printf("median_ms %.3f\n", percentile(intervals, 0.5));
    std::printf("p1_ms %.3f\n", percentile(intervals, 0.01));
    std::printf("p99_ms %.3f\n", percentile(intervals, 0.99));
    std::printf("min_ms %.3f\n", *std::min_element(intervals.begin(), intervals.end()));
    std::printf("max_ms %.3f\n", *std::max_element(intervals.begin(), intervals.end()));
    std::printf("beyond_3ms %d\n", outside);
    std::printf("catch_up_ticks %d\n", catchUps);
    return 0;
}
