// What the rest of the layer needs from GDI: window contexts for USER, pixels for backends
// and tests.
#pragma once

#include "platform/win32.h"

#include <cstddef>

class QImage;

namespace platform::gdi {

// A context that draws on the window's client surface (GetDC, BeginPaint).
HDC createWindowDc(HWND window);
// Frees a window context; false for any other handle.
bool releaseWindowDc(HDC dc);
// Frees every context of a window that is being destroyed.
void windowDestroyed(HWND window);

// Fills a rectangle of a context's surface with a colour (background erase).
void fillRect(HDC dc, const RECT& rect, COLORREF colour);

// The pixels a context draws on: its selected bitmap, or its window's client surface.
QImage* dcSurface(HDC dc);
QImage* bitmapSurface(HBITMAP bitmap);

size_t liveObjectCount();
size_t liveDcCount();

// Frees every context, then every object but the stock ones, as at start-up.
void resetContexts();
void resetObjects();

} // namespace platform::gdi
