// The pixels a string covers when drawn. With a solid pen and no antialiasing, Qt sets every
// pixel a glyph covers to the text colour and leaves the others alone, so which pixels they are
// depends on the font and the text only. The game draws the same few strings every frame: each
// is laid out and rasterised once and kept as runs of pixels.
#pragma once

#include "platform/gdi/records.h"

#include <string>
#include <vector>

namespace platform::gdi {

// One row's run of covered pixels, from the cell's top-left corner.
struct TextRun {
    int x;
    int y;
    int length;
};

struct DrawnText {
    int advance = 0; // the cell's width and height, as an opaque background fills them
    int cellHeight = 0;
    std::vector<TextRun> runs;
};

// Null for text that must be drawn straight onto the surface: glyphs drawn as outlines, or
// text too large for an image on the side. The record stays valid until the next call.
const DrawnText* drawnText(const Font& font, const std::string& text);

} // namespace platform::gdi
