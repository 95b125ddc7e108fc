#pragma once

#include <string>

// One line of name=value pairs: every field of the game record in order, then the generator's
// state, the cursor's display counter and the music record.
std::string gameStateLine();
