// What the mixer really writes, read back from SDL's disk driver. The driver keeps real time,
// so each test waits (with a generous limit) until the output has grown far enough.
#include "platform/win32.h"
#include "platform/winmm/music_cache.h"
#include "platform/winmm/synthesiser.h"
#include "platform/winmm/winmm_internal.h"
#include "tests/winmm/audio_fixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::winmm::outputChannels;
using platform::winmm::outputRate;

constexpr int effectAmplitude = 16000;
constexpr int halfPeriod = 50;

struct Frame {
    int left;
    int right;
};

// Samples as the driver writes them: 16-bit, little-endian, interleaved.
std::vector<Frame> readFrames(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    std::vector<Frame> frames(bytes.size() / (2 * outputChannels));
    auto sample = [&](size_t index) {
        return static_cast<int>(
            static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * index]) |
                                 (static_cast<uint8_t>(bytes[2 * index + 1]) << 8)));
    };
    for (size_t i = 0; i < frames.size(); ++i)
        frames[i] = {sample(2 * i), sample(2 * i + 1)};
    return frames;
}

size_t framesOf(double seconds) {
    return static_cast<size_t>(std::lround(seconds * outputRate));
}

// SDL's mono-to-stereo conversion goes through floating point and may round the last few
// samples of a sound one step down.
bool near(int sample, int expected) {
    return std::abs(sample - expected) <= 2;
}

// The first frame that holds the value, or npos.
size_t findValue(const std::vector<Frame>& frames, int value) {
    for (size_t i = 0; i < frames.size(); ++i)
        if (near(frames[i].left, value))
            return i;
    return std::string::npos;
}

size_t lastValue(const std::vector<Frame>& frames, int magnitude) {
    for (size_t i = frames.size(); i-- > 0;)
        if (near(std::abs(frames[i].left), magnitude))
            return i;
    return std::string::npos;
}

// The square's edges jump by twice its amplitude, far more than a tune moves in one frame.
std::vector<size_t> squareEdges(const std::vector<Frame>& frames) {
    std::vector<size_t> edges;
    for (size_t i = 1; i < frames.size(); ++i)
        if (std::abs(frames[i].left - frames[i - 1].left) > effectAmplitude * 3 / 2)
            edges.push_back(i);
    return edges;
}

class AudioOutputTest : public testing::Test {
  protected:
    void SetUp() override {
        output = folder.path("output.raw");
        setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
        audiotest::useSoundDriver("disk");
    }
    void TearDown() override {
        platform::winmm::closeSound();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("SDL_DISKAUDIOFILE");
    }

