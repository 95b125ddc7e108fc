/*
 * Writes wave, MIDI and text files for the sound tests and picks the SDL driver they play through.
 * While a ScratchFolder lives, relative names given to the writers land in it, because its
 * constructor changes the working directory of the whole process. Nested folders must therefore
 * end in reverse order.
 */
#include "tests/winmm/audio_fixtures.h"

#include "platform/winmm/winmm_internal.h"
#include "tools/soundgen/midi_file.h"
#include "tools/soundgen/wave_file.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace audiotest {

ScratchFolder::ScratchFolder() : previous(std::filesystem::current_path()) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "polmekia-audio-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real folder name only after this
    // call.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a scratch folder");
    folder = pattern;
    std::filesystem::current_path(folder);
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // Step out before removing the folder; error codes keep the destructor from throwing.
    std::filesystem::current_path(previous, ignored);
    std::filesystem::remove_all(folder, ignored);
}

std::string ScratchFolder::path(const std::string& name) const {
    return (folder / name).string();
}

void writeSquareWave(const std::string& path, int amplitude, int halfPeriod, double seconds) {
    std::vector<int16_t> samples(static_cast<size_t>(std::lround(seconds * 44100)));
    // With halfPeriod 50, frames 0 to 49 are +amplitude, 50 to 99 -amplitude; halfPeriod must not
    // be zero.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>((i / halfPeriod) % 2 == 0 ? amplitude : -amplitude);
    soundgen::writeWave(path, samples, 44100);
}

void writeNoteMidi(const std::string& path, int program, int key, int velocity, double seconds) {
    constexpr uint16_t division = 480; // at the default 120 beats a minute: 960 ticks a second
    soundgen::midi::Track conductor("fixture");
    conductor.tempo(0, 120.0);
    soundgen::midi::Track part("note");
    part.program(0, 0, program);
    // Three seconds become 2880 ticks.
    part.note(0, static_cast<uint32_t>(std::lround(seconds * 960)), 0, key, velocity);
    soundgen::writeBytes(path, soundgen::midi::fileBytes(division, {conductor, part}));
}

void writeText(const std::string& path, const std::string& text) {
    // Binary mode keeps line ends as given, and the temporary stream closes before the function
    // returns.
    std::ofstream(path, std::ios::binary) << text;
}

std::string systemSoundfont() {
    return "/usr/share/sounds/sf2/TimGM6mb.sf2";
}

void useSoundDriver(const char* driver) {
    // Set before the device is chosen, since SDL reads the variable when its audio starts; 1
    // overwrites an earlier value.
    setenv("SDL_AUDIODRIVER", driver, 1);
    platform::winmm::chooseSoundOutput(platform::winmm::OutputChoice::device);
}

} // namespace audiotest
