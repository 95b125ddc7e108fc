// Frames of play the benchmarks draw, set up as the game's record would hold them.
#pragma once

#include "game/game.h"

// The heaviest frame of a game.
Game worstPlayFrame();
// An ordinary frame before the explosion, with every slot falling or none.
Game typicalPlayFrame(bool pieces);
