// The texts the game draws, by the height it asks for, for the glyph atlas. Written out here,
// as the game forms most of them at run time; a replay test holds the list to what the game
// draws.
#pragma once

#include "platform/win32.h"

#include <string>
#include <vector>

namespace glyphs {

// The face every text of the game is drawn in, UTF-8, and its character set.
inline constexpr const char* gameFace = "ＭＳ ゴシック";
inline constexpr DWORD gameCharSet = SHIFTJIS_CHARSET;

// Formats of one height, in UTF-8; "%d" stands for any int.
struct GameFont {
    int height;
    std::vector<std::string> texts;
};

const std::vector<GameFont>& gameTexts();

// What "%d" can print.
inline constexpr const char* numberCharacters = "-0123456789";

} // namespace glyphs
