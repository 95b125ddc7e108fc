#include "tools/rc/cpp_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The round trip through the compiler is tested on real scripts; these are the bytes a script
// cannot carry, and the escapes that would swallow a following character.
TEST(CppWriter, StringLiteralsKeepEveryByte) {
    struct Case {
        std::string bytes;
        const char* literal;
    };
    const Case cases[] = {
        {std::string("a\0"
                     "1",
                     3),
         R"(std::string("a\0001", 3))"},
        {"\xB1"
         "7",
         R"(std::string("\2617", 2))"},
        {"\"\\?", R"(std::string("\"\\\?", 3))"},
        {"", R"(std::string("", 0))"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rc::cppStringLiteral(c.bytes), c.literal);
}

} // namespace
