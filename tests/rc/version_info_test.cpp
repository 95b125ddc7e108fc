// The VERSIONINFO block that rc-compile makes, byte for byte against the one the Windows build's
// resource compiler (windres) makes of the same script: a table of scripts, the program's own
// among them. Skipped where mingw-w64's windres is not installed.
#include "child_process.h"
#include "scratch_folder.h"
#include "tools/rc/script_parser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<unsigned char>;

uint32_t little(const Bytes& bytes, size_t at, int count) {
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | bytes[at + i];
    return value;
}

// A resource's type or name in a .res file: 0xFFFF and a number, or UTF-16 text to a NUL,
// which no resource here has. Returns the number and moves past it.
std::optional<uint32_t> numberedId(const Bytes& bytes, size_t& at) {
    if (at + 4 > bytes.size() || little(bytes, at, 2) != 0xFFFF)
        return std::nullopt;
    uint32_t id = little(bytes, at + 2, 2);
    at += 4;
    return id;
}

// The data of resource type 16 (RT_VERSION), number 1, in a .res file: a header (data size,
// header size, type, name, ...) before each resource's data, both aligned to 32 bits.
std::optional<Bytes> versionResource(const Bytes& res) {
    size_t at = 0;
    while (at + 8 <= res.size()) {
        const uint32_t dataSize = little(res, at, 4);
        const uint32_t headerSize = little(res, at + 4, 4);
        size_t field = at + 8;
        const std::optional<uint32_t> type = numberedId(res, field);
        const std::optional<uint32_t> name = numberedId(res, field);
        const size_t data = at + headerSize;
        if (headerSize < 8 || data + dataSize > res.size())
            return std::nullopt;
        if (type == 16u && name == 1u)
            return Bytes(res.begin() + static_cast<long>(data),
                         res.begin() + static_cast<long>(data + dataSize));
        at = (data + dataSize + 3) / 4 * 4;
    }
    return std::nullopt;
}

Bytes readBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string readText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

struct Case {
    const char* what;
    std::string script;
};

class VersionInfo : public testing::Test {
  protected:
    void SetUp() override {
        if (std::string(WINDRES).empty())
            GTEST_SKIP() << "no x86_64-w64-mingw32-windres to compare with";
        ASSERT_FALSE(scratch.path().empty());
    }

    // What windres makes of the script, or a message saying why nothing.
    std::optional<Bytes> fromWindres(const std::string& script, std::string& message) {
        const fs::path source = scratch.path() / "version.rc";
        const fs::path compiled = scratch.path() / "version.res";
        std::ofstream(source, std::ios::binary) << script;
        fs::remove(compiled);
        support::Launch launch;
        launch.argv = {WINDRES,         "-I", PLACEHOLDER_ICON_DIR, "-O", "res", "-i",
                       source.string(), "-o", compiled.string()};
        support::ToolResult result = support::runTool(launch);
        message = result.output;
        if (result.exitCode != 0)
            return std::nullopt;
        return versionResource(readBytes(compiled));
    }

    support::ScratchFolder scratch{"rc-version"};
};

TEST_F(VersionInfo, IsTheBlockTheWindowsResourceCompilerMakes) {
    const std::string header = "#pragma code_page(65001)\n#include <windows.h>\n";
    const Case cases[] = {
        {"the program's own script", readText(fs::path(SOURCE_DIR) / "app/polmekia.rc")},
        {"nothing but the fixed part", header + "1 VERSIONINFO\nBEGIN\nEND\n"},
        {"version parts left out, flags as expressions",
         header + "1 VERSIONINFO\nFILEVERSION 3\nPRODUCTVERSION 2, 7\n"
                  "FILEFLAGSMASK 0x3F\nFILEFLAGS 0x1 | 0x2\nFILEOS 4\n"
                  "FILETYPE 2\nFILESUBTYPE 1\nBEGIN\nEND\n"},
        {"names and texts of every length modulo 4, empty text among them",
         header + "1 VERSIONINFO\nBEGIN\n BLOCK \"StringFileInfo\"\n BEGIN\n"
                  "  BLOCK \"040904E4\"\n  BEGIN\n"
                  "   VALUE \"A\", \"\"\n   VALUE \"Ab\", \"x\"\n   VALUE \"Abc\", \"xy\"\n"
                  "   VALUE \"Abcd\", \"xyz\"\n   VALUE \"Comments\", \"日本語とEnglish\"\n"
                  "  END\n END\nEND\n"},
        {"several languages and translations",
         header + "1 VERSIONINFO\nFILEVERSION 1,2,3,4\nBEGIN\n"
                  " BLOCK \"StringFileInfo\"\n BEGIN\n"
                  "  BLOCK \"041104B0\"\n  BEGIN\n   VALUE \"ProductName\", \"ポルメキア\"\n  END\n"
                  "  BLOCK \"040904B0\"\n  BEGIN\n   VALUE \"ProductName\", \"Polmekia\"\n  END\n"
                  " END\n BLOCK \"VarFileInfo\"\n BEGIN\n"
                  "  VALUE \"Translation\", 0x411, 1200, 0x409, 1200\n END\nEND\n"},
        {"three translations, zero and the largest number among them",
         header + "1 VERSIONINFO\nBEGIN\n BLOCK \"VarFileInfo\"\n BEGIN\n"
                  "  VALUE \"Translation\", 0, 0, 0xFFFF, 4, 9, 1252\n END\nEND\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string message;
        std::optional<Bytes> expected = fromWindres(c.script, message);
        ASSERT_TRUE(expected.has_value()) << "windres made no version resource:\n" << message;
        rc::Script script = rc::parseScript(c.script);
        ASSERT_EQ(script.resources.versions.size(), 1u);
        EXPECT_EQ(script.resources.versions[0].id, 1);
        EXPECT_EQ(script.resources.versions[0].block, *expected);
    }
}

} // namespace
