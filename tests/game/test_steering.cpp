// Relative steering: a move measured from the anchor, then a warp whose move sets the anchor.
#include "game_fixture.h"

namespace {

using Steering = GameTest;

TEST_F(Steering, FigureStaysWithinZeroTo500) {
    struct Case {
        int playerX, anchorX, mouseX, expected;
    } cases[] = {
        {200, 267, 67, 0},    {200, 267, 66, 0},    {10, 267, 257, 0},    {10, 267, 258, 1},
        {450, 267, 317, 500}, {450, 267, 318, 500}, {500, 267, 267, 500}, {499, 267, 268, 500},
    };
    for (const Case& c : cases) {
        game.steerPhase = 1;
        game.playerX = c.playerX;
        game.anchorX = c.anchorX;
        steer(nullptr, c.mouseX, 100);
        EXPECT_EQ(game.playerX, c.expected) << c.playerX << " + " << c.mouseX << " - " << c.anchorX;
        EXPECT_EQ(game.steerPhase, 0);
    }
}

TEST_F(Steering, MovesAlternateBetweenSteeringAndSettingTheAnchor) {
    game.steerPhase = 1;
    game.playerX = 200;
    game.anchorX = 0;
    steer(nullptr, 150, 300); // the first move of the first game: 200 + x
    EXPECT_EQ(game.playerX, 350);
    EXPECT_EQ(callsOf("SetCursorPos").size(), 1u);
    steer(nullptr, 267, 249); // the move the warp causes
    EXPECT_EQ(game.playerX, 350);
    EXPECT_EQ(game.anchorX, 267);
    EXPECT_EQ(game.steerPhase, 1);
    steer(nullptr, 257, 249);
    EXPECT_EQ(game.playerX, 340);
    EXPECT_EQ(callsOf("SetCursorPos").size(), 2u);
}

TEST_F(Steering, WarpGoesToTheWindowsMiddleFromItsRectangle) {
    game.steerPhase = 1;
    steer(nullptr, 10, 10);
    // No window here: GetWindowRect fails and leaves the rectangle as it was.
    auto warps = callsOf("SetCursorPos");
    ASSERT_EQ(warps.size(), 1u);
    EXPECT_EQ(warps[0], "SetCursorPos 275 300");
}

TEST_F(Steering, MovesOffThePlayScreenNeverMoveTheFigure) {
    for (Screen screen : {Screen::Title, Screen::Briefing, Screen::Result}) {
        game.screen = screen;
        game.steerPhase = 1;
        game.playerX = 200;
        game.anchorX = 0;
        steer(nullptr, 400, 300);
        EXPECT_EQ(game.playerX, 200);
        EXPECT_EQ(game.steerPhase, 1);
        EXPECT_EQ(game.mouseX, 400);
        EXPECT_EQ(game.mouseY, 300);
        // After a warp (phase 0) the next move only sets the anchor, on any screen.
        game.steerPhase = 0;
        steer(nullptr, 123, 300);
        EXPECT_EQ(game.anchorX, 123);
        EXPECT_EQ(game.playerX, 200);
    }
}

} // namespace
