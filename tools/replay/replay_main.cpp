// polmekia-replay SCRIPT [--trace] [--canvas-hash] [--sound]: runs the whole program headless,
// on a virtual clock, with input from the script. --canvas-hash ends each state line with a
// hash of the main canvas's pixels, to compare the frames of two builds. --sound plays through
// SDL's device (its dummy driver unless SDL_AUDIODRIVER names another); without it the run is
// silent, as on a machine without a sound device.
#include "draw/canvas.h"
#include "platform/diagnostics.h"
#include "platform/runner.h"
#include "platform/user/resources.h"
#include "tools/replay/game_state.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
    platform::HeadlessRun run;
    std::string scriptPath;
    bool canvasHash = false;
    bool usable = argc >= 2;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--trace")
            run.trace = true;
        else if (argument == "--canvas-hash")
            canvasHash = true;
        else if (argument == "--sound")
            run.sound = true;
        else if (scriptPath.empty())
            scriptPath = argument;
        else
            usable = false;
    }
    if (!usable || scriptPath.empty()) {
        std::cerr << "usage: polmekia-replay SCRIPT [--trace] [--canvas-hash] [--sound]  (SCRIPT - "
                     "reads "
                     "standard input)"
                  << std::endl;
        return 2;
    }
    std::ifstream file;
    if (scriptPath != "-") {
        file.open(scriptPath);
        if (!file) {
            std::cerr << "cannot read " << scriptPath << std::endl;
            return 2;
        }
    }
    run.script = scriptPath == "-" ? &std::cin : &file;
    run.state = gameStateLine;
    if (canvasHash)
        run.state = [] {
            std::ostringstream hash;
            hash << std::hex << platform::diag::dcPixelHash(mainCanvas.state().memoryDc);
            return gameStateLine() + " canvasHash=" + hash.str();
        };
    return platform::runHeadless(run, programResources);
}
