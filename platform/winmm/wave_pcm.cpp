/*
 * Turns the bytes of a wave file into floats grouped by channel. decodeWave finds the format and
 * data chunks, settles on a sample encoding, then has each sample converted on its own while
 * undoing the interleaving. The chunks are views into the caller's bytes, so nothing is copied
 * before the final samples.
 */
#include "platform/winmm/wave_pcm.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace platform::winmm {

namespace {

constexpr unsigned formatPcm = 1;
constexpr unsigned formatFloat = 3;
constexpr unsigned formatExtensible = 0xFFFE;

// Goes from the last byte down, so the first ends up lowest: 44 AC gives 0xAC44, 44100. A count
// above 4 would lose the high bytes.
uint32_t little(const unsigned char* bytes, int count) {
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | bytes[i];
    return value;
}

struct Chunk {
    const unsigned char* data = nullptr;
    size_t size = 0;
};

// The first chunk of that name; its bytes lie inside the file.
std::optional<Chunk> findChunk(const std::vector<unsigned char>& file, const char* name) {
    // Chunks start after the 12-byte RIFF header; the bound also keeps the subtraction below from
    // wrapping.
    for (size_t position = 12; position + 8 <= file.size();) {
        const unsigned char* header = file.data() + position;
        size_t size = little(header + 4, 4);
        if (std::memcmp(header, name, 4) == 0)
            return Chunk{header + 8, std::min(size, file.size() - position - 8)};
        // Chunks are padded to even length: one of 5 bytes moves the position by 14.
        position += 8 + size + (size & 1);
    }
    return std::nullopt;
}

// One sample in [-1, 1].
float sampleAt(const unsigned char* bytes, unsigned format, int width) {
    if (format == formatFloat) {
        float value;
        // Copied because the bytes may not be aligned for a float.
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }
    if (width == 1)
        return (static_cast<int>(bytes[0]) - 128) / 128.0f;
    // Signed, its top byte last: shifted to the top of 32 bits, the sign comes with it.
    auto top = static_cast<int32_t>(little(bytes, width) << (32 - 8 * width));
    // For 16 bits, bytes 00 C0 become 0xC0000000, which gives -0.5.
    return static_cast<float>(top / 2147483648.0);
}

} // namespace

std::optional<WavePcm> decodeWave(const std::vector<unsigned char>& file) {
    std::optional<Chunk> format = findChunk(file, "fmt ");
    std::optional<Chunk> data = findChunk(file, "data");
    if (!format || !data || format->size < 16)
        return std::nullopt;
    unsigned tag = little(format->data, 2);
    int channels = static_cast<int>(little(format->data + 2, 2));
    uint32_t rate = little(format->data + 4, 4);
    int bits = static_cast<int>(little(format->data + 14, 2));
    // The extensible format names the plain one in its subformat's first two bytes.
    if (tag == formatExtensible && format->size >= 40)
        tag = little(format->data + 24, 2);
    bool known = (tag == formatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) ||
                 (tag == formatFloat && bits == 32);
    // Zero channels would make the frame size zero and the division below invalid.
    if (!known || channels == 0 || rate == 0 || rate > INT32_MAX)
        return std::nullopt;
    int width = bits / 8;
    size_t frameBytes = static_cast<size_t>(channels) * width;
    WavePcm pcm;
    pcm.rate = static_cast<int>(rate);
    pcm.channels = channels;
    pcm.frames = data->size / frameBytes;
    pcm.samples.resize(pcm.frames * channels);
    // With 2 channels and 3 frames, channel 1's first sample lands at index 3.
    for (size_t frame = 0; frame < pcm.frames; ++frame)
        for (int channel = 0; channel < channels; ++channel)
            pcm.samples[channel * pcm.frames + frame] =
                sampleAt(data->data + frame * frameBytes + channel * width, tag, width);
    return pcm;
}

} // namespace platform::winmm
