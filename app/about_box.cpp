/*
 * Runs the About box, whose 50 ms timer keeps adding circles at random places to one canvas that
 * WM_PAINT then presents. WM_INITDIALOG sets the pen, brush and canvas before it starts the timer,
 * so no tick draws without them.
 */
#include "app/shell.h"
#include "draw/canvas.h"
#include "game/random.h"

INT_PTR CALLBACK aboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        aboutCanvas.setPen(2, 255, 255, 255);
        aboutCanvas.setBrush(0, 255, 0);
        aboutCanvas.create(dialog, 500, 100);
        aboutCanvas.clearBlack();
        SetTimer(dialog, 1, 50, nullptr);
        return TRUE; // the focus goes to the OK button
    case WM_PAINT:
        aboutCanvas.present(dialog);
        return FALSE;
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        if (id == IDOK || id == IDCANCEL) {
            EndDialog(dialog, id);
            return TRUE;
        }
        return FALSE;
    }
    case WM_TIMER: {
        // The circles pile up until the box closes; nothing clears the band.
        int x = nextRandom() % 500;
        // At most 69, so a circle's bottom edge reaches 89 and stays within the canvas height of
        // 100.
        int y = nextRandom() % 70;
        aboutCanvas.drawEllipse({x, y, x + 20, y + 20});
        aboutCanvas.invalidate(dialog);
        return FALSE;
    }
    default:
        return FALSE;
    }
}
