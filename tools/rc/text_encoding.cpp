/*
 * Converts UTF-8 script text to code page 932 bytes in two passes, the first checking that the
 * text is well formed and the second converting it, so that each failure gets its own message.
 */
#include "tools/rc/text_encoding.h"

#include "platform/core/codepage.h"
#include "tools/rc/script_error.h"

#include <cstdio>

namespace rc {

namespace {

std::string hexCodePoint(char32_t codePoint) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(codePoint));
    return text;
}

} // namespace

std::string utf8ToCp932(std::string_view utf8, int line) {
    for (size_t at = 0; at < utf8.size();) {
        size_t length = platform::codepage::decodeUtf8(utf8.substr(at)).length;
        // A decoded length of zero marks a malformed sequence. The message counts from 1, so a
        // fault at offset 0 is byte 1.
        if (length == 0)
            throw ScriptError(line, "text is not valid UTF-8 (byte " + std::to_string(at + 1) +
                                        " of the string)");
        at += length;
    }

    using Outcome = platform::codepage::ExactConversion::Outcome;
    platform::codepage::ExactConversion converted = platform::codepage::fromUtf8Exact(utf8);
    if (converted.outcome == Outcome::Refused) {
        char32_t codePoint =
            platform::codepage::decodeUtf8(utf8.substr(converted.refusedAt)).codePoint;
        throw ScriptError(line, "code page 932 has no character " + hexCodePoint(codePoint));
    }
    return converted.bytes;
}

} // namespace rc
