// A surface's pixels written as a PNG file, for the first frames' log, the headless run's
// screenshots and the diagnostics.
#pragma once

#include "platform/gdi/surface.h"

#include <string>

namespace platform::gdi {

// False when the pixels are null or the file cannot be written.
bool savePng(const PixelView& pixels, const std::string& path);

} // namespace platform::gdi
