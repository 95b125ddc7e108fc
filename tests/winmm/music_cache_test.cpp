// The cache of rendered songs: its files, and what the sequencer does with it when it is
// there, damaged, unusable or being written.
#include "platform/win32.h"
#include "platform/winmm/music_cache.h"
#include "platform/winmm/synthesiser.h"
#include "platform/winmm/winmm_internal.h"
#include "tests/winmm/audio_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace cache = platform::winmm::cache;
namespace fs = std::filesystem;
using platform::winmm::outputChannels;

// Keys have 64 characters, here ones that are also hex digits; a shorter key, as in
// music-short.flac below, does not make a rendering's name.
const std::string someKey(64, 'a');
const std::string otherKey(64, 'b');

std::string renderingName(const std::string& key) {
    return "music-" + key + ".flac";
}

// A rising tone of `frames` frames, handed over a callback's worth at a time; it stops early
// when the sink says so, and says whether it got to the end.
bool tone(const cache::SampleSink& sink, int frames) {
    std::vector<int16_t> block(1024 * outputChannels);
    // Blocks are always whole, so the length is rounded up to a multiple of 1024: 60000 frames
    // become 59 blocks, or 60416 frames.
    for (int done = 0; done < frames; done += 1024) {
        // The growing factor raises the pitch, which has doubled by frame 10000 and tripled by
        // frame 20000, and channel 1 runs 1 percent faster than channel 0, so the two differ. A
        // peak of 8000 stays well inside 16 bits.
        for (int i = 0; i < 1024; ++i)
            for (int channel = 0; channel < outputChannels; ++channel)
                block[i * outputChannels + channel] =
                    static_cast<int16_t>(8000 * std::sin((done + i) * (0.01 + 0.0001 * channel) *
                                                         (1 + (done + i) / 20000.0)));
        if (!sink(block.data(), 1024))
            return false;
    }
    return true;
}

std::string readAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

void writeAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Errors go into the error code instead of being thrown, so a folder that does not exist simply
// lists as empty. The names are sorted because a directory comes in no fixed order and the tests
// compare whole lists.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error))
        names.push_back(entry->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The environment variables a test changes, put back as they were.
class SavedVariable {
  public:
    // The value is copied because a later setenv may invalidate what getenv returned. Only the
    // pointer to the name is kept, so it must outlive the object, as a string literal does.
    explicit SavedVariable(const char* variable) : name(variable) {
        const char* value = std::getenv(variable);
        if (value != nullptr)
            saved = value;
    }
    ~SavedVariable() {
        if (saved)
            setenv(name, saved->c_str(), 1);
        else
            unsetenv(name);
    }
    SavedVariable(const SavedVariable&) = delete;
    SavedVariable& operator=(const SavedVariable&) = delete;

  private:
    const char* name;
    std::optional<std::string> saved;
};

// A file size limit for this process and what it starts, lifted when it goes; the signal that
// would end a process that writes past it is ignored meanwhile.
class SizeLimit {
  public:
    explicit SizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved);
        // With the signal ignored, a write past the limit fails with an error, much like one on a
        // full disk. Processes started meanwhile inherit both the limit and the ignored signal.
        previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved;
        // Only the soft limit changes; the hard one stays, so the destructor can raise the limit
        // again without privileges.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~SizeLimit() {
        // The limit goes first, so no write can meet it once the signal has its old effect.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
    }
    SizeLimit(const SizeLimit&) = delete;
    SizeLimit& operator=(const SizeLimit&) = delete;

  private:
    rlimit saved{};
    void (*previous)(int) = nullptr;
};

class CacheFilesTest : public testing::Test {
  protected:
    audiotest::ScratchFolder folder;
};

