/*
 * Builds the whole WAVE image in memory, byte by byte, then passes it to a general binary writer
 * that replaces any existing file and reports success as a bool.
 */
#include "tools/soundgen/wave_file.h"

#include <fstream>

namespace soundgen {

namespace {
// Copies exactly four characters, so a shorter tag would be read past its end.
void putTag(std::vector<uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

void put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

// Low half first, giving little-endian output whatever the host's byte order.
void put32(std::vector<uint8_t>& out, uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}
} // namespace

std::vector<uint8_t> waveBytes(const std::vector<int16_t>& samples, int rate, int channels) {
    const auto dataSize = static_cast<uint32_t>(samples.size() * 2);
    const auto blockAlign = static_cast<uint32_t>(channels * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataSize);
    putTag(out, "RIFF");
    // Counts what follows this field: the 44 header bytes less the first 8, plus the data. 100
    // samples give 236.
    put32(out, 36 + dataSize);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, static_cast<uint32_t>(channels));
    put32(out, static_cast<uint32_t>(rate));
    // Bytes a second: 44100 Hz stereo gives 44100 * 4 = 176400.
    put32(out, static_cast<uint32_t>(rate) * blockAlign);
    put16(out, blockAlign);
    put16(out, 16);
    putTag(out, "data");
    put32(out, dataSize);
    for (int16_t sample : samples)
        put16(out, static_cast<uint16_t>(sample));
    return out;
}

bool writeWave(const std::string& path, const std::vector<int16_t>& samples, int rate,
               int channels) {
    return writeBytes(path, waveBytes(samples, rate, channels));
}

bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // A small file sits in the stream's buffer until the close, which is where a full disk
    // shows.
    file.close();
    // A failed open or write also leaves the fail state set, so this one check covers every step.
    return !file.fail();
}

} // namespace soundgen
