// rc-compile as the build runs it: its exit status, its messages and the files it writes.
#include "child_process.h"
#include "scratch_folder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Each test works in a scratch folder of its own. It writes its input there, calls run, then looks
// at the exit status, messages and the files left behind.
class RcCompile : public testing::Test {
  protected:
    support::ScratchFolder scratch{"rc-compile"};
    // A reference into scratch, which therefore has to be declared before it.
    const fs::path& root = scratch.path();

    void SetUp() override {
        ASSERT_FALSE(root.empty());
        fs::create_directories(root / "icons");
    }

    void write(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    // A file that doesn't exist reads as an empty string.
    static std::string read(const fs::path& path) {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // The exit status; what the command printed on standard error is left in `messages`.
    // The arguments are split at spaces: no path here has one.
    int run(const std::string& arguments) {
        support::Launch launch;
        launch.argv = {RC_COMPILE};
        std::istringstream words(arguments);
        for (std::string word; words >> word;)
            launch.argv.push_back(word);
        launch.errorFile = (root / "messages").string();
        // Takes away the file of an earlier run, so that its messages can't pass for those of this
        // one.
        fs::remove(launch.errorFile);
        support::ToolResult result = support::runTool(launch);
        messages = read(root / "messages");
        return result.exitCode;
    }

    // Replaced by each call of run, so it must be checked before the next.
    std::string messages;
};

TEST_F(RcCompile, WritesTheSourceAndADepfileNamingScriptAndIcons) {
    // The length is given because the bytes contain zeros, at which a plain C string would end. It
    // is 6 + 16 + 4 = 26, with the image at offset 0x16, or 22, right behind the directory.
    write(root / "icons" / "a.ico",
          std::string("\0\0\1\0\1\0\x10\x10\0\0\1\0\4\0\4\0\0\0\x16\0\0\0abcd", 26));
    // The icon lies in a folder of its own and is named without a path, so it is found only
    // through the -I option.
    write(root / "app.rc", "STRINGTABLE { 1 \"x\" }\n7 ICON \"a.ico\"\n");
    fs::path output = root / "out.cpp";

    EXPECT_EQ(run("-I " + (root / "icons").string() + " --depfile " + (root / "out.d").string() +
                  " -o " + output.string() + " " + (root / "app.rc").string()),
              0);

    EXPECT_EQ(messages, "");
    std::string source = read(output);
    // The name the variable gets when no --variable option is given.
    EXPECT_NE(source.find("const platform::res::ModuleResources programResources{"),
              std::string::npos);
    EXPECT_NE(source.find("0x61, 0x62, 0x63, 0x64,"), std::string::npos); // the icon's bytes
    // A make rule on one line: the output depends on the script and on each icon read, so a
    // changed icon also leads to a new build.
    EXPECT_EQ(read(root / "out.d"), output.string() + ": " + (root / "app.rc").string() + " " +
                                        (root / "icons" / "a.ico").string() + "\n");
    // The temporary file must have been renamed to the output, not copied and left behind.
    EXPECT_FALSE(fs::exists(root / "out.cpp.tmp"));
}

TEST_F(RcCompile, FaultsPrintFileAndLineAndWriteNothing) {
    struct Case {
        const char* script;
        const char* message; // after the script's path
    };
    const Case cases[] = {
        {"STRINGTABLE\nBEGIN\n  1 \"unclosed\nEND\n",
         ":3: string not closed before the end of the line\n"},
        {"// icon\n\n5 ICON \"missing.ico\"\n",
         ":3: icon file \"missing.ico\" not found in the include folders\n"},
        {"\x01", ":1: unexpected byte 0x01\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        write(root / "bad.rc", c.script);
        // Clears the output path before each run, so that the check below speaks of this script
        // alone.
        fs::remove(root / "out.cpp");
        EXPECT_EQ(run("-o " + (root / "out.cpp").string() + " " + (root / "bad.rc").string()), 1);
        // The whole output is compared, so one fault must give one line and nothing more. The
        // unclosed string stands in the third line of its script, hence :3:.
        EXPECT_EQ(messages, (root / "bad.rc").string() + c.message);
        EXPECT_FALSE(fs::exists(root / "out.cpp"));
    }
}

// The rename fails onto a folder: the temporary file goes too.
TEST_F(RcCompile, AFailedWriteLeavesNoTemporaryFile) {
    // The script itself is good, so only the writing can fail.
    write(root / "app.rc", "STRINGTABLE { 1 \"x\" }\n");
    fs::create_directories(root / "out.cpp");
    EXPECT_EQ(run("-o " + (root / "out.cpp").string() + " " + (root / "app.rc").string()), 1);
    EXPECT_EQ(messages, (root / "out.cpp").string() + ": cannot be written\n");
    EXPECT_FALSE(fs::exists(root / "out.cpp.tmp"));
}

TEST_F(RcCompile, MisuseShowsUsage) {
    // In turn: no arguments, no output, no script, two scripts, a variable name that starts with a
    // digit, and an unknown option.
    for (const char* arguments : {"", "script.rc", "-o out.cpp", "-o out.cpp a.rc b.rc",
                                  "--variable 9lives -o out.cpp a.rc", "--frobnicate -o x a.rc"}) {
        SCOPED_TRACE(arguments);
        // Status 2 is for a wrong command line; a faulty script or a file that can't be read or
        // written gives 1.
        EXPECT_EQ(run(arguments), 2);
        EXPECT_EQ(messages.rfind("usage: rc-compile", 0), 0u);
    }
}

TEST_F(RcCompile, UnreadableScript) {
    // One path doesn't exist and the other is a folder. Some systems let a folder be opened like a
    // file and fail only on reading, so a successful open is not enough.
    for (const fs::path& script : {root / "none.rc", root / "icons"}) {
        SCOPED_TRACE(script.string());
        EXPECT_EQ(run("-o " + (root / "out.cpp").string() + " " + script.string()), 1);
        EXPECT_EQ(messages, script.string() + ": cannot be read\n");
        EXPECT_FALSE(fs::exists(root / "out.cpp"));
    }
}

} // namespace
