#pragma once

#include <string>

// One line of name=value pairs: every field of the game record in order, then the generator's
// state, the cursor's display counter, the music record, and the live GDI objects and
// contexts (for leak checks).
std::string gameStateLine();
