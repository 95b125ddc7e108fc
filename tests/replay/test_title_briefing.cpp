// The title's rising grid, caption and button, and the briefing that follows it.
#include "replay_test_support.h"

using namespace replay;

namespace {

TEST(Title, FirstFrameDrawsTwoDivisionsOfGrid) {
    Result result = run(ticks(1) + "shot first.png\nstate\n");
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    // The step is also the number of grid divisions: the grid spans 610 pixels, from -10 to 600,
    // so 2 divisions are 305 apart.
    EXPECT_EQ(number(result.states()[0], "animStep"), 2);
    QImage frame = shot(result, "first.png");
    // The size is asserted first because the pixel positions below hold only for this client area.
    ASSERT_EQ(frame.size(), QSize(534, 541));
    // Lines at -10, 295 and 600: only 295 lies inside the client area.
    for (int y : {20, 200, 290, 500})
        EXPECT_EQ(pixel(frame, 295, y), green) << "column 295, row " << y;
    for (int x : {20, 200, 290, 500})
        EXPECT_EQ(pixel(frame, x, 295), green) << "row 295, column " << x;
    // Columns 294 and 296 are the neighbours of the line at 295, so this also proves that it is
    // one pixel wide.
    for (int x : {0, 294, 296, 533})
        EXPECT_EQ(pixel(frame, x, 100), black) << x;
    EXPECT_EQ(pixel(frame, 50, 294), black);
    EXPECT_EQ(pixel(frame, 50, 296), black);
    // The button has risen 6 pixels: {100, 534, 430, 614}, its top edge white.
    EXPECT_EQ(pixel(frame, 200, 534), white);
    // The button's top is 540 minus 6 for each tick, so 534 after the first; the row above it is
    // still background.
    EXPECT_EQ(pixel(frame, 200, 533), black);
}

TEST(Title, AnimationEndsOnTheTickThatPasses80) {
    // The states are taken after 40, 41 and 46 ticks. The step grows by 2 a tick, so it is exactly
    // 80 at the first, which does not yet end the animation.
    Result result = run(ticks(40) + "state\n" + ticks(1) + "state\n" + ticks(5) + "state\n");
    auto states = result.states();
    ASSERT_EQ(states.size(), 3u) << result.errors;
    EXPECT_EQ(number(states[0], "animStep"), 80);
    EXPECT_EQ(number(states[0], "animating"), 1);
    EXPECT_EQ(number(states[1], "animStep"), 82);
    EXPECT_EQ(number(states[1], "animating"), 0);
    EXPECT_EQ(number(states[2], "animStep"), 82);
    // 41 ticks of 6 pixels bring the top from 540 to 294, and the five further ticks leave it
    // there.
    EXPECT_EQ(states[2].at("button"), "100,294,430,374");
}

TEST(Title, StillTitleShowsCaptionAndButtonThatLightsUnderThePointer) {
    // The lit shot needs a tick after the move, because the new look is drawn with the next frame.
    Result result = run(ticks(45) + "shot still.png\nmove 300 340\n" + ticks(1) + "shot lit.png\n");
    QImage still = shot(result, "still.png");
    QImage lit = shot(result, "lit.png");
    // Grid of 82 divisions: spacing 7 from -10, so columns 4, 11, ... are green.
    EXPECT_EQ(pixel(still, 4, 20), green);
    // The spacing is 610 / 82 cut to a whole number, 7, so column 5 lies between the lines at 4
    // and 11.
    EXPECT_EQ(pixel(still, 5, 20), black);
    EXPECT_EQ(pixel(still, 20, 4), green);
    // Caption "ポルメキア" in white at (105, 94), 40 high.
    EXPECT_GT(countColour(still, QRect(105, 94, 220, 40), white), 100);
    // Button {100, 294, 430, 374}: white outline, right and bottom edges excluded.
    for (QPoint edge : {QPoint(100, 330), QPoint(429, 330), QPoint(250, 294), QPoint(250, 373)})
        EXPECT_EQ(pixel(still, edge.x(), edge.y()), white) << edge.x() << "," << edge.y();
    // Drawing leaves out column 430, yet a click there still counts as inside.
    EXPECT_NE(pixel(still, 430, 330), white);
    // Black inside with the yellow label "依頼書"; lit: yellow inside with the black label
    // "受取る".
    EXPECT_EQ(pixel(still, 110, 368), black);
    EXPECT_GT(countColour(still, QRect(175, 304, 180, 60), yellow), 200);
    // The point (110, 368) is inside the outline but left of the label, so it shows the fill
    // colour alone.
    EXPECT_EQ(pixel(lit, 110, 368), yellow);
    EXPECT_GT(countColour(lit, QRect(175, 304, 180, 60), black), 200);
}

TEST(Title, RisingButtonLightsUnderAPointerThatDoesNotMove) {
    // The pointer waits where the button will pass; no move comes after it.
    Result result = run("move 200 400\n" + ticks(30) + "shot passing.png\n");
    // The light has to be worked out for each frame from the last known pointer position. The
    // button covers row 400 from tick 24, when its top is at 396, to tick 36.
    QImage frame = shot(result, "passing.png");
    // After 30 ticks the button is {100, 360, 430, 440}.
    EXPECT_EQ(pixel(frame, 110, 434), yellow);
}

TEST(Briefing, ClickOnTheRisingButtonGivesFourGridFramesThenTheText) {
    // After five title frames the button is {100, 510, 430, 590}.
    std::string script = ticks(5) + "click 200 520\n";
    // One tick, one state and one shot per round, so that state i and picture i show the same
    // frame.
    for (int i = 1; i <= 5; ++i)
        script += ticks(1) + "state\nshot briefing" + std::to_string(i) + ".png\n";
    Result result = run(script);
    auto states = result.states();
    ASSERT_EQ(states.size(), 5u) << result.errors;
    // Five title ticks left the step at 10. It falls by 2 a tick, and after 2 goes to 1, where the
    // animation ends and the text appears.
    int expectedStep[] = {8, 6, 4, 2, 1};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(number(states[i], "screen"), 2);
        EXPECT_EQ(number(states[i], "animStep"), expectedStep[i]) << i;
        EXPECT_EQ(number(states[i], "animating"), i < 4 ? 1 : 0) << i;
    }
    QImage gridOnly = shot(result, "briefing4.png");
    // With two divisions the lines at 295 give 541 + 534 - 1 = 1074 green pixels, just over the
    // limit.
    EXPECT_GT(countColour(gridOnly, gridOnly.rect(), green), 1000);
    EXPECT_EQ(countColour(gridOnly, QRect(10, 10, 160, 20), white), 0) << "no heading yet";
    EXPECT_EQ(states[3].at("button"), "100,510,430,590") << "the title's button stays";
    // The button takes its new place only when the text appears, so until then the title's
    // rectangle is still in the state.
    EXPECT_EQ(states[4].at("button"), "100,350,430,430");

