/*
 * Exercises sndPlaySoundA through its two visible results: the return value, and the number of
 * wave chunks still held afterwards. Tests start from a fixture that selects the sound driver and
 * writes two playable files. They then play, replace, refuse or stop sounds and compare the count
 * with 0 or 1. The sound and the trace sink outlive a single call, so TearDown resets both before
 * the next test.
 */
#include "platform/core/trace.h"
#include "platform/win32.h"
#include "platform/winmm/winmm_internal.h"
#include "tests/winmm/audio_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::winmm::liveWaveChunks;

class WaveSoundTest : public testing::Test {
  protected:
    // The folder member is constructed before SetUp runs, so it already exists when these files
    // are written.
    void SetUp() override {
        audiotest::useSoundDriver("dummy");
        audiotest::writeSquareWave("tone.wav", 8000, 50, 2.0);
        audiotest::writeSquareWave("blip.wav", 8000, 20, 0.05);
    }
    // The sink goes first: EachCallIsTraced installs a lambda that refers to a local vector, which
    // is gone by now. A line traced during closeSound would otherwise be pushed into it.
    void TearDown() override {
        platform::trace::setSink({});
        platform::winmm::closeSound();
    }

    audiotest::ScratchFolder folder;
};

TEST_F(WaveSoundTest, FilesThatAreNotPlayableWaveAudioFailQuietly) {
    audiotest::writeText("garbage.wav", "this is not a wave file");
    audiotest::writeText("empty.wav", "");
    // The explicit length of 16 keeps the bytes after the first NUL, where a plain C string would
    // end.
    audiotest::writeText("header-only.wav", std::string("RIFF\x24\0\0\0WAVEfmt ", 16));
    // A data chunk that claims 3 GB where four bytes follow.
    audiotest::writeText("data-past-the-end.wav",
                         std::string("RIFF\x28\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0"
                                     "\x40\x1f\0\0\x40\x1f\0\0\x01\0\x08\0"
                                     "data\0\0\0\xc0\x80\x80\x80\x80",
                                     48));
    audiotest::writeNoteMidi("tune.mid", 80, 60, 100, 1.0);
    for (const char* name : {"missing.wav", "garbage.wav", "empty.wav", "header-only.wav",
                             "data-past-the-end.wav", "tune.mid", "", "."}) {
        // Names the file in a failure message, since every file goes through the same three
        // checks.
        SCOPED_TRACE(name);
        EXPECT_EQ(sndPlaySoundA(name, SND_ASYNC), FALSE);
        EXPECT_EQ(sndPlaySoundA(name, SND_ASYNC | SND_NODEFAULT), FALSE);
        EXPECT_EQ(liveWaveChunks(), 0u);
    }
}

TEST_F(WaveSoundTest, AFailedCallStillStopsTheSoundBeforeIt) {
    // Without a sound known to be held here, the final count of 0 would prove nothing.
    ASSERT_EQ(sndPlaySoundA("tone.wav", SND_ASYNC), TRUE);
    ASSERT_EQ(liveWaveChunks(), 1u);
    EXPECT_EQ(sndPlaySoundA("missing.wav", SND_ASYNC), FALSE);
    EXPECT_EQ(liveWaveChunks(), 0u);
}

TEST_F(WaveSoundTest, ThousandsOfCallsHoldAtMostOneSound) {
    for (int i = 0; i < 3000; ++i) {
        // Even rounds play tone.wav and odd ones blip.wav, each replacing the sound before it.
        // ASSERT stops at the first bad round and prints its number.
        ASSERT_EQ(sndPlaySoundA(i % 2 == 0 ? "tone.wav" : "blip.wav", SND_ASYNC), TRUE) << i;
        ASSERT_EQ(liveWaveChunks(), 1u) << i;
    }
    EXPECT_EQ(sndPlaySoundA(nullptr, 0), TRUE);
    EXPECT_EQ(liveWaveChunks(), 0u);
}

TEST_F(WaveSoundTest, NoStopRefusesWhileASoundPlays) {
    ASSERT_EQ(sndPlaySoundA("tone.wav", SND_ASYNC), TRUE);
    EXPECT_EQ(sndPlaySoundA("blip.wav", SND_ASYNC | SND_NOSTOP), FALSE);
    EXPECT_EQ(liveWaveChunks(), 1u); // the first one plays on
    EXPECT_EQ(sndPlaySoundA(nullptr, 0), TRUE);
    // The refused call now succeeds unchanged, so it was the playing sound that blocked it.
    EXPECT_EQ(sndPlaySoundA("blip.wav", SND_ASYNC | SND_NOSTOP), TRUE);
}

TEST_F(WaveSoundTest, SynchronousPlayReturnsWithTheSoundDoneAndFreed) {
    EXPECT_EQ(sndPlaySoundA("blip.wav", SND_SYNC), TRUE);
    EXPECT_EQ(liveWaveChunks(), 0u);
}

TEST_F(WaveSoundTest, UnsupportedFlagCombinationsFail) {
    EXPECT_EQ(sndPlaySoundA("tone.wav", SND_MEMORY | SND_ASYNC), FALSE);
    EXPECT_EQ(sndPlaySoundA("tone.wav", SND_LOOP), FALSE); // a loop needs SND_ASYNC
    EXPECT_EQ(liveWaveChunks(), 0u);
    // The same file and loop flag work once SND_ASYNC is added. The loop is left running for
    // TearDown to close.
    EXPECT_EQ(sndPlaySoundA("tone.wav", SND_LOOP | SND_ASYNC), TRUE);
}

TEST_F(WaveSoundTest, NamesAreCodePage932) {
    audiotest::writeSquareWave(folder.path("音.wav"), 8000, 50, 0.1);
    // 0x89 0xB9 is the code page 932 form of the character in the file name above.
    EXPECT_EQ(sndPlaySoundA("\x89\xb9.wav", SND_ASYNC), TRUE);
}

TEST_F(WaveSoundTest, EachCallIsTraced) {
    std::vector<std::string> lines;
    platform::trace::setSink([&](const std::string& line) { lines.push_back(line); });
    // No test file has this name, so the trace is expected whether or not a sound starts.
    sndPlaySoundA("cap.wav", SND_ASYNC);
    sndPlaySoundA(nullptr, 0);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"sndPlaySoundA \"cap.wav\" 1", "sndPlaySoundA NULL 0"}));
}

} // namespace
