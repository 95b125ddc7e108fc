// The conversion of script text to the code page 932 bytes the narrow Win32 calls hand out.
#pragma once

#include <string>
#include <string_view>

namespace rc {

// Throws ScriptError (on the given line) for malformed UTF-8 or a character that code page 932
// cannot hold.
std::string utf8ToCp932(std::string_view utf8, int line);

} // namespace rc
