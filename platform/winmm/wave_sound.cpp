// sndPlaySoundA over the output's one effect channel: a new sound halts the one before, as
// Win32 plays one waveform sound at a time.
#include "platform/core/trace.h"
#include "platform/win32.h"
#include "platform/winmm/sound_output.h"
#include "platform/winmm/winmm_internal.h"

#include <cstring>
#include <vector>

namespace platform::winmm {

namespace {

// A RIFF WAVE file whose chunks all lie inside it. The decoder allocates whatever a chunk's
// length claims, gigabytes for a file of a few bytes.
bool isWholeWaveFile(const std::vector<unsigned char>& file) {
    size_t size = file.size();
    if (size < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 ||
        std::memcmp(file.data() + 8, "WAVE", 4) != 0)
        return false;
    for (size_t position = 12; position + 8 <= size;) {
        const unsigned char* chunk = file.data() + position;
        size_t length = chunk[4] | (chunk[5] << 8) | (chunk[6] << 16) | (size_t(chunk[7]) << 24);
        // The pad byte after an odd length may be missing at the very end.
        if (length > size - position - 8)
            return false;
        position += 8 + length + (length & 1);
    }
    return true;
}

} // namespace

void releaseWaves() {
    soundOutput().stopEffect();
}

size_t liveWaveChunks() {
    return soundOutput().liveEffects();
}

} // namespace platform::winmm

BOOL WINAPI sndPlaySoundA(LPCSTR soundName, UINT flags) {
    using namespace platform::winmm;
    platform::trace::call("sndPlaySoundA", soundName, flags);
    SoundOutput& output = soundOutput();
    if (soundName == nullptr) {
        output.stopEffect();
        return TRUE;
    }
    // In-memory wave images are not supported: the game names files.
    if ((flags & SND_MEMORY) != 0 || !output.live())
        return FALSE;
    if ((flags & SND_NOSTOP) != 0 && output.effectPlaying())
        return FALSE;
    // Looping is documented for asynchronous sounds only; a synchronous loop would never end.
    bool loop = (flags & SND_LOOP) != 0;
    if (loop && (flags & SND_ASYNC) == 0)
        return FALSE;

    output.stopEffect();
    // Where Win32 plays the default system sound for a missing file (no SND_NODEFAULT), we have
    // none and stay silent.
    // Read afresh on every call, as Win32 does: nothing is cached.
    std::optional<std::vector<unsigned char>> bytes = readFileBytes(soundName);
    if (!bytes || !isWholeWaveFile(*bytes) || !output.startEffect(*bytes, loop))
        return FALSE;
    if ((flags & SND_ASYNC) == 0) {
        output.waitForEffect();
        output.stopEffect();
    }
    return TRUE;
}
