#include "bench/tick_benchmarks.h"

#include "app/shell.h"
#include "bench/game_world.h"
#include "bench/play_frames.h"
#include "bench/tick_timing.h"
#include "game/game.h"
#include "sound/sound.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The title once it has risen: 88 lines each way over the grid's rectangle.
Game stillTitleFrame() {
    Game frame = game;
    frame.screen = Screen::Title;
    frame.animating = 0;
    frame.animStep = 82;
    frame.gridRect = {-10, -10, 600, 600};
    return frame;
}

Game resultFrame(int score) {
    Game frame = game;
    frame.screen = Screen::Result;
    frame.animating = 0;
    frame.resultShown = 1;
    frame.score = score;
    frame.button = {100, 350, 430, 430};
    return frame;
}

// Writing more than the last-level cache holds pushes the canvas out, as 30 ms of a busy
// machine's other work does between two ticks of a real run.
void evictCaches() {
    static std::vector<unsigned char> other(size_t{64} << 20);
    static unsigned char round = 0;
    std::memset(other.data(), ++round, other.size());
    benchmark::ClobberMemory();
}

// One WM_TIMER of the main window, from the given frame each time.
void mainTick(benchmark::State& state, HWND window, const Game& frame, bool cold = false) {
    TickTimer timer(state);
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            evictCaches();
            state.ResumeTiming();
        }
        game = frame;
        timer.start();
        mainWindowProc(window, WM_TIMER, 1, 0);
        timer.stop();
    }
    timer.report();
}

void playTick(benchmark::State& state, GameWorld& world) {
    mainTick(state, world.mainWindow(), worstPlayFrame());
}

void typicalPlayTick(benchmark::State& state, GameWorld& world) {
    mainTick(state, world.mainWindow(), typicalPlayFrame(true));
}

void emptyPlayTick(benchmark::State& state, GameWorld& world) {
    mainTick(state, world.mainWindow(), typicalPlayFrame(false));
}

void playTickCold(benchmark::State& state, GameWorld& world) {
    mainTick(state, world.mainWindow(), worstPlayFrame(), true);
}

void stillTitleTick(benchmark::State& state, GameWorld& world) {
    mainTick(state, world.mainWindow(), stillTitleFrame());
}

// The stored best stays above the score: the file is read and left alone.
void resultTick(benchmark::State& state, GameWorld& world) {
    world.storeBestScore(99990);
    mainTick(state, world.mainWindow(), resultFrame(120));
}

// Every tick beats the best the previous one wrote, so each reads the file and replaces it.
void resultTickBeaten(benchmark::State& state, GameWorld& world) {
    world.storeBestScore(0);
    TickTimer timer(state);
    int score = 0;
    for (auto _ : state) {
        game = resultFrame(score += 10);
        timer.start();
        mainWindowProc(world.mainWindow(), WM_TIMER, 1, 0);
        timer.stop();
    }
    timer.report();
}

// What starting a game costs the queue for its music: a later game's start closes the music
// still open from the game before and opens and plays bgm.mid anew; the first has nothing to
// close. The seconds a game lasts are stood for by a pause after each start.
void musicStart(benchmark::State& state, GameWorld&) {
    TickTimer timer(state);
    for (auto _ : state) {
        timer.start();
        closeMusic();
        resetMusic();
        openMusic();
        playMusic();
        timer.stop();
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        state.ResumeTiming();
    }
    closeMusic();
    timer.report();
}

void aboutTick(benchmark::State& state, GameWorld& world) {
    TickTimer timer(state);
    for (auto _ : state) {
        timer.start();
        aboutDialogProc(world.aboutBox(), WM_TIMER, 1, 0);
        timer.stop();
    }
    timer.report();
}

// WM_PAINT after a tick's invalidation: the whole canvas through BeginPaint, BitBlt and
// EndPaint to the client area. With `tickEach`, every paint follows a tick of its own, untimed,
// as in play; without, the same canvas is painted again and again.
void paintFrame(benchmark::State& state, GameWorld& world, const Game& frame, bool tickEach) {
    game = frame;
    mainWindowProc(world.mainWindow(), WM_TIMER, 1, 0);
    TickTimer timer(state);
    for (auto _ : state) {
        if (tickEach) {
            state.PauseTiming();
            game = frame;
            mainWindowProc(world.mainWindow(), WM_TIMER, 1, 0);
            state.ResumeTiming();
        }
        InvalidateRect(world.mainWindow(), nullptr, FALSE);
        timer.start();
        mainWindowProc(world.mainWindow(), WM_PAINT, 0, 0);
        timer.stop();
    }
    timer.report();
}

void paint(benchmark::State& state, GameWorld& world) {
    paintFrame(state, world, worstPlayFrame(), false);
}

void typicalPaint(benchmark::State& state, GameWorld& world) {
    paintFrame(state, world, typicalPlayFrame(true), true);
}

// A tick may leave fills owed that the paint's copy then writes: tick and paint add up to a frame.
void worstPaint(benchmark::State& state, GameWorld& world) {
    paintFrame(state, world, worstPlayFrame(), true);
}

} // namespace

void registerTickBenchmarks(GameWorld& world) {
    using Body = void (*)(benchmark::State&, GameWorld&);
    const std::pair<const char*, Body> benchmarks[] = {
        {"play_tick/typical", typicalPlayTick},
        {"play_tick/no_pieces", emptyPlayTick},
        {"play_tick/worst_case", playTick},
        {"play_tick/worst_case_cold_caches", playTickCold},
        {"title_tick/still", stillTitleTick},
        {"result_tick/read", resultTick},
        {"result_tick/read_and_write", resultTickBeaten},
        {"about_tick", aboutTick},
        {"paint", paint},
        {"paint/after_typical_tick", typicalPaint},
        {"paint/after_worst_case_tick", worstPaint},
    };
    benchmark::RegisterBenchmark("game_start/music", musicStart, std::ref(world))
        ->Unit(benchmark::kMillisecond)
        ->Iterations(8)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
    for (const auto& [name, body] : benchmarks)
        benchmark::RegisterBenchmark(name, body, std::ref(world))
            ->Unit(benchmark::kMicrosecond)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
}
