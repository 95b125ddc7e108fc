// Writes the game's sound files into the folder given on the command line.
#include "tools/soundgen/effects.h"
#include "tools/soundgen/midi_file.h"
#include "tools/soundgen/tune.h"
#include "tools/soundgen/wave_file.h"

#include <cstdio>
#include <exception>
#include <string>

// Returns 2 for a wrong argument count, 1 at the first failure and 0 once everything is written.
// The effects go out one by one before the tune, so files finished before a failure stay in the
// folder.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    try {
        for (const soundgen::EffectDesign& design : soundgen::effectDesigns()) {
            std::string path = folder + design.fileName;
            if (!soundgen::writeWave(path, soundgen::toPcm16(soundgen::render(design)),
                                     soundgen::sampleRate)) {
                std::fprintf(stderr, "cannot write %s\n", path.c_str());
                return 1;
            }
        }
        std::string path = folder + "bgm.mid";
        if (!soundgen::writeBytes(
                path, soundgen::midi::fileBytes(soundgen::tuneDivision, soundgen::composeTune()))) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    } catch (const std::exception& error) {
        // A melody that composeTune cannot parse ends up here as an exception, by which time the
        // wave files have already been written.
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
