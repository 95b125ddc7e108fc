// Inside the multimedia stand-in: the one audio output over SDL2_mixer that the wave effects
// and the sequencer share. Tests use it to restart the output and to count what is held.
#pragma once

#include <cstddef>

namespace platform::winmm {

// The mixer's output format, fixed so that what SDL's disk driver writes can be read back.
constexpr int outputRate = 44100;
constexpr int outputChannels = 2; // 16-bit signed, interleaved

// Opens the output on first use. Without a device it says so once on stderr and stays closed.
bool audioReady();
// Stops every sound, frees what is loaded and closes the output; the next call opens it
// afresh, reading SDL's environment again.
void shutdownAudio();

// Each half frees what it holds, for shutdownAudio.
void releaseWaves();
void releaseSequencers();

// Wave chunks loaded and not yet freed; sequencer devices open.
size_t liveWaveChunks();
size_t openSequencerCount();

} // namespace platform::winmm
