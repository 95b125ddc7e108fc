// The Windows build as a player unpacks it, under Wine with a Japanese locale: its window, its
// title screen against the headless run's, the way into play, the exit command, the score file,
// the text on a Western locale, and what Windows reads from the program file.
// scripts/test-windows.sh gives each run a fresh Wine prefix and names the unpacked folder.
#include "journeys.h"
#include "replay_runner.h"
#include "running_game.h"
#include "screens.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>

namespace e2e {
namespace {

// Wine draws no frame without a window manager: the X window is the menu bar and the client
// area, which is wider and taller than under Windows 10's frame by what that frame takes.
const QSize wineClientArea(542, 554);

// The still title's text, which Wine draws with its own font mapping: the name and the
// button's label, each with a margin. The button's outline lies outside both.
const QRect titleText[] = {QRect(100, 88, 230, 56), QRect(170, 300, 200, 70)};

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

bool inText(QPoint p) {
    for (const QRect& area : titleText)
        if (area.contains(p))
            return true;
    return false;
}

// Pixels that differ between the two shots where both have pixels, outside the text.
int differencesOutsideText(const QImage& seen, const QImage& expected) {
    int differing = 0;
    QRect both = seen.rect() & expected.rect();
    for (int y = both.top(); y <= both.bottom(); ++y)
        for (int x = both.left(); x <= both.right(); ++x)
            if (!inText({x, y}) &&
                (seen.pixel(x, y) & 0xFFFFFF) != (expected.pixel(x, y) & 0xFFFFFF))
                ++differing;
    return differing;
}

class WineTest : public testing::Test {
  protected:
    void SetUp() override {
        folder = variable("POLMEKIA_WINDOWS_GAME");
        if (folder.empty() || variable("WINEPREFIX").empty() || variable("WINELOADER").empty() ||
            variable("WINESERVER").empty())
            FAIL() << "Wine is not set up: run scripts/test-windows.sh";
    }
    // Every process of the prefix ends with the test, so the next test's game starts on its
    // own X server with nothing left from this one.
    void TearDown() override {
        Launch stop;
        stop.argv = {variable("WINESERVER"), "-k"};
        runTool(stop);
        stop.argv = {variable("WINESERVER"), "-w"};
        runTool(stop);
    }
    GameOptions underWine() const {
        GameOptions options;
        options.command = {variable("WINELOADER"), folder + "/polmekia.exe"};
        options.dataFolder = folder;
        options.clientArea = wineClientArea;
        return options;
    }
    std::string folder;
};

TEST_F(WineTest, TheMainWindowIsTitledInJapanese) {
    RunningGame game(underWine());
    ASSERT_TRUE(game.failure().empty()) << game.failure();
    std::optional<QRect> window = game.x().window(mainTitle);
    ASSERT_TRUE(window.has_value());
    // Wine's frame metrics put the X window inside the rectangle the program asked for.
    EXPECT_TRUE(outerRect.contains(*window))
        << "the window is at " << window->x() << ", " << window->y();
}

TEST_F(WineTest, TheStillTitleIsTheHeadlessOneOutsideTheText) {
    replay::Result headless = replay::run("move 20 20\nwait 3000\nshot title.png\n");
    QImage expected(QString::fromStdString(headless.folder + "/title.png"));
    ASSERT_FALSE(expected.isNull()) << "the replay made no shot: " << headless.errors;

    RunningGame game(underWine());
    ASSERT_TRUE(game.failure().empty()) << game.failure();
    game.moveTo({20, 20});
    int differing = -1;
    bool same = game.waitForClient(
        [&](const QImage& shot) {
            return titleStill(shot) && (differing = differencesOutsideText(shot, expected)) == 0;
        },
        30s);
    EXPECT_TRUE(same) << game.report("the still title differs from the headless one in " +
                                     std::to_string(differing) + " pixels outside the text");
    game.keepShot("windows");
    for (const QRect& area : titleText)
        EXPECT_GT(count(game.lastShot(), area, white) + count(game.lastShot(), area, yellow), 0)
            << "no text drawn at " << area.x() << ", " << area.y();
}

TEST_F(WineTest, AClickLeadsThroughTheBriefingIntoTheCountdown) {
    RunningGame game(underWine());
    ASSERT_TRUE(game.failure().empty()) << game.failure();
    std::string failure = reachBriefing(game);
    ASSERT_TRUE(failure.empty()) << failure;
    game.click(startButton.center());
    EXPECT_TRUE(game.waitForClient(countdown, 15s)) << game.report("no countdown after the click");
}

TEST_F(WineTest, TheFileMenusCommandEndsTheProgramWithExitCodeZero) {
    RunningGame game(underWine());
    ASSERT_TRUE(game.failure().empty()) << game.failure();
    ASSERT_TRUE(game.waitForClient(titleStill, 30s)) << game.report("no still title");
    std::string failure = game.chooseFromMenu(0);
    ASSERT_TRUE(failure.empty()) << failure;
    std::optional<int> exitCode = game.process().waitForExit(30s);
    ASSERT_TRUE(exitCode.has_value()) << game.report("the program still runs");
    EXPECT_EQ(*exitCode, 0);
}

// The program asks for the Japanese code page itself: on a Western locale, where Wine would give
// it code page 1252, its title and its About box keep their Japanese text.
TEST_F(WineTest, AWesternLocaleKeepsTheJapaneseTitles) {
    GameOptions options = underWine();
    options.environment = {"LANG=C.UTF-8", "LC_ALL=C.UTF-8"};
    RunningGame game(options);
    ASSERT_TRUE(game.failure().empty()) << game.failure();
    ASSERT_TRUE(game.waitForClient(titleStill, 30s)) << game.report("no still title");
    // Without a window manager keys go to the window under the pointer.
    game.moveTo({20, 20});
    game.key("alt+slash");
    bool opened =
        RunningGame::waitFor([&] { return game.x().window(aboutTitle).has_value(); }, 10s);
    EXPECT_TRUE(opened) << game.report("no window titled " + aboutTitle + " after Alt+/");
}

// What Windows itself reads from the program file in the zip: the manifest as the loader takes
// it, the icon groups LoadIcon and Explorer choose from, the version that Explorer's Details
// show. The probe prints one fact a line; Common Controls 6 comes in Wine's own version.
TEST_F(WineTest, WindowsReadsTheProgramsManifestIconsAndVersion) {
    const std::string probe = variable("POLMEKIA_PROGRAM_PROBE");
    ASSERT_FALSE(probe.empty()) << "POLMEKIA_PROGRAM_PROBE is not set: run scripts/test-windows.sh";
    std::string program = "Z:" + folder + "/polmekia.exe";
    std::replace(program.begin(), program.end(), '/', '\\');
    Launch launch;
    launch.argv = {variable("WINELOADER"), probe, program};
    ToolResult probed = runTool(launch);
    ASSERT_EQ(probed.exitCode, 0) << probed.output;
    std::string output = probed.output;
    output.erase(std::remove(output.begin(), output.end(), '\r'), output.end());

    const char* const expected[] = {
        "supportedOS \\{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a\\}",
        "setting activeCodePage ja-JP",
        "setting gdiScaling true",
        "assembly "
        "Polmekia,processorArchitecture=\"amd64\",type=\"win32\",version=\"1\\.1\\.0\\.0\"",
        "assembly Microsoft\\.Windows\\.Common-Controls,processorArchitecture=\"amd64\","
        "publicKeyToken=\"6595b64144ccf1df\",type=\"win32\",version=\"6\\.0\\.[0-9.]+\"",
        "icon 107 32x32x4 16x16x4 48x48x32 256x256x32",
        "icon 108 16x16x4",
        "version 1\\.1\\.0\\.0 1\\.1\\.0\\.0",
        "version ProductName ポルメキア",
        "version ProductVersion 1\\.1",
        "version FileDescription ポルメキア",
        "version FileVersion 1\\.1",
        "version LegalCopyright Copyright \\(C\\) 2026 The Polmekia developers",
        "version CompanyName The Polmekia developers",
        "version OriginalFilename polmekia\\.exe",
    };
    std::istringstream lines(output);
    std::string line;
    for (const char* pattern : expected) {
        ASSERT_TRUE(std::getline(lines, line)) << "the probe stopped before " << pattern << ":\n"
                                               << output;
        EXPECT_TRUE(std::regex_match(line, std::regex(pattern)))
            << "\"" << line << "\" is not " << pattern;
    }
    EXPECT_FALSE(std::getline(lines, line)) << "more than expected:\n" << output;
}

// Beside the program: the licence, and the players' text with the keys that end a game in play,
// both with CR LF as Notepad shows them.
TEST_F(WineTest, TheZipCarriesTheLicenceAndHowToQuit) {
    std::string licence = readFile(std::string(SOURCE_DIR) + "/LICENSE");
    ASSERT_FALSE(licence.empty());
    licence = std::regex_replace(licence, std::regex("\n"), "\r\n");
    EXPECT_EQ(readFile(folder + "/LICENSE.txt"), licence);
    const std::string players = readFile(folder + "/README.txt");
    EXPECT_EQ(players.find('\n'), players.find("\r\n") + 1) << "README.txt has no CR LF";
    for (const char* words : {"Alt+F4", "Alt+F and then X", "score.dat", "LICENSE.txt"})
        EXPECT_NE(players.find(words), std::string::npos) << "README.txt does not say " << words;
}

// The player's score as the headless run of the same idle game has it.
int headlessScore() {
    replay::Result run = replay::run("wait 1500\nclick 265 334\nwait 1500\nclick 265 390\n"
                                     "wait 90000\nstate\n");
    auto states = run.states();
    return states.empty() ? -1 : std::stoi(states.back()["score"]);
}

TEST_F(WineTest, AnIdleGameReplacesTheScoreFileWithItsScoreAndCrLf) {
    RunningGame game(underWine());
    ASSERT_TRUE(game.failure().empty()) << game.failure();
    // A worse best that is there already, so the new one has to replace a file.
    std::string path = game.folder() + "/score.dat";
    std::ofstream(path, std::ios::binary) << "-5\r\n";
    std::string failure = reachBriefing(game);
    ASSERT_TRUE(failure.empty()) << failure;
    game.click(startButton.center());
    ASSERT_TRUE(game.waitForClient(countdown, 15s)) << game.report("no countdown");
    ASSERT_TRUE(game.waitForClient(resultScreen, 300s)) << game.report("no result screen");

    std::string text = readFile(path);
    std::smatch number;
    ASSERT_TRUE(std::regex_match(text, number, std::regex("([0-9]+)\r\n")))
        << "score.dat holds \"" << text << "\", not one number and CR LF";
    EXPECT_EQ(std::stoi(number[1]), headlessScore()) << "Wine and the headless run disagree";
    EXPECT_FALSE(std::filesystem::exists(path + ".new"));
}

} // namespace
} // namespace e2e
