// The samples of a RIFF WAVE file as an audio buffer of the browser takes them: floats in
// [-1, 1], one run of them a channel.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace platform::winmm {

struct WavePcm {
    int rate = 0;
    int channels = 0;
    size_t frames = 0;
    std::vector<float> samples; // channel after channel, `frames` each
};

// Integer PCM of 8 (unsigned), 16, 24 or 32 bits, or 32-bit floats, plain or in the extensible
// format; a last frame cut short is left out. Nothing for any other format, for a file without
// both a "fmt " and a "data" chunk, or with no channel or no rate. The chunks are known to lie
// inside the file.
std::optional<WavePcm> decodeWave(const std::vector<unsigned char>& file);

} // namespace platform::winmm
