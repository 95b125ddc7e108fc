// The pixels a string covers when drawn. With a solid pen and no antialiasing every pixel a
// glyph covers takes the text colour and the others are left alone, so which pixels they are
// depends on the font and the text only. The game draws the same few strings every frame: each
// is laid out and rasterised once and kept as runs of pixels.
#pragma once

#include "platform/gdi/records.h"
#include "platform/gdi/surface.h"

#include <optional>
#include <string>
#include <vector>

namespace platform::gdi {

// One row's run of covered pixels, from the cell's top-left corner.
struct TextRun {
    int x;
    int y;
    int length;

    bool operator==(const TextRun& other) const {
        return x == other.x && y == other.y && length == other.length;
    }
};

struct DrawnText {
    int advance = 0; // the cell's width and height, as an opaque background fills them
    int cellHeight = 0;
    std::vector<TextRun> runs; // by row, then from left to right, none touching another
};

// Where text's pixels come from: Qt's fonts, or the atlas made from them when the program was
// built (the browser has no Qt).
struct TextRasteriser {
    // The text's runs; nothing for text that must be drawn straight onto the surface.
    std::optional<DrawnText> (*rasterise)(const Font& font, const std::string& cp932);
    // Draws such text with its cell's top-left at (x, y), the cell filled first when the
    // context's background is opaque; null where every text comes as runs.
    void (*drawStraight)(const DeviceContext& context, Surface& surface, int x, int y,
                         const std::string& cp932);
};

// The program's: Qt on the desktop, the atlas in the browser.
const TextRasteriser& buildTextRasteriser();

// Cached; null for text to be drawn straight. The record stays valid until the next call.
const DrawnText* drawnText(const TextRasteriser& rasteriser, const Font& font,
                           const std::string& cp932);

// Writes the runs, clipped to the surface, in one colour, from (x, y).
void stampRuns(Surface& surface, int x, int y, const std::vector<TextRun>& runs, Pixel pixel);

} // namespace platform::gdi
