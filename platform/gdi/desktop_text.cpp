// The desktop draws its text with Qt, which can draw any.
#include "platform/gdi/qt_text.h"

namespace platform::gdi {

const TextRasteriser& buildTextRasteriser() {
    return qtTextRasteriser;
}

} // namespace platform::gdi
