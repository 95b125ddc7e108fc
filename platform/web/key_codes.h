// The browser's key presses as a Win32 program receives them: a virtual key from the key's
// place on the keyboard (KeyboardEvent.code), the character from what it types (.key).
#pragma once

#include "platform/win32.h"

#include <optional>
#include <string_view>

namespace platform::web {

struct KeyStroke {
    WPARAM virtualKey = 0;
    unsigned character = 0; // code page 932: one byte, or lead << 8 | trail; 0 for none
    bool alt = false;       // comes as WM_SYSKEYDOWN
};

// Nothing for a key that has no virtual key here.
std::optional<KeyStroke> keyStroke(std::string_view code, std::string_view key, bool alt);

} // namespace platform::web
