// RIFF WAVE files of 16-bit PCM.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soundgen {

// The complete file: the RIFF header, a "fmt " chunk for PCM and the "data" chunk.
// Interleaved samples when channels > 1.
std::vector<uint8_t> waveBytes(const std::vector<int16_t>& samples, int rate, int channels);
bool writeWave(const std::string& path, const std::vector<int16_t>& samples, int rate,
               int channels = 1);

bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes);

} // namespace soundgen
