// The .ico files that ICON statements name, found and read for embedding.
#pragma once

#include "tools/rc/script_parser.h"

#include <optional>
#include <string>
#include <vector>

namespace rc {

// What is wrong with the bytes as an .ico file, or nothing when the directory and every image
// it points at lie within the file.
std::optional<std::string> icoFileProblem(const std::vector<unsigned char>& bytes);

// Fills script.resources.icons, searching each file in the folders in order. Returns the paths
// read. Throws ScriptError on the ICON statement's line.
std::vector<std::string> loadIcons(Script& script, const std::vector<std::string>& folders);

} // namespace rc
