// The whole program run headless inside this test process: the script's end quits it through
// its message loop, so the run returns here, and another can follow.
#include "platform/runner.h"
#include "platform/user/resources.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

TEST(InProcessReplay, TheScriptsEndReturnsFromTheRunAndAnotherCanFollow) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::istringstream script("wait 90\nstate\nwait 30\nstate\n");
        int states = 0;
        platform::HeadlessRun run;
        run.script = &script;
        run.state = [&] { return "state " + std::to_string(++states); };
        testing::internal::CaptureStdout();
        int code = platform::runHeadless(run, programResources);
        std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(code, 0);
        EXPECT_EQ(printed, "state 1\nstate 2\n");
    }
}

TEST(InProcessReplay, AMalformedLineEndsTheRunWithTwo) {
    std::istringstream script("wait 30\nfly 1 2\nstate\n");
    platform::HeadlessRun run;
    run.script = &script;
    run.state = [] { return std::string("never"); };
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int code = platform::runHeadless(run, programResources);
    std::string printed = testing::internal::GetCapturedStdout();
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 2);
    EXPECT_EQ(printed, "");
    EXPECT_NE(errors.find("line 2"), std::string::npos) << errors;
}

} // namespace
