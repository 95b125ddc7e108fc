// Small sound files made on the spot for the multimedia tests, and a folder to keep them in.
#pragma once

#include <filesystem>
#include <string>

namespace audiotest {

// A fresh folder that is the working directory for the fixture's lifetime, so that the tests'
// bare file names (as the game uses them) cannot meet another test's files.
class ScratchFolder {
  public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string path(const std::string& name) const;

  private:
    std::filesystem::path previous;
    std::filesystem::path folder;
};

// Mono 16-bit at 44100 Hz: a square wave of exactly +-amplitude, halfPeriod frames each way.
void writeSquareWave(const std::string& path, int amplitude, int halfPeriod, double seconds);

// A format 1 MIDI file of one held note on channel 1.
void writeNoteMidi(const std::string& path, int program, int key, int velocity, double seconds);

void writeText(const std::string& path, const std::string& text);

// The General MIDI soundfont the system's package installs, by its own path.
std::string systemSoundfont();

// Chooses the sound device, on SDL's driver of that name (dummy plays silently in real time;
// disk writes to SDL_DISKAUDIOFILE), as a run chooses its output.
void useSoundDriver(const char* driver);

} // namespace audiotest
