// polmekia-bench [Google Benchmark options]: the game's ticks and paint, timed in this process
// on the layer with a real clock and no display.
#include "bench/bench_backend.h"
#include "bench/game_world.h"
#include "bench/tick_benchmarks.h"
#include "platform/runner.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    platform::startOffscreen();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    // POLMEKIA_GAME_DIR overrides the folder of the build this was made in.
    const char* gameDir = std::getenv("POLMEKIA_GAME_DIR");
    try {
        BenchBackend backend;
        GameWorld world(gameDir != nullptr ? gameDir : POLMEKIA_GAME_DIR, backend);
        registerTickBenchmarks(world);
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception& error) {
        std::cerr << "polmekia-bench: " << error.what() << std::endl;
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