TEST_F(CacheFilesTest, AWrittenRenderingIsWholeAndADamagedOneIsNot) {
    const std::string path = folder.path(renderingName(someKey));
    ASSERT_TRUE(
        cache::write(path, [](const cache::SampleSink& sink) { return tone(sink, 60000); }));
    ASSERT_TRUE(cache::isWhole(path));
    const std::string intact = readAll(path);
    // The header: "fLaC", a block header of 4 bytes, then STREAMINFO, whose last 16 are the MD5.
    const size_t md5At = 4 + 4 + 18;
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string flippedAudio = intact;
    flippedAudio[intact.size() / 2] ^= 0x10;
    std::string flippedMd5 = intact;
    // The audio frames and their checksums stay intact here, so only decoding the samples and
    // comparing them with the stored MD5 can show the damage.
    flippedMd5[md5At + 3] ^= 0x01;
    const Case cases[] = {
        {"cut short", intact.substr(0, intact.size() / 2)},
        {"missing its last byte", intact.substr(0, intact.size() - 1)},
        {"a bit of the audio flipped", flippedAudio},
        {"a bit of the MD5 flipped", flippedMd5},
        {"empty", ""},
        {"not FLAC", "RIFF....WAVEfmt "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string damaged = folder.path("damaged.flac");
        writeAll(damaged, c.bytes);
        EXPECT_FALSE(cache::isWhole(damaged));
    }
    EXPECT_FALSE(cache::isWhole(folder.path("missing.flac")));
}

TEST_F(CacheFilesTest, AWriteThatFailsLeavesNothingBehind) {
    struct Case {
        const char* name;
        std::string folder;
        bool stopsEarly;
        rlim_t sizeLimit;
    };
    const std::string here = folder.path("");
    const Case cases[] = {
        {"the render stops", here, true, RLIM_INFINITY},
        {"the disk is full", here, false, 20000},
        {"the folder is gone", folder.path("gone"), false, RLIM_INFINITY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.folder + "/" + renderingName(someKey);
        bool written;
        {
            SizeLimit limit(c.sizeLimit);
            written = cache::write(path, [&](const cache::SampleSink& sink) {
                int calls = 0;
                return tone(
                    [&](const int16_t* samples, int frames) {
                        // The tenth block is refused, after nine blocks or 9216 frames have gone
                        // through, so the write has already begun. The count only moves in the
                        // case that stops early.
                        return !(c.stopsEarly && ++calls == 10) && sink(samples, frames);
                    },
                    200000);
            });
        }
        EXPECT_FALSE(written);
        // The scratch folder is listed whichever folder was written to, so a folder made anew for
        // the last case would show up as well as a leftover part.
        EXPECT_EQ(namesIn(here), std::vector<std::string>{});
    }
}

TEST_F(CacheFilesTest, OnlyOtherRenderingsAndPartsWhoseWriterIsGoneAreRemoved) {
    const std::string keep = renderingName(someKey);
    // A process id no process can have.
    const std::string gone = renderingName(otherKey) + ".part-2147483647";
    // This test's own process id names a writer that is still running, so its part must stay.
    const std::string live = renderingName(otherKey) + ".part-" + std::to_string(getpid());
    // Names close to a rendering's must stay too: the key in music-short.flac is too short, and
    // the .bak one has something after the extension.
    const std::string stays[] = {keep, live, "notes.txt", "music-short.flac",
                                 renderingName(someKey) + ".bak"};
    const std::string goes[] = {renderingName(otherKey), gone};
    for (const std::string& name : stays)
        audiotest::writeText(name, "x");
    for (const std::string& name : goes)
        audiotest::writeText(name, "x");
    cache::removeOthers(folder.path(""), keep);
    std::vector<std::string> expected(std::begin(stays), std::end(stays));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(folder.path("")), expected);
}

TEST_F(CacheFilesTest, TheFolderFollowsTheEnvironmentAndAnUnusableOneIsSaidOnce) {
    SavedVariable savedCache("XDG_CACHE_HOME");
    SavedVariable savedHome("HOME");
    audiotest::writeText("plain-file", "x");
    struct Case {
        const char* cacheHome; // null: unset
        const char* home;
        std::optional<std::string> expected;
    };
    const std::string root = folder.path("");
    // An absolute XDG_CACHE_HOME wins; an unset or relative one gives way to .cache under HOME. In
    // the fourth case the folder would have to be made below a plain file, and the usable HOME is
    // not tried instead.
    const Case cases[] = {
        {"/CACHE", "/HOME", root + "/CACHE/polmekia"},
        {nullptr, "/HOME", root + "/HOME/.cache/polmekia"},
        {"relative", "/HOME", root + "/HOME/.cache/polmekia"},
        {"/plain-file/below", "/HOME", std::nullopt},
        {nullptr, nullptr, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cacheHome ? c.cacheHome : "unset") + " " +
                     (c.home ? c.home : "unset"));
        // Values with a leading slash are placed under the scratch folder, so /CACHE becomes root
        // plus /CACHE; others, like relative, are passed as they are.
        auto set = [&](const char* name, const char* value) {
            if (value == nullptr)
                unsetenv(name);
            else
                setenv(name, (value[0] == '/' ? root + value : std::string(value)).c_str(), 1);
        };
        set("XDG_CACHE_HOME", c.cacheHome);
        set("HOME", c.home);
        testing::internal::CaptureStderr();
        std::optional<std::string> found = cache::folder();
        // Asked twice because the answer must stay the same while the complaint is not repeated; a
        // usable folder may say nothing at all.
        std::optional<std::string> again = cache::folder();
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(found, c.expected);
        EXPECT_EQ(again, c.expected);
        if (c.expected) {
            EXPECT_TRUE(fs::is_directory(*c.expected));
        }
        EXPECT_LE(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
}

TEST_F(CacheFilesTest, TheKeyFollowsTheMidiAndTheSoundfontsContentThroughLinks) {
    audiotest::writeText("font-a.sf2", "the first soundfont");
    audiotest::writeText("font-b.sf2", "the second soundfont");
    fs::create_symlink(folder.path("font-a.sf2"), folder.path("default.sf2"));
    std::optional<std::string> a = cache::fontsDigest({folder.path("font-a.sf2")});
    std::optional<std::string> viaLink = cache::fontsDigest({folder.path("default.sf2")});
    fs::remove(folder.path("default.sf2"));
    // The link keeps its name but now leads to other content, so a digest made from the path alone
    // would not notice.
    fs::create_symlink(folder.path("font-b.sf2"), folder.path("default.sf2"));
    std::optional<std::string> relinked = cache::fontsDigest({folder.path("default.sf2")});
    ASSERT_TRUE(a && viaLink && relinked);
    EXPECT_EQ(*viaLink, *a);
    EXPECT_NE(*relinked, *a);
    EXPECT_EQ(cache::fontsDigest({folder.path("missing.sf2")}), std::nullopt);
    EXPECT_NE(cache::fontsDigest({folder.path("font-a.sf2"), folder.path("font-b.sf2")}),
              cache::fontsDigest({folder.path("font-b.sf2"), folder.path("font-a.sf2")}));

    // These are not complete MIDI files and need not be: the name comes from the bytes, and the
    // two differ only in the last one.
    const std::vector<unsigned char> midi{'M', 'T', 'h', 'd', 1, 2, 3};
    const std::vector<unsigned char> otherMidi{'M', 'T', 'h', 'd', 1, 2, 4};
    std::string name = cache::fileName(midi, *a);
    EXPECT_TRUE(cache::isRenderingName(name)) << name;
    EXPECT_EQ(cache::fileName(midi, *a), name);
    EXPECT_NE(cache::fileName(otherMidi, *a), name);
    EXPECT_NE(cache::fileName(midi, *relinked), name);
}

// Through the sequencer, on SDL's dummy driver, with a cache of the test's own.
class CachedMusicTest : public testing::Test {
  protected:
    void SetUp() override {
        // Set before the output opens, because that is when the cache is looked over.
        setenv("XDG_CACHE_HOME", folder.path("cache-home").c_str(), 1);
        cacheFolder = folder.path("cache-home/polmekia");
        audiotest::writeNoteMidi("tune.mid", 80, 69, 100, 1.0);
        audiotest::useSoundDriver("dummy");
    }
    // Renders are waited for so that none is still writing when the scratch folder goes.
    void TearDown() override {
        platform::winmm::closeSound();
        platform::winmm::waitForRenders();
    }

    // Opens the tune and plays it from the start; the open's result, the device closed again.
    static MCIERROR openAndPlay() {
        MCI_OPEN_PARMSA open{0, 0, "sequencer", "tune.mid", nullptr};
        MCIERROR opened = mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT,
                                          reinterpret_cast<DWORD_PTR>(&open));
        if (opened != 0)
            return opened;
        MCI_PLAY_PARMS play{0, 0, 0};
        MCIERROR played =
            mciSendCommandA(open.wDeviceID, MCI_PLAY, MCI_FROM, reinterpret_cast<DWORD_PTR>(&play));
        mciSendCommandA(open.wDeviceID, MCI_CLOSE, 0, 0);
        return played;
    }

    // The renderings in the cache folder, after the renders under way have ended.
    std::vector<std::string> renderings() {
        // Without the wait the list could be missing a rendering or hold one still being written.
        platform::winmm::waitForRenders();
        return namesIn(cacheFolder);
    }

    // A new run: the output opened again surveys the cache afresh.
    static void startAgain() {
        platform::winmm::closeSound();
        audiotest::useSoundDriver("dummy");
    }

    // Declared first, so it is built before SetUp changes the variable and restores it after the
    // folder is gone.
    SavedVariable savedCache{"XDG_CACHE_HOME"};
    audiotest::ScratchFolder folder;
    std::string cacheFolder;
};

TEST_F(CachedMusicTest, TheFirstOpenRendersInTheBackgroundAndOtherRenderingsGo) {
    fs::create_directories(cacheFolder);
    const std::string stale = renderingName(otherKey);
    audiotest::writeText(cacheFolder + "/" + stale, "an older song's rendering");
    ASSERT_EQ(openAndPlay(), 0u);
    std::vector<std::string> made = renderings();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_NE(made[0], stale);
    EXPECT_TRUE(cache::isRenderingName(made[0]));
    EXPECT_TRUE(cache::isWhole(cacheFolder + "/" + made[0]));
    // Played from the cache from now on, in this run and the next; nothing is rendered again.
    auto written = fs::last_write_time(cacheFolder + "/" + made[0]);
    EXPECT_EQ(openAndPlay(), 0u);
    startAgain();
    EXPECT_EQ(openAndPlay(), 0u);
    EXPECT_EQ(renderings(), made);
    // A new rendering would have the same name, so only the write time can tell that none was
    // made.
    EXPECT_EQ(fs::last_write_time(cacheFolder + "/" + made[0]), written);
}

TEST_F(CachedMusicTest, ADamagedRenderingIsSaidOnceIgnoredAndRenderedAgain) {
    ASSERT_EQ(openAndPlay(), 0u);
    std::vector<std::string> made = renderings();
    ASSERT_EQ(made.size(), 1u);
    const std::string path = cacheFolder + "/" + made[0];
    const std::string intact = readAll(path);
    // The name stays right and only the content is short, so the damage has to be found by reading
    // the file.
    writeAll(path, intact.substr(0, intact.size() * 2 / 3));

    // The capture starts before the output is opened again, since the damage may be reported as
    // early as that.
    testing::internal::CaptureStderr();
    startAgain();
    MCIERROR first = openAndPlay();
    MCIERROR second = openAndPlay();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(second, 0u);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("damaged"), std::string::npos) << said;
    EXPECT_EQ(renderings(), made);
    EXPECT_EQ(readAll(path), intact);
}

