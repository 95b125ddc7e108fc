// The literal escaper over sources that trip a careless lexer: what it rewrites, what it must
// leave alone, and what it refuses.
#include "tools/literals/literal_escaper.h"

#include <gtest/gtest.h>

namespace {

// A source that must pass untouched has the same text in source and expected.
struct Case {
    const char* name;
    const char* source;
    const char* expected;
};

// あ is 82 A0 and ア 83 41 in code page 932; ｱ is the single byte B1.
const Case rewritten[] = {
    {"string", "f(\"あ\");", "f(\"\\202\\240\");"},
    {"character", "int c = 'ｱ';", "int c = '\\261';"},
    {"a hex digit after the text stays itself", "\"アA1\"", "\"\\203\\101A1\""},
    {"escapes kept around the text", "\"\\\"あ\\\\\"", "\"\\\"\\202\\240\\\\\""},
    {"a second literal on the line", "\"a\" \"あ\"", "\"a\" \"\\202\\240\""},
    {"ASCII only", "puts(\"hi\\n\"); // ok", "puts(\"hi\\n\"); // ok"},
    {"line comment", "// \"あ\"\n\"あ\"", "// \"あ\"\n\"\\202\\240\""},
    {"block comment", "/* 'あ\n\"あ\" */ x", "/* 'あ\n\"あ\" */ x"},
    {"comment marks inside a string", "\"//\" \"あ\"", "\"//\" \"\\202\\240\""},
    {"wide and UTF literals", "L\"あ\" u\"あ\" U'あ' u8\"あ\"", "L\"あ\" u\"あ\" U'あ' u8\"あ\""},
    {"raw UTF-8 literal", "u8R\"x(\"あ)x\"", "u8R\"x(\"あ)x\""},
    {"raw ASCII literal", "R\"(a\"b\\)\" \"あ\"", "R\"(a\"b\\)\" \"\\202\\240\""},
    {"digit separators", "int n = 1'000'000; char c = 'ｱ';",
     "int n = 1'000'000; char c = '\\261';"},
    {"hex float exponent", "double d = 0x1p-3; \"あ\"", "double d = 0x1p-3; \"\\202\\240\""},
    {"identifier ending in R", "FOR\"あ\"", "FOR\"\\202\\240\""},
    {"user-defined suffix", "\"あ\"_s", "\"\\202\\240\"_s"},
    {"unterminated literal ends at its line", "#error don't\n\"あ\"",
     "#error don't\n\"\\202\\240\""},
};

// Each byte of the converted text becomes a three-digit octal escape: 0x82 is 2 * 64 + 0 * 8 + 2,
// hence \202. An octal escape ends after three digits, so in the case of アA1 the characters after
// \101 stay text, where a hex escape would have taken them in.
TEST(LiteralEscaper, RewritesOnlyOrdinaryLiterals) {
    for (const Case& c : rewritten) {
        literals::EscapeResult result = literals::escapeLiterals(c.source);
        EXPECT_EQ(result.error, "") << c.name;
        EXPECT_EQ(result.source, c.expected) << c.name;
    }
}

TEST(LiteralEscaper, RefusesWhatItCannotWriteAsGccWould) {
    const struct {
        const char* name;
        const char* source;
        const char* error;
    } refused[] = {
        {"outside code page 932", "\n\"\xF0\x9F\x98\x80\"", "line 2: "},
        {"not UTF-8", "\"\xFF\"", "line 1: "},
        {"universal character name", "\"\\u3042\"", "line 1: a universal character name"},
        {"raw ordinary literal", "\n\nR\"(あ)\"", "line 3: text beyond ASCII in an ordinary raw"},
    };
    for (const auto& c : refused) {
        literals::EscapeResult result = literals::escapeLiterals(c.source);
        // rfind with position 0 can match only at the very start, so the result is 0 just when the
        // message begins with c.error.
        EXPECT_EQ(result.error.rfind(c.error, 0), 0u) << c.name << ": " << result.error;
        // A refusal gives back no partly rewritten text.
        EXPECT_EQ(result.source, "") << c.name;
    }
}

} // namespace
