// Entry code for the two ways the program runs: in a real window, or headless from a script.
#pragma once

#include <functional>
#include <istream>
#include <string>

namespace platform {

namespace res {
struct ModuleResources;
}

// Starts the desktop backend and runs WinMain; returns the process's exit code.
int runDesktop(int argc, char** argv, const res::ModuleResources& resources);

// Chooses Qt's offscreen platform and SDL's dummy audio driver, unless the environment chose
// otherwise, and a private runtime folder that goes when the process ends.
void chooseOffscreenEnvironment();
// The same, and a QGuiApplication unless one exists: the graphics stack without a display.
void startOffscreen();

struct HeadlessRun {
    std::istream* script = nullptr;     // read an event at a time: it may be a pipe
    bool trace = false;                 // print one line per platform call
    std::function<std::string()> state; // the line a `state` event prints
};

// Runs WinMain on a virtual clock with input from the script. Prints "exit N" when the program
// ends; returns 2 for a malformed script or a failed event.
int runHeadless(const HeadlessRun& run, const res::ModuleResources& resources);

} // namespace platform