    QImage text = shot(result, "briefing5.png");
    // One division puts the lines at -10 and 600, both outside the 534 by 541 client area.
    EXPECT_EQ(countColour(text, text.rect(), green), 0) << "one division: lines off screen";
    EXPECT_GT(countColour(text, QRect(10, 10, 160, 20), white), 40) << "heading";
    for (int y : {100, 150, 200, 250})
        EXPECT_GT(countColour(text, QRect(30, y, 500, 20), white), 150) << "mission line " << y;
    // The last click, at (200, 520), is below the new button, so the button is not lit.
    EXPECT_EQ(pixel(text, 110, 424), black);
    EXPECT_GT(countColour(text, QRect(145, 360, 250, 60), yellow), 200) << "label スタート";
}

TEST(Briefing, StartButtonLightsUnderThePointerWithTheSameLabel) {
    // The second 45 ticks outlast the 41 that the briefing's animation takes from step 82, so the
    // pointer meets a button at rest.
    Result result = run(ticks(45) + "click 200 300\n" + ticks(45) + "move 300 420\n" + ticks(1) +
                        "shot lit.png\nstate\n");
    QImage lit = shot(result, "lit.png");
    EXPECT_EQ(number(result.states()[0], "animating"), 0);
    EXPECT_EQ(pixel(lit, 110, 424), yellow);
    EXPECT_GT(countColour(lit, QRect(145, 360, 250, 60), black), 200);
    // The outline stays white when lit. Its last column and row are 429, as the right and bottom
    // edges at 430 are not drawn.
    for (QPoint edge : {QPoint(100, 400), QPoint(429, 400), QPoint(250, 350), QPoint(250, 429)})
        EXPECT_EQ(pixel(lit, edge.x(), edge.y()), white);
}

} // namespace
