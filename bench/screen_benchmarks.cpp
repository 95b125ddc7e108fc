#include "bench/screen_benchmarks.h"

#include "app/shell.h"
#include "bench/game_world.h"
#include "bench/play_frames.h"
#include "bench/tick_timing.h"
#include "platform/qt/native_window.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <functional>
#include <stdexcept>
#include <vector>

namespace {

// Ticks of play in a row: every piece a fall further down each, as the screen changes in a game.
std::vector<Game> fallingFrames() {
    std::vector<Game> frames;
    for (int tick = 0; tick < 16; ++tick) {
        Game frame = typicalPlayFrame(true);
        for (Piece& piece : frame.pieces)
            piece.y += tick * frame.fallSpeed;
        frames.push_back(frame);
    }
    return frames;
}

void waitUntilExposed(platform::desktop::NativeWindow& window) {
    for (int round = 0;
         round < 1000 && !(window.windowHandle() != nullptr && window.windowHandle()->isExposed());
         ++round)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    if (window.windowHandle() == nullptr || !window.windowHandle()->isExposed())
        throw std::runtime_error("the main window was never shown");
}

// One frame of play to the screen: WM_PAINT copies the canvas onto the client surface and asks
// Qt for a repaint of what changed, which Qt paints into its backing store and flushes to the
// X server. `tick_us` is that much; `server_us` the round trip after it, until the X server has
// taken the picture in. The tick that draws the canvas is not timed.
void playToScreen(benchmark::State& state, GameWorld& world,
                  platform::desktop::DesktopBackend& backend) {
    HWND window = world.mainWindow();
    platform::desktop::NativeWindow* native = backend.nativeWindow(window);
    if (native == nullptr)
        throw std::runtime_error("the main window has no native window");
    waitUntilExposed(*native);
    const std::vector<Game> frames = fallingFrames();
    size_t next = 0;
    TickTimer timer(state);
    std::vector<double> server;
    server.reserve(static_cast<size_t>(state.max_iterations));
    for (auto _ : state) {
        state.PauseTiming();
        game = frames[next++ % frames.size()];
        mainWindowProc(window, WM_TIMER, 1, 0);
        QGuiApplication::sync();
        state.ResumeTiming();
        timer.start();
        mainWindowProc(window, WM_PAINT, 0, 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        timer.stop();
        auto began = std::chrono::steady_clock::now();
        QGuiApplication::sync();
        server.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - began)
                .count());
    }
    timer.report();
    state.counters["server_us"] = median(server);
    state.counters["ratio"] = native->devicePixelRatioF();
}

} // namespace

void registerScreenBenchmarks(GameWorld& world, platform::desktop::DesktopBackend& backend) {
    benchmark::RegisterBenchmark("screen/play", playToScreen, std::ref(world), std::ref(backend))
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
}
