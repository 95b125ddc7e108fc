// polmekia-screen-bench [Google Benchmark options]: the way from the game's canvas to the X
// server, timed in this process in a real window. It needs a display; QT_SCALE_FACTOR sets how
// many device pixels a pixel is. bench/screen.sh runs it at ratios 1, 2 and 3 on an Xvfb.
#include "bench/game_world.h"
#include "bench/screen_benchmarks.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    // POLMEKIA_GAME_DIR overrides the folder of the build this was made in.
    const char* gameDir = std::getenv("POLMEKIA_GAME_DIR");
    try {
        platform::desktop::DesktopBackend backend;
        GameWorld world(gameDir != nullptr ? gameDir : POLMEKIA_GAME_DIR, backend);
        registerScreenBenchmarks(world, backend);
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception& error) {
        std::cerr << "polmekia-screen-bench: " << error.what() << std::endl;
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
