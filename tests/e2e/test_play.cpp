// Play in a real window: pieces fall, and real pointer motion steers the figure while the
// pointer is hidden and put back near the middle of the window after every steering move.
#include "journeys.h"
#include "running_game.h"
#include "screens.h"

#include <gtest/gtest.h>

namespace e2e {
namespace {

constexpr unsigned mouseMoveMessage = 0x0200; // WM_MOUSEMOVE, as the trace prints it

TEST(PlayTest, PiecesFallStraightDown) {
    RunningGame game;
    ASSERT_TRUE(game.failure().empty()) << game.failure();
    std::string failure = reachPlay(game);
    ASSERT_TRUE(failure.empty()) << failure;

    // A piece keeps its x while it falls, 8 pixels a tick on the first level, from y = 10.
    std::vector<QPoint> before;
    std::vector<QPoint> now;
    bool fell = game.waitForClient(
        [&](const QImage& shot) {
            before = now;
            now = piece().findAll(shot);
            for (const QPoint& p : now)
                for (const QPoint& q : before)
                    if (p.x() == q.x() && p.y() > q.y())
                        return true;
            return false;
        },
        20s);
    ASSERT_TRUE(fell) << game.report("no piece was seen falling");
    for (const QPoint& p : now)
        EXPECT_EQ((p.y() - 10) % 8, 0) << "a piece at y = " << p.y() << " is off its fall";
}

TEST(PlayTest, MouseSteersTheFigureWithThePointerHiddenAndPutBack) {
    GameOptions options;
    options.traceCalls = {"SetCursorPos", "DispatchMessageA"};
    RunningGame game(options);
    ASSERT_TRUE(game.failure().empty()) << game.failure();
    std::string failure = reachPlay(game);
    ASSERT_TRUE(failure.empty()) << failure;
    ASSERT_TRUE(game.waitForPointer(true)) << game.report("the pointer shows during play");

    // Where the game puts the pointer back: 275, 300 from the window's outer top-left corner,
    // which the layer places 8, 51 above and left of the client area, as a Win32 frame would be.
    const QPoint warp = game.clientOrigin() + QPoint(275 - 8, 300 - 51);
    struct Step {
        bool relative;
        int dx; // relative: the motion; otherwise the client x that the pointer goes to
        int figureX;
        const char* what;
    };
    const Step steps[] = {
        {false, 150, 350, "the first move of the run, measured from x = 0"},
        {true, -120, 230, "120 pixels to the left"},
        {true, 200, 430, "200 pixels to the right"},
        {true, 150, 500, "past the right end, held at 500"},
        {true, -250, 250, "250 pixels to the left"},
        {true, -260, 0, "past the left end, held at 0"},
    };
    std::vector<QPoint> putBack;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        size_t mark = game.trace().size();
        QPoint target = step.relative ? game.x().pointer() + QPoint(step.dx, 0)
                                      : game.clientOrigin() + QPoint(step.dx, 300);
        if (step.relative)
            game.moveBy(step.dx, 0);
        else
            game.moveTo({step.dx, 300});
        bool moved = game.waitForClient(
            [&](const QImage& shot) { return figure().findInRow(shot, 400) == step.figureX; }, 10s);
        std::optional<int> seen = figure().findInRow(game.lastShot(), 400);
        ASSERT_TRUE(moved) << game.report(
            "the figure should stand at x = " + std::to_string(step.figureX) + ", it is at " +
            (seen ? std::to_string(*seen) : "no place found"));
        bool warped = RunningGame::waitFor([&] { return game.x().pointer() != target; }, 10s);
        ASSERT_TRUE(warped) << "the pointer stayed where the motion took it";
        putBack.push_back(game.x().pointer());
        EXPECT_TRUE(game.waitForPointer(true)) << "the pointer shows after a steering move";
        // The motion that the warp itself makes only sets the anchor: the game must take it
        // from the queue before the next real motion, or the two arrive as one.
        std::optional<size_t> warpCall = game.waitForTraceLine(
            [](const std::string& line) { return line.rfind("SetCursorPos ", 0) == 0; }, mark, 10s);
        ASSERT_TRUE(warpCall) << "the trace shows no SetCursorPos for this move";
        bool anchored =
            game.waitForTraceLine(
                    [](const std::string& line) {
                        return line == "DispatchMessageA " + std::to_string(mouseMoveMessage);
                    },
                    *warpCall + 1, 10s)
                .has_value();
        ASSERT_TRUE(anchored) << "the game never took the warp's own motion";
    }
    std::string elsewhere;
    for (const QPoint& at : putBack)
        if (at != warp)
            elsewhere += " (" + std::to_string(at.x()) + ", " + std::to_string(at.y()) + ")";
    EXPECT_TRUE(elsewhere.empty()) << "after every steering move the pointer goes back to ("
                                   << warp.x() << ", " << warp.y() << "); it went to" << elsewhere;
}

} // namespace
} // namespace e2e
