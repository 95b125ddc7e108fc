// Documented Win32 values that the layer and its tools need beyond what the game names in
// win32.h: styles the resource compiler adds, control notifications, system colours, the
// virtual keys the backends report, and how messages pack their parameters.
#pragma once

#include "platform/win32.h"

// ---- Window and control styles ----
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD SS_LEFT = 0x00;
constexpr DWORD SS_CENTER = 0x01;
constexpr DWORD SS_RIGHT = 0x02;
constexpr DWORD SS_TYPEMASK = 0x1F;
constexpr DWORD BS_PUSHBUTTON = 0x00;
constexpr DWORD BS_TYPEMASK = 0x0F;

// ---- Notifications and metrics ----
constexpr WORD BN_CLICKED = 0;
constexpr int SM_CXICON = 32;

// ---- System colours ----
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_3DFACE = 15;

// ---- Virtual keys ----
constexpr WPARAM VK_BACK = 0x08;
constexpr WPARAM VK_TAB = 0x09;
constexpr WPARAM VK_SHIFT = 0x10;
constexpr WPARAM VK_CONTROL = 0x11;
constexpr WPARAM VK_SPACE = 0x20;
constexpr WPARAM VK_LEFT = 0x25;
constexpr WPARAM VK_UP = 0x26;
constexpr WPARAM VK_RIGHT = 0x27;
constexpr WPARAM VK_DOWN = 0x28;
constexpr WPARAM VK_F1 = 0x70;
constexpr WPARAM VK_OEM_1 = 0xBA;      // ;:
constexpr WPARAM VK_OEM_PLUS = 0xBB;   // =+
constexpr WPARAM VK_OEM_COMMA = 0xBC;  // ,<
constexpr WPARAM VK_OEM_MINUS = 0xBD;  // -_
constexpr WPARAM VK_OEM_PERIOD = 0xBE; // .>
constexpr WPARAM VK_OEM_2 = 0xBF;      // /?

namespace platform {

// The colours of the system colour indices, as the classic theme has them.
constexpr COLORREF systemColour(int index) {
    switch (index) {
    case COLOR_WINDOWTEXT:
        return 0x000000;
    case COLOR_3DFACE:
        return 0xF0F0F0;
    case COLOR_WINDOW:
    default:
        return 0xFFFFFF;
    }
}

// A keystroke's lParam: bit 29, the context code, is set while Alt is down.
constexpr LPARAM altContext = LPARAM(1) << 29;

// Two 16-bit values in one parameter, the low word first: a pointer message's client x and y,
// WM_SIZE's width and height.
constexpr LPARAM makeLParam(int low, int high) {
    return static_cast<LPARAM>((static_cast<uint32_t>(high & 0xFFFF) << 16) |
                               static_cast<uint32_t>(low & 0xFFFF));
}

// WM_COMMAND's wParam: the control or menu id, and the notification code above it.
constexpr WPARAM commandWParam(WORD id, WORD code) {
    return static_cast<WPARAM>((static_cast<uint32_t>(code) << 16) | id);
}

} // namespace platform