TEST_F(CachedMusicTest, WithoutAUsableCacheTheMusicIsSynthesisedAndThatIsSaidOnce) {
    SavedVariable savedHome("HOME");
    audiotest::writeText("plain-file", "x");
    // The cache folder there, but not for us to write in; root writes anywhere.
    fs::create_directories(folder.path("locked/polmekia"));
    // Readable and searchable but not writable: the folder can be found and listed, yet no file
    // can be made in it.
    fs::permissions(folder.path("locked/polmekia"), fs::perms::owner_read | fs::perms::owner_exec);
    struct Case {
        const char* name;
        std::optional<std::string> cacheHome;
        std::optional<std::string> home;
        // False where the case rests on permissions, which do not hold root back; it is then
        // skipped.
        bool asRootToo = true;
    };
    const Case cases[] = {
        {"a file where the folder would be", folder.path("plain-file/below"), std::nullopt},
        {"no home", std::nullopt, std::nullopt},
        {"a folder that cannot be written", folder.path("locked"), std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.asRootToo && geteuid() == 0)
            continue;
        c.cacheHome ? setenv("XDG_CACHE_HOME", c.cacheHome->c_str(), 1)
                    : unsetenv("XDG_CACHE_HOME");
        c.home ? setenv("HOME", c.home->c_str(), 1) : unsetenv("HOME");
        testing::internal::CaptureStderr();
        startAgain();
        MCIERROR first = openAndPlay();
        MCIERROR second = openAndPlay();
        // Renders are waited for inside the capture, so what they say is counted too.
        platform::winmm::waitForRenders();
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(first, 0u);
        EXPECT_EQ(second, 0u);
        EXPECT_LE(std::count(said.begin(), said.end(), '\n'), 1) << said;
        // The whole tree is searched, parts included: rfind from position 0 can match only at the
        // start, so npos means the name does not begin with music-.
        for (const auto& entry : fs::recursive_directory_iterator(folder.path("")))
            EXPECT_EQ(entry.path().filename().string().rfind("music-", 0), std::string::npos)
                << entry.path();
    }
    // Full permissions are given back so that whatever is inside can be removed with the scratch
    // folder.
    fs::permissions(folder.path("locked/polmekia"), fs::perms::owner_all);
}

