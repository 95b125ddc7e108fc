#include "tools/rc/text_encoding.h"

#include "platform/core/codepage.h"
#include "tools/rc/script_error.h"

#include <cstdio>

namespace rc {

namespace {

// One UTF-8 character at the start of text: its code point and length, or length 0 when the
// bytes are not well-formed (overlong forms and surrogates included).
struct Utf8Char {
    char32_t codePoint = 0;
    size_t length = 0;
};

Utf8Char decodeUtf8(std::string_view text) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char first = byte(0);
    if (first < 0x80)
        return {first, 1};
    size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 0;
    if (length == 0 || first > 0xF4 || text.size() < length)
        return {};
    char32_t codePoint = first & (0x3F >> (length - 1));
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return {};
        codePoint = (codePoint << 6) | (byte(i) & 0x3F);
    }
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < smallest[length] || codePoint > 0x10FFFF ||
        (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return {};
    return {codePoint, length};
}

std::string hexCodePoint(char32_t codePoint) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(codePoint));
    return text;
}

} // namespace

std::string utf8ToCp932(std::string_view utf8, int line) {
    for (size_t at = 0; at < utf8.size();) {
        size_t length = decodeUtf8(utf8.substr(at)).length;
        if (length == 0)
            throw ScriptError(line, "text is not valid UTF-8 (byte " + std::to_string(at + 1) +
                                        " of the string)");
        at += length;
    }

    using Outcome = platform::codepage::ExactConversion::Outcome;
    platform::codepage::ExactConversion converted = platform::codepage::fromUtf8Exact(utf8);
    if (converted.outcome == Outcome::NoConverter)
        throw ScriptError(line, "iconv cannot convert UTF-8 to CP932 on this system");
    if (converted.outcome == Outcome::Refused) {
        char32_t codePoint = decodeUtf8(utf8.substr(converted.refusedAt)).codePoint;
        throw ScriptError(line, "code page 932 has no character " + hexCodePoint(codePoint));
    }
    return converted.bytes;
}

} // namespace rc
