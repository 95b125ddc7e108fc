// The check the web tests share: they run under node, where no test framework is built.
#pragma once

#include <cstdio>
#include <string>

namespace webtest {

inline int failures = 0;

inline void expect(bool held, const std::string& what) {
    if (!held) {
        std::printf("failed: %s\n", what.c_str());
        ++failures;
    }
}

// The test program's exit code.
inline int result() {
    return failures == 0 ? 0 : 1;
}

} // namespace webtest
