/*
 * Sends open, play and close commands through mciSendCommandA and checks the result codes, the
 * device ids and how many sequencers stay open. An open fills in a device id, play and close name
 * the device by it, and a closed id is refused from then on. The fixture opens SDL's dummy output
 * and writes one good and one bad MIDI file before each test. The last two tests close that output
 * and open it again under other soundfont settings, so they clear those settings before the final
 * reopening.
 */
#include "platform/core/trace.h"
#include "platform/win32.h"
#include "platform/winmm/winmm_internal.h"
#include "tests/winmm/audio_fixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using platform::winmm::openSequencerCount;

MCIERROR sendOpen(MCI_OPEN_PARMSA& open, DWORD_PTR flags = MCI_OPEN_TYPE | MCI_OPEN_ELEMENT) {
    return mciSendCommandA(0, MCI_OPEN, flags, reinterpret_cast<DWORD_PTR>(&open));
}

MCIERROR openFile(const char* type, const char* element, MCIDEVICEID* id = nullptr,
                  DWORD_PTR flags = MCI_OPEN_TYPE | MCI_OPEN_ELEMENT) {
    // The device id field starts at 0, so an open that fails without touching it hands back 0,
    // which the failure cases check.
    MCI_OPEN_PARMSA open{0, 0, type, element, nullptr};
    MCIERROR result = sendOpen(open, flags);
    if (id != nullptr)
        *id = open.wDeviceID;
    return result;
}

MCIERROR playFromStart(MCIDEVICEID id, DWORD_PTR extraFlags = 0, DWORD from = 0) {
    MCI_PLAY_PARMS play{0, from, 0};
    return mciSendCommandA(id, MCI_PLAY, MCI_FROM | extraFlags, reinterpret_cast<DWORD_PTR>(&play));
}

MCIERROR closeDevice(MCIDEVICEID id) {
    return mciSendCommandA(id, MCI_CLOSE, 0, 0);
}

class SequencerTest : public testing::Test {
  protected:
    void SetUp() override {
        audiotest::useSoundDriver("dummy");
        audiotest::writeNoteMidi("tune.mid", 80, 69, 100, 2.0);
        audiotest::writeText("garbage.mid", "not a MIDI file at all");
    }
    void TearDown() override {
        // The sink goes first: the tracing test's one refers to a vector that is already gone by
        // now, and closing the output must not write to it.
        platform::trace::setSink({});
        platform::winmm::closeSound();
    }

    audiotest::ScratchFolder folder;
};

TEST_F(SequencerTest, OpensPlaysAndClosesAMidiFile) {
    MCIDEVICEID id = 0;
    ASSERT_EQ(openFile("sequencer", "tune.mid", &id), 0u);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(openSequencerCount(), 1u);
    EXPECT_EQ(playFromStart(id), 0u);
    EXPECT_EQ(playFromStart(id), 0u); // again from the top while playing
    EXPECT_EQ(closeDevice(id), 0u);
    EXPECT_EQ(openSequencerCount(), 0u);
}

TEST_F(SequencerTest, DeviceTypeIsMatchedWithoutCase) {
    for (const char* type : {"sequencer", "SEQUENCER", "Sequencer"}) {
        MCIDEVICEID id = 0;
        EXPECT_EQ(openFile(type, "tune.mid", &id), 0u) << type;
        EXPECT_EQ(closeDevice(id), 0u) << type;
    }
}

