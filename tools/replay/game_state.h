#pragma once

#include <string>

// One line of name=value pairs: every field of the game record in order, then the generator's
// state, the cursor's display counter, the music record; then, for leak checks, the live GDI
// objects and contexts, open descriptors and resident memory.
std::string gameStateLine();
