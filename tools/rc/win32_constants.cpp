#include "tools/rc/win32_constants.h"

#include "platform/core/win32_facts.h"

#include <algorithm>
#include <iterator>

namespace rc {

namespace {

struct Constant {
    std::string_view name;
    int64_t value;
};

// Sorted by name for the binary search. What the layer names too has its value from there.
constexpr Constant constants[] = {
    {"BS_3STATE", 0x5},
    {"BS_AUTO3STATE", 0x6},
    {"BS_AUTOCHECKBOX", 0x3},
    {"BS_AUTORADIOBUTTON", 0x9},
    {"BS_CHECKBOX", 0x2},
    {"BS_DEFPUSHBUTTON", BS_DEFPUSHBUTTON},
    {"BS_FLAT", 0x8000},
    {"BS_GROUPBOX", 0x7},
    {"BS_LEFTTEXT", 0x20},
    {"BS_MULTILINE", 0x2000},
    {"BS_NOTIFY", 0x4000},
    {"BS_PUSHBUTTON", BS_PUSHBUTTON},
    {"BS_RADIOBUTTON", 0x4},
    {"DS_3DLOOK", 0x4},
    {"DS_ABSALIGN", 0x1},
    {"DS_CENTER", 0x800},
    {"DS_CENTERMOUSE", 0x1000},
    {"DS_CONTEXTHELP", 0x2000},
    {"DS_CONTROL", 0x400},
    {"DS_FIXEDSYS", 0x8},
    {"DS_LOCALEDIT", 0x20},
    {"DS_MODALFRAME", DS_MODALFRAME},
    {"DS_NOFAILCREATE", 0x10},
    {"DS_NOIDLEMSG", 0x100},
    {"DS_SETFONT", DS_SETFONT},
    {"DS_SETFOREGROUND", 0x200},
    {"DS_SYSMODAL", 0x2},
    {"IDABORT", 3},
    {"IDCANCEL", IDCANCEL},
    {"IDCLOSE", 8},
    {"IDC_STATIC", -1},
    {"IDHELP", 9},
    {"IDIGNORE", 5},
    {"IDNO", 7},
    {"IDOK", IDOK},
    {"IDRETRY", 4},
    {"IDYES", 6},
    {"LANG_ENGLISH", 0x09},
    {"LANG_JAPANESE", 0x11},
    {"LANG_NEUTRAL", 0x00},
    {"SS_BITMAP", 0xE},
    {"SS_BLACKFRAME", 0x7},
    {"SS_BLACKRECT", 0x4},
    {"SS_CENTER", SS_CENTER},
    {"SS_CENTERIMAGE", 0x200},
    {"SS_GRAYFRAME", 0x8},
    {"SS_GRAYRECT", 0x5},
    {"SS_ICON", SS_ICON},
    {"SS_LEFT", SS_LEFT},
    {"SS_LEFTNOWORDWRAP", 0xC},
    {"SS_NOPREFIX", SS_NOPREFIX},
    {"SS_NOTIFY", 0x100},
    {"SS_RIGHT", SS_RIGHT},
    {"SS_SIMPLE", 0xB},
    {"SS_SUNKEN", 0x1000},
    {"SS_WHITEFRAME", 0x9},
    {"SS_WHITERECT", 0x6},
    {"SUBLANG_DEFAULT", 0x01},
    {"SUBLANG_ENGLISH_US", 0x01},
    {"SUBLANG_JAPANESE_JAPAN", 0x01},
    {"SUBLANG_NEUTRAL", 0x00},
    {"SUBLANG_SYS_DEFAULT", 0x02},
    {"VK_BACK", VK_BACK},
    {"VK_CONTROL", VK_CONTROL},
    {"VK_DELETE", 0x2E},
    {"VK_DOWN", VK_DOWN},
    {"VK_END", 0x23},
    {"VK_ESCAPE", VK_ESCAPE},
    {"VK_F1", VK_F1},
    {"VK_F10", 0x79},
    {"VK_F11", 0x7A},
    {"VK_F12", 0x7B},
    {"VK_F2", 0x71},
    {"VK_F3", 0x72},
    {"VK_F4", VK_F4},
    {"VK_F5", 0x74},
    {"VK_F6", 0x75},
    {"VK_F7", 0x76},
    {"VK_F8", 0x77},
    {"VK_F9", 0x78},
    {"VK_HELP", 0x2F},
    {"VK_HOME", 0x24},
    {"VK_INSERT", 0x2D},
    {"VK_LEFT", VK_LEFT},
    {"VK_MENU", VK_MENU},
    {"VK_NEXT", 0x22},
    {"VK_PAUSE", 0x13},
    {"VK_PRIOR", 0x21},
    {"VK_RETURN", VK_RETURN},
    {"VK_RIGHT", VK_RIGHT},
    {"VK_SHIFT", VK_SHIFT},
    {"VK_SPACE", VK_SPACE},
    {"VK_TAB", VK_TAB},
    {"VK_UP", VK_UP},
    {"WS_BORDER", WS_BORDER},
    {"WS_CAPTION", WS_CAPTION},
    {"WS_CHILD", WS_CHILD},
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
    {"WS_GROUP", WS_GROUP},
    {"WS_HSCROLL", 0x00100000},
    {"WS_MAXIMIZE", 0x01000000},
    {"WS_MAXIMIZEBOX", WS_MAXIMIZEBOX},
    {"WS_MINIMIZE", 0x20000000},
    {"WS_MINIMIZEBOX", WS_MINIMIZEBOX},
    {"WS_OVERLAPPED", WS_OVERLAPPED},
    {"WS_OVERLAPPEDWINDOW", WS_OVERLAPPEDWINDOW},
    {"WS_POPUP", WS_POPUP},
    {"WS_POPUPWINDOW", 0x80880000},
    {"WS_SYSMENU", WS_SYSMENU},
    {"WS_TABSTOP", WS_TABSTOP},
    {"WS_THICKFRAME", WS_THICKFRAME},
    {"WS_VISIBLE", WS_VISIBLE},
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
