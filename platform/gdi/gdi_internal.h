// What the rest of the layer needs from GDI: window contexts for USER, surfaces for tests.
#pragma once

#include "platform/win32.h"

#include <cstddef>

namespace platform::gdi {

class Surface;

// A context that draws on a window's client surface, which USER owns (GetDC, BeginPaint);
// null for a surface without pixels.
HDC createWindowDc(HWND window, Surface& client);
// Frees a context of the window; false for any other handle.
bool releaseWindowDc(HWND window, HDC dc);
// Frees every context of a window that is being destroyed.
void windowDestroyed(HWND window);

// Fills a rectangle of a context's surface with a colour (background erase).
void fillRect(HDC dc, const RECT& rect, COLORREF colour);

// The surface a context draws on: its selected bitmap's, or its window's client surface.
Surface* dcSurface(HDC dc);
Surface* bitmapSurface(HBITMAP bitmap);

size_t liveObjectCount();
size_t liveDcCount();

// Frees every context, then every object but the stock ones, as at start-up.
void resetContexts();
void resetObjects();

} // namespace platform::gdi