    // Polls the growing output until the condition holds; false after twenty seconds.
    bool waitFor(const std::function<bool(const std::vector<Frame>&)>& condition) {
        auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < limit) {
            if (condition(readFrames(output)))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    bool waitForFrames(size_t count) {
        return waitFor([count](const std::vector<Frame>& f) { return f.size() >= count; });
    }

    // Ends the output so that everything written is on disk, and reads it; what follows gets
    // the device afresh, its file written from the start.
    std::vector<Frame> finish() {
        platform::winmm::closeSound();
        std::vector<Frame> frames = readFrames(output);
        audiotest::useSoundDriver("disk");
        return frames;
    }

    audiotest::ScratchFolder folder;
    std::string output;
};

TEST_F(AudioOutputTest, AnEffectReachesTheOutputSampleForSample) {
    const double seconds = 0.3;
    audiotest::writeSquareWave("effect.wav", effectAmplitude, halfPeriod, seconds);
    ASSERT_EQ(sndPlaySoundA("effect.wav", SND_ASYNC), TRUE);
    size_t start = std::string::npos;
    ASSERT_TRUE(waitFor([&](const std::vector<Frame>& f) {
        start = findValue(f, effectAmplitude);
        return start != std::string::npos && f.size() > start + framesOf(seconds + 0.2);
    }));
    std::vector<Frame> frames = finish();

    // Mono becomes both channels; the square comes through unchanged, then silence.
    size_t length = framesOf(seconds);
    ASSERT_LE(start + length, frames.size());
    for (size_t i = 0; i < length; ++i) {
        int expected = (i / halfPeriod) % 2 == 0 ? effectAmplitude : -effectAmplitude;
        ASSERT_TRUE(near(frames[start + i].left, expected)) << "frame " << i;
        ASSERT_EQ(frames[start + i].right, frames[start + i].left) << "frame " << i;
    }
    for (size_t i = 0; i < start; ++i)
        ASSERT_EQ(frames[i].left, 0) << "frame " << i;
    for (size_t i = start + length; i < frames.size(); ++i)
        ASSERT_EQ(frames[i].left, 0) << "frame " << i;
}

TEST_F(AudioOutputTest, ANewerEffectCutsTheOneStillPlaying) {
    const int firstAmplitude = 6000;
    audiotest::writeSquareWave("long.wav", firstAmplitude, halfPeriod, 3.0);
    audiotest::writeSquareWave("short.wav", effectAmplitude, halfPeriod, 0.3);
    ASSERT_EQ(sndPlaySoundA("long.wav", SND_ASYNC), TRUE);
    ASSERT_TRUE(waitFor([&](const std::vector<Frame>& f) {
        return findValue(f, firstAmplitude) != std::string::npos;
    }));
    ASSERT_EQ(sndPlaySoundA("short.wav", SND_ASYNC), TRUE);
    size_t second = std::string::npos;
    ASSERT_TRUE(waitFor([&](const std::vector<Frame>& f) {
        second = findValue(f, effectAmplitude);
        return second != std::string::npos && f.size() > second + framesOf(0.8);
    }));
    std::vector<Frame> frames = finish();

    size_t first = findValue(frames, firstAmplitude);
    size_t lastOfFirst = lastValue(frames, firstAmplitude);
    EXPECT_LT(lastOfFirst, second);                    // nothing of the first after the cut
    EXPECT_LT(lastOfFirst - first, framesOf(3.0) - 1); // and it was cut short
    EXPECT_EQ(lastValue(frames, effectAmplitude) - second, framesOf(0.3) - 1);
    for (size_t i = second + framesOf(0.3); i < frames.size(); ++i)
        ASSERT_EQ(frames[i].left, 0) << "the first came back at frame " << i;
}

// Opens a MIDI file as the game opens its music and plays it from the start; 0 when either fails.
MCIDEVICEID openAndPlay(const char* file) {
    MCI_OPEN_PARMSA open{0, 0, "sequencer", file, nullptr};
    MCIERROR opened = mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT,
                                      reinterpret_cast<DWORD_PTR>(&open));
    EXPECT_EQ(opened, 0u);
    if (opened != 0)
        return 0;
    MCI_PLAY_PARMS play{0, 0, 0};
    MCIERROR played =
        mciSendCommandA(open.wDeviceID, MCI_PLAY, MCI_FROM, reinterpret_cast<DWORD_PTR>(&play));
    EXPECT_EQ(played, 0u);
    return played == 0 ? open.wDeviceID : 0;
}

TEST_F(AudioOutputTest, MusicSoundsTogetherWithAnEffect) {
    audiotest::writeNoteMidi("tune.mid", 80, 57, 90, 3.0);
    audiotest::writeSquareWave("effect.wav", effectAmplitude, halfPeriod, 1.0);
    ASSERT_NE(openAndPlay("tune.mid"), 0u);
    ASSERT_TRUE(waitFor([](const std::vector<Frame>& f) {
        for (const Frame& frame : f)
            if (frame.left != 0)
                return true;
        return false;
    }));
    ASSERT_EQ(sndPlaySoundA("effect.wav", SND_ASYNC), TRUE);
    ASSERT_TRUE(waitFor([](const std::vector<Frame>& f) {
        std::vector<size_t> edges = squareEdges(f);
        return !edges.empty() && f.size() > edges.front() + framesOf(1.0 + 0.4);
    }));
    std::vector<Frame> frames = finish();

    std::vector<size_t> edges = squareEdges(frames);
    ASSERT_GT(edges.size(), framesOf(1.0) / halfPeriod - 4) << "the effect is missing";
    ASSERT_LT(edges.back() + framesOf(0.3), frames.size());

    // Under the effect, whatever is not the square is the music.
    double residue = 0;
    size_t count = 0;
    for (size_t i = edges.front(); i < edges.back(); ++i) {
        int square = frames[i].left > 0 ? effectAmplitude : -effectAmplitude;
        residue += std::pow(frames[i].left - square, 2.0);
        ++count;
    }
    EXPECT_GT(std::sqrt(residue / count), 100.0) << "no music under the effect";

    // And the music goes on after the effect.
    int after = 0;
    for (size_t i = edges.back() + 100; i < edges.back() + framesOf(0.3); ++i)
        after = std::max(after, std::abs(frames[i].left));
    EXPECT_GT(after, 100) << "the music stopped with the effect";
}

