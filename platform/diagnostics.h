// For tests and tools, never for the game: object counts, and pixels read back.
#pragma once

#include "platform/win32.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::diag {

// Live GDI objects (pens, brushes, fonts, bitmaps) and device contexts.
size_t liveGdiObjects();
size_t liveDcs();

// ShowCursor's display counter.
int cursorDisplayCount();

// The pixels of a memory context's selected bitmap, as PNG.
bool saveDcPng(HDC dc, const std::string& path);
bool saveBitmapPng(HBITMAP bitmap, const std::string& path);
// An FNV-1a hash, a pixel at a time, of the pixels a context draws on; 0 for a context without any.
uint64_t dcPixelHash(HDC dc);

} // namespace platform::diag
