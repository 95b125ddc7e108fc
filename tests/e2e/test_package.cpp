// The Debian package installed for real, as root, with dpkg: where its files go, the installed
// game's window, and nothing of it left once it is purged. The package is the one named by
// POLMEKIA_DEB; scripts/test-package.sh makes it and runs this.
#include "child_process.h"
#include "journeys.h"
#include "running_game.h"
#include "screens.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace e2e {
namespace {

namespace fs = std::filesystem;

const fs::path launcher = "/usr/games/polmekia";
const fs::path dataDir = "/usr/share/games/polmekia";

ToolResult run(std::vector<std::string> argv) {
    Launch launch;
    launch.argv = std::move(argv);
    return runTool(launch, 120s);
}

// Known to dpkg in any state: installed, or left unpacked or half-configured by a failed
// install, or only its configuration kept.
bool known() {
    ToolResult status = run({"dpkg-query", "-W", "-f=${db:Status-Status}", "polmekia"});
    return status.exitCode == 0 && !status.output.empty() && status.output != "not-installed";
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            result.push_back(line);
    return result;
}

// The package's paths as dpkg-deb lists its contents ("./usr/games/polmekia"), made absolute.
std::vector<fs::path> contents(const std::string& deb) {
    std::vector<fs::path> paths;
    ToolResult listed = run({"sh", "-c", "dpkg-deb --fsys-tarfile \"$0\" | tar -t", deb});
    for (std::string entry : lines(listed.output)) {
        if (entry.rfind("./", 0) == 0)
            entry.erase(0, 1);
        while (entry.size() > 1 && entry.back() == '/')
            entry.pop_back();
        if (entry != "/")
            paths.emplace_back(entry);
    }
    return paths;
}

// Purges the package when the test ends, however it ends, and removes the player's home.
struct Cleanup {
    fs::path home;
    ~Cleanup() {
        if (known())
            run({"dpkg", "--purge", "polmekia"});
        std::error_code ignored;
        if (!home.empty())
            fs::remove_all(home, ignored);
    }
};

TEST(DebianPackageTest, InstallsRunsAndPurgesWithoutATrace) {
    const char* deb = std::getenv("POLMEKIA_DEB");
    ASSERT_NE(deb, nullptr) << "POLMEKIA_DEB names no package";
    ASSERT_EQ(geteuid(), 0u) << "dpkg -i needs root";
    ASSERT_FALSE(known()) << "polmekia is installed here already; this test would remove it";

    const std::vector<fs::path> paths = contents(deb);
    ASSERT_FALSE(paths.empty()) << "no contents listed in " << deb;
    std::vector<fs::path> fresh; // what the package brings that was not here before
    for (const fs::path& path : paths) {
        std::error_code error;
        if (!fs::exists(fs::symlink_status(path, error)))
            fresh.push_back(path);
    }

    Cleanup cleanup;
    ToolResult install = run({"dpkg", "-i", deb});
    ASSERT_EQ(install.exitCode, 0) << "dpkg -i failed:\n" << install.output;

    EXPECT_EQ(access(launcher.c_str(), X_OK), 0) << "no runnable launcher at " << launcher;
    for (const std::string& name : dataFiles())
        EXPECT_TRUE(fs::is_regular_file(dataDir / name)) << "missing " << dataDir / name;
    EXPECT_TRUE(fs::is_regular_file("/usr/share/man/man6/polmekia.6.gz")) << "no manual page";
    ToolResult version = run({launcher.string(), "--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output.rfind(std::string("polmekia ") + POLMEKIA_VERSION + "\n", 0), 0u)
        << version.output;
    ToolResult metadata =
        run({"appstreamcli", "validate", "--no-net", "/usr/share/metainfo/polmekia.metainfo.xml"});
    EXPECT_EQ(metadata.exitCode, 0) << metadata.output;
    ToolResult entry = run({"desktop-file-validate", "/usr/share/applications/polmekia.desktop"});
    EXPECT_EQ(entry.exitCode, 0) << entry.output;
    EXPECT_NE(readFile("/usr/share/applications/polmekia.desktop")
                  .find("\nExec=" + launcher.string() + "\n"),
              std::string::npos)
        << "the menu entry does not start " << launcher;

    std::string pattern = (fs::temp_directory_path() / "polmekia-package-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    cleanup.home = pattern;
    {
        GameOptions options;
        options.command = {launcher.string()};
        options.environment = {"HOME=" + cleanup.home.string(), "XDG_DATA_HOME"};
        options.linkDataFiles = false;
        RunningGame game(options);
        ASSERT_TRUE(game.failure().empty()) << game.failure();
        EXPECT_TRUE(game.waitForClient(titleStill, 15s))
            << game.report("the installed game shows no title: are its pictures found?");
        std::string failure = game.chooseFromMenu(0);
        ASSERT_TRUE(failure.empty()) << failure;
        failure = endsCleanly(game);
        EXPECT_TRUE(failure.empty()) << failure;
    }

    ToolResult purge = run({"dpkg", "--purge", "polmekia"});
    ASSERT_EQ(purge.exitCode, 0) << "dpkg --purge failed:\n" << purge.output;
    EXPECT_FALSE(known()) << "dpkg still knows the package after the purge";
    std::string left;
    for (const fs::path& path : fresh) {
        std::error_code error;
        if (fs::exists(fs::symlink_status(path, error)))
            left += " " + path.string();
    }
    EXPECT_EQ(left, "") << "left behind after the purge";
}

} // namespace
} // namespace e2e
