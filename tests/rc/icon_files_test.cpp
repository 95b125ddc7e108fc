/*
 * Checks how icon files get into a compiled script: first the test for a well-formed .ico, then
 * the search for the files that a script names. The byte cases go straight to rc::icoFileProblem,
 * which answers with a problem or nothing. The folder tests write files into two scratch folders
 * and let rc::loadIcons fill the script's resources from its iconSources. A fault found there must
 * come out as a ScriptError carrying the line of the icon statement.
 */
#include "tools/rc/icon_files.h"
#include "tools/rc/script_error.h"

#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<unsigned char>;

// An .ico directory with one entry pointing at `size` bytes from `offset`, then `extra` bytes.
Bytes ico(uint32_t size, uint32_t offset, size_t extra) {
    // Six bytes of header (type 1, one image) and the first eight of the entry. With the two
    // 32-bit values below the directory is 22 bytes long, so an image right behind it has offset
    // 22.
    Bytes bytes{0, 0, 1, 0, 1, 0, 16, 16, 16, 0, 1, 0, 4, 0};
    // Low byte first: 22 is stored as 16 00 00 00 in hex.
    for (uint32_t value : {size, offset})
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
    bytes.insert(bytes.end(), extra, 0xAA);
    return bytes;
}

TEST(IconFiles, DirectoryAndImagesMustLieInsideTheFile) {
    struct Case {
        const char* what;
        Bytes bytes;
        const char* problem; // nullptr: a good file
    };
    // ico(4, 22, 4) is 26 bytes long and its image ends at exactly 26; a size of 5 would end at
    // 27. The cut directory announces two images, which takes 6 + 2 * 16 = 38 bytes, but has
    // eight. In the overflow case offset plus size wraps to 3 in 32 bits, which would seem to lie
    // inside the file.
    const Case cases[] = {
        {"one image", ico(4, 22, 4), nullptr},
        {"empty", {}, "not an .ico file"},
        {"a cursor", {0, 0, 2, 0, 1, 0}, "not an .ico file"},
        {"no images", {0, 0, 1, 0, 0, 0}, "the .ico file holds no image"},
        {"cut directory", {0, 0, 1, 0, 2, 0, 16, 16}, "the .ico file's directory is cut short"},
        {"image past the end", ico(5, 22, 4), "image 1 of the .ico file lies outside it"},
        {"empty image", ico(0, 22, 4), "image 1 of the .ico file lies outside it"},
        {"offset overflow", ico(4, 0xFFFFFFFF, 4), "image 1 of the .ico file lies outside it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<std::string> problem = rc::icoFileProblem(c.bytes);
        if (c.problem == nullptr)
            EXPECT_FALSE(problem) << *problem;
        else
            EXPECT_EQ(problem.value_or("no problem"), c.problem);
    }
}

class IconFolders : public testing::Test {
  protected:
    support::ScratchFolder scratch{"rc-icon-folders"};
    // Refers to the path held by scratch, so scratch must stay declared first.
    const fs::path& root = scratch.path();

    void SetUp() override {
        // With an empty root the folders below would be made in the current directory.
        ASSERT_FALSE(root.empty());
        fs::create_directories(root / "first");
        fs::create_directories(root / "second");
    }

    // Binary mode, so that no byte is changed as a line ending.
    void write(const fs::path& path, const Bytes& bytes) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    // The order is the search order: first before second.
    std::vector<std::string> folders() const {
        return {(root / "first").string(), (root / "second").string()};
    }
};

// Both folders hold an a.ico, of different sizes, so the bytes loaded tell which one was taken.
// b.ico is only in the second folder and shows that the search goes on.
TEST_F(IconFolders, TheFirstFolderHoldingTheFileWins) {
    write(root / "first" / "a.ico", ico(4, 22, 4));
    write(root / "second" / "a.ico", ico(8, 22, 8));
    write(root / "second" / "b.ico", ico(8, 22, 8));
    rc::Script script;
    script.iconSources = {{107, "a.ico", 3}, {108, "b.ico", 4}};

    std::vector<std::string> read = rc::loadIcons(script, folders());

    ASSERT_EQ(script.resources.icons.size(), 2u);
    EXPECT_EQ(script.resources.icons[0].id, 107);
    EXPECT_EQ(script.resources.icons[0].icoFile, ico(4, 22, 4));
    EXPECT_EQ(script.resources.icons[1].id, 108);
    EXPECT_EQ(script.resources.icons[1].icoFile, ico(8, 22, 8));
    // The paths actually read come back in the order of the icon statements.
    EXPECT_EQ(read, (std::vector<std::string>{(root / "first" / "a.ico").string(),
                                              (root / "second" / "b.ico").string()}));
}

TEST_F(IconFolders, FaultsNameTheIconStatementsLine) {
    // The file is found, so the fault lies in its content and the message gives its full path. For
    // a file that is not found only the name from the script can be given.
    write(root / "second" / "bad.ico", {'P', 'N', 'G'});
    rc::Script missing;
    missing.iconSources = {{107, "none.ico", 12}};
    rc::Script broken;
    broken.iconSources = {{107, "bad.ico", 13}};

    try {
        rc::loadIcons(missing, folders());
        // Reached only if loadIcons did not throw.
        ADD_FAILURE() << "a missing icon was accepted";
    } catch (const rc::ScriptError& error) {
        EXPECT_EQ(error.line(), 12);
        EXPECT_STREQ(error.what(), "icon file \"none.ico\" not found in the include folders");
    }
    try {
        rc::loadIcons(broken, folders());
        ADD_FAILURE() << "a broken icon was accepted";
    } catch (const rc::ScriptError& error) {
        EXPECT_EQ(error.line(), 13);
        EXPECT_EQ(std::string(error.what()),
                  (root / "second" / "bad.ico").string() + ": not an .ico file");
    }
}

} // namespace
