// The best-score file: how its first line reads, and what a file that cannot be written keeps.
#include "game/score_file.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A file that is missing or cannot be opened comes back as "", the same as an empty one. Binary
// mode keeps "\r\n" as two bytes, which the checks on written scores compare exactly.
std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void store(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Each test runs in a folder of its own, where "score.dat" is looked up.
class ScoreFile : public testing::Test {
  protected:
    // The old folder is noted before the change so that TearDown can go back to it. The process id
    // and test name keep parallel runs apart, and remove_all clears what an earlier run under the
    // same name may have left.
    void SetUp() override {
        previous = fs::current_path();
        folder = fs::temp_directory_path() /
                 ("polmekia-score-" + std::to_string(getpid()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::current_path(folder);
    }
    // The process steps out of the folder before deleting it. The owner's rights are given back
    // first because the permission test takes away writing, without which the entries inside could
    // not be removed. The error_code overloads keep a failure here from throwing.
    void TearDown() override {
        fs::current_path(previous);
        std::error_code error;
        fs::permissions(folder, fs::perms::owner_all, error);
        fs::remove_all(folder, error);
    }
    int read() {
        char buffer[200];
        return readBestScore(buffer, sizeof buffer);
    }
    fs::path previous, folder;
};

TEST_F(ScoreFile, FirstLineReadsAsTheDecimalConversionDoes) {
    // 2147483648 is one past the largest int and wraps to the smallest, and 4294967306 is 2^32 +
    // 10, so 10 remains. The 199 spaces fill read()'s 200-byte buffer up to its terminator, so the
    // 7 is never seen.
    struct Case {
        std::string bytes;
        int best;
    } cases[] = {
        {"120\r\n", 120},
        {"  +42xyz", 42},
        {"007", 7},
        {"300\xE7\x82\xB9", 300}, // "300点"
        {"- 5", 0},
        {"abc", 0},
        {"\n500\n", 0},
        {std::string(199, ' ') + "7", 0},
        {"-5", -5},
        {"2147483648", -2147483647 - 1},
        {"4294967306", 10},
        {"\t\v\f 9", 9},
        {"", 0},
    };
    for (const Case& c : cases) {
        store("score.dat", c.bytes);
        EXPECT_EQ(read(), c.best) << '"' << c.bytes << '"';
    }
}

TEST_F(ScoreFile, MissingFileOrADirectoryGivesZero) {
    EXPECT_EQ(read(), 0);
    fs::create_directory("score.dat");
    EXPECT_EQ(read(), 0);
    writeBestScore(50); // cannot replace a directory: nothing happens
    EXPECT_TRUE(fs::is_directory("score.dat"));
}

TEST_F(ScoreFile, WritesTheScoreAndCrLf) {
    writeBestScore(120);
    EXPECT_EQ(contents("score.dat"), "120\r\n");
    // "-7\r\n" is a byte shorter than "120\r\n", so a write that left the old tail in place would
    // show here.
    writeBestScore(-7);
    EXPECT_EQ(contents("score.dat"), "-7\r\n");
    EXPECT_FALSE(fs::exists("score.dat.new"));
}

TEST_F(ScoreFile, ALinkIsFollowedAndKept) {
    store("real.dat", "10\r\n");
    fs::create_symlink("real.dat", "score.dat");
    // Renaming a new file over "score.dat" would replace the link itself, so both the link and its
    // target are checked.
    writeBestScore(30);
    EXPECT_TRUE(fs::is_symlink("score.dat"));
    EXPECT_EQ(contents("real.dat"), "30\r\n");
}

TEST_F(ScoreFile, AFullDeviceLosesNothingAndCrashesNothing) {
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    // On Linux this device reads as endless zero bytes and refuses every write for lack of space.
    fs::create_symlink("/dev/full", "score.dat");
    EXPECT_EQ(read(), 0);
    writeBestScore(40);
    EXPECT_TRUE(fs::is_symlink("score.dat"));
}

// Permissions do not bind root, so as root the checks run in a child that has given it up.
bool permissionChecksHold(const fs::path& folder) {
    // Results come back as a bool, not as EXPECT failures, because a failure recorded in a forked
    // child would not reach the parent's test report.
    store("score.dat", "90\r\n");
    fs::permissions("score.dat", fs::perms::owner_read);
    writeBestScore(100);
    if (contents("score.dat") != "90\r\n")
        return false;
    fs::permissions("score.dat", fs::perms::none);
    char buffer[200];
    if (readBestScore(buffer, sizeof buffer) != 0)
        return false;
    // A folder in which no file can be made: no file appears.
    fs::remove("score.dat");
    // Without the write right no entry can be created in the folder; the execute right stays so
    // that "score.dat" can still be looked up.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    writeBestScore(100);
    return !fs::exists("score.dat");
}

TEST_F(ScoreFile, UnreadableOrUnwritableFilesAreLeftAsTheyWere) {
    if (geteuid() != 0) {
        EXPECT_TRUE(permissionChecksHold(folder));
        return;
    }
    constexpr uid_t nobody = 65534;
    if (chown(folder.c_str(), nobody, nobody) != 0)
        GTEST_SKIP() << "cannot hand the folder to an ordinary user";
    pid_t child = fork();
    if (child == 0) {
        // The group goes first, since a process that has given up root may no longer change it.
        // The && chain keeps the checks from running with root's rights if either step fails.
        bool held = setgid(nobody) == 0 && setuid(nobody) == 0 && permissionChecksHold(folder);
        // _exit skips the exit handlers and stream buffers copied from the parent, which would
        // otherwise run or be printed twice.
        _exit(held ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal has not exited in this sense, so a crash fails the test too.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace
