/*
 * Starts the program and pumps its messages until WM_QUIT. The title and class name are loaded
 * from resources into shared buffers first, because registering the class and creating the window
 * both read them.
 */
#include "app/shell.h"

char windowTitle[100];
char windowClassName[100];
HINSTANCE appInstance;

void registerMainClass(HINSTANCE instance) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(WNDCLASSEXA);
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = mainWindowProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(largeIconId));
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // Windows takes a system colour as a class brush in the form of its index plus one.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    windowClass.lpszMenuName = MAKEINTRESOURCEA(mainMenuId);
    windowClass.lpszClassName = windowClassName;
    windowClass.hIconSm = LoadIconA(instance, MAKEINTRESOURCEA(smallIconId));
    RegisterClassExA(&windowClass);
}

int createMainWindow(HINSTANCE instance, int showCommand) {
    // Set before the window exists, since its messages start inside CreateWindowExA and the About
    // command needs this handle.
    appInstance = instance;
    HWND window = CreateWindowExA(0, windowClassName, windowTitle, WS_OVERLAPPEDWINDOW, 100, 50,
                                  550, 600, nullptr, nullptr, instance, nullptr);
    if (window == nullptr)
        return 0;
    ShowWindow(window, showCommand);
    UpdateWindow(window);
    return 1;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    LoadStringA(instance, titleStringId, windowTitle, 100);
    LoadStringA(instance, classNameStringId, windowClassName, 100);
    registerMainClass(instance);
    if (createMainWindow(instance, showCommand) == 0)
        return 0;
    HACCEL accelerators = LoadAcceleratorsA(instance, MAKEINTRESOURCEA(acceleratorTableId));
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) != 0) {
        // A keystroke turned into a command has already been sent as WM_COMMAND, so dispatching it
        // too would handle the key twice.
        if (TranslateAcceleratorA(message.hwnd, accelerators, &message) == 0) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    // For WM_QUIT, wParam holds the code given to PostQuitMessage, here 0.
    return static_cast<int>(message.wParam);
}
