// polmekia-bench [Google Benchmark options]: the game's ticks and paint, timed in this process
// on the layer with a real clock and no display.
#include "bench/bench_backend.h"
#include "bench/game_world.h"
#include "bench/tick_benchmarks.h"
#include "platform/runner.h"
#include "platform/winmm/winmm_internal.h"

int main(int argc, char** argv) {
    platform::startOffscreen();
    // The music plays as the game's does, on SDL's dummy driver, so that its start is timed.
    platform::winmm::chooseSoundOutput(platform::winmm::OutputChoice::device);
    BenchBackend backend;
    return runWorldBenchmarks(argc, argv, backend, registerTickBenchmarks);
}
