// polmekia-screen-bench [Google Benchmark options]: the way from the game's canvas to the X
// server, timed in this process in a real window. It needs a display; QT_SCALE_FACTOR sets how
// many device pixels a pixel is. bench/screen.sh runs it at ratios 1, 2 and 3 on an Xvfb.
#include "bench/game_world.h"
#include "bench/screen_benchmarks.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    platform::desktop::DesktopBackend backend;
    return runWorldBenchmarks(argc, argv, backend,
                              [&](GameWorld& world) { registerScreenBenchmarks(world, backend); });
}
