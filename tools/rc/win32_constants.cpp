#include "tools/rc/win32_constants.h"

#include <algorithm>
#include <iterator>

namespace rc {

namespace {

struct Constant {
    std::string_view name;
    int64_t value;
};

// Sorted by name for the binary search.
constexpr Constant constants[] = {
    {"BS_3STATE", 0x5},
    {"BS_AUTO3STATE", 0x6},
    {"BS_AUTOCHECKBOX", 0x3},
    {"BS_AUTORADIOBUTTON", 0x9},
    {"BS_CHECKBOX", 0x2},
    {"BS_DEFPUSHBUTTON", 0x1},
    {"BS_FLAT", 0x8000},
    {"BS_GROUPBOX", 0x7},
    {"BS_LEFTTEXT", 0x20},
    {"BS_MULTILINE", 0x2000},
    {"BS_NOTIFY", 0x4000},
    {"BS_PUSHBUTTON", 0x0},
    {"BS_RADIOBUTTON", 0x4},
    {"DS_3DLOOK", 0x4},
    {"DS_ABSALIGN", 0x1},
    {"DS_CENTER", 0x800},
    {"DS_CENTERMOUSE", 0x1000},
    {"DS_CONTEXTHELP", 0x2000},
    {"DS_CONTROL", 0x400},
    {"DS_FIXEDSYS", 0x8},
    {"DS_LOCALEDIT", 0x20},
    {"DS_MODALFRAME", 0x80},
    {"DS_NOFAILCREATE", 0x10},
    {"DS_NOIDLEMSG", 0x100},
    {"DS_SETFONT", 0x40},
    {"DS_SETFOREGROUND", 0x200},
    {"DS_SYSMODAL", 0x2},
    {"IDABORT", 3},
    {"IDCANCEL", 2},
    {"IDCLOSE", 8},
    {"IDC_STATIC", -1},
    {"IDHELP", 9},
    {"IDIGNORE", 5},
    {"IDNO", 7},
    {"IDOK", 1},
    {"IDRETRY", 4},
    {"IDYES", 6},
    {"LANG_ENGLISH", 0x09},
    {"LANG_JAPANESE", 0x11},
    {"LANG_NEUTRAL", 0x00},
    {"SS_BITMAP", 0xE},
    {"SS_BLACKFRAME", 0x7},
    {"SS_BLACKRECT", 0x4},
    {"SS_CENTER", 0x1},
    {"SS_CENTERIMAGE", 0x200},
    {"SS_GRAYFRAME", 0x8},
    {"SS_GRAYRECT", 0x5},
    {"SS_ICON", 0x3},
    {"SS_LEFT", 0x0},
    {"SS_LEFTNOWORDWRAP", 0xC},
    {"SS_NOPREFIX", 0x80},
    {"SS_NOTIFY", 0x100},
    {"SS_RIGHT", 0x2},
    {"SS_SIMPLE", 0xB},
    {"SS_SUNKEN", 0x1000},
    {"SS_WHITEFRAME", 0x9},
    {"SS_WHITERECT", 0x6},
    {"SUBLANG_DEFAULT", 0x01},
    {"SUBLANG_ENGLISH_US", 0x01},
    {"SUBLANG_JAPANESE_JAPAN", 0x01},
    {"SUBLANG_NEUTRAL", 0x00},
    {"SUBLANG_SYS_DEFAULT", 0x02},
    {"VK_BACK", 0x08},
    {"VK_CONTROL", 0x11},
    {"VK_DELETE", 0x2E},
    {"VK_DOWN", 0x28},
    {"VK_END", 0x23},
    {"VK_ESCAPE", 0x1B},
    {"VK_F1", 0x70},
    {"VK_F10", 0x79},
    {"VK_F11", 0x7A},
    {"VK_F12", 0x7B},
    {"VK_F2", 0x71},
    {"VK_F3", 0x72},
    {"VK_F4", 0x73},
    {"VK_F5", 0x74},
    {"VK_F6", 0x75},
    {"VK_F7", 0x76},
    {"VK_F8", 0x77},
    {"VK_F9", 0x78},
    {"VK_HELP", 0x2F},
    {"VK_HOME", 0x24},
    {"VK_INSERT", 0x2D},
    {"VK_LEFT", 0x25},
    {"VK_MENU", 0x12},
    {"VK_NEXT", 0x22},
    {"VK_PAUSE", 0x13},
    {"VK_PRIOR", 0x21},
    {"VK_RETURN", 0x0D},
    {"VK_RIGHT", 0x27},
    {"VK_SHIFT", 0x10},
    {"VK_SPACE", 0x20},
    {"VK_TAB", 0x09},
    {"VK_UP", 0x26},
    {"WS_BORDER", 0x00800000},
    {"WS_CAPTION", 0x00C00000},
    {"WS_CHILD", 0x40000000},
    {"WS_CHILDWINDOW", 0x40000000},
    {"WS_CLIPCHILDREN", 0x02000000},
    {"WS_CLIPSIBLINGS", 0x04000000},
    {"WS_DISABLED", 0x08000000},
    {"WS_DLGFRAME", 0x00400000},
    {"WS_EX_ACCEPTFILES", 0x00000010},
    {"WS_EX_APPWINDOW", 0x00040000},
    {"WS_EX_CLIENTEDGE", 0x00000200},
    {"WS_EX_CONTEXTHELP", 0x00000400},
    {"WS_EX_DLGMODALFRAME", 0x00000001},
    {"WS_EX_NOPARENTNOTIFY", 0x00000004},
    {"WS_EX_STATICEDGE", 0x00020000},
    {"WS_EX_TOOLWINDOW", 0x00000080},
    {"WS_EX_TOPMOST", 0x00000008},
    {"WS_EX_TRANSPARENT", 0x00000020},
    {"WS_EX_WINDOWEDGE", 0x00000100},
    {"WS_GROUP", 0x00020000},
    {"WS_HSCROLL", 0x00100000},
    {"WS_MAXIMIZE", 0x01000000},
    {"WS_MAXIMIZEBOX", 0x00010000},
    {"WS_MINIMIZE", 0x20000000},
    {"WS_MINIMIZEBOX", 0x00020000},
    {"WS_OVERLAPPED", 0x00000000},
    {"WS_OVERLAPPEDWINDOW", 0x00CF0000},
    {"WS_POPUP", 0x80000000},
    {"WS_POPUPWINDOW", 0x80880000},
    {"WS_SYSMENU", 0x00080000},
    {"WS_TABSTOP", 0x00010000},
    {"WS_THICKFRAME", 0x00040000},
    {"WS_VISIBLE", 0x10000000},
    {"WS_VSCROLL", 0x00200000},
};

constexpr bool sortedByName() {
    for (size_t i = 1; i < std::size(constants); ++i)
        if (!(constants[i - 1].name < constants[i].name))
            return false;
    return true;
}
static_assert(sortedByName(), "the lookup is a binary search");

} // namespace

std::optional<int64_t> win32Constant(std::string_view name) {
    auto found = std::lower_bound(std::begin(constants), std::end(constants), name,
                                  [](const Constant& c, std::string_view n) { return c.name < n; });
    if (found == std::end(constants) || found->name != name)
        return std::nullopt;
    return found->value;
}

} // namespace rc
