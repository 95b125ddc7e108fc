// LoadStringA, LoadIconA, LoadCursorA and LoadAcceleratorsA over a small module of our own.
#include "platform/user/resource_handles.h"
#include "platform/user/resources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace res = platform::res;
using platform::user::acceleratorTable;
using platform::user::iconResource;

namespace {

// A non-null instance, to set against nullptr. For strings and accelerators a null instance
// reaches the same module, while for icons and cursors it asks for the system's own, so icon 107
// is found with this value and not with null.
const HINSTANCE instance = reinterpret_cast<HINSTANCE>(uintptr_t{0x400000});

class ResourceLoaders : public testing::Test {
  protected:
    // Filled by position: three strings, menu 9, accelerator tables 5 (one entry) and 6 (none),
    // icons 107 and 108, then two members left empty. Tests that compare with icons[0] or
    // accelerators[1] depend on this order.
    res::ModuleResources module{
        {{1, "hello"}, {2, "\x83\x7C\x83\x8B"}, {3, ""}}, // "ポル": two double-byte characters
        {{9, {}}},
        {{5, {{0x10, 63, 104}}}, {6, {}}},
        {{107, {0, 0, 1, 0}}, {108, {0, 0, 1, 0}}},
        {},
        {},
    };

    // The address is registered, not a copy, so the tests can expect results that point into this
    // very object.
    void SetUp() override { res::setModule(&module); }
    // Runs before the fixture's module is destroyed, so the registered pointer does not outlive
    // it.
    void TearDown() override { res::setModule(nullptr); }
};

TEST_F(ResourceLoaders, LoadStringCopiesWhatFitsAndANul) {
    struct Case {
        UINT id;
        int bufferMax;
        int count;
        std::string text;
    };
    // The count leaves out the NUL and is the smaller of the text's length and bufferMax - 1:
    // "hello" with bufferMax 5 gives min(5, 4) = 4.
    const Case cases[] = {
        {1, 100, 5, "hello"},
        {1, 6, 5, "hello"},        // exactly room for the NUL
        {1, 5, 4, "hell"},         // one short: the last byte gives way to the NUL
        {1, 1, 0, ""},             // room for the NUL alone
        {2, 4, 3, "\x83\x7C\x83"}, // bytes, as the narrow call copies: a character is cut
        {3, 10, 0, ""},            // an empty string
        {4, 10, 0, ""},            // missing
        {0x10001, 10, 0, ""},      // beyond the 16-bit ids: missing, not string 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("id " + std::to_string(c.id) + ", buffer " + std::to_string(c.bufferMax));
        char buffer[101]; // one more than the largest bufferMax, to see past its end
        // The fill tells untouched bytes from written ones: with bufferMax 100, buffer[100] must
        // still be 'X' after the call.
        std::memset(buffer, 'X', sizeof buffer);
        EXPECT_EQ(LoadStringA(instance, c.id, buffer, c.bufferMax), c.count);
        EXPECT_EQ(std::string(buffer), c.text);
        EXPECT_EQ(buffer[c.bufferMax], 'X'); // nothing written past the buffer
    }
}

TEST_F(ResourceLoaders, LoadStringRefusesUnusableBuffers) {
    char buffer[4] = {'X', 'X', 'X', 'X'};
    EXPECT_EQ(LoadStringA(instance, 1, buffer, 0), 0);
    EXPECT_EQ(LoadStringA(instance, 1, buffer, -1), 0);
    EXPECT_EQ(buffer[0], 'X');
    EXPECT_EQ(LoadStringA(instance, 1, nullptr, 4), 0);
    // Four bytes hold "hel" and the NUL, hence 3.
    EXPECT_EQ(LoadStringA(nullptr, 1, buffer, 4), 3); // no instance: the program's own module
}

TEST_F(ResourceLoaders, IconHandlesAreSharedAndLeadBackToTheirIcon) {
    HICON large = LoadIconA(instance, MAKEINTRESOURCEA(107));
    HICON small = LoadIconA(instance, MAKEINTRESOURCEA(108));
    ASSERT_NE(large, nullptr);
    EXPECT_NE(large, small);
    EXPECT_EQ(LoadIconA(instance, MAKEINTRESOURCEA(107)), large);
    EXPECT_EQ(iconResource(large), &module.icons[0]);
    EXPECT_EQ(iconResource(small), &module.icons[1]);

    EXPECT_EQ(LoadIconA(instance, MAKEINTRESOURCEA(999)), nullptr);
    EXPECT_EQ(LoadIconA(instance, "named"), nullptr);
    EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(107)), nullptr); // no instance: the system's
    EXPECT_EQ(iconResource(nullptr), nullptr);
    // 107 is the number of an icon in the module but not a handle, so the lookup has to turn it
    // down.
    EXPECT_EQ(iconResource(reinterpret_cast<HICON>(uintptr_t{107})), nullptr);
}

