// `cmake --install` into a prefix of the test's own: where every part goes, and the launcher
// that makes the player's data folder, links the data files into it and starts the game there.
#include "child_process.h"
#include "journeys.h"
#include "running_game.h"
#include "screens.h"

#include <QImage>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Installs the build once into a temporary folder and judges what arrived there: the files, the
// launcher's answers, the player's folder it prepares and the game it starts. SetUpTestSuite runs
// the install and keeps its result in static members; SetUp turns a failure into a stop before the
// test body, and TearDownTestSuite deletes the tree. The tests read the shared prefix but work in
// homes and data folders of their own under root, so links made for one test can't satisfy
// another. launchWithout and linksIn serve the tests that look at the folder rather than the
// window.
class InstallTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        // mkdtemp replaces the six X's inside this very string and makes the folder, so the path
        // is read back from it only after the call. On failure root stays empty, which SetUp
        // checks.
        std::string pattern = (fs::temp_directory_path() / "polmekia-install-XXXXXX").string();
        root = mkdtemp(pattern.data()) != nullptr ? fs::path(pattern) : fs::path();
        prefix = root / "prefix";
        Launch launch;
        // ctest runs these tests at once, and each install writes the build's manifest.
        launch.argv = {"flock",
                       std::string(POLMEKIA_BUILD_DIR) + "/install.lock",
                       POLMEKIA_CMAKE,
                       "--install",
                       POLMEKIA_BUILD_DIR,
                       "--prefix",
                       prefix.string()};
        // flock waits for the lock, runs the rest of the line while holding it and passes on that
        // command's exit status, so the code kept here is the one from cmake.
        installed = runTool(launch);
    }
    static void TearDownTestSuite() {
        // The overload with an error code doesn't throw, so a folder that can't be removed doesn't
        // turn into a failure of the suite.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    void SetUp() override {
        ASSERT_FALSE(root.empty()) << "no temporary folder";
        ASSERT_EQ(installed.exitCode, 0) << "cmake --install failed:\n" << installed.output;
    }

    // The launcher without a display: it makes the folder and the links, then the game ends at
    // once for want of a display.
    static ToolResult launchWithout(std::vector<std::string> environment) {
        // A bare name takes the variable out of the environment, while "NAME=" sets it empty.
        // Naming xcb keeps Qt from choosing a platform that needs no X display, with which the
        // game would go on running.
        environment.insert(environment.end(),
                           {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM=xcb"});
        Launch launch;
        launch.argv = {(prefix / "bin/polmekia").string()};
        launch.environment = environment;
        return runTool(launch, 30s);
    }

    // Every data file as a link in `folder` that names the installed one by its plain path,
    // without "." or ".."; "" when so.
    static std::string linksIn(const fs::path& folder) {
        // Gathers the names that fail, so one message shows them all. read_symlink gives the
        // link's own text without following it, so a link that reaches the right file through ".."
        // still counts as wrong. canonical also resolves links in the temporary folder's own path;
        // for a missing installed file it gives an empty path, which no link matches.
        std::string wrong;
        for (const std::string& name : dataFiles()) {
            fs::path link = folder / name;
            std::error_code error;
            if (!fs::is_symlink(link, error) ||
                fs::read_symlink(link, error) !=
                    fs::canonical(prefix / "share/polmekia" / name, error))
                wrong += " " + name;
        }
        return wrong;
    }

    // Static because googletest builds a new fixture object for each test, while the installation
    // has to outlive them.
    static inline fs::path root;
    static inline fs::path prefix;
    static inline ToolResult installed;
};

TEST_F(InstallTest, PutsEveryPartInItsPlace) {
    fs::path launcher = prefix / "bin/polmekia";
    EXPECT_EQ(access(launcher.c_str(), X_OK), 0) << "no runnable launcher at " << launcher;
    // rfind from position 0 can match only at the very start, so this is a "begins with" check.
    EXPECT_EQ(readFile(launcher.string()).rfind("#!/bin/sh\n", 0), 0u) << "not a POSIX script";
    fs::path game = prefix / "libexec/polmekia/polmekia";
    EXPECT_EQ(access(game.c_str(), X_OK), 0) << "no runnable game at " << game;
    for (const std::string& name : dataFiles()) {
        fs::path file = prefix / "share/polmekia" / name;
        ASSERT_TRUE(fs::is_regular_file(file)) << "missing " << file;
        EXPECT_EQ(readFile(file.string()), readFile((fs::path(POLMEKIA_GAME_DIR) / name).string()))
            << name << " differs from the one the build made";
    }
    // A file that is missing or unreadable gives a null image of size 0 x 0, so the size check
    // covers that too.
    QImage icon(QString::fromStdString(
        (prefix / "share/icons/hicolor/256x256/apps/polmekia.png").string()));
    EXPECT_EQ(icon.size(), QSize(256, 256)) << "the icon is missing or not 256 x 256";

    fs::path entry = prefix / "share/applications/polmekia.desktop";
    Launch validate;
    validate.argv = {"desktop-file-validate", entry.string()};
    ToolResult checked = runTool(validate);
    EXPECT_EQ(checked.exitCode, 0) << "desktop-file-validate: " << checked.output;
    std::string text = readFile(entry.string());
    // The line breaks on both sides make this match a whole line: an Exec with arguments after the
    // path would fail.
    EXPECT_NE(text.find("\nExec=" + launcher.string() + "\n"), std::string::npos)
        << "the entry does not start the installed launcher:\n"
        << text;
    EXPECT_NE(text.find("\nIcon=polmekia\n"), std::string::npos) << text;

    EXPECT_TRUE(fs::is_regular_file(prefix / "share/man/man6/polmekia.6.gz")) << "no manual page";
    Launch metadata;
    metadata.argv = {"appstreamcli", "validate", "--no-net",
                     (prefix / "share/metainfo/polmekia.metainfo.xml").string()};
    checked = runTool(metadata);
    EXPECT_EQ(checked.exitCode, 0) << "appstreamcli validate: " << checked.output;
}

TEST_F(InstallTest, LauncherAnswersHelpAndVersionWithoutStartingTheGame) {
    struct Case {
        std::vector<std::string> arguments;
        std::string firstLine;
    };
    const std::string version = std::string("polmekia ") + POLMEKIA_VERSION;
    // The last case puts another option and its value first: --version has to be found behind
    // them.
    const Case cases[] = {
        {{"--help"}, "Usage: polmekia [--help | --version]"},
        {{"-h"}, "Usage: polmekia [--help | --version]"},
        {{"--version"}, version},
        {{"-display", ":99", "--version"}, version},
    };
    // The test never creates this folder, so its existence after a run can only come from the
    // launcher.
    fs::path home = root / "home-d";
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& argument : c.arguments)
            shown += " " + argument;
        SCOPED_TRACE("polmekia" + shown);
        Launch launch;
        launch.argv = {(prefix / "bin/polmekia").string()};
        launch.argv.insert(launch.argv.end(), c.arguments.begin(), c.arguments.end());
        launch.environment = {"HOME=" + home.string(), "XDG_DATA_HOME", "DISPLAY"};
        ToolResult run = runTool(launch);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        // Without a line break find returns npos, and substr then takes the whole output.
        EXPECT_EQ(run.output.substr(0, run.output.find('\n')), c.firstLine) << run.output;
        // The launcher makes the player's folder just before it starts the game.
        EXPECT_FALSE(fs::exists(home)) << "the game was started";
    }
}

