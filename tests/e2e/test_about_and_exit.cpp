// The menu and its keys in a real window: the About box opens from Alt+?, Alt+/ and the Help
// menu and closes on Escape; File's one item ends the program with exit code 0.
#include "journeys.h"
#include "running_game.h"
#include "screens.h"

#include <functional>
#include <gtest/gtest.h>

namespace e2e {
namespace {

// The box's black band, 500 x 100 from its client area's top-left corner, cut by its width.
QRect bandOf(const QRect& box) {
    return QRect(box.topLeft(), QSize(std::min(500, box.width()), 100));
}

// Green pixels of the band on the screen where the title under the box shows none: the
// circles, and not the title's grid seen through a box that has not painted yet.
int circlePixels(RunningGame& game, const QRect& band, const QImage& titleUnder) {
    QImage shot = game.x().capture();
    int found = 0;
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x)
            found += shot.pixel(x, y) == green && titleUnder.pixel(x, y) != green;
    return found;
}

std::string keyboardMenu(RunningGame& game, const std::string& title, const std::string& item) {
    size_t windows = game.x().topLevels().size();
    game.key(title);
    bool opened = RunningGame::waitFor([&] { return game.x().topLevels().size() > windows; }, 10s);
    if (!opened)
        return game.report(title + " opened no menu");
    game.key(item);
    return {};
}

TEST(AboutBoxTest, OpensFromBothKeysAndTheHelpMenuAndEscapeClosesIt) {
    RunningGame game;
    ASSERT_TRUE(game.failure().empty()) << game.failure();
    ASSERT_TRUE(game.waitForClient(titleStill, 15s)) << game.report("no still title");
    // Without a window manager keys go to the window under the pointer.
    game.moveTo({20, 20});
    const QImage titleUnder = game.x().capture();

    struct Opener {
        const char* name;
        std::function<std::string()> open;
    };
    const Opener openers[] = {
        {"Alt+?",
         [&] {
             game.key("alt+question");
             return std::string();
         }},
        {"Alt+/",
         [&] {
             game.key("alt+slash");
             return std::string();
         }},
        {"the Help menu", [&] { return game.chooseFromMenu(1); }},
    };
    // The main window presented first; each box is the next window.
    int window = 1;
    for (const Opener& opener : openers) {
        SCOPED_TRACE(opener.name);
        ++window;
        std::string failure = opener.open();
        ASSERT_TRUE(failure.empty()) << failure;
        std::optional<QRect> box;
        bool opened = RunningGame::waitFor(
            [&] { return (box = game.x().window(aboutTitle)).has_value(); }, 10s);
        ASSERT_TRUE(opened) << game.report(std::string("no About box after ") + opener.name);
        QRect band = bandOf(*box);

        // Every opening starts from a black band: no circle of an earlier opening is kept.
        QImage first;
        ASSERT_TRUE(RunningGame::waitFor(
            [&] { return !(first = game.firstFrame(window, 1)).isNull(); }, 10s))
            << game.report("the About box presented no frame");
        QRect firstBand = QRect(QPoint(0, 0), band.size()).intersected(first.rect());
        EXPECT_EQ(count(first, firstBand, black), firstBand.width() * firstBand.height())
            << "the band did not start empty";
        if (window == 2) {
            // Nothing has drawn from the generator yet: the first two circles, one a frame, have
            // known places. Later ones may cover them on the screen, so the frames are read.
            const QRect firstCircle(41, 57, 20, 20), secondCircle(334, 40, 20, 20);
            QImage frame;
            int number = 1;
            for (; number <= 6; ++number) {
                ASSERT_TRUE(RunningGame::waitFor(
                    [&] { return !(frame = game.firstFrame(window, number)).isNull(); }, 10s))
                    << game.report("the About box presented no frame " + std::to_string(number));
                if (count(frame, firstBand, green) > count(frame, firstCircle, green))
                    break;
            }
            ASSERT_LE(number, 6) << "no second circle in the first frames";
            EXPECT_EQ(frame.pixel(firstCircle.center()), green) << "no circle at (41, 57)";
            EXPECT_EQ(frame.pixel(secondCircle.center()), green) << "no circle at (334, 40)";
            EXPECT_EQ(count(frame, firstBand, green),
                      count(frame, firstCircle, green) + count(frame, secondCircle, green))
                << "the frame with a second circle shows others";
        }
        ASSERT_TRUE(
            RunningGame::waitFor([&] { return circlePixels(game, band, titleUnder) > 0; }, 10s))
            << game.report("no circle appeared in the About box's band");
        // Circles pile up, 20 a second, and none goes away.
        int piledUp = 0;
        bool piled = RunningGame::waitFor(
            [&] { return (piledUp = circlePixels(game, band, titleUnder)) >= 6000; }, 20s);
        ASSERT_TRUE(piled) << game.report("the circles did not pile up; green pixels: " +
                                          std::to_string(piledUp));
        if (window == 2)
            game.keepShot("about");

        game.key("Escape");
        bool closed = RunningGame::waitFor([&] { return !game.x().window(aboutTitle); }, 10s);
        ASSERT_TRUE(closed) << game.report("Escape did not close the About box");
        EXPECT_TRUE(game.waitForClient(titleStill, 10s))
            << game.report("the title is not back after the About box closed");
    }
}

// A disabled owner's menu bar looks as it did; it only takes no input while the box is open.
TEST(AboutBoxTest, TheMenuBarStaysDrawnAndOpensNothingWhileTheBoxIsOpen) {
    RunningGame game;
    ASSERT_TRUE(game.failure().empty()) << game.failure();
    ASSERT_TRUE(game.waitForClient(titleStill, 15s)) << game.report("no still title");
    game.moveTo({20, 20});
    const QImage titleUnder = game.x().capture();
    QRect bar = game.menuBar();
    std::vector<QRect> titles = game.menuTitles();
    ASSERT_FALSE(titles.empty()) << game.report("the menu bar shows no title");
    const QImage before = game.x().capture(bar);

    game.key("alt+question");
    std::optional<QRect> box;
    ASSERT_TRUE(
        RunningGame::waitFor([&] { return (box = game.x().window(aboutTitle)).has_value(); }, 10s))
        << game.report("no About box");
    // Circles come from the box's timer, well after the owner was disabled and repainted.
    ASSERT_TRUE(
        RunningGame::waitFor([&] { return circlePixels(game, bandOf(*box), titleUnder) > 0; }, 10s))
        << game.report("no circle appeared in the About box's band");
    QImage during = game.x().capture(bar);
    int changed = 0;
    for (int y = 0; y < bar.height(); ++y)
        for (int x = 0; x < bar.width(); ++x)
            changed += during.pixel(x, y) != before.pixel(x, y);
    EXPECT_EQ(changed, 0) << game.report("menu bar pixels changed when the box opened");

    std::vector<XServer::TopLevel> windows = game.x().topLevels();
    game.clickScreen(titles[0].center());
    // Keys go to the window under the pointer: Escape closes the box, or the popup that the
    // click would have opened; either way it comes after the click.
    game.moveTo(box->center() - game.clientOrigin());
    game.key("Escape");
    bool closed = RunningGame::waitFor([&] { return !game.x().window(aboutTitle); }, 10s);
    EXPECT_FALSE(game.newPopup(windows)) << game.report("the click on the menu opened it");
    EXPECT_TRUE(closed) << game.report(
        "Escape did not close the About box: a popup opened by the click may have taken it");
}

struct ExitWay {
    const char* name;
    std::function<std::string(RunningGame&)> choose;
};

void PrintTo(const ExitWay& way, std::ostream* out) {
    *out << way.name;
}

class ExitTest : public testing::TestWithParam<ExitWay> {};

TEST_P(ExitTest, EndsTheProgramWithExitCodeZero) {
    RunningGame game;
    ASSERT_TRUE(game.failure().empty()) << game.failure();
    ASSERT_TRUE(game.waitForClient(titleStill, 15s)) << game.report("no still title");
    game.moveTo({20, 20});
    std::string failure = GetParam().choose(game);
    ASSERT_TRUE(failure.empty()) << failure;
    failure = endsCleanly(game);
    ASSERT_TRUE(failure.empty()) << failure;
    EXPECT_FALSE(game.x().window(mainTitle)) << "the main window is still shown";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ExitTest,
    testing::Values(
        ExitWay{"ClickingTheFileMenu", [](RunningGame& game) { return game.chooseFromMenu(0); }},
        ExitWay{"AltFThenX", [](RunningGame& game) { return keyboardMenu(game, "alt+f", "x"); }}),
    [](const testing::TestParamInfo<ExitWay>& way) { return std::string(way.param.name); });

// A game leaves its music device open to the end of the process; the run must still end cleanly.
TEST(ExitTest, DuringPlayEndsWithExitCodeZero) {
    RunningGame game;
    ASSERT_TRUE(game.failure().empty()) << game.failure();
    std::string failure = reachPlay(game);
    ASSERT_TRUE(failure.empty()) << failure;
    failure = keyboardMenu(game, "alt+f", "x");
    ASSERT_TRUE(failure.empty()) << failure;
    failure = endsCleanly(game);
    EXPECT_TRUE(failure.empty()) << failure;
}

} // namespace
} // namespace e2e
