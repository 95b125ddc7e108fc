// The 32-bit pixel of every surface, and the COLORREF it stands for. A pixel is 0xFFRRGGBB, in
// memory order blue, green, red, 0xFF: Qt's Format_RGB32 and the X server's 32-bit TrueColor,
// so the edges that draw text or show frames take the memory as it is. A COLORREF is 0x00BBGGRR
// (its high byte is ignored).
#pragma once

#include "platform/win32.h"

#include <cstdint>

namespace platform {

using Pixel = std::uint32_t;

inline Pixel toPixel(COLORREF colour) {
    return 0xFF000000u | ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}
inline COLORREF toColorref(Pixel pixel) {
    return ((pixel >> 16) & 0xFFu) | (pixel & 0xFF00u) | ((pixel & 0xFFu) << 16);
}

} // namespace platform
