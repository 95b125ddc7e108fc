// The best score in "score.dat": one line of decimal text ending in CR LF, which other copies
// of the game may share.
#pragma once

#include <cstddef>

// The number at the start of a line, as the C library's decimal conversion reads it, but
// wrapping modulo 2^32 instead of overflowing.
int scoreFromLine(const char* line);

// Reads the first line (at most size - 1 bytes) into buffer and converts it; 0 when the file
// is missing, unreadable or empty.
int readBestScore(char* buffer, size_t size);

// Replaces the stored best with score. A file that cannot be written is left as it was, and a
// failed write never loses the best stored before it.
void writeBestScore(int score);
