// The main window's procedure routes each message to the game, and nothing else.
#include "game_fixture.h"

#include "app/shell.h"

namespace {

using WindowProcedure = GameTest;

// Each timer message must add 2 to animStep whatever its id, so a procedure that checked for one
// particular id would fail on the other two.
TEST_F(WindowProcedure, TimerOfAnyIdTicksTheCurrentScreenOnce) {
    game.screen = Screen::Title;
    game.animating = 1;
    for (WPARAM id : {WPARAM(1), WPARAM(7), WPARAM(0xFFFF)}) {
        int before = game.animStep;
        EXPECT_EQ(mainWindowProc(nullptr, WM_TIMER, id, 0), 0);
        EXPECT_EQ(game.animStep, before + 2) << "timer " << id;
    }
}

TEST_F(WindowProcedure, ScreenOutsideTheFourDrawsNothing) {
    game.screen = static_cast<Screen>(9);
    mainWindowProc(nullptr, WM_TIMER, 1, 0);
    EXPECT_TRUE(calls.empty());
}

TEST_F(WindowProcedure, PositionsAreTheUnsignedWordsOfTheMessage) {
    game.screen = Screen::Title;
    game.steerPhase = 1;
    // The low word is x and the high word is y: 0xFFFF0005 gives 5 and 65535, not -1. Below,
    // 0x0002FFFB gives 65531 and 2, where a signed reading would give -5 for x.
    mainWindowProc(nullptr, WM_MOUSEMOVE, 0, static_cast<LPARAM>(0xFFFF0005u));
    EXPECT_EQ(game.mouseX, 5);
    EXPECT_EQ(game.mouseY, 65535);
    mainWindowProc(nullptr, WM_LBUTTONDOWN, MK_LBUTTON, static_cast<LPARAM>(0x0002FFFBu));
    EXPECT_EQ(game.mouseX, 65531);
    EXPECT_EQ(game.mouseY, 2);
}

TEST_F(WindowProcedure, UnknownCommandsAndMessagesGoToTheDefaultHandling) {
    mainWindowProc(nullptr, WM_COMMAND, 999, 0);
    mainWindowProc(nullptr, WM_KEYDOWN, 'A', 0);
    // In the recorded calls 273 is WM_COMMAND and 256 is WM_KEYDOWN, with 65 for 'A'; both
    // parameters must pass through unchanged.
    auto defaults = callsOf("DefWindowProcA");
    ASSERT_EQ(defaults.size(), 2u);
    EXPECT_EQ(defaults[0], "DefWindowProcA NULL 273 999 0");
    EXPECT_EQ(defaults[1], "DefWindowProcA NULL 256 65 0");
}

} // namespace
