// The program's own resource script, compiled by rc-compile into this test.
#include "platform/user/resource_handles.h"
#include "platform/user/resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace res = platform::res;

// Declared outside the unnamed namespace, which would give the name internal linkage and keep it
// from meeting its definition in another source.
extern const res::ModuleResources awkwardResources;

namespace {

// Code page 932 bytes, written out so that no converter of ours is trusted to produce them.
const std::string title = "\x83\x7C\x83\x8B\x83\x81\x83\x4C\x83\x41"; // ポルメキア
// Half-width katakana take one byte each. A hex escape runs on as long as hex digits follow; here
// the bracket ends the last one.
const std::string fileMenu = "\xCC\xA7\xB2\xD9(&F)";                  // ﾌｧｲﾙ(&F)
// Mixes both widths: nine single bytes, with the sound mark of ﾌﾟ as a byte of its own, then three
// characters of two bytes each.
const std::string exitItem =
    "\xB1\xCC\xDF\xD8\xB9\xB0\xBC\xAE\xDD\x82\xCC\x8F\x49\x97\xB9(&X)"; // ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)
const std::string helpMenu = "\xCD\xD9\xCC\xDF(&H)";                    // ﾍﾙﾌﾟ(&H)
const std::string versionInfo = "\xCA\xDE\xB0\xBC\xDE\xAE\xDD\x8F\xEE\x95\xF1"; // ﾊﾞｰｼﾞｮﾝ情報

// Without the virtual-key flag an accelerator's key is a character code, which is why the table
// below holds the codes of "?" and "/".
constexpr BYTE FALT_ONLY = 0x10;

// A file that can't be opened gives an empty vector, not an error.
std::vector<unsigned char> placeholderIcon(const char* name) {
    std::ifstream file(std::string(PLACEHOLDER_ICON_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(ProgramResources, StringTable) {
    const auto& strings = programResources.strings;
    ASSERT_EQ(strings.size(), 2u);
    EXPECT_EQ(strings[0].id, 103);
    EXPECT_EQ(strings[0].text, title);
    EXPECT_EQ(strings[1].id, 109);
    EXPECT_EQ(strings[1].text, "MY");
}

TEST(ProgramResources, MenuBar) {
    ASSERT_EQ(programResources.menus.size(), 1u);
    const res::Menu& menu = programResources.menus[0];
    EXPECT_EQ(menu.id, 109);
    ASSERT_EQ(menu.popups.size(), 2u);
    EXPECT_EQ(menu.popups[0].label, fileMenu);
    ASSERT_EQ(menu.popups[0].items.size(), 1u);
    EXPECT_EQ(menu.popups[0].items[0].label, exitItem);
    EXPECT_EQ(menu.popups[0].items[0].command, 105);
    EXPECT_EQ(menu.popups[1].label, helpMenu);
    ASSERT_EQ(menu.popups[1].items.size(), 1u);
    // The same text is the caption of the about box, and so is shared as a constant.
    EXPECT_EQ(menu.popups[1].items[0].label, versionInfo + "(&A) ...");
    EXPECT_EQ(menu.popups[1].items[0].command, 104);
}

TEST(ProgramResources, AcceleratorsAreAltCharacters) {
    ASSERT_EQ(programResources.accelerators.size(), 1u);
    const res::AcceleratorTable& table = programResources.accelerators[0];
    EXPECT_EQ(table.id, 109);
    ASSERT_EQ(table.entries.size(), 2u);
    EXPECT_EQ(table.entries[0].flags, FALT_ONLY);
    EXPECT_EQ(table.entries[0].key, 63); // "?"
    // Both accelerators send the command of the help menu's only item.
    EXPECT_EQ(table.entries[0].command, 104);
    EXPECT_EQ(table.entries[1].flags, FALT_ONLY);
    EXPECT_EQ(table.entries[1].key, 47); // "/"
    EXPECT_EQ(table.entries[1].command, 104);
}

TEST(ProgramResources, IconsAreTheFilesByteForByte) {
    ASSERT_EQ(programResources.icons.size(), 2u);
    EXPECT_EQ(programResources.icons[0].id, 107);
    EXPECT_EQ(programResources.icons[0].icoFile, placeholderIcon("polmekia.ico"));
    EXPECT_EQ(programResources.icons[1].id, 108);
    EXPECT_EQ(programResources.icons[1].icoFile, placeholderIcon("polmekia-small.ico"));
    // placeholderIcon returns nothing for an unreadable file, and two empty vectors would compare
    // equal above.
    EXPECT_FALSE(programResources.icons[1].icoFile.empty());
}

TEST(ProgramResources, AboutBoxTemplate) {
    ASSERT_EQ(programResources.dialogs.size(), 1u);
    const res::Dialog& dialog = programResources.dialogs[0];
    EXPECT_EQ(dialog.id, 103);
    // 1041 is 0x0411, the language that the version block spells as 0411 in the key 041104B0.
    EXPECT_EQ(dialog.language, 1041);
    EXPECT_EQ(dialog.style, 0x00C800C0u);
    EXPECT_EQ(dialog.exStyle, 0u);
    EXPECT_EQ(dialog.x, 22);
    EXPECT_EQ(dialog.y, 17);
    EXPECT_EQ(dialog.cx, 230);
    EXPECT_EQ(dialog.cy, 75);
    EXPECT_EQ(dialog.caption, versionInfo);
    EXPECT_EQ(dialog.fontPoints, 8);
    EXPECT_EQ(dialog.fontFace, "System");

    struct Expected {
        const char* className;
        // Signed, so the -1 of the label controls must be kept as -1; a control holding it as
        // 65535 would not match.
        int id;
        std::string text;
        short x, y, cx, cy;
        DWORD style;
    };
    // In the order of the template. The first control's text is the number of the program's icon
    // 107, kept as text.
    const Expected controls[] = {
        {"Static", 2, "107", 16, 51, 20, 20, 0x50000003},
        {"Static", -1, title + " Version 1.1", 49, 48, 119, 8, 0x50020080},
        {"Static", -1, "Copyright (C) 2026 Polmekia", 49, 58, 119, 8, 0x50020000},
        {"Button", 1, "OK", 188, 55, 30, 11, 0x50030001},
    };
    // Stops the test on a different count, as the loop indexes both lists by the same number.
    ASSERT_EQ(dialog.controls.size(), std::size(controls));
    for (size_t i = 0; i < std::size(controls); ++i) {
        SCOPED_TRACE("control " + std::to_string(i + 1));
        const res::DialogControl& control = dialog.controls[i];
        const Expected& expected = controls[i];
        EXPECT_EQ(control.className, expected.className);
        EXPECT_EQ(control.id, expected.id);
        EXPECT_EQ(control.text, expected.text);
        EXPECT_EQ(control.x, expected.x);
        EXPECT_EQ(control.y, expected.y);
        EXPECT_EQ(control.cx, expected.cx);
        EXPECT_EQ(control.cy, expected.cy);
        EXPECT_EQ(control.style, expected.style);
        EXPECT_EQ(control.exStyle, 0u);
    }
}

// The version block read as Explorer reads it: each node a length, a value length, a type and a
// UTF-16 name, then its value and its children, each aligned to 32 bits.
struct VersionNode {
    std::u16string key;
    std::vector<unsigned char> value;
    std::vector<VersionNode> children;
};

// Reads 16 bits, low byte first: 11 04 gives 0x0411. Past the end it gives 0, which ends the loops
// over names and text in a block that is cut short.
uint32_t little(const std::vector<unsigned char>& bytes, size_t at) {
    return at + 2 <= bytes.size() ? static_cast<uint32_t>(bytes[at] | bytes[at + 1] << 8) : 0u;
}

// Reads the node at start and, by calling itself, the nodes inside it. end is set to where the
// node stops, and the caller goes on from there.
VersionNode readNode(const std::vector<unsigned char>& bytes, size_t start, size_t& end) {
    VersionNode node;
    const size_t length = little(bytes, start);
    const bool text = little(bytes, start + 4) == 1;
    // For a text node the value length counts UTF-16 units, so it is doubled to get bytes.
    const size_t valueBytes = little(bytes, start + 2) * (text ? 2u : 1u);
    // A node counts as at least its six header bytes. With a length of 0 the loop over the
    // children would otherwise stay at the same place for ever.
    end = std::min(bytes.size(), start + std::max<size_t>(length, 6));
    size_t at = start + 6;
    for (; at < end && little(bytes, at) != 0; at += 2)
        node.key += static_cast<char16_t>(little(bytes, at));
    // Steps over the name's terminator and rounds up to a multiple of four. VS_VERSION_INFO has 15
    // characters, so at is 6 + 30 = 36 here and becomes 40.
    at = (at + 2 + 3) / 4 * 4;
    const size_t valueEnd = std::min(end, at + valueBytes);
    // A node without a value, or one whose padding runs past its end, has at no smaller than
    // valueEnd. Such a range must not be given to assign.
    if (at < valueEnd)
        node.value.assign(bytes.begin() + static_cast<long>(at),
                          bytes.begin() + static_cast<long>(valueEnd));
    // The children start at the next multiple of four after the value, and another is read only
    // while a whole header still fits.
    for (at = (valueEnd + 3) / 4 * 4; at + 6 <= end;) {
        size_t childEnd = at;
        node.children.push_back(readNode(bytes, at, childEnd));
        // A child's length leaves out the padding behind it, so the next start is rounded up
        // again.
        at = (childEnd + 3) / 4 * 4;
    }
    return node;
}

// Takes the first child whose key matches exactly, or null. The pointer leads into node.children,
// so it is good only as long as that node lives and is not changed.
const VersionNode* child(const VersionNode& node, const std::u16string& key) {
    for (const VersionNode& c : node.children)
        if (c.key == key)
            return &c;
    return nullptr;
}

std::u16string text(const VersionNode& node) {
    std::u16string result;
    // Stops at the terminator or the end of the value, so the result is the same with or without a
    // trailing zero.
    for (size_t at = 0; at + 1 < node.value.size() && little(node.value, at) != 0; at += 2)
        result += static_cast<char16_t>(little(node.value, at));
    return result;
}

TEST(ProgramResources, VersionNamesTheProductItsVersionAndCopyright) {
    ASSERT_EQ(programResources.versions.size(), 1u);
    const res::VersionInfo& version = programResources.versions[0];
    EXPECT_EQ(version.id, 1); // VS_VERSION_INFO
    EXPECT_EQ(version.language, 1041);
    size_t end = 0;
    const VersionNode root = readNode(version.block, 0, end);
    // The length in the root's header must reach to the end of the block.
    EXPECT_EQ(end, version.block.size());
    EXPECT_EQ(root.key, u"VS_VERSION_INFO");
    // VS_FIXEDFILEINFO: the signature, then file and product version 1.1.0.0.
    const std::vector<unsigned char> fixedStart{0xBD, 0x04, 0xEF, 0xFE, 0x00, 0x00, 0x01, 0x00,
                                                0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00};
    // Must hold before the comparison below, which reads 24 bytes of the value without checking
    // its length.
    ASSERT_EQ(root.value.size(), 52u);
    EXPECT_TRUE(std::equal(fixedStart.begin(), fixedStart.end(), root.value.begin()));

    const VersionNode* strings = child(root, u"StringFileInfo");
    ASSERT_NE(strings, nullptr);
    // The key is two numbers in hex: the language 0x0411, which is 1041, and the code page 0x04B0,
    // which is 1200. Translation below holds the same pair as two 16-bit values, low byte first.
    const VersionNode* japanese = child(*strings, u"041104B0");
    ASSERT_NE(japanese, nullptr);
    const std::pair<std::u16string, std::u16string> expected[] = {
        {u"ProductName", u"ポルメキア"},
        {u"FileDescription", u"ポルメキア"},
        {u"ProductVersion", u"1.1"},
        {u"FileVersion", u"1.1"},
        {u"LegalCopyright", u"Copyright (C) 2026 The Polmekia developers"},
        {u"CompanyName", u"The Polmekia developers"},
        {u"OriginalFilename", u"polmekia.exe"},
    };
    for (const auto& [key, value] : expected) {
        const VersionNode* entry = child(*japanese, key);
        // The keys are plain ASCII, so copying them unit by unit into a std::string gives a
        // readable message.
        ASSERT_NE(entry, nullptr) << std::string(key.begin(), key.end());
        EXPECT_TRUE(text(*entry) == value) << std::string(key.begin(), key.end());
    }
    const VersionNode* variables = child(root, u"VarFileInfo");
    ASSERT_NE(variables, nullptr);
    const VersionNode* translation = child(*variables, u"Translation");
    ASSERT_NE(translation, nullptr);
    EXPECT_EQ(translation->value, (std::vector<unsigned char>{0x11, 0x04, 0xB0, 0x04}));
}

TEST(ProgramResources, LoadersFindTheProgramsResources) {
    res::setModule(&programResources);
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(uintptr_t{0x400000});

    char buffer[100];
    // The count is in bytes and leaves out the terminator: five characters of two bytes each make
    // 10.
    EXPECT_EQ(LoadStringA(instance, 103, buffer, sizeof buffer), 10);
    EXPECT_EQ(std::string(buffer), title);
    EXPECT_EQ(LoadStringA(instance, 109, buffer, sizeof buffer), 2);
    EXPECT_EQ(std::string(buffer), "MY");

    const res::AcceleratorTable* table =
        platform::user::acceleratorTable(LoadAcceleratorsA(instance, MAKEINTRESOURCEA(109)));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->entries.size(), 2u);
    const res::Icon* large =
        platform::user::iconResource(LoadIconA(instance, MAKEINTRESOURCEA(107)));
    const res::Icon* small =
        platform::user::iconResource(LoadIconA(instance, MAKEINTRESOURCEA(108)));
    ASSERT_NE(large, nullptr);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(large->id, 107);
    EXPECT_EQ(small->id, 108);
    // Addresses are compared, not contents: the lookup must return the program's own entry and not
    // a copy.
    EXPECT_EQ(res::findMenu(109), &programResources.menus[0]);
    EXPECT_EQ(res::findDialog(103), &programResources.dialogs[0]);

    // The module set above stays in force beyond this test, so it is taken back.
    res::setModule(nullptr);
}

TEST(ProgramResources, AwkwardTextSurvivesTheTripThroughCpp) {
    const auto& strings = awkwardResources.strings;
    ASSERT_EQ(strings.size(), 5u);
    EXPECT_EQ(strings[0].text, "say \"hi\" \\ \"there\"");
    EXPECT_EQ(strings[1].text, "?\?= ?\?/ ?");
    EXPECT_EQ(strings[2].text, "\x83\x5C\x95\x5C\n"); // ソ表: second bytes are backslashes
    // Split into pieces because a hex escape takes in each hex digit that follows: written in one,
    // \xB1 and the 1 would be read as a single number.
    EXPECT_EQ(strings[3].text, "\xB1"
                               "1\x83\x41"
                               "2");
    // An empty string still keeps its entry, which is why five are counted.
    EXPECT_EQ(strings[4].text, "");
}

} // namespace
