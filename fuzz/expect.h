// A property the fuzzed code must keep. Breaking it aborts, which libFuzzer reports as a crash
// with the input saved and the caller's line in the stack.
#pragma once

#include <cstdlib>

namespace fuzz {

inline void expect(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace fuzz
