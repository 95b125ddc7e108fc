// The sound files beside the game: any file named as a wave effect or as the background music
// opens, plays and closes, or is refused, and leaves nothing loaded behind. How the synthesiser
// reads the music once it plays is fuzz_midi's, which renders each song itself.
#include "fuzz/expect.h"
#include "fuzz/scratch_files.h"
#include "platform/win32.h"
#include "platform/winmm/synthesiser.h"
#include "platform/winmm/winmm_internal.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void playEffect(const std::string& path) {
    sndPlaySoundA(path.c_str(), SND_ASYNC);
    sndPlaySoundA(nullptr, 0);
    fuzz::expect(platform::winmm::liveWaveChunks() == 0);
}

void playMusic(const std::string& path) {
    MCI_OPEN_PARMSA open{};
    open.lpstrDeviceType = "sequencer";
    open.lpstrElementName = path.c_str();
    if (mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT,
                        reinterpret_cast<DWORD_PTR>(&open)) != 0) {
        fuzz::expect(platform::winmm::openSequencerCount() == 0);
        return;
    }
    MCI_PLAY_PARMS play{};
    mciSendCommandA(open.wDeviceID, MCI_PLAY, MCI_FROM, reinterpret_cast<DWORD_PTR>(&play));
    fuzz::expect(mciSendCommandA(open.wDeviceID, MCI_CLOSE, 0, 0) == 0);
    fuzz::expect(platform::winmm::openSequencerCount() == 0);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // No music cache: every input would be rendered in a process of its own.
    setenv("XDG_CACHE_HOME", "/dev/null", 1);
    platform::winmm::chooseSoundOutput(platform::winmm::OutputChoice::device);
    // What the output holds for the whole run is freed before the leak check at exit.
    std::atexit(platform::winmm::closeSound);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    playEffect(fuzz::writeScratchFile("effect.wav", data, size));
    playMusic(fuzz::writeScratchFile("bgm.mid", data, size));
    // A close makes the next song's synthesiser on the sound layer's thread; an input that ended
    // while it was being made would look like a leak to libFuzzer and cost a leak scan.
    platform::winmm::settleSynthesiser();
    return 0;
}
