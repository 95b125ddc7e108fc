/*
 * Tests the WAV writer in two stages: the bytes built in memory, then the same bytes on disk.
 * Header fields are decoded at their fixed offsets by small little-endian helpers that expect
 * enough bytes to be there. The disk tests compare the file with the in-memory form and check that
 * a failed open or a full device is reported as false.
 */
#include "tools/soundgen/wave_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The top byte is widened first, as shifting it as an int could reach the sign bit.
uint32_t little32(const Bytes& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t{b[at + 3]} << 24);
}
uint32_t little16(const Bytes& b, size_t at) {
    return b[at] | (b[at + 1] << 8);
}
std::string tag(const Bytes& b, size_t at) {
    return std::string(b.begin() + at, b.begin() + at + 4);
}

// Covers both extremes of a sample, two channels, and an empty sound, which must still have its
// full 44-byte header.
TEST(WaveFile, HeaderDescribesThePcmData) {
    const struct {
        int rate;
        int channels;
        std::vector<int16_t> samples;
    } cases[] = {
        {44100, 1, {0, 1, -2, 32767, -32768}},
        {22050, 2, {100, -100, 200, -200}},
        {44100, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) + " channels");
        Bytes bytes = soundgen::waveBytes(c.samples, c.rate, c.channels);
        const uint32_t dataSize = static_cast<uint32_t>(c.samples.size() * 2);
        // Five samples make 10 data bytes and a file of 54, whose RIFF size is 46. A wrong size
        // stops here, before the fixed offsets are read.
        ASSERT_EQ(bytes.size(), 44 + dataSize);
        EXPECT_EQ(tag(bytes, 0), "RIFF");
        EXPECT_EQ(little32(bytes, 4), bytes.size() - 8);
        EXPECT_EQ(tag(bytes, 8), "WAVE");
        EXPECT_EQ(tag(bytes, 12), "fmt ");
        EXPECT_EQ(little32(bytes, 16), 16u);
        EXPECT_EQ(little16(bytes, 20), 1u); // PCM
        EXPECT_EQ(little16(bytes, 22), static_cast<uint32_t>(c.channels));
        EXPECT_EQ(little32(bytes, 24), static_cast<uint32_t>(c.rate));
        // Bytes per second: 22050 * 2 channels * 2 bytes = 88200 for the stereo case.
        EXPECT_EQ(little32(bytes, 28), static_cast<uint32_t>(c.rate * c.channels * 2));
        EXPECT_EQ(little16(bytes, 32), static_cast<uint32_t>(c.channels * 2));
        EXPECT_EQ(little16(bytes, 34), 16u);
        EXPECT_EQ(tag(bytes, 36), "data");
        EXPECT_EQ(little32(bytes, 40), dataSize);
        // The cast brings the sign back: -2 is stored as FE FF, reads as 65534 and becomes -2
        // again.
        for (size_t i = 0; i < c.samples.size(); ++i)
            EXPECT_EQ(static_cast<int16_t>(little16(bytes, 44 + 2 * i)), c.samples[i]) << i;
    }
}

TEST(WaveFile, WritesTheBytesToDisk) {
    std::vector<int16_t> samples{1, 2, 3, -4};
    // The process id keeps test runs at the same time from sharing a file.
    std::string path = (std::filesystem::temp_directory_path() /
                        ("polmekia-wave-test-" + std::to_string(getpid()) + ".wav"))
                           .string();
    ASSERT_TRUE(soundgen::writeWave(path, samples, 44100));
    std::ifstream file(path, std::ios::binary);
    Bytes written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Removed before the comparison, so a mismatch leaves no file behind.
    std::remove(path.c_str());
    EXPECT_EQ(written, soundgen::waveBytes(samples, 44100, 1));
    // The folder does not exist, so the file cannot be opened.
    EXPECT_FALSE(soundgen::writeWave("/nonexistent-folder/x.wav", samples, 44100));
}

// A few bytes stay in the stream's buffer until the file is closed.
TEST(WaveFile, AFullDiskIsAFailure) {
    // Writing to this Linux device fails as if the disk were full; systems without it skip the
    // test.
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    EXPECT_FALSE(soundgen::writeBytes("/dev/full", {1, 2, 3}));
}

} // namespace
