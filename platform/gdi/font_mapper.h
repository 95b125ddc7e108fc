// Logical fonts mapped to installed faces: the Japanese Gothic face stands in for the Windows
// ones, and a height is matched to the cell or the character as LOGFONT asks.
#pragma once

#include "platform/gdi/records.h"

#include <QFont>
#include <QFontMetrics>

namespace platform::gdi {

// The installed face that stands in for the Japanese Gothic faces of Windows.
inline constexpr const char* japaneseGothic = "IPAGothic";

struct MappedFont {
    QFont font;
    QFontMetrics metrics;
};

// Cached: the canvas makes a new font for every piece of text it draws.
const MappedFont& mapFont(const Font& font);

} // namespace platform::gdi
