// A window's menu bar from its menu resource.
#pragma once

#include "platform/win32.h"

class QMenuBar;
class QWidget;

namespace platform::res {
struct Menu;
}

namespace platform::desktop {

// Choosing an item posts its command to the window, as WM_COMMAND with a high word of 0.
QMenuBar* buildMenuBar(const res::Menu& menu, HWND window, QWidget* parent);

} // namespace platform::desktop
