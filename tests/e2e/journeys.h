// The clicks that bring a fresh game to a screen, as a player makes them. Each returns an empty
// string when the screen was reached, else the failure report.
#pragma once

#include "running_game.h"

#include <string>

namespace e2e {

std::string reachBriefing(RunningGame& game); // the briefing at rest, its start button shown
std::string reachPlay(RunningGame& game);     // after the countdown, the figure at x = 200
// Once the program's exit has been chosen: it ends, and with exit code 0.
std::string endsCleanly(RunningGame& game);

} // namespace e2e
