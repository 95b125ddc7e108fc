// Narrow strings are code page 932 (Shift-JIS as Windows has it), decoded with iconv's CP932.
#pragma once

#include <string>

namespace platform::codepage {

// Invalid bytes become U+FFFD; a lead byte without its trail byte is dropped.
std::u16string toUtf16(const std::string& cp932);
std::string toUtf8(const std::string& cp932);
// Characters that code page 932 cannot hold become "?".
std::string fromUtf8(const std::string& utf8);

} // namespace platform::codepage
