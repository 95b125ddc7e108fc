#include "platform/runner.h"

#include <gtest/gtest.h>

namespace {

// Each suite finds the layer as a fresh process would, so that a binary passes run again in
// one process (--gtest_repeat) and in any order (--gtest_shuffle).
class FreshLayerPerSuite : public testing::EmptyTestEventListener {
    void OnTestSuiteEnd(const testing::TestSuite&) override { platform::releaseProgram(); }
};

} // namespace

int main(int argc, char** argv) {
    platform::startOffscreen();
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshLayerPerSuite);
    int code = RUN_ALL_TESTS();
    platform::endRun();
    return code;
}
