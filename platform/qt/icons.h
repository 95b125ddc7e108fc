// The program's icon resources (.ico files) as Qt icons.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <vector>

namespace platform::res {
struct Icon;
}

namespace platform::desktop {

// Every image of each icon, so that the window system picks the size it shows; null icons are
// skipped.
QIcon iconOf(const std::vector<const res::Icon*>& icons);
// The image of the icon closest to size × size pixels; null when it cannot be read.
QPixmap iconPixmap(const res::Icon& icon, int size);

} // namespace platform::desktop
