// Inside the multimedia stand-in: what the wave effects, the sequencer, the run and the tests
// share.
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

// Where a run's sound goes: nowhere, or to the build's device (openDevice).
enum class OutputChoice { silent, device };

// Made by the run before its program starts, as the backend is; closes the output before.
void chooseSoundOutput(OutputChoice choice);

// Ends the sound in the reverse order of its start: the music callback stopped, the effect,
// the songs and the synthesiser released with no new one made, the layer's thread joined, then
// the output closed; silent until a run chooses again.
void closeSound();

// A file's bytes, named in code page 932; nothing when it cannot be opened. What cannot be
// read of a file that opens (a folder) is missing from the bytes.
std::optional<std::vector<unsigned char>> readFileBytes(LPCSTR name);

// Each half frees what it holds, for closeSound and the reset between programs.
void releaseWaves();
void releaseSequencers();

// Wave chunks loaded and not yet freed; sequencer devices open.
size_t liveWaveChunks();
size_t openSequencerCount();

} // namespace platform::winmm
