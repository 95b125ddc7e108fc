// A window's menu bar.
#pragma once

#include "platform/win32.h"

class QMenuBar;
class QWidget;

namespace platform {
struct NativeMenu;
}

namespace platform::desktop {

// Choosing an item posts its command to the window, as WM_COMMAND with a high word of 0.
QMenuBar* buildMenuBar(const NativeMenu& menu, HWND window, QWidget* parent);

} // namespace platform::desktop
