// The background music as the synthesiser reads it: any file makes a song that renders and
// ends, or none, with the soundfont loaded once for the whole run. The song is rendered here,
// a block at a time, instead of on a sound output's thread in real time.
#include "platform/winmm/sound_output.h"
#include "platform/winmm/synthesiser.h"
#include "platform/winmm/winmm_internal.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// The player reads the file on the first block and sends its events over the next ones; a
// fifth of a second of music is enough to take most files to their end.
constexpr int blocksRendered = 8;

} // namespace

// SDL keeps a small per-thread record on the thread that looks the soundfonts up and never
// frees it when that thread ends; nothing here calls SDL otherwise.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libSDL2-2.0.so\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // SDL_mixer names its default soundfonts only once an output is open: the dummy driver's
    // loads them, and plays nothing here.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // No music cache: every input is a song of its own, never played twice.
    setenv("XDG_CACHE_HOME", "/dev/null", 1);
    platform::winmm::chooseSoundOutput(platform::winmm::OutputChoice::device);
    platform::winmm::soundOutput();
    // What the output holds, the soundfont and the synthesiser made ahead among it, is freed
    // before the leak check at exit.
    std::atexit(platform::winmm::closeSound);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<platform::winmm::PulledSong> song =
        platform::winmm::newSong(std::vector<unsigned char>(data, data + size), "");
    if (song != nullptr && song->restart()) {
        std::vector<int16_t> block(platform::winmm::outputFrames * platform::winmm::outputChannels);
        for (int i = 0;
             i < blocksRendered && song->render(block.data(), platform::winmm::outputFrames); ++i) {
        }
    }
    // A song freed starts the next one's synthesiser on the sound layer's thread; an input that
    // ended while it was being made would look like a leak to libFuzzer and cost a leak scan.
    song.reset();
    platform::winmm::settleSynthesiser();
    return 0;
}
