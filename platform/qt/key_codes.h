// Qt key presses as a Win32 program receives them: a virtual key and the character it types.
#pragma once

#include "platform/win32.h"

#include <optional>

class QString;

namespace platform::desktop {

struct KeyStroke {
    WPARAM virtualKey = 0;
    unsigned character = 0; // code page 932: one byte, or lead << 8 | trail; 0 for none
    bool alt = false;       // comes as WM_SYSKEYDOWN
};

// Nothing for a key that has no virtual key here.
std::optional<KeyStroke> keyStroke(int qtKey, bool alt, const QString& text);

} // namespace platform::desktop