TEST_F(CachedMusicTest, ARenderThatCannotWriteIsSaidOnceAndTheMusicStaysLive) {
    testing::internal::CaptureStderr();
    {
        // Inherited by the render, whose file cannot grow past it.
        SizeLimit limit(20000);
        // The render keeps the limits it started with, so lifting ours right after the open does
        // not free it.
        ASSERT_EQ(openAndPlay(), 0u);
    }
    platform::winmm::waitForRenders();
    // The render has ended by now, so these two opens come after its failure and must neither
    // repeat the message nor fail themselves.
    MCIERROR again = openAndPlay();
    MCIERROR thrice = openAndPlay();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(again, 0u);
    EXPECT_EQ(thrice, 0u);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("could not be rendered"), std::string::npos) << said;
    EXPECT_EQ(renderings(), std::vector<std::string>{});
}

TEST_F(CachedMusicTest, CopiesRenderingAtOnceLeaveOneWholeFile) {
    fs::create_directories(cacheFolder);
    std::vector<pid_t> renders;
    // All of them aim at the same final name, since the tune and the soundfont are the same.
    for (int copy = 0; copy < 4; ++copy)
        renders.push_back(
            cache::startRender("tune.mid", cacheFolder, {audiotest::systemSoundfont()}));
    for (pid_t render : renders) {
        // Checked first, because waitpid given 0 or -1 would wait for some other child.
        ASSERT_GT(render, 0);
        int status = 0;
        ASSERT_EQ(waitpid(render, &status, 0), render);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    std::vector<std::string> made = namesIn(cacheFolder);
    // One name in the folder means that no parts are left either.
    ASSERT_EQ(made.size(), 1u) << testing::PrintToString(made);
    EXPECT_TRUE(cache::isWhole(cacheFolder + "/" + made[0]));
}

} // namespace
