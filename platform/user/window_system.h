// What backends and GDI need from the window manager of the layer.
#pragma once

#include "platform/win32.h"

#include <cstdint>

class QImage;
class QRegion;

namespace platform::user {

// The pixels of a window's client area; null for an unknown window.
QImage* clientSurface(HWND window);

// The part of the client surface that a copy onto it changed, `keyBefore` being the surface's
// cache key before the copy. Any other write to the surface makes the change the whole of it.
void clientCopied(HWND window, const QRegion& changed, int64_t keyBefore);
// What changed on the client surface since the last call: what the backend has to show anew.
QRegion takeClientChanges(HWND window);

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
