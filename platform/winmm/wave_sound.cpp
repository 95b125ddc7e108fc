// sndPlaySoundA over one SDL_mixer channel: a new sound halts the one before, as Win32 plays
// one waveform sound at a time.
#include "platform/core/codepage.h"
#include "platform/core/trace.h"
#include "platform/win32.h"
#include "platform/winmm/winmm_internal.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstring>

namespace platform::winmm {

namespace {

constexpr int effectChannel = 0;

// The chunk on the effect channel, playing or finished; the mixer's finish callback may not
// call back into the mixer, so a finished chunk is freed by the next call.
Mix_Chunk* current = nullptr;
size_t liveChunks = 0;

void stopCurrent() {
    if (current == nullptr)
        return;
    Mix_HaltChannel(effectChannel);
    Mix_FreeChunk(current);
    current = nullptr;
    --liveChunks;
}

// A RIFF WAVE file whose chunks all lie inside it. SDL allocates whatever a chunk's length
// claims, gigabytes for a file of a few bytes.
bool isWholeWaveFile(SDL_RWops* file) {
    Sint64 size = SDL_RWsize(file);
    unsigned char header[12];
    bool wave = size >= 12 && SDL_RWread(file, header, 1, sizeof header) == sizeof header &&
                std::memcmp(header, "RIFF", 4) == 0 && std::memcmp(header + 8, "WAVE", 4) == 0;
    for (Sint64 position = 12; wave && position + 8 <= size;) {
        unsigned char chunk[8];
        if (SDL_RWseek(file, position, RW_SEEK_SET) < 0 ||
            SDL_RWread(file, chunk, 1, sizeof chunk) != sizeof chunk)
            return false;
        Sint64 length = chunk[4] | (chunk[5] << 8) | (chunk[6] << 16) | (Sint64(chunk[7]) << 24);
        // The pad byte after an odd length may be missing at the very end.
        wave = position + 8 + length <= size;
        position += 8 + length + (length & 1);
    }
    SDL_RWseek(file, 0, RW_SEEK_SET);
    return wave;
}

// Read afresh on every call, as Win32 does: nothing is cached.
Mix_Chunk* loadWave(LPCSTR name) {
    SDL_RWops* file = SDL_RWFromFile(codepage::toUtf8(name).c_str(), "rb");
    if (file == nullptr)
        return nullptr;
    if (!isWholeWaveFile(file)) {
        SDL_RWclose(file);
        return nullptr;
    }
    Mix_Chunk* chunk = Mix_LoadWAV_RW(file, 1);
    if (chunk != nullptr)
        ++liveChunks;
    return chunk;
}

} // namespace

void releaseWaves() {
    stopCurrent();
}

size_t liveWaveChunks() {
    return liveChunks;
}

} // namespace platform::winmm

BOOL WINAPI sndPlaySoundA(LPCSTR soundName, UINT flags) {
    using namespace platform::winmm;
    platform::trace::call("sndPlaySoundA", soundName, flags);
    if (soundName == nullptr) {
        stopCurrent();
        return TRUE;
    }
    // In-memory wave images are not supported: the game names files.
    if ((flags & SND_MEMORY) != 0 || !audioReady())
        return FALSE;
    if ((flags & SND_NOSTOP) != 0 && current != nullptr && Mix_Playing(effectChannel) != 0)
        return FALSE;
    // Looping is documented for asynchronous sounds only; a synchronous loop would never end.
    bool loop = (flags & SND_LOOP) != 0;
    if (loop && (flags & SND_ASYNC) == 0)
        return FALSE;

    stopCurrent();
    // Where Win32 plays the default system sound for a missing file (no SND_NODEFAULT), we have
    // none and stay silent.
    current = loadWave(soundName);
    if (current == nullptr)
        return FALSE;
    if (Mix_PlayChannel(effectChannel, current, loop ? -1 : 0) < 0) {
        stopCurrent();
        return FALSE;
    }
    if ((flags & SND_ASYNC) == 0) {
        while (Mix_Playing(effectChannel) != 0)
            SDL_Delay(5);
        stopCurrent();
    }
    return TRUE;
}
