/*
 * Routes the main window's messages to the game. A 30 ms timer drives the tick of the current
 * screen, which gets the mouse position held in the shared game state, while mouse moves and
 * clicks go to their handlers as they arrive. Painting presents the canvas made in WM_CREATE.
 */
#include "app/shell.h"
#include "draw/canvas.h"
#include "game/game.h"
#include "sound/sound.h"

void onTick(HWND window) {
    switch (game.screen) {
    case Screen::Title:
        titleTick(window, game.mouseX, game.mouseY);
        break;
    case Screen::Briefing:
        briefingTick(window, game.mouseX, game.mouseY);
        break;
    case Screen::Play:
        playTick(window, game.mouseX, game.mouseY);
        break;
    case Screen::Result:
        resultTick(window, game.mouseX, game.mouseY);
        break;
    }
}

LRESULT CALLBACK mainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Positions are the message's two 16-bit words, read unsigned.
    int x = static_cast<int>(lParam & 0xFFFF);
    // An lParam of 0x001E0028 gives x = 40 and y = 30; the values mean a position just for the
    // mouse messages.
    int y = static_cast<int>((lParam >> 16) & 0xFFFF);
    switch (message) {
    case WM_CREATE:
        playEffect("start.wav");
        initGame();
        mainCanvas.create(window, 1200, 800);
        SetTimer(window, 1, 30, nullptr);
        return 0;
    case WM_DESTROY:
        // Makes GetMessageA return 0, which ends the loop in WinMain.
        PostQuitMessage(0);
        return 0;
    case WM_PAINT:
        mainCanvas.present(window);
        return 0;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case aboutCommand:
            // Modal: the call returns after EndDialog, but the dialog's own message loop still
            // delivers this window's timer messages.
            DialogBoxParamA(appInstance, MAKEINTRESOURCEA(aboutDialogId), window, aboutDialogProc,
                            0);
            return 0;
        case exitCommand:
            DestroyWindow(window);
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
        }
    case WM_TIMER:
        onTick(window);
        return 0;
    case WM_MOUSEMOVE:
        steer(window, x, y);
        return 0;
    case WM_LBUTTONDOWN:
        onClick(x, y);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}
