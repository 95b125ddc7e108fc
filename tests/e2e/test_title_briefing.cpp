// The main window and its opening screens: where the window sits, how the title rises and
// answers the pointer, how a click leads through the briefing into play.
#include "running_game.h"
#include "screens.h"

#include <gtest/gtest.h>
#include <sstream>

namespace e2e {
namespace {

std::string listed(const std::vector<int>& values) {
    std::ostringstream text;
    for (int v : values)
        text << v << ' ';
    return text.str();
}

// Without a window manager nothing draws a frame: the window's top-left is where the program
// put it, and its client area lies below the menu bar.
TEST(WindowTest, SitsWhereTheProgramPutsIt) {
    RunningGame game;
    ASSERT_TRUE(game.failure().empty()) << game.failure();
    EXPECT_EQ(game.mainWindow().topLeft(), outerRect.topLeft())
        << "the X window is at " << game.mainWindow().x() << ", " << game.mainWindow().y();
    EXPECT_EQ(game.clientOrigin().x(), outerRect.left());
    EXPECT_GT(game.clientOrigin().y(), outerRect.top()) << "below the menu bar";
}

TEST(TitleTest, RisesAndLightsItsButtonUnderThePointer) {
    RunningGame game;
    ASSERT_TRUE(game.failure().empty()) << game.failure();
    game.moveTo({20, 20});

    // The button climbs 6 pixels a frame from 534 to 294; a shot catches some of the frames.
    std::vector<int> tops;
    bool risen = game.waitForClient(
        [&](const QImage& shot) {
            std::optional<int> top = titleButtonTop(shot);
            if (top && (tops.empty() || tops.back() != *top))
                tops.push_back(*top);
            return titleStill(shot);
        },
        15s);
    ASSERT_TRUE(risen) << game.report("the title never came to rest; button tops seen: " +
                                      listed(tops));
    game.keepShot("title");
    ASSERT_GE(tops.size(), 2u) << "no rising frame was caught: " << listed(tops);
    for (size_t i = 0; i < tops.size(); ++i) {
        EXPECT_EQ((534 - tops[i]) % 6, 0) << "button top " << tops[i] << " is off the rise";
        if (i > 0) {
            EXPECT_LT(tops[i], tops[i - 1]) << "the button went down: " << listed(tops);
        }
    }
    EXPECT_EQ(tops.back(), titleButton.top());
    EXPECT_TRUE(buttonDark(game.lastShot(), titleButton))
        << game.report("the button is lit with the pointer away from it");

    // Inclusive on every edge; each case flips the light, so each one is seen to take effect.
    struct Case {
        QPoint at;
        bool lit;
        const char* where;
    };
    const Case cases[] = {
        {titleButton.center(), true, "in the middle"},
        {{99, 334}, false, "one pixel left of the button"},
        {titleButton.topLeft(), true, "on the top-left corner"},
        {{265, 375}, false, "one pixel below the button"},
        {titleButton.bottomRight(), true, "on the bottom-right corner"},
        {{431, 294}, false, "one pixel right of the button"},
        {{265, 294}, true, "on the top edge"},
        {{265, 293}, false, "one pixel above the button"},
    };
    for (const Case& c : cases) {
        game.moveTo(c.at);
        bool seen = game.waitForClient(
            [&](const QImage& shot) {
                return c.lit ? buttonLit(shot, titleButton) : buttonDark(shot, titleButton);
            },
            10s);
        EXPECT_TRUE(seen) << game.report(std::string("the button should be ") +
                                         (c.lit ? "lit" : "dark") + " with the pointer " + c.where);
    }
}

TEST(BriefingTest, ClickOnTheTitleLeadsThroughTheBriefingIntoPlay) {
    RunningGame game;
    ASSERT_TRUE(game.failure().empty()) << game.failure();
    ASSERT_TRUE(game.waitForClient(titleStill, 15s)) << game.report("no still title");
    game.click(titleButton.center());

    // The grid coarsens alone, then the text and the start button come, and the grid is gone.
    std::vector<int> greens;
    bool done = game.waitForClient(
        [&](const QImage& shot) {
            if (briefingGridOnly(shot))
                greens.push_back(count(shot, shot.rect(), green));
            return briefingStill(shot);
        },
        15s);
    ASSERT_TRUE(done) << game.report("the briefing's text and start button never appeared");
    game.keepShot("briefing");
    ASSERT_GE(greens.size(), 2u) << "the grid alone was not seen before the text";
    EXPECT_GT(greens.front(), greens.back()) << "the grid did not grow coarser";
    EXPECT_TRUE(game.waitForPointer(false)) << "the pointer is hidden before play";

    game.click(startButton.center());
    ASSERT_TRUE(game.waitForClient(countdown, 15s)) << game.report("no countdown after the click");
    bool playing = game.waitForClient(
        [](const QImage& shot) { return figure().findInRow(shot, 400) == 200; }, 15s);
    EXPECT_TRUE(playing) << game.report("the figure did not appear at x = 200 after the countdown");
    EXPECT_TRUE(game.waitForPointer(true)) << game.report("the pointer shows during play");
}

} // namespace
} // namespace e2e
