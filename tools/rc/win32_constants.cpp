/*
 * Maps the symbolic names a script may use to their numbers. The table is fixed at compile time,
 * where its order is also checked, and lookups search it by halving. A name that is absent yields
 * an empty optional, leaving the caller to decide what that means.
 */
#include "tools/rc/win32_constants.h"

#include "platform/core/win32_facts.h"

#include <algorithm>
#include <iterator>

namespace rc {

namespace {

// The value is 64 bits wide and signed so that -1 for IDC_STATIC and styles with the top bit set,
// such as WS_POPUP, both keep their sign and size.
struct Constant {
    std::string_view name;
    int64_t value;
};

// The names the program's script and the tests of the compiler use, sorted by name for the
// binary search. What the layer names too has its value from there.
constexpr Constant constants[] = {
    {"BS_AUTOCHECKBOX", 0x3},
    {"BS_DEFPUSHBUTTON", BS_DEFPUSHBUTTON},
    {"BS_PUSHBUTTON", BS_PUSHBUTTON},
    {"DS_MODALFRAME", DS_MODALFRAME},
    {"DS_SETFONT", DS_SETFONT},
    {"IDCANCEL", IDCANCEL},
    {"IDC_STATIC", -1},
    {"IDOK", IDOK},
    {"LANG_ENGLISH", 0x09},
    {"LANG_JAPANESE", 0x11},
    {"LANG_NEUTRAL", 0x00},
    {"SS_CENTER", SS_CENTER},
    {"SS_ICON", SS_ICON},
    {"SS_LEFT", SS_LEFT},
    {"SS_NOPREFIX", SS_NOPREFIX},
    {"SS_RIGHT", SS_RIGHT},
    {"SUBLANG_DEFAULT", 0x01},
    {"SUBLANG_ENGLISH_US", 0x01},
    {"SUBLANG_NEUTRAL", 0x00},
    {"VFT2_UNKNOWN", 0x0},
    {"VFT_APP", 0x1},
    {"VK_BACK", VK_BACK},
    {"VK_CONTROL", VK_CONTROL},
    {"VK_DOWN", VK_DOWN},
    {"VK_ESCAPE", VK_ESCAPE},
    {"VK_F1", VK_F1},
    {"VK_F4", VK_F4},
    {"VK_LEFT", VK_LEFT},
    {"VK_MENU", VK_MENU},
    {"VK_RETURN", VK_RETURN},
    {"VK_RIGHT", VK_RIGHT},
    {"VK_SHIFT", VK_SHIFT},
    {"VK_SPACE", VK_SPACE},
    {"VK_TAB", VK_TAB},
    {"VK_UP", VK_UP},
    {"VOS_NT_WINDOWS32", 0x40004},
    {"VS_FFI_FILEFLAGSMASK", 0x3F},
    {"VS_VERSION_INFO", 1},
    {"WS_BORDER", WS_BORDER},
    {"WS_CAPTION", WS_CAPTION},
    {"WS_CHILD", WS_CHILD},
    {"WS_EX_CLIENTEDGE", 0x00000200},
    {"WS_EX_STATICEDGE", 0x00020000},
    {"WS_EX_TOOLWINDOW", 0x00000080},
    {"WS_GROUP", WS_GROUP},
    {"WS_MAXIMIZEBOX", WS_MAXIMIZEBOX},
    {"WS_MINIMIZEBOX", WS_MINIMIZEBOX},
    {"WS_OVERLAPPED", WS_OVERLAPPED},
    {"WS_OVERLAPPEDWINDOW", WS_OVERLAPPEDWINDOW},
    {"WS_POPUP", WS_POPUP},
    {"WS_SYSMENU", WS_SYSMENU},
    {"WS_TABSTOP", WS_TABSTOP},
    {"WS_THICKFRAME", WS_THICKFRAME},
    {"WS_VISIBLE", WS_VISIBLE},
};

// The strict comparison rejects duplicates as well as misplaced names. Order is by character code,
// so digits and capitals come before the underscore: VFT2_UNKNOWN precedes VFT_APP.
constexpr bool sortedByName() {
    for (size_t i = 1; i < std::size(constants); ++i)
        if (!(constants[i - 1].name < constants[i].name))
            return false;
    return true;
}
static_assert(sortedByName(), "the lookup is a binary search");

} // namespace

std::optional<int64_t> win32Constant(std::string_view name) {
    // The search gives the first entry not less than the name, which need not be a match: IDNO
    // would land on IDOK. Hence the equality test, made only after the end is ruled out. Matching
    // is case-sensitive.
    auto found = std::lower_bound(std::begin(constants), std::end(constants), name,
                                  [](const Constant& c, std::string_view n) { return c.name < n; });
    if (found == std::end(constants) || found->name != name)
        return std::nullopt;
    return found->value;
}

} // namespace rc
