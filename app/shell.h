// The application shell: entry, main window, event routing and the About box.
#pragma once

#include "platform/win32.h"

// Numbers of the resources in polmekia.rc.
constexpr WORD titleStringId = 103;
constexpr WORD classNameStringId = 109;
constexpr WORD mainMenuId = 109;
constexpr WORD acceleratorTableId = 109;
constexpr WORD largeIconId = 107;
constexpr WORD smallIconId = 108;
constexpr WORD aboutDialogId = 103;
constexpr WORD aboutCommand = 104;
constexpr WORD exitCommand = 105;

extern char windowTitle[100];
extern char windowClassName[100];
extern HINSTANCE appInstance;

void registerMainClass(HINSTANCE instance);
int createMainWindow(HINSTANCE instance, int showCommand);
LRESULT CALLBACK mainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void onTick(HWND window);
INT_PTR CALLBACK aboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
