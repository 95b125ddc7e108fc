// The program set up in this process as WinMain sets it up: its resources, its main window made
// by its own code (so the canvas is a real 1200 x 800 surface and present reaches the client
// area), and an About box window with its canvas. The working directory is a scratch folder
// holding copies of the game's files, so the score file the result screen writes is our own.
#pragma once

#include "platform/core/backend.h"
#include "platform/win32.h"

#include <filesystem>
#include <functional>
#include <string>

class GameWorld {
  public:
    // gameDir holds the pictures and sounds the build made; the backend, which must outlive
    // the world, is the layer's native side meanwhile.
    GameWorld(const std::filesystem::path& gameDir, platform::Backend& backend);
    ~GameWorld();
    GameWorld(const GameWorld&) = delete;
    GameWorld& operator=(const GameWorld&) = delete;

    HWND mainWindow() const { return main; }
    HWND aboutBox() const { return about; }
    // Replaces score.dat in the working directory with one line holding the score.
    void storeBestScore(int score) const;

  private:
    std::filesystem::path previousDir;
    std::filesystem::path folder;
    HWND main = nullptr;
    HWND about = nullptr;
};

// What a benchmark program's main does once its backend is up: reads Google Benchmark's options,
// sets up the world over the game files of the build this was made in (POLMEKIA_GAME_DIR
// names another folder), lets `registerAll` register the benchmarks and runs them. Returns the
// process's exit code.
int runWorldBenchmarks(int argc, char** argv, platform::Backend& backend,
                       const std::function<void(GameWorld&)>& registerAll);
