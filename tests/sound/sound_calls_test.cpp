// The exact platform calls behind each sound operation, captured from the trace.
#include "platform/core/trace.h"
#include "platform/winmm/winmm_internal.h"
#include "sound/sound.h"
#include "tests/winmm/audio_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// The device argument is 0 here, as an open has no device yet; the play and close lines carry the
// id that the open gave.
const std::string openLine = "mciSendCommandA 0 2051 8704 \"sequencer\" \"bgm.mid\"";
std::string playLine(uint32_t id) {
    return "mciSendCommandA " + std::to_string(id) + " 2054 4 {0,0}";
}
std::string closeLine(uint32_t id) {
    return "mciSendCommandA " + std::to_string(id) + " 2052 0 NULL";
}

// Gives each test a scratch folder without music, a fresh music record and a list of the traced
// calls. The record is a global shared by the tests, so SetUp has to reset it.
class SoundCallsTest : public testing::Test {
  protected:
    void SetUp() override {
        audiotest::useSoundDriver("dummy");
        music = BackgroundMusic{};
        platform::trace::setSink([this](const std::string& line) { lines.push_back(line); });
    }
    // The sink captures this fixture, so it must be gone before the fixture is destroyed. Removing
    // it first also keeps the clean-up out of the recorded lines.
    void TearDown() override {
        platform::trace::setSink({});
        platform::winmm::closeSound();
    }

    // Tests that need openMusic to succeed call this first; without the file the open fails.
    static void provideMusic() { audiotest::writeNoteMidi("bgm.mid", 80, 64, 100, 2.0); }

    audiotest::ScratchFolder folder; // the working directory, where "bgm.mid" is looked for
    Lines lines;
};

TEST_F(SoundCallsTest, AnEffectIsOneAsynchronousCall) {
    playEffect("cap.wav");
    playEffect("bomb.wav");
    EXPECT_EQ(lines, (Lines{"sndPlaySoundA \"cap.wav\" 1", "sndPlaySoundA \"bomb.wav\" 1"}));
}

// Starts from an empty record, so a nonzero id can only come from the open.
TEST_F(SoundCallsTest, OpenRecordsTheNewDevice) {
    provideMusic();
    EXPECT_EQ(openMusic(), 1);
    EXPECT_EQ(lines, Lines{openLine});
    EXPECT_EQ(music.isOpen, 1);
    EXPECT_NE(music.deviceId, 0u);
}

TEST_F(SoundCallsTest, AFailedOpenKeepsTheOldDeviceId) {
    // The record claims that device 7 is open. The failed open clears the flag and leaves the id
    // as it was.
    music = {7, 1};
    EXPECT_EQ(openMusic(), 0); // no bgm.mid here
    EXPECT_EQ(lines, Lines{openLine});
    EXPECT_EQ(music.isOpen, 0);
    EXPECT_EQ(music.deviceId, 7u);
}

TEST_F(SoundCallsTest, PlayWithNothingOpenSendsNothing) {
    // An id alone does not count as open: with isOpen at 0, playMusic reports success and makes no
    // call.
    music.deviceId = 3;
    EXPECT_EQ(playMusic(), 1);
    EXPECT_TRUE(lines.empty());
}

TEST_F(SoundCallsTest, PlayStartsTheOpenMusicFromTheBeginning) {
    provideMusic();
    // The id is needed for the expected play line, so a failed open ends the test here.
    ASSERT_EQ(openMusic(), 1);
    EXPECT_EQ(playMusic(), 1);
    EXPECT_EQ(lines, (Lines{openLine, playLine(music.deviceId)}));
    EXPECT_EQ(music.isOpen, 1);
}

// The close must name the same device as the failed play, and the id stays in the record
// afterwards.
TEST_F(SoundCallsTest, AFailedPlayClosesTheDevice) {
    music = {42, 1}; // a device the platform does not know
    EXPECT_EQ(playMusic(), 0);
    EXPECT_EQ(lines, (Lines{playLine(42), closeLine(42)}));
    EXPECT_EQ(music.isOpen, 0);
    EXPECT_EQ(music.deviceId, 42u);
}

TEST_F(SoundCallsTest, CloseSendsOneCommandOnlyWhenOpen) {
    closeMusic();
    EXPECT_TRUE(lines.empty());

    music = {42, 1}; // the close fails, and the record counts as closed all the same
    closeMusic();
    EXPECT_EQ(lines, Lines{closeLine(42)});
    EXPECT_EQ(music.isOpen, 0);
    EXPECT_EQ(music.deviceId, 42u);

    // With the flag already cleared, a second close adds no line.
    closeMusic();
    EXPECT_EQ(lines.size(), 1u);
}

// Resetting just forgets the device. A caller that wants it released has to call closeMusic first,
// while the id is still known.
TEST_F(SoundCallsTest, ResetSendsNothing) {
    music = {5, 1};
    resetMusic();
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(music.deviceId, 0u);
    EXPECT_EQ(music.isOpen, 0);
}

TEST_F(SoundCallsTest, ANewGameRestartsTheMusicOnAFreshDevice) {
    provideMusic();
    resetMusic();
    openMusic();
    playMusic();
    // Kept aside because the reset and the second open overwrite the id in the record.
    uint32_t first = music.deviceId;

    closeMusic();
    resetMusic();
    openMusic();
    playMusic();
    // Five calls in this order: the old device is closed before the new one is opened, and the
    // resets leave no trace.
    EXPECT_EQ(lines, (Lines{openLine, playLine(first), closeLine(first), openLine,
                            playLine(music.deviceId)}));
    EXPECT_EQ(music.isOpen, 1);
    EXPECT_EQ(platform::winmm::openSequencerCount(), 1u); // the first device was released
}

// A failed open leaves isOpen at 0, so the play and the next game's close send nothing. Two games
// therefore trace two opens and no more.
TEST_F(SoundCallsTest, WithoutTheMusicFileEveryGameRunsSilently) {
    for (int game = 0; game < 2; ++game) {
        closeMusic();
        resetMusic();
        EXPECT_EQ(openMusic(), 0);
        EXPECT_EQ(playMusic(), 1);
    }
    EXPECT_EQ(lines, (Lines{openLine, openLine}));
}

} // namespace
