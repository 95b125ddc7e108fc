// Inside the multimedia stand-in: what the wave effects, the sequencer and the tests share.
#pragma once

#include "platform/win32.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace platform::winmm {

// The output's format, fixed so that what SDL's disk driver writes can be read back.
constexpr int outputRate = 44100;
constexpr int outputChannels = 2;  // 16-bit signed, interleaved
constexpr int outputFrames = 1024; // a callback's worth

// Stops every sound, frees what is loaded and closes the output; the next use opens it
// afresh, reading SDL's environment again.
void shutdownAudio();

// A file's bytes, named in code page 932; nothing when it cannot be opened. What cannot be
// read of a file that opens (a folder) is missing from the bytes.
std::optional<std::vector<unsigned char>> readFileBytes(LPCSTR name);

// Each half frees what it holds, for shutdownAudio.
void releaseWaves();
void releaseSequencers();

// Wave chunks loaded and not yet freed; sequencer devices open.
size_t liveWaveChunks();
size_t openSequencerCount();

} // namespace platform::winmm
