// The shell: start-up order, routing of messages, and the ways the program ends.
#include "replay_test_support.h"

#include <algorithm>

using namespace replay;

namespace {

// Gives the index of the first output line that starts with prefix, or -1 if none does.
int indexOf(const Result& result, const std::string& prefix) {
    for (size_t i = 0; i < result.lines.size(); ++i)
        if (result.lines[i].rfind(prefix, 0) == 0)
            return static_cast<int>(i);
    return -1;
}

TEST(Shell, StartUpRunsTheCreationStepsInOrderAndPaintsBeforeTheFirstTick) {
    Result result = run(ticks(1), traced());
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    int effect = indexOf(result, "sndPlaySoundA \"start.wav\" 1");
    int surface = indexOf(result, "CreateCompatibleBitmap");
    int timer = indexOf(result, "SetTimer");
    int show = indexOf(result, "ShowWindow");
    int firstPaint = indexOf(result, "BeginPaint");
    // The first PatBlt in the trace stands for the first tick's drawing.
    int firstTick = indexOf(result, "PatBlt");
    // With this index at 0 or above and each later one strictly greater than the one before, a
    // missing call, which gives -1, breaks the chain.
    ASSERT_GE(effect, 0);
    EXPECT_LT(effect, surface);
    EXPECT_LT(surface, timer);
    EXPECT_LT(timer, show);
    EXPECT_LT(show, firstPaint);
    EXPECT_LT(firstPaint, firstTick);
    // Timer 1 of the main window, 30 ms, no procedure.
    EXPECT_NE(result.lines[timer].find(" 1 30 NULL"), std::string::npos) << result.lines[timer];
}

TEST(Shell, EveryWayOfClosingEndsWithExitCodeZero) {
    for (const char* ending : {"menu 105", "close", "key alt+f4"}) {
        // The ticks and the state after the ending must have no effect; a state line in the output
        // would mean that the program had gone on.
        Result result = run(ticks(3) + ending + "\n" + ticks(3) + "state\n");
        EXPECT_EQ(result.exitCode, 0) << ending << ": " << result.errors;
        ASSERT_FALSE(result.lines.empty()) << ending;
        EXPECT_EQ(result.lines.back(), "exit 0") << ending;
        EXPECT_TRUE(result.states().empty()) << ending << ": nothing runs after the end";
    }
}

TEST(Shell, AnUnknownCommandGoesToTheDefaultHandling) {
    Result result = run(ticks(1) + "menu 999\n" + ticks(1), traced());
    auto handled = result.calls("DefWindowProcA");
    // 273 is WM_COMMAND and 999 the command id. The spaces around them keep longer numbers, such
    // as 9990, from matching.
    EXPECT_TRUE(std::any_of(handled.begin(), handled.end(), [](const std::string& line) {
        return line.find(" 273 999 ") != std::string::npos;
    }));
}

TEST(Shell, MalformedScriptStopsWithTheLineAndCodeTwo) {
    Result result = run("wait 30\nfly 3 4\n");
    EXPECT_EQ(result.exitCode, 2);
    // The first line is valid, so the number in the message shows that lines are counted from 1.
    EXPECT_NE(result.errors.find("line 2:"), std::string::npos) << result.errors;
}

// The title's button, once risen, is {100, 294, 430, 374}; its edges count as inside.
TEST(ScreenFlow, TitleButtonEdgesAreInsideAndOnePixelBeyondIsNot) {
    struct Case {
        int x, y, screen;
    } cases[] = {{100, 294, 2}, {430, 374, 2}, {99, 300, 1}, {431, 300, 1},
                 {200, 293, 1}, {200, 375, 1}, {265, 334, 2}};
    // Each point gets its own run because a hit leaves the title. The rise ends on tick 41, so
    // after 45 ticks the button is at rest. Screen 2 means that the click hit, 1 that it missed.
    for (const Case& c : cases) {
        Result result = run(ticks(45) + "click " + std::to_string(c.x) + " " + std::to_string(c.y) +
                            "\nstate\n");
        ASSERT_EQ(result.states().size(), 1u);
        EXPECT_EQ(number(result.states()[0], "screen"), c.screen) << c.x << "," << c.y;
    }
}

TEST(ScreenFlow, ClicksMakeOnlyTheTransitionsOfTheScreenTable) {
    // This point is in the briefing's button, {100, 350, 430, 430}, but six pixels below the
    // title's, which ends at 374.
    std::string onButton = "click 200 380\n";
    // The grid step falls from 82 by 2 a tick to 2 and then to 1, which takes 41 ticks. The 5 and
    // 45 ticks spent on the briefing are therefore enough to finish it before the third click.
    Result result = run(ticks(45) + "click 200 300\nstate\n"  // title → briefing
                        + ticks(5) + "click 200 300\nstate\n" // on the old button, still animating
                        + ticks(45) + onButton + "state\n"    // finished briefing → play
                        + ticks(5) + "click 10 20\nstate\n"   // play: the position only
    );
    auto states = result.states();
    ASSERT_EQ(states.size(), 4u) << result.errors;
    EXPECT_EQ(number(states[0], "screen"), 2);
    EXPECT_EQ(number(states[0], "animating"), 1);
    // The second click hit the place of the title's button while the briefing was still animating,
    // and must not start play.
    EXPECT_EQ(number(states[1], "screen"), 2);
    EXPECT_EQ(number(states[2], "screen"), 3);
    EXPECT_EQ(number(states[2], "playerX"), 200);
    EXPECT_EQ(number(states[2], "cursor"), -1);
    EXPECT_EQ(number(states[3], "screen"), 3);
    EXPECT_EQ(number(states[3], "cursor"), -1);
    // Compared as text: a click during play must leave the music field as it was.
    EXPECT_EQ(states[3].at("music"), states[2].at("music"));
    // The click stored (10, 20); the warp its move caused came after it and stored its own.
    EXPECT_EQ(number(states[3], "mouseX"), 267);
    // The warp goes to 275 right and 300 down from the window's corner. Less the frame of 8 pixels
    // at the left and 51 at the top, that is (267, 249) in client coordinates.
    EXPECT_EQ(number(states[3], "mouseY"), 249);
}

TEST(ScreenFlow, TheRecordStartsAsTheProgramStartsIt) {
    // A script without a wait reads the state before the timer has fired.
    Result result = run("state\n");
    auto states = result.states();
    ASSERT_EQ(states.size(), 1u) << result.errors;
    // The first paint has happened, the first tick has not.
    EXPECT_EQ(number(states[0], "screen"), 1);
    EXPECT_EQ(number(states[0], "animating"), 1);
    EXPECT_EQ(number(states[0], "animStep"), 0);
    EXPECT_EQ(number(states[0], "steerPhase"), 1);
    EXPECT_EQ(number(states[0], "level"), 1);
    EXPECT_EQ(states[0].at("gridRect"), "-10,-10,600,600");
    // The button has no place until the first tick, so nothing can be hit before then.
    EXPECT_EQ(states[0].at("button"), "0,0,0,0");
    // No number has been drawn yet. The About test counts its draws from this same starting value.
    EXPECT_EQ(states[0].at("random"), "1");
    EXPECT_EQ(states[0].at("music"), "0,0");
}

} // namespace