TEST_F(InstallTest, LauncherTakesTheDataFolderFromTheEnvironment) {
    fs::path home = root / "home-a";
    fs::path data = root / "data-a";
    struct Case {
        std::vector<std::string> environment;
        fs::path folder;
        const char* what;
    };
    const Case cases[] = {
        {{"HOME=" + home.string(), "XDG_DATA_HOME"}, home / ".local/share/polmekia", "unset"},
        {{"HOME=" + home.string(), "XDG_DATA_HOME="}, home / ".local/share/polmekia", "empty"},
        {{"HOME=" + home.string(), "XDG_DATA_HOME=relative/data"},
         home / ".local/share/polmekia",
         "relative, which does not count"},
        {{"HOME=" + home.string(), "XDG_DATA_HOME=" + data.string()}, data / "polmekia", "set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("XDG_DATA_HOME ") + c.what);
        std::error_code ignored;
        // Three of the cases expect the same folder, so links left by one would let the next pass
        // without the launcher doing anything.
        fs::remove_all(home, ignored);
        fs::remove_all(data, ignored);
        ToolResult run = launchWithout(c.environment);
        EXPECT_EQ(linksIn(c.folder), "") << "not linked in " << c.folder << ":\n" << run.output;
    }

    // With neither variable there is no place for the folder. A nonzero code could also come from
    // the game finding no display, so the message has to name HOME as well.
    ToolResult homeless = launchWithout({"HOME", "XDG_DATA_HOME"});
    EXPECT_NE(homeless.exitCode, 0);
    EXPECT_NE(homeless.output.find("HOME"), std::string::npos) << homeless.output;
}

TEST_F(InstallTest, LauncherRemakesMissingLinksAndKeepsThePlayersOwnFiles) {
    fs::path folder = root / "data-b/polmekia";
    fs::create_directories(folder);
    // A link from an installation since removed, a picture of the player's, a best score.
    fs::create_symlink(root / "gone/uran.bmp", folder / "uran.bmp");
    // One that an older launcher made, naming the installed file through "..".
    fs::create_symlink(prefix / "bin/../share/polmekia/go.wav", folder / "go.wav");
    // A regular file under the name of a data file: the launcher must tell it from a link and
    // leave it alone.
    fs::copy_file(fs::path(POLMEKIA_GAME_DIR) / "human.bmp", folder / "human.bmp");
    { std::ofstream(folder / "score.dat", std::ios::binary) << "120\r\n"; }
    fs::remove(folder / "cap.wav");

    // The launcher adds "polmekia" to XDG_DATA_HOME, which leads it to the folder prepared above.
    ToolResult run = launchWithout(
        {"HOME=" + (root / "home-b").string(), "XDG_DATA_HOME=" + (root / "data-b").string()});
    std::error_code error;
    const fs::path data = fs::canonical(prefix / "share/polmekia", error);
    // Compares the text stored in the link, so the old target has to be gone and not merely lead
    // to the same file.
    EXPECT_EQ(fs::read_symlink(folder / "uran.bmp", error), data / "uran.bmp")
        << "the dangling link was not made anew:\n"
        << run.output;
    EXPECT_EQ(fs::read_symlink(folder / "go.wav", error), data / "go.wav")
        << "the link through \"..\" was not made anew";
    EXPECT_TRUE(fs::is_symlink(folder / "cap.wav")) << "the missing link was not made";
    EXPECT_FALSE(fs::is_symlink(folder / "human.bmp")) << "the player's own picture was replaced";
    // The comparison is byte for byte, so the carriage return must survive too.
    EXPECT_EQ(readFile((folder / "score.dat").string()), "120\r\n");
}

TEST_F(InstallTest, InstalledGameOpensItsWindowInThePlayersFolder) {
    fs::path home = root / "home-c";
    GameOptions options;
    options.command = {(prefix / "bin/polmekia").string()};
    options.environment = {"HOME=" + home.string(), "XDG_DATA_HOME"};
    // The links must come from the launcher alone, or the check of the folder below would prove
    // nothing.
    options.linkDataFiles = false;
    RunningGame game(options);
    ASSERT_TRUE(game.failure().empty()) << game.failure();

    fs::path folder = home / ".local/share/polmekia";
    EXPECT_EQ(linksIn(folder), "") << "not linked in " << folder;
    // The launcher hands over its own process to the game.
    std::error_code error;
    fs::path cwd =
        fs::read_symlink("/proc/" + std::to_string(game.process().pid()) + "/cwd", error);
    // equivalent asks whether both paths lead to the same folder, so a symbolic link within the
    // temporary path does no harm.
    EXPECT_TRUE(fs::equivalent(cwd, folder, error)) << "the game runs in " << cwd;
    EXPECT_TRUE(game.waitForClient(titleStill, 15s))
        << game.report("the installed game shows no title: are its pictures found?");

    // Both helpers return the reason for a failure, and an empty string on success.
    std::string failure = game.chooseFromMenu(0);
    ASSERT_TRUE(failure.empty()) << failure;
    failure = endsCleanly(game);
    EXPECT_TRUE(failure.empty()) << failure;
}

} // namespace
} // namespace e2e
