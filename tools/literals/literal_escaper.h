// Rewrites a UTF-8 C++ source so that its ordinary string and character literals hold code
// page 932 bytes as octal escapes: a compiler without -fexec-charset=CP932 (clang) then emits
// the bytes g++ emits with it. Everything else, comments and wide or UTF literals included, is
// copied unchanged, line for line.
#pragma once

#include <string>
#include <string_view>

namespace literals {

struct EscapeResult {
    std::string source; // the rewritten source; complete only when error is empty
    std::string error;  // why the source cannot be rewritten, with its line
};

EscapeResult escapeLiterals(std::string_view source);

} // namespace literals
