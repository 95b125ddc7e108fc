/*
 * Drives a fresh game from screen to screen by polling the client area until a screen is
 * recognised, and clicks its button only then. The journeys chain: the way into play starts with
 * the whole way to the briefing, and the first step that fails ends the journey with its report.
 */
#include "journeys.h"

#include "screens.h"

namespace e2e {

std::string reachBriefing(RunningGame& game) {
    if (!game.waitForClient(titleStill, 15s))
        return game.report("the title never came to rest");
    game.click(titleButton.center());
    if (!game.waitForClient(briefingStill, 15s))
        return game.report("the briefing's start button never appeared");
    return {};
}

std::string reachPlay(RunningGame& game) {
    std::string failure = reachBriefing(game);
    if (!failure.empty())
        return failure;
    game.click(startButton.center());
    if (!game.waitForClient(countdown, 15s))
        return game.report("no countdown after the click on the start button");
    // findInRow gives nothing while the figure is absent, and nothing never equals 200.
    bool running = game.waitForClient(
        [](const QImage& shot) { return figure().findInRow(shot, 400) == 200; }, 15s);
    if (!running)
        return game.report("the figure did not appear at x = 200 after the countdown");
    return {};
}

std::string endsCleanly(RunningGame& game) {
    std::optional<int> code = game.process().waitForExit(10s);
    if (!code)
        return game.report("the program still runs after its exit was chosen");
    if (*code != 0)
        return game.report("the program ended with exit code " + std::to_string(*code));
    return {};
}

} // namespace e2e
