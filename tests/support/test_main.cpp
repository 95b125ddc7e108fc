#include "platform/diagnostics.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    platform::diag::initForTests();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
