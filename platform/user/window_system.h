// What backends and GDI need from the window manager of the layer.
#pragma once

#include "platform/win32.h"

#include <cstdint>

namespace platform::gdi {
class Surface;
}

namespace platform::user {

// The pixels of a window's client area, and what changed there since the backend last showed
// it (`Surface::takeChanges`); null for an unknown window or one without a client area.
gdi::Surface* clientSurface(HWND window);

// Input from the backend. Messages to a disabled window are dropped, as on Win32; a mouse
// move replaces one still queued for the same window.
void postInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// A key press; character is the text it types in code page 932 (0: none).
void postKey(HWND window, bool alt, WPARAM virtualKey, unsigned character);
// A menu item or a dialog button chosen with the mouse.
void postCommand(HWND window, WORD id, WORD notifyCode);
// The close box or the system menu's Close.
void postClose(HWND window);

// The backend's window moved or was resized by the user.
void clientMoved(HWND window, POINT clientOrigin);
void clientResized(HWND window, int width, int height);

// The window whose client area holds the screen point, and the point in its client pixels.
HWND clientWindowAt(POINT screen, POINT* client);
POINT clientOrigin(HWND window);
// The enabled top-level window that keys go to: the open dialog, else the main window.
HWND activeWindow();
HWND mainWindow();
HWND openDialog();

// Whether the program still has a window (false after the main window is destroyed).
bool anyWindow();

} // namespace platform::user
