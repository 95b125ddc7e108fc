// A wave file's samples as the browser's audio buffers take them: every format sndPlaySoundA
// plays there, and the files it refuses.
#include "platform/winmm/wave_pcm.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Appends the low `bytes` bytes of the value, least significant first, as RIFF stores integers:
// 0xFFFE in two bytes becomes FE FF.
void put(Bytes& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// Copies exactly four characters of the name, so a shorter id must be padded with spaces, as in
// "fmt ".
Bytes chunk(const char* name, const Bytes& body) {
    Bytes out(name, name + 4);
    put(out, static_cast<uint32_t>(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
    // The pad byte starts the next chunk at an even offset but is not counted in the size: a
    // three-byte body says 3 and takes 12 bytes with its header.
    if (body.size() % 2 != 0)
        out.push_back(0);
    return out;
}

// A "fmt " body; with `subformat`, the extensible format naming it.
Bytes format(unsigned tag, unsigned channels, uint32_t rate, unsigned bits,
             std::optional<unsigned> subformat = std::nullopt) {
    Bytes out;
    // With a subformat the `tag` argument is ignored, so those cases pass 0.
    put(out, subformat ? 0xFFFE : tag, 2);
    put(out, channels, 2);
    put(out, rate, 4);
    // Bytes a second, then bytes a frame: 16-bit mono at 22050 gives 44100 and 2. The division
    // drops fractions, so 12-bit mono has a frame size of 1.
    put(out, rate * channels * bits / 8, 4);
    put(out, channels * bits / 8, 2);
    put(out, bits, 2);
    if (subformat) {
        // The extension's 22 bytes are the valid bits (2), the channel mask (4) and the GUID (16),
        // whose first two bytes carry the format tag.
        put(out, 22, 2);
        put(out, bits, 2);
        put(out, 0, 4);
        put(out, *subformat, 2);
        out.insert(out.end(), 14, 0); // the rest of the GUID
    }
    return out;
}

Bytes riff(const std::vector<Bytes>& chunks) {
    // The form type is part of the body, so the RIFF size counts it.
    Bytes body{'W', 'A', 'V', 'E'};
    for (const Bytes& each : chunks)
        body.insert(body.end(), each.begin(), each.end());
    return chunk("RIFF", body);
}

Bytes floats(const std::vector<float>& values) {
    Bytes out(values.size() * 4);
    std::memcpy(out.data(), values.data(), out.size());
    return out;
}

struct Decoded {
    std::string what;
    Bytes file;
    int rate;
    int channels;
    // The file interleaves its channels, but these do not: 8-bit stereo 128, 0, 255, 64 gives 0
    // and 127/128 for the first channel, then -1 and -0.5 for the second.
    std::vector<float> samples; // channel after channel
};

TEST(WavePcmTest, DecodesEveryFormatToFloatsAChannel) {
    // Integers are divided by half their range, so 0x4000 in 16 bits is 16384 / 32768 = 0.5;
    // floats keep values beyond 1. Six bytes of 16-bit stereo hold one whole frame of four, and
    // the rest is dropped.
    const Decoded cases[] = {
        {"16-bit mono",
         riff({chunk("fmt ", format(1, 1, 22050, 16)),
               chunk("data", {0, 0, 0, 0x40, 0, 0x80, 0xFF, 0x7F})}),
         22050,
         1,
         {0.0f, 0.5f, -1.0f, 32767 / 32768.0f}},
        {"8-bit stereo, unsigned",
         riff({chunk("fmt ", format(1, 2, 11025, 8)), chunk("data", {128, 0, 255, 64})}),
         11025,
         2,
         {0.0f, 127 / 128.0f, -1.0f, -0.5f}},
        {"24-bit mono",
         riff({chunk("fmt ", format(1, 1, 48000, 24)),
               chunk("data", {0, 0, 0x80, 0xFF, 0xFF, 0x7F})}),
         48000,
         1,
         {-1.0f, 8388607 / 8388608.0f}},
        {"32-bit integers",
         riff({chunk("fmt ", format(1, 1, 8000, 32)), chunk("data", {0, 0, 0, 0xC0})}),
         8000,
         1,
         {-0.5f}},
        {"32-bit floats",
         riff({chunk("fmt ", format(3, 1, 44100, 32)), chunk("data", floats({0.25f, -2.0f}))}),
         44100,
         1,
         {0.25f, -2.0f}},
        {"extensible, naming PCM",
         riff({chunk("fmt ", format(0, 1, 44100, 16, 1)), chunk("data", {0, 0x40})}),
         44100,
         1,
         {0.5f}},
        {"data first, behind an odd chunk",
         riff({chunk("LIST", {1, 2, 3}), chunk("data", {0, 0xC0}),
               chunk("fmt ", format(1, 1, 44100, 16))}),
         44100,
         1,
         {-0.5f}},
        {"a frame cut short",
         riff({chunk("fmt ", format(1, 2, 44100, 16)), chunk("data", {0, 0x40, 0, 0xC0, 0, 0x40})}),
         44100,
         2,
         {0.5f, -0.5f}},
    };
    for (const Decoded& each : cases) {
        SCOPED_TRACE(each.what);
        std::optional<platform::winmm::WavePcm> pcm = platform::winmm::decodeWave(each.file);
        // Stops the test at the first refused file, since the checks below dereference the result.
        ASSERT_TRUE(pcm.has_value());
        EXPECT_EQ(pcm->rate, each.rate);
        EXPECT_EQ(pcm->channels, each.channels);
        EXPECT_EQ(pcm->frames, each.samples.size() / each.channels);
        // Exact comparison works because the divisors are powers of two, which leaves even 8388607
        // / 8388608 exact in a float.
        EXPECT_EQ(pcm->samples, each.samples);
    }
}

TEST(WavePcmTest, RefusesWhatItCannotPlay) {
    const Bytes someData = chunk("data", {0, 0, 0, 0});
    // The last case's format body has six bytes and ends halfway through the rate.
    const std::pair<const char*, Bytes> cases[] = {
        {"ADPCM", riff({chunk("fmt ", format(2, 1, 44100, 4)), someData})},
        {"12-bit", riff({chunk("fmt ", format(1, 1, 44100, 12)), someData})},
        {"64-bit floats", riff({chunk("fmt ", format(3, 1, 44100, 64)), someData})},
        {"extensible, naming A-law", riff({chunk("fmt ", format(0, 1, 8000, 8, 6)), someData})},
        {"no channel", riff({chunk("fmt ", format(1, 0, 44100, 16)), someData})},
        {"no rate", riff({chunk("fmt ", format(1, 1, 0, 16)), someData})},
        {"no data", riff({chunk("fmt ", format(1, 1, 44100, 16))})},
        {"no format", riff({someData})},
        {"a format cut short", riff({chunk("fmt ", {1, 0, 1, 0, 0x44, 0xAC}), someData})},
    };
    for (const auto& [what, file] : cases)
        EXPECT_FALSE(platform::winmm::decodeWave(file).has_value()) << what;
}

} // namespace