TEST_F(ResourceLoaders, SystemIconAndArrowAreSharedHandles) {
    HICON application = LoadIconA(nullptr, IDI_APPLICATION);
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    ASSERT_NE(application, nullptr);
    ASSERT_NE(arrow, nullptr);
    // Windows declares HCURSOR as HICON, so the two handles can be compared without a cast.
    EXPECT_NE(application, arrow);
    EXPECT_EQ(LoadIconA(nullptr, IDI_APPLICATION), application);
    EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), arrow);
    EXPECT_EQ(iconResource(application), nullptr); // no picture of the program's
    EXPECT_EQ(LoadIconA(instance, IDI_APPLICATION), nullptr);

    EXPECT_EQ(LoadCursorA(instance, IDC_ARROW), nullptr); // the program has no cursors
    EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(32513)), nullptr);
}

TEST_F(ResourceLoaders, AcceleratorTables) {
    HACCEL table = LoadAcceleratorsA(instance, MAKEINTRESOURCEA(5));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(LoadAcceleratorsA(instance, MAKEINTRESOURCEA(5)), table);
    EXPECT_EQ(acceleratorTable(table), &module.accelerators[0]);
    // Table 6 has no entries but exists, so it gets a handle of its own. Null is kept for tables
    // that are not found, such as 7 below.
    HACCEL empty = LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(6));
    EXPECT_NE(empty, table);
    EXPECT_EQ(acceleratorTable(empty), &module.accelerators[1]);

    EXPECT_EQ(LoadAcceleratorsA(instance, MAKEINTRESOURCEA(7)), nullptr);
    EXPECT_EQ(LoadAcceleratorsA(instance, nullptr), nullptr);
    EXPECT_EQ(acceleratorTable(nullptr), nullptr);
    // A valid handle of the wrong kind: an icon's handle must not lead to an accelerator table.
    EXPECT_EQ(
        acceleratorTable(reinterpret_cast<HACCEL>(LoadIconA(instance, MAKEINTRESOURCEA(107)))),
        nullptr);
}

TEST_F(ResourceLoaders, ANewModuleRetiresTheOldHandles) {
    HICON icon = LoadIconA(instance, MAKEINTRESOURCEA(107));
    HACCEL table = LoadAcceleratorsA(instance, MAKEINTRESOURCEA(5));
    // The copy has the same ids at other addresses, so the checks below can tell which module a
    // pointer leads into.
    res::ModuleResources other = module;
    res::setModule(&other);

    EXPECT_EQ(iconResource(icon), nullptr);
    EXPECT_EQ(acceleratorTable(table), nullptr);
    EXPECT_EQ(iconResource(LoadIconA(instance, MAKEINTRESOURCEA(107))), &other.icons[0]);
    EXPECT_EQ(res::findMenu(9), &other.menus[0]);
}

TEST_F(ResourceLoaders, FindersAndTheEmptyModule) {
    EXPECT_EQ(res::findMenu(9), &module.menus[0]);
    EXPECT_EQ(res::findMenu(10), nullptr);
    EXPECT_EQ(res::findIcon(108), &module.icons[1]);
    EXPECT_EQ(res::findDialog(1), nullptr);

    // With no module set, module() still returns an object that can be read, with no strings in
    // it, and the loaders report nothing found.
    res::setModule(nullptr);
    EXPECT_TRUE(res::module().strings.empty());
    char buffer[8];
    EXPECT_EQ(LoadStringA(instance, 1, buffer, sizeof buffer), 0);
    EXPECT_EQ(LoadIconA(instance, MAKEINTRESOURCEA(107)), nullptr);
}

} // namespace