// The first frame at or after `from` that is not silent, or npos.
size_t firstSound(const std::vector<Frame>& frames, size_t from) {
    for (size_t i = from; i < frames.size(); ++i)
        if (frames[i].left != 0 || frames[i].right != 0)
            return i;
    return std::string::npos;
}

// A game's music is opened afresh for every game: the second opening must sound as the first
// did, with nothing left over from it (voices, reverb, the synthesiser's clock), also when it is
// opened as soon as the first is closed, as a later game's start does, before the synthesiser
// made for it is ready.
TEST_F(AudioOutputTest, MusicOpenedAgainSoundsAsTheFirstTime) {
    struct Case {
        const char* name;
        bool closedWhileSounding; // else once the first has played to its end
        double pauseBeforeSecond; // seconds of output between the close and the second open
    };
    const size_t heard = framesOf(0.5);
    for (const Case& c : {Case{"closed while it sounds, opened again later", true, 0.3},
                          Case{"opened again as soon as it is closed", false, 0.0}}) {
        SCOPED_TRACE(c.name);
        audiotest::writeNoteMidi("tune.mid", 80, 57, 90, c.closedWhileSounding ? 2.0 : 0.8);
        MCIDEVICEID first = openAndPlay("tune.mid");
        ASSERT_NE(first, 0u);
        size_t firstStart = std::string::npos;
        ASSERT_TRUE(waitFor([&](const std::vector<Frame>& f) {
            firstStart = firstSound(f, 0);
            return firstStart != std::string::npos && f.size() > firstStart + heard;
        }));
        // Until the first has ended, the output has only its music: wait for a stretch of
        // silence after it, so that whatever sounds later is the second's.
        size_t silenceFrom = 0;
        ASSERT_TRUE(waitFor([&](const std::vector<Frame>& f) {
            if (c.closedWhileSounding)
                return true;
            silenceFrom = f.size();
            while (silenceFrom > firstStart && f[silenceFrom - 1].left == 0 &&
                   f[silenceFrom - 1].right == 0)
                --silenceFrom;
            return f.size() > silenceFrom + framesOf(0.3);
        }));
        ASSERT_EQ(mciSendCommandA(first, MCI_CLOSE, 0, 0), 0u);
        if (c.closedWhileSounding) {
            ASSERT_TRUE(waitFor([&](const std::vector<Frame>& f) {
                silenceFrom = f.size();
                return true;
            }));
            ASSERT_TRUE(waitForFrames(silenceFrom + framesOf(c.pauseBeforeSecond)));
            silenceFrom += framesOf(c.pauseBeforeSecond);
        }
        ASSERT_NE(openAndPlay("tune.mid"), 0u);
        size_t secondStart = std::string::npos;
        ASSERT_TRUE(waitFor([&](const std::vector<Frame>& f) {
            secondStart = firstSound(f, silenceFrom);
            return secondStart != std::string::npos && f.size() > secondStart + heard;
        }));
        std::vector<Frame> frames = finish();

        for (size_t i = 0; i < heard; ++i) {
            ASSERT_EQ(frames[secondStart + i].left, frames[firstStart + i].left) << "frame " << i;
            ASSERT_EQ(frames[secondStart + i].right, frames[firstStart + i].right) << "frame " << i;
        }
    }
}

