// Reads the subset of the resource-script language that the program's script uses: LANGUAGE,
// STRINGTABLE, MENU with POPUP and MENUITEM, ACCELERATORS, ICON, DIALOG with its standard
// controls, VERSIONINFO with its BLOCKs and VALUEs, and number expressions joined by | (NOT
// clears a style bit).
#pragma once

#include "platform/user/resources.h"

#include <string>
#include <string_view>
#include <vector>

namespace rc {

// An ICON statement: the file is read later, from the folders the command line names.
struct IconSource {
    WORD id;
    std::string fileName;
    int line;
};

struct Script {
    platform::res::ModuleResources resources; // icons stay empty here; see loadIcons
    std::vector<IconSource> iconSources;
};

// Throws ScriptError, with the line of the first fault.
Script parseScript(std::string_view source);

} // namespace rc
