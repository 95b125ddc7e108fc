// A browser shows one image of an .ico file, of its own choosing: the page gives it a file that
// holds only the image a Win32 program would show at the size asked for.
#pragma once

#include "platform/core/backend.h"

namespace platform::web {

// The .ico file of the one image whose width is nearest to `size` (the first of equals); empty
// when the file holds no readable image.
IconFile singleImage(const IconFile& icon, int size);

} // namespace platform::web
