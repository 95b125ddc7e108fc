/*
 * Yields bits 16 to 30 of a linear congruential state that wraps modulo 2^32.
 */
#include "game/random.h"

namespace {
uint32_t state = 1;
}

int nextRandom() {
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF);
}

uint32_t randomState() {
    return state;
}
