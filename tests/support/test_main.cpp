#include "platform/runner.h"
#include "platform/winmm/synthesiser.h"
#include "scratch_folder.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// Each suite finds the layer as a fresh process would, so that a binary passes run again in
// one process (--gtest_repeat) and in any order (--gtest_shuffle).
class FreshLayerPerSuite : public testing::EmptyTestEventListener {
    void OnTestSuiteEnd(const testing::TestSuite&) override { platform::releaseProgram(); }
};

} // namespace

int main(int argc, char** argv) {
    // The music the tests render goes to a cache of this process's own, never the user's; the
    // programs the tests start inherit it.
    support::ScratchFolder cache("polmekia-cache");
    setenv("XDG_CACHE_HOME", cache.path().c_str(), 1);
    platform::startOffscreen();
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshLayerPerSuite);
    int code = RUN_ALL_TESTS();
    platform::endRun();
    // The renders started write into that folder until they end.
    platform::winmm::waitForRenders();
    return code;
}
