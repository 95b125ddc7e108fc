// The one pseudo-random generator of the process: no seeding, so every run draws the same
// sequence. The play screen and the About box share it.
#pragma once

#include <cstdint>

// Advances the state and returns a value from 0 to 32767.
int nextRandom();

// The generator's state, for the replay tool's state line.
uint32_t randomState();
