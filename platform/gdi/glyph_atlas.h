// Text without Qt: the glyphs and the outline-size strings the game draws, as Qt's text drew
// them when the program was built (tools/glyphs writes the tables). A string of glyphs is
// each glyph's runs on its own cell, the face being fixed-pitch; a glyph's pixels do not
// depend on where it is drawn, and neither do those of the outline strings at whole pixels.
#pragma once

#include "platform/gdi/text_runs.h"

#include <cstddef>
#include <cstdint>

namespace platform::gdi {

namespace atlas {

struct Run {
    int16_t x;
    int16_t y;
    int16_t length;
};

// A character's runs from its cell's top-left; code is its byte, or lead byte << 8 | trail.
struct Glyph {
    uint16_t code;
    uint16_t runCount;
    uint32_t firstRun;
};

// A whole string of an outline size, its runs from its cell's top-left.
struct Text {
    const char* cp932;
    uint32_t runCount;
    uint32_t firstRun;
};

// A font as CreateFontA is given it, of normal weight and no style, with its glyphs by code
// or its strings.
struct Face {
    const char* faceName; // code page 932
    DWORD charSet;
    int height;
    int cellHeight;
    int fullWidthAdvance;
    int halfWidthAdvance;
    uint32_t firstGlyph;
    uint32_t glyphCount;
    uint32_t firstText;
    uint32_t textCount;
};

// Written by tools/glyphs.
extern const Run runs[];
extern const Glyph glyphs[];
extern const Text texts[];
extern const Face faces[];
extern const size_t faceCount;

} // namespace atlas

// Text the atlas lacks draws what it has of it and is said once on stderr.
extern const TextRasteriser atlasTextRasteriser;

// Whether the atlas has the font and every character of the text, or the whole string.
bool atlasCovers(const Font& font, const std::string& cp932);

} // namespace platform::gdi