TEST_F(AudioOutputTest, MusicThatCannotOpenLeavesSilence) {
    struct Case {
        const char* name;
        bool withoutSoundfont;
        const char* element;
    };
    for (const Case& c :
         {Case{"no soundfont", true, "tune.mid"}, Case{"no file", false, "gone.mid"}}) {
        SCOPED_TRACE(c.name);
        audiotest::writeNoteMidi("tune.mid", 80, 57, 90, 3.0);
        if (c.withoutSoundfont) {
            setenv("SDL_FORCE_SOUNDFONTS", "1", 1);
            setenv("SDL_SOUNDFONTS", folder.path("none.sf2").c_str(), 1);
            setenv("TIMIDITY_CFG", folder.path("none.cfg").c_str(), 1);
        }
        MCI_OPEN_PARMSA open{0, 0, "sequencer", c.element, nullptr};
        EXPECT_NE(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT,
                                  reinterpret_cast<DWORD_PTR>(&open)),
                  0u);
        MCI_PLAY_PARMS play{0, 0, 0};
        EXPECT_EQ(mciSendCommandA(1, MCI_PLAY, MCI_FROM, reinterpret_cast<DWORD_PTR>(&play)),
                  MCIERR_INVALID_DEVICE_ID);
        ASSERT_TRUE(waitForFrames(framesOf(0.5)));
        std::vector<Frame> frames = finish();
        unsetenv("SDL_FORCE_SOUNDFONTS");
        unsetenv("SDL_SOUNDFONTS");
        unsetenv("TIMIDITY_CFG");
        for (size_t i = 0; i < frames.size(); ++i)
            ASSERT_EQ(frames[i].left, 0) << "frame " << i;
    }
}

// The music a song plays to its end, from its first sound to its last, once the output has been
// silent for a while after it.
std::vector<Frame> musicToItsEnd(const std::vector<Frame>& frames) {
    size_t start = firstSound(frames, 0);
    size_t end = frames.size();
    while (end > 0 && frames[end - 1].left == 0 && frames[end - 1].right == 0)
        --end;
    if (start == std::string::npos)
        return {};
    return std::vector<Frame>(frames.begin() + start, frames.begin() + end);
}

bool endedAWhileAgo(const std::vector<Frame>& frames) {
    size_t end = frames.size();
    while (end > 0 && frames[end - 1].left == 0 && frames[end - 1].right == 0)
        --end;
    return end > 0 && frames.size() > end + framesOf(0.3);
}

bool sameFrames(const std::vector<Frame>& a, const std::vector<Frame>& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].left != b[i].left || a[i].right != b[i].right)
            return false;
    return true;
}

// The first run synthesises and renders in the background; the next plays the rendering, the
// same samples. A rendering put in its place is what plays then, so the cache is what is heard.
TEST_F(AudioOutputTest, MusicFromTheCacheIsSampleForSampleTheSynthesisedMusic) {
    setenv("XDG_CACHE_HOME", folder.path("cache-home").c_str(), 1);
    const std::string cacheFolder = folder.path("cache-home/polmekia");
    audiotest::writeNoteMidi("tune.mid", 80, 57, 90, 1.0);

    ASSERT_NE(openAndPlay("tune.mid"), 0u);
    ASSERT_TRUE(waitFor(endedAWhileAgo));
    std::vector<Frame> live = musicToItsEnd(finish());
    platform::winmm::waitForRenders();
    ASSERT_FALSE(live.empty());

    ASSERT_NE(openAndPlay("tune.mid"), 0u);
    ASSERT_TRUE(waitFor(endedAWhileAgo));
    std::vector<Frame> cached = musicToItsEnd(finish());
    EXPECT_EQ(cached.size(), live.size());
    EXPECT_TRUE(sameFrames(cached, live)) << "the rendering differs from the synthesis";

    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(cacheFolder))
        files.push_back(entry.path().string());
    ASSERT_EQ(files.size(), 1u);
    const int blocks = 20;
    ASSERT_TRUE(platform::winmm::cache::write(
        files[0], [&](const platform::winmm::cache::SampleSink& sink) {
            std::vector<int16_t> block(1024 * outputChannels);
            for (size_t i = 0; i < block.size(); ++i)
                block[i] = ((i / outputChannels) / halfPeriod) % 2 == 0 ? effectAmplitude
                                                                        : -effectAmplitude;
            for (int n = 0; n < blocks; ++n)
                if (!sink(block.data(), 1024))
                    return false;
            return true;
        }));
    ASSERT_NE(openAndPlay("tune.mid"), 0u);
    ASSERT_TRUE(waitFor(endedAWhileAgo));
    std::vector<Frame> put = musicToItsEnd(finish());
    ASSERT_EQ(put.size(), static_cast<size_t>(blocks * 1024));
    for (size_t i = 0; i < put.size(); ++i)
        ASSERT_EQ(std::abs(put[i].left), effectAmplitude) << "frame " << i;
}

} // namespace
