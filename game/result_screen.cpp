#include "draw/canvas.h"
#include "game/game.h"
#include "game/score_file.h"

#include <cstdio>

void resultTick(HWND window, int mouseX, int mouseY) {
    if (game.resultShown == 0)
        ShowCursor(TRUE);
    // One buffer for the line read and each text drawn after it.
    char text[200];
    // Read on every tick: another copy of the game may have changed the file meanwhile.
    int best = readBestScore(text, sizeof text);
    if (best < game.score)
        writeBestScore(game.score);
    mainCanvas.clearWhite();
    mainCanvas.setTextStyle(30, 0, 0, 0);
    std::snprintf(text, sizeof text, "（ハイスコア%d点）", best);
    mainCanvas.drawText(100, 100, text);
    mainCanvas.setTextStyle(50, 0, 0, 0);
    std::snprintf(text, sizeof text, "%d点!!", game.score);
    mainCanvas.drawText(100, 200, text);
    int hovered = mainCanvas.contains(game.button, mouseX, mouseY);
    drawButton(hovered, "もう一度", 45);
    game.resultShown = 1;
    mainCanvas.invalidate(window);
}
