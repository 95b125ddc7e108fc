// The program's icon resources (.ico files) as Qt icons.
#pragma once

#include "platform/core/backend.h"

#include <QIcon>
#include <QPixmap>
#include <vector>

namespace platform::desktop {

// Every image of each icon, so that the window system picks the size it shows.
QIcon iconOf(const std::vector<IconFile>& icons);
// The image of the icon closest to size × size pixels; null when it cannot be read.
QPixmap iconPixmap(const IconFile& icon, int size);

} // namespace platform::desktop
