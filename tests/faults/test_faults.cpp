// The program under bad conditions: no data files, no sound, a score file it cannot use, no
// display, and hours of play. It must play on, lose nothing and hold no more than it did.
#include "../replay/replay_test_support.h"

#include <filesystem>

using namespace replay;
namespace fs = std::filesystem;

namespace {

// A game played to its end, a while on the result screen, a retry and the About box: most of
// what the program does, with a state line every second.
std::string busyScript() {
    std::string script = intoPlay();
    for (int second = 0; second < 40; ++second)
        script += "move " + std::to_string(200 + (second * 37) % 200) + " 249\nwait 1000\nstate\n";
    script += "click 200 400\n" + ticks(60) + "menu 104\nwait 500\nstate\nkey escape\n" +
              ticks(30) + "state\n";
    return script;
}

// Everything but the fields that say what the machine holds.
std::vector<std::string> gameFields(const Result& result) {
    std::vector<std::string> lines;
    for (auto state : result.states()) {
        for (const char* machine : {"objects", "dcs", "fds", "rssKb", "music"})
            state.erase(machine);
        std::string line;
        for (const auto& [name, value] : state)
            line += name + "=" + value + " ";
        lines.push_back(line);
    }
    return lines;
}

TEST(Faults, WithoutDataFilesOrSoundTheGameRunsExactlyTheSame) {
    Options withSound;
    withSound.sound = true;
    Result normal = run(busyScript(), withSound);
    ASSERT_EQ(normal.exitCode, 0) << normal.errors;
    ASSERT_GT(normal.states().size(), 40u);
    EXPECT_EQ(number(normal.states()[39], "screen"), 4) << "the game ended in the script";

    Options bare = withSound;
    bare.withData = false;
    Result withoutFiles = run(busyScript(), bare);
    EXPECT_EQ(gameFields(withoutFiles), gameFields(normal));

    Options silent = withSound;
    silent.environment = {"SDL_AUDIODRIVER=alsa", "AUDIODEV=nowhere", "SDL_FORCE_SOUNDFONTS=1",
                          "SDL_SOUNDFONTS=/nonexistent.sf2"};
    Result withoutSound = run(busyScript(), silent);
    EXPECT_EQ(gameFields(withoutSound), gameFields(normal));
    EXPECT_EQ(withoutSound.states().back().at("music").back(), '0') << "nothing open";
    size_t errorLines = std::count(withoutSound.errors.begin(), withoutSound.errors.end(), '\n');
    EXPECT_LE(errorLines, 1u) << withoutSound.errors;
}

TEST(Faults, AScoreFileThatCannotBeUsedShowsZeroAndStaysAsItWas) {
    for (const char* kind : {"directory", "full device"}) {
        std::string folder = makeFolder();
        fs::path score = fs::path(folder) / "score.dat";
        if (std::string(kind) == "directory")
            fs::create_directory(score);
        else
            fs::create_symlink("/dev/full", score);
        Result result =
            run(intoPlay() + "wait 40000\nstate\n" + ticks(5) + "state\n", inFolder(folder));
        ASSERT_EQ(result.exitCode, 0) << kind << ": " << result.errors;
        auto states = result.states();
        ASSERT_EQ(states.size(), 2u) << kind;
        EXPECT_EQ(number(states[1], "screen"), 4) << kind;
        EXPECT_EQ(fs::is_directory(score), std::string(kind) == "directory") << kind;
        EXPECT_EQ(fs::is_symlink(score), std::string(kind) == "full device") << kind;
    }
}

TEST(Faults, WithoutADisplayOneLineAndAFailingExitCode) {
    std::string folder = makeFolder();
    support::Launch launch;
    launch.argv = {POLMEKIA_DESKTOP};
    launch.environment = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "SDL_AUDIODRIVER=dummy"};
    launch.workDir = folder;
    launch.errorFile = folder + "/err.txt";
    int status = support::runTool(launch).exitCode;
    ASSERT_GE(status, 0) << "it did not end";
    ASSERT_LT(status, 128) << "ended by a signal";
    EXPECT_NE(status, 0);
    std::string errors = readFile(folder + "/err.txt");
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_NE(errors.find("display"), std::string::npos) << errors;
    EXPECT_FALSE(fs::exists(folder + "/core"));
}

} // namespace