TEST_F(SequencerTest, FailedOpensLeaveNothingOpen) {
    struct Case {
        const char* type;
        const char* element;
        DWORD_PTR flags;
        MCIERROR expected;
    };
    const DWORD_PTR both = MCI_OPEN_TYPE | MCI_OPEN_ELEMENT;
    // The flags decide whether a field counts as given, so a filled-in type without MCI_OPEN_TYPE
    // is still refused, while a null pointer under its flag is reported as a bad name or a missing
    // file. The folder "." exists and so is an invalid file, not an absent one, and sequencer2
    // shows that the whole type name is compared.
    const Case cases[] = {
        {"sequencer", "missing.mid", both, MCIERR_FILE_NOT_FOUND},
        {"sequencer", nullptr, both, MCIERR_FILE_NOT_FOUND},
        {"sequencer", "garbage.mid", both, MCIERR_INVALID_FILE},
        {"sequencer", ".", both, MCIERR_INVALID_FILE},
        {"waveaudio", "tune.mid", both, MCIERR_INVALID_DEVICE_NAME},
        {"sequencer2", "tune.mid", both, MCIERR_INVALID_DEVICE_NAME},
        {nullptr, "tune.mid", both, MCIERR_INVALID_DEVICE_NAME},
        {"sequencer", "tune.mid", MCI_OPEN_ELEMENT, MCIERR_UNSUPPORTED_FUNCTION},
        {"sequencer", "tune.mid", MCI_OPEN_TYPE, MCIERR_UNSUPPORTED_FUNCTION},
        {"sequencer", "tune.mid", both | MCI_NOTIFY, MCIERR_UNSUPPORTED_FUNCTION},
        {"sequencer", "tune.mid", both | MCI_OPEN_ALIAS, MCIERR_UNSUPPORTED_FUNCTION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type ? c.type : "NULL") + " " +
                     (c.element ? c.element : "NULL") + " flags " + std::to_string(c.flags));
        MCIDEVICEID id = 0;
        EXPECT_EQ(openFile(c.type, c.element, &id, c.flags), c.expected);
        EXPECT_EQ(id, 0u);
        EXPECT_EQ(openSequencerCount(), 0u);
    }
    EXPECT_EQ(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, 0),
              MCIERR_NULL_PARAMETER_BLOCK);
}

TEST_F(SequencerTest, UnknownDeviceIdsAreRefused) {
    MCIDEVICEID id = 0;
    ASSERT_EQ(openFile("sequencer", "tune.mid", &id), 0u);
    for (MCIDEVICEID bad : {0u, id + 1, 0xFFFFu}) {
        EXPECT_EQ(playFromStart(bad), MCIERR_INVALID_DEVICE_ID) << bad;
        EXPECT_EQ(closeDevice(bad), MCIERR_INVALID_DEVICE_ID) << bad;
    }
    EXPECT_EQ(closeDevice(id), 0u);
    EXPECT_EQ(closeDevice(id), MCIERR_INVALID_DEVICE_ID);
    EXPECT_EQ(playFromStart(id), MCIERR_INVALID_DEVICE_ID);
}

TEST_F(SequencerTest, DevicesOpenAtOnceHaveTheirOwnIds) {
    MCIDEVICEID first = 0;
    MCIDEVICEID second = 0;
    ASSERT_EQ(openFile("sequencer", "tune.mid", &first), 0u);
    ASSERT_EQ(openFile("sequencer", "tune.mid", &second), 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(playFromStart(second), 0u);
    EXPECT_EQ(closeDevice(first), 0u);
    EXPECT_EQ(playFromStart(second), 0u);
    EXPECT_EQ(closeDevice(second), 0u);
}

TEST_F(SequencerTest, PlayOptionsBeyondFromTheStartAreRefused) {
    MCIDEVICEID id = 0;
    ASSERT_EQ(openFile("sequencer", "tune.mid", &id), 0u);
    // Each refusal leaves the device open, so one device serves the whole list and the close at
    // the end still succeeds.
    EXPECT_EQ(playFromStart(id, MCI_WAIT), MCIERR_UNSUPPORTED_FUNCTION);
    EXPECT_EQ(playFromStart(id, MCI_NOTIFY), MCIERR_UNSUPPORTED_FUNCTION);
    EXPECT_EQ(playFromStart(id, MCI_TO), MCIERR_UNSUPPORTED_FUNCTION);
    EXPECT_EQ(playFromStart(id, 0, 500), MCIERR_UNSUPPORTED_FUNCTION);
    // The record is required only because MCI_FROM says to read it; the next call passes neither
    // the flag nor a record and is accepted.
    EXPECT_EQ(mciSendCommandA(id, MCI_PLAY, MCI_FROM, 0), MCIERR_NULL_PARAMETER_BLOCK);
    EXPECT_EQ(mciSendCommandA(id, MCI_PLAY, 0, 0), 0u); // from where it is: the start
    EXPECT_EQ(mciSendCommandA(id, MCI_CLOSE, MCI_NOTIFY, 0), MCIERR_UNSUPPORTED_FUNCTION);
    EXPECT_EQ(mciSendCommandA(id, 0x0808 /* MCI_STOP */, 0, 0), MCIERR_UNRECOGNIZED_COMMAND);
    EXPECT_EQ(mciSendCommandA(id, MCI_CLOSE, MCI_WAIT, 0), 0u);
}

TEST_F(SequencerTest, CommandsAreTracedWithTheirRecords) {
    std::vector<std::string> lines;
    platform::trace::setSink([&](const std::string& line) { lines.push_back(line); });
    MCIDEVICEID id = 0;
    ASSERT_EQ(openFile("sequencer", "tune.mid", &id), 0u);
    ASSERT_EQ(id, 1u);
    playFromStart(id);
    closeDevice(id);
    // Each line holds the device id, the message, the flags and then the record: 2051, 2054 and
    // 2052 are open, play and close, 8704 is 0x2200 for type plus element, and 4 is MCI_FROM.
    // Close passes no record, hence NULL.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "mciSendCommandA 0 2051 8704 \"sequencer\" \"tune.mid\"",
                         "mciSendCommandA 1 2054 4 {0,0}",
                         "mciSendCommandA 1 2052 0 NULL",
                     }));
}

// Runs with its own environment: SDL reads the soundfont setting when the output opens.
TEST_F(SequencerTest, WithoutASoundfontThereIsNoSynthesiser) {
    // The fixture has already opened the output, so it has to be closed for the new settings to be
    // read.
    platform::winmm::closeSound();
    // SDL_mixer then takes the SDL_SOUNDFONTS list ahead of one set in code. That list and
    // TIMIDITY_CFG both name files that do not exist, leaving no instruments to play with.
    setenv("SDL_FORCE_SOUNDFONTS", "1", 1);
    setenv("SDL_SOUNDFONTS", folder.path("none.sf2").c_str(), 1);
    setenv("TIMIDITY_CFG", folder.path("none.cfg").c_str(), 1);
    audiotest::useSoundDriver("dummy");
    MCIERROR result = openFile("sequencer", "tune.mid");
    platform::winmm::closeSound();
    unsetenv("SDL_FORCE_SOUNDFONTS");
    unsetenv("SDL_SOUNDFONTS");
    unsetenv("TIMIDITY_CFG");
    EXPECT_EQ(result, MCIERR_SEQ_NOMIDIPRESENT);
    audiotest::useSoundDriver("dummy");
    EXPECT_EQ(openFile("sequencer", "tune.mid"), 0u); // and back once the soundfont is found
}

// A soundfont that takes as long as it likes to load (a pipe nobody writes into) holds the open up
// for a bounded time only: the song is made, and sounds once its synthesiser is ready.
TEST_F(SequencerTest, ASoundfontStillLoadingHoldsTheOpenUpForABoundedTime) {
    platform::winmm::closeSound();
    const std::string pipe = folder.path("slow.sf2");
    // Opening a pipe for reading blocks until someone opens it for writing, which makes the load
    // hang. It is made before the variables are set, so a failed assertion returns with the
    // environment untouched.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    setenv("SDL_FORCE_SOUNDFONTS", "1", 1);
    setenv("SDL_SOUNDFONTS", pipe.c_str(), 1);
    setenv("TIMIDITY_CFG", folder.path("none.cfg").c_str(), 1);
    audiotest::useSoundDriver("dummy");
    MCIDEVICEID id = 0;
    MCIERROR opened = openFile("sequencer", "tune.mid", &id);
    MCIERROR played = opened == 0 ? playFromStart(id) : opened;
    // From here whoever opens the pipe to read finds it empty at once, and the loading ends.
    std::atomic<bool> ended{false};
    // A non-blocking open for writing fails while nobody is reading, hence the loop; once it
    // succeeds, closing it at once gives the reader an end of file. The checks wait until after
    // the join, because leaving the test with the thread still joinable would end the process.
    std::thread writer([&] {
        while (!ended) {
            int end = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
            if (end >= 0)
                close(end);
            std::this_thread::yield();
        }
    });
    if (opened == 0)
        closeDevice(id);
    // Closed while the writer still runs, so that a load blocked on the pipe can finish if the
    // close has to wait for it.
    platform::winmm::closeSound();
    ended = true;
    writer.join();
    unsetenv("SDL_FORCE_SOUNDFONTS");
    unsetenv("SDL_SOUNDFONTS");
    unsetenv("TIMIDITY_CFG");
    EXPECT_EQ(opened, 0u);
    EXPECT_EQ(played, 0u);
    audiotest::useSoundDriver("dummy");
}

} // namespace
