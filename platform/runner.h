// Entry code for the ways the program runs: in a real window, in a browser's page, or headless
// from a script.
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

// Starts the browser's backend and runs WinMain; tells the page when the program has ended and
// returns its exit code.
int runWeb(const res::ModuleResources& resources);

// Chooses Qt's offscreen platform and SDL's dummy audio driver, unless the environment chose
// otherwise, and a private runtime folder that goes when the process ends.
void chooseOffscreenEnvironment();
// The same, and a QGuiApplication unless one exists: the graphics stack without a display.
void startOffscreen();

struct HeadlessRun {
    std::istream* script = nullptr;     // read an event at a time: it may be a pipe
    bool trace = false;                 // print one line per platform call
    bool sound = false;                 // to the device SDL chooses, else silent
    std::function<std::string()> state; // the line a `state` event prints
};

// Runs WinMain on a virtual clock with input from the script. Prints "exit N" when the program
// ends; returns 2 for a malformed script or a failed event.
int runHeadless(const HeadlessRun& run, const res::ModuleResources& resources);

// Forgets what a program made: every window and class, timer, queued message, GDI object and
// context, loaded sound and open sequencer, and the pointer's display counter, as at start-up.
// The sound output stays. The tests' main calls it after each suite, so that a suite finds the
// layer as a fresh process would.
void releaseProgram();

// How every run ends, the tests' too: the sound in the reverse order of its start (the music
// callback stopped, the songs released with no new synthesiser made, the sound layer's thread
// joined, the output closed), then what the program made. Nothing is left for the static
// destructors, which run in an order of their own.
void endRun();

} // namespace platform
