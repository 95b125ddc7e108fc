// Narrow strings are code page 932 (Shift-JIS as Windows has it), converted with iconv's CP932.
// The layer and the resource compiler both use this.
#pragma once

#include <string>
#include <string_view>

namespace platform::codepage {

// Invalid bytes become U+FFFD; a lead byte without its trail byte is dropped.
std::u16string toUtf16(const std::string& cp932);
std::string toUtf8(const std::string& cp932);
// Characters that code page 932 cannot hold become "?".
std::string fromUtf8(const std::string& utf8);

// For tools, which refuse what the lenient conversion above would mend.
struct ExactConversion {
    enum class Outcome { Converted, Refused, NoConverter } outcome = Outcome::Converted;
    std::string bytes;    // code page 932, as far as it got
    size_t refusedAt = 0; // Refused: offset in the UTF-8 of the first character it cannot hold
};
ExactConversion fromUtf8Exact(std::string_view utf8);

// The first and second bytes of a double-byte character.
bool isLeadByte(unsigned char byte);
bool isTrailByte(unsigned char byte);

} // namespace platform::codepage
