// The browser has no Qt: its text comes from the atlas made when the program was built.
#include "platform/gdi/glyph_atlas.h"

namespace platform::gdi {

const TextRasteriser& buildTextRasteriser() {
    return atlasTextRasteriser;
}

} // namespace platform::gdi
