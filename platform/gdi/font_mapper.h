// Logical fonts mapped to installed faces: the Japanese Gothic face stands in for the Windows
// ones, and a height is matched to the cell or the character as LOGFONT asks. A stood-in face
// whose metrics are known keeps them: its size, baseline and advances are those of the face
// asked for, and only the glyphs come from the installed one.
#pragma once

#include "platform/gdi/records.h"

#include <QFont>
#include <QFontMetrics>
#include <memory>
#include <string>

class QPainter;

namespace platform::gdi {

// The installed face that stands in for the Japanese Gothic faces of Windows.
inline constexpr const char* japaneseGothic = "IPAGothic";

struct MappedFont {
    QFont font;
    QFontMetrics metrics;
    int ascent = 0; // from the cell's top to the baseline
    int cellHeight = 0;
    // A fixed-pitch face's advances for a double-byte and a single-byte character; 0 when the
    // installed face's own advances are used.
    int fullWidthAdvance = 0;
    int halfWidthAdvance = 0;
};

// Cached: the canvas makes a new font for every piece of text it draws. Shared, so that a
// mapping held stays whole when the cache is emptied.
std::shared_ptr<const MappedFont> mapFont(const Font& font);

// The width of the cell of code page 932 text: what an opaque background fills.
int textAdvance(const MappedFont& font, const std::string& cp932);
// Draws code page 932 text in the painter's pen with its cell's top-left corner at (x, y).
void drawText(QPainter& painter, const MappedFont& font, int x, int y, const std::string& cp932);

} // namespace platform::gdi
