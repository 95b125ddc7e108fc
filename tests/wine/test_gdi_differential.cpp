// The layer's drawing against Windows' GDI under Wine: gdi_differential, built for both, draws
// the same seeded random sequences and the same fixed cases on both, and every line of hashes
// (every return value and every pixel of every surface) must agree.
// scripts/test-windows.sh builds the Windows program and names it in POLMEKIA_GDI_DIFFERENTIAL.
#include "x_server.h"

#include "scratch_folder.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>

namespace e2e {
namespace {

constexpr int seeds = 1000;

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// Case name and seed to hash, from the program's lines "NAME SEED HASH".
std::map<std::string, std::string> hashes(const std::string& output) {
    std::map<std::string, std::string> byCase;
    std::istringstream lines(output);
    std::string name, seed, hash;
    while (lines >> name >> seed >> hash)
        byCase[name + " " + seed] = hash;
    return byCase;
}

class GdiDifferential : public testing::Test {
  protected:
    void SetUp() override {
        windowsProgram = variable("POLMEKIA_GDI_DIFFERENTIAL");
        if (windowsProgram.empty() || variable("WINEPREFIX").empty() ||
            variable("WINELOADER").empty())
            FAIL() << "Wine is not set up: run scripts/test-windows.sh";
        ASSERT_FALSE(screen.display().empty()) << screen.failure();
        ASSERT_FALSE(folder.path().empty());
    }
    void TearDown() override {
        Launch stop;
        stop.argv = {variable("WINESERVER"), "-k"};
        runTool(stop);
        stop.argv = {variable("WINESERVER"), "-w"};
        runTool(stop);
    }

    // The lines of one run on each side; a run that fails leaves its side empty.
    std::map<std::string, std::string> run(bool underWine, const std::vector<std::string>& what) {
        Launch launch;
        if (underWine)
            launch.argv = {variable("WINELOADER"), windowsProgram, "Z:" + folder.path().string()};
        else
            launch.argv = {POLMEKIA_GDI_DIFFERENTIAL, folder.path().string()};
        launch.argv.insert(launch.argv.end(), what.begin(), what.end());
        launch.environment = {"DISPLAY=" + screen.display(), "WINEDEBUG=-all"};
        ToolResult result = runTool(launch, std::chrono::minutes(5));
        EXPECT_EQ(result.exitCode, 0)
            << (underWine ? "under Wine: " : "on the layer: ") << result.output;
        return hashes(result.output);
    }

    // Every case both sides drew, and the ones whose hashes differ, named.
    void expectSame(const std::vector<std::string>& what, size_t expectedCases) {
        std::map<std::string, std::string> ours = run(false, what);
        std::map<std::string, std::string> wine = run(true, what);
        ASSERT_EQ(ours.size(), expectedCases);
        ASSERT_EQ(wine.size(), expectedCases);
        std::string differing;
        int count = 0;
        for (const auto& [name, hash] : ours)
            if (wine[name] != hash && ++count <= 10)
                differing += " " + name;
        EXPECT_EQ(count, 0) << "differing:" << differing << (count > 10 ? " ..." : "")
                            << "; see gdi_differential FOLDER dump FAMILY SEED";
    }

    XServer screen;
    support::ScratchFolder folder{"polmekia-gdi-differential"};
    std::string windowsProgram;
};

TEST_F(GdiDifferential, TheFixedCasesDrawAsUnderWine) {
    expectSame({"fixed"}, 14);
}

TEST_F(GdiDifferential, RandomSequencesDrawAsUnderWine) {
    for (const char* family : {"circle", "ellipse", "wide-circle", "wide-ellipse", "rectangle",
                               "line", "slanted-wide-line", "patblt", "bitblt", "load"}) {
        SCOPED_TRACE(family);
        expectSame({family, "0", std::to_string(seeds)}, seeds);
    }
}

} // namespace
} // namespace e2e
