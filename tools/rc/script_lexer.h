// The tokens of a resource script, after its preprocessor lines have been applied.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rc {

enum class TokenKind { Name, Number, String, Symbol, End };

struct Token {
    TokenKind kind = TokenKind::End;
    // A name as written; a string's text as code page 932 bytes, escapes resolved; a symbol.
    std::string text;
    // A string as written between its quotes, for file names, which take no escapes.
    std::string raw;
    int64_t number = 0;
    int line = 0;
};

// #pragma code_page (65001 or 932) says how the strings after it are written; #define and
// #undef give object-like names that are replaced where they stand; #include <...> is
// skipped, since the Win32 names a script needs are built in. The last token is End.
// Throws ScriptError.
std::vector<Token> tokenize(std::string_view source);

} // namespace rc
