// Text rasterised by Qt from the installed fonts: any font, any text.
#pragma once

#include "platform/gdi/text_runs.h"

namespace platform::gdi {

// From this size up Qt draws glyphs as outlines, not from its glyph cache, and the rasteriser
// gives no runs: such text is drawn where it goes.
inline constexpr int outlinePixelSize = 64;

extern const TextRasteriser qtTextRasteriser;

// Qt's runs of the text at any size, as an image on the side shows them; nothing for text too
// large for one. Outline glyphs at whole pixels cover the same pixels wherever they lie.
std::optional<DrawnText> rasteriseOnSide(const Font& font, const std::string& text);

} // namespace platform::gdi
