// TextOutA's work with a rasteriser of the caller's choice, so that tests can hold the atlas's
// text to Qt's through the same call.
#pragma once

#include "platform/gdi/text_runs.h"
#include "platform/win32.h"

namespace platform::gdi {

BOOL textOut(const TextRasteriser& rasteriser, HDC dc, int x, int y, LPCSTR text, int length);

} // namespace platform::gdi
