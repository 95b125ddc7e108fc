// Code page 932 where the C library's iconv has none: the layer's tables convert as glibc does
// (the native build holds them equal to glibc over every code; this checks they are the ones
// the browser's build uses).
#include "platform/core/codepage.h"
#include "tests/web/expect.h"

#include <cstdio>
#include <string>

using webtest::expect;

int main() {
    using namespace platform::codepage;
    const struct {
        const char* utf8;
        const char* cp932;
    } both[] = {
        {"ポルメキア", "\x83\x7C\x83\x8B\x83\x81\x83\x4C\x83\x41"},
        {"ｱ", "\xB1"},
        {"\\~", "\\~"},
        {"①", "\x87\x40"},
        {"ⅰ", "\xFA\x40"},
        // Of the two codes for ≒ (81 E0, 87 90), text encodes to the first.
        {"≒", "\x81\xE0"},
    };
    for (const auto& c : both) {
        expect(toUtf8(c.cp932) == c.utf8, c.utf8);
        expect(fromUtf8(c.utf8) == c.cp932, c.utf8);
        ExactConversion exact = fromUtf8Exact(c.utf8);
        expect(exact.outcome == ExactConversion::Outcome::Converted && exact.bytes == c.cp932,
               c.utf8);
    }
    expect(toUtf8("\x87\x90") == "≒", "87 90 decodes to the same character");
    expect(toUtf16("A\xA0") == u"A\xFFFD", "a byte that is no character");
    expect(toUtf16("\x81") == u"", "an orphan lead byte at the end is dropped");
    expect(toUtf16("\x85\x40Z") == u"\xFFFDZ", "an empty pair becomes one U+FFFD");
    expect(fromUtf8("é©😀") == "e(C)?",
           "characters the code page lacks, transliterated as glibc does");
    ExactConversion refused = fromUtf8Exact("ア😀");
    expect(refused.outcome == ExactConversion::Outcome::Refused && refused.refusedAt == 3 &&
               refused.bytes == "\x83\x41",
           "the exact conversion stops at the first character it cannot hold");
    return webtest::result();
}
