// polmekia-replay SCRIPT [--trace]: runs the whole program headless, on a virtual clock, with
// input from the script.
#include "platform/runner.h"
#include "platform/user/resources.h"
#include "tools/replay/game_state.h"

#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    platform::HeadlessRun run;
    std::string scriptPath;
    bool usable = argc >= 2;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--trace")
            run.trace = true;
        else if (scriptPath.empty())
            scriptPath = argument;
        else
            usable = false;
    }
    if (!usable || scriptPath.empty()) {
        std::cerr << "usage: polmekia-replay SCRIPT [--trace]  (SCRIPT - reads standard input)"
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
    return platform::runHeadless(run, programResources);
}
