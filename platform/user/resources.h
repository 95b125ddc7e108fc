// The compiled form of the program's resource script: what rc-compile emits and what
// LoadStringA, LoadIconA, LoadAcceleratorsA, the menu bar and DialogBoxParamA read; the version
// block is kept as the program file carries it.
// Texts are code page 932 bytes, as the narrow API hands them out.
#pragma once

#include "platform/win32.h"

#include <string>
#include <vector>

namespace platform::res {

struct StringEntry {
    WORD id;
    std::string text;
};

struct MenuItem {
    std::string label; // "&" marks the mnemonic
    WORD command;
};

struct MenuPopup {
    std::string label;
    std::vector<MenuItem> items;
};

struct Menu {
    WORD id;
    std::vector<MenuPopup> popups;
};

struct Accelerator {
    BYTE flags; // FVIRTKEY, FALT, ...; without FVIRTKEY the key is a character code
    WORD key;
    WORD command;
};

struct AcceleratorTable {
    WORD id;
    std::vector<Accelerator> entries;
};

struct Icon {
    WORD id;
    std::vector<unsigned char> icoFile; // the .ico file as it was named in the script
};

struct DialogControl {
    std::string className; // "Static", "Button", ...
    int id;
    std::string text;   // for SS_ICON: the icon's resource number in decimal
    short x, y, cx, cy; // dialog units
    DWORD style;
    DWORD exStyle;
};

struct Dialog {
    WORD id;
    WORD language;
    DWORD style;
    DWORD exStyle;
    short x, y, cx, cy; // dialog units; cx, cy are the client area's size
    std::string caption;
    WORD fontPoints;
    std::string fontFace;
    std::vector<DialogControl> controls;
};

// A VERSIONINFO resource as the Windows resource compiler lays it out (VS_VERSIONINFO with its
// fixed part and text blocks): on Windows, Explorer shows it among the program's details.
struct VersionInfo {
    WORD id;
    WORD language;
    std::vector<unsigned char> block;
};

struct ModuleResources {
    std::vector<StringEntry> strings;
    std::vector<Menu> menus;
    std::vector<AcceleratorTable> accelerators;
    std::vector<Icon> icons;
    std::vector<Dialog> dialogs;
    std::vector<VersionInfo> versions;
};

// The resources of the running program; set by the entry code before WinMain runs.
const ModuleResources& module();
void setModule(const ModuleResources* resources);

const Menu* findMenu(WORD id);
const Icon* findIcon(WORD id);
const Dialog* findDialog(WORD id);

} // namespace platform::res

// Defined by the code that rc-compile generates from the program's resource script.
extern const platform::res::ModuleResources programResources;
