#include "tools/rc/script_error.h"
#include "tools/rc/script_lexer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rc::TokenKind;

// The tokens as "kind:text@line", End left out.
std::vector<std::string> tokens(const std::string& source) {
    std::vector<std::string> shown;
    for (const rc::Token& token : rc::tokenize(source)) {
        if (token.kind == TokenKind::End)
            break;
        // The last branch takes in whatever is not a name, number or string, so a new token kind
        // would show up here as "symbol".
        const char* kind = token.kind == TokenKind::Name     ? "name"
                           : token.kind == TokenKind::Number ? "number"
                           : token.kind == TokenKind::String ? "string"
                                                             : "symbol";
        // Numbers are shown by value in decimal, so a literal 0x10 would read "number:16".
        std::string text =
            token.kind == TokenKind::Number ? std::to_string(token.number) : token.text;
        shown.push_back(std::string(kind) + ":" + text + "@" + std::to_string(token.line));
    }
    return shown;
}

using Tokens = std::vector<std::string>;

TEST(ScriptLexer, StringsBecomeCodePage932) {
    // UTF-8 in, Shift-JIS bytes out; half-width katakana take one byte each.
    EXPECT_EQ(
        tokens("\"ポルメキア\" \"ﾌｧｲﾙ\""),
        (Tokens{"string:\x83\x7C\x83\x8B\x83\x81\x83\x4C\x83\x41@1", "string:\xCC\xA7\xB2\xD9@1"}));
}

TEST(ScriptLexer, CodePage932StringsKeepTrailBytesThatLookLikeBackslashes) {
    // "ソ表" is 83 5C 95 5C: neither 5C escapes what follows, so the string ends at its quote.
    EXPECT_EQ(tokens("#pragma code_page(932)\n\"\x83\x5C\x95\x5C\" x"),
              (Tokens{"string:\x83\x5C\x95\x5C@2", "name:x@2"}));
    // The same characters written in UTF-8 come out the same.
    EXPECT_EQ(tokens("\"ソ表\""), (Tokens{"string:\x83\x5C\x95\x5C@1"}));
}

TEST(ScriptLexer, CodePageChangesAtThePragma) {
    EXPECT_EQ(
        tokens("\"ア\"\n#pragma code_page(932)\n\"\x83\x41\"\n#pragma code_page(65001)\n\"ア\""),
        (Tokens{"string:\x83\x41@1", "string:\x83\x41@3", "string:\x83\x41@5"}));
}

TEST(ScriptLexer, CommentsBlanksAndLineNumbers) {
    EXPECT_EQ(tokens("\xEF\xBB\xBF"
                     "a // one\r\n"
                     "/* two\n three */ b\n"
                     "\tc/**/d"),
              (Tokens{"name:a@1", "name:b@3", "name:c@4", "name:d@4"}));
}

TEST(ScriptLexer, DefinesReplaceNamesOnTheLineTheyAreUsed) {
    EXPECT_EQ(
        tokens("#define ID 1 | \\\n  2\n"
               "ID\n"
               "  #  define   NESTED (ID)\n"
               "NESTED\n"
               "#undef ID\n"
               "NESTED"),
        (Tokens{"number:1@3", "symbol:|@3", "number:2@3", "symbol:(@5", "number:1@5", "symbol:|@5",
                "number:2@5", "symbol:)@5", "symbol:(@7", "name:ID@7", "symbol:)@7"}));
}

TEST(ScriptLexer, SystemIncludesAndOtherPragmasAreSkipped) {
    EXPECT_EQ(tokens("#include <windows.h> // comment\n#pragma warning(disable: 4996)\n#\nx"),
              (Tokens{"name:x@4"}));
}

TEST(ScriptLexer, DirectivesOnlyStartLines) {
    EXPECT_THROW(tokens("x #define A 1"), rc::ScriptError);
}

TEST(ScriptLexer, EscapesInStrings) {
    // Being a raw literal, this hands its backslashes to the lexer. The L prefix is dropped, a
    // doubled quote stands for one, and an unknown escape such as \q keeps its backslash.
    EXPECT_EQ(tokens(R"("a\nb\t\\\"" L"q""q" "\q")"),
              (Tokens{"string:a\nb\t\\\"@1", "string:q\"q@1", "string:\\q@1"}));
}

} // namespace
