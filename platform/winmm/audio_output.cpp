// The output the run chose: the build's device, opened when sound is first used, or the silent
// one without it.
#include "platform/core/codepage.h"
#include "platform/winmm/sound_output.h"
#include "platform/winmm/winmm_internal.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

namespace platform::winmm {

namespace {

class SilentOutput : public SoundOutput {
  public:
    bool live() const override { return false; }
    bool startEffect(const std::vector<unsigned char>&, bool) override { return false; }
    bool effectPlaying() override { return false; }
    void stopEffect() override {}
    size_t liveEffects() const override { return 0; }
    void waitForEffect() override {}
    void setMusic(Song*) override {}
    bool musicPlaying() override { return false; }
    std::unique_ptr<Song> newSong(const std::vector<unsigned char>&, const std::string&) override {
        return nullptr;
    }
    void stopPreparing() override {}
};

OutputChoice choice = OutputChoice::silent;
SilentOutput silent;
// The device's output once sound has been used; null before, and for the silent choice.
std::unique_ptr<SoundOutput> opened;

} // namespace

void chooseSoundOutput(OutputChoice chosen) {
    closeSound();
    choice = chosen;
}

SoundOutput& soundOutput() {
    if (choice == OutputChoice::silent)
        return silent;
    if (opened == nullptr) {
        std::string why;
        opened = openDevice(why);
        if (opened == nullptr) {
            std::fprintf(stderr, "%s: no sound (%s)\n", program_invocation_short_name, why.c_str());
            opened = std::make_unique<SilentOutput>();
        }
    }
    return *opened;
}

std::optional<std::vector<unsigned char>> readFileBytes(LPCSTR name) {
    std::FILE* file = std::fopen(codepage::toUtf8(name).c_str(), "rb");
    if (file == nullptr)
        return std::nullopt;
    std::vector<unsigned char> bytes;
    unsigned char block[65536];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0)
        bytes.insert(bytes.end(), block, block + got);
    std::fclose(file);
    return bytes;
}

void closeSound() {
    // The output's thread stops calling the music before anything it calls is taken apart.
    if (opened != nullptr)
        opened->setMusic(nullptr);
    releaseWaves();
    if (opened != nullptr)
        opened->stopPreparing();
    releaseSequencers();
    opened.reset(); // its music's synthesis before its device
    choice = OutputChoice::silent;
}

} // namespace platform::winmm
