// Window metrics as Win32 gives them at 96 DPI with the default theme, in one place: the
// client area of a window, and so what GetWindowRect and SetCursorPos mean, follows from them.
#pragma once

#include "platform/win32.h"

namespace platform::user {

constexpr int SM_CXSIZEFRAME = 4;    // sizing border
constexpr int SM_CXPADDEDBORDER = 4; // added to every frame since Vista
constexpr int SM_CXFIXEDFRAME = 3;   // dialog frame
constexpr int SM_CYCAPTION = 23;
constexpr int SM_CYMENU = 20; // one line of menu bar

// The raster "System" font of a Japanese system: dialog base units in pixels.
constexpr int systemFontAverageWidth = 8;
constexpr int systemFontHeight = 16;

struct FrameInsets {
    int left, top, right, bottom;
};

// Distance from the outer rectangle to the client rectangle.
inline FrameInsets frameInsets(DWORD style, bool hasMenu, bool isDialog) {
    int border = isDialog ? SM_CXFIXEDFRAME + SM_CXPADDEDBORDER
                          : ((style & WS_THICKFRAME) ? SM_CXSIZEFRAME + SM_CXPADDEDBORDER : 1);
    int top = border + ((style & WS_CAPTION) == WS_CAPTION ? SM_CYCAPTION : 0) +
              (hasMenu ? SM_CYMENU : 0);
    return {border, top, border, border};
}

} // namespace platform::user
