// Narrow strings are code page 932 (Shift-JIS as Windows has it), converted as glibc's iconv
// converts CP932, from tables made from it at build time: musl's iconv and the browser's have
// no code page 932. The layer and the tools use this.
#pragma once

#include <string>
#include <string_view>

namespace platform::codepage {

// Invalid bytes become U+FFFD; a lead byte without its trail byte is dropped.
std::u16string toUtf16(const std::string& cp932);
std::string toUtf8(const std::string& cp932);
// Characters that code page 932 cannot hold become what glibc's iconv transliterates them to in
// the C.UTF-8 locale (from a table, in every build), else "?"; bytes that are not UTF-8 become
// "?".
std::string fromUtf8(const std::string& utf8);

// For tools, which refuse what the lenient conversion above would mend.
struct ExactConversion {
    enum class Outcome { Converted, Refused } outcome = Outcome::Converted;
    std::string bytes;    // code page 932, as far as it got
    size_t refusedAt = 0; // Refused: offset in the UTF-8 of the first character it cannot hold
};
ExactConversion fromUtf8Exact(std::string_view utf8);

// One UTF-8 character at the front of text: its code point and length, or length 0 where the
// bytes are not well-formed (overlong forms, surrogates, beyond U+10FFFF, cut short).
struct Utf8Character {
    char32_t codePoint = 0;
    size_t length = 0;
};
Utf8Character decodeUtf8(std::string_view text);

// The first and second bytes of a double-byte character.
bool isLeadByte(unsigned char byte);
bool isTrailByte(unsigned char byte);

// One character's bytes as WM_CHAR carries it, a double-byte one lead byte high; 0 for text
// that is not one or two bytes.
unsigned characterCode(std::string_view cp932);

} // namespace platform::codepage
