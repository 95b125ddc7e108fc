/*
 * Draws the title and briefing screens, both driven by the shared animStep: the title counts it up
 * while caption and button rise, and the briefing counts it back down before showing its text.
 * Each stores its button's rectangle in the game record, where the click handler tests it.
 */
#include "draw/canvas.h"
#include "game/game.h"

void titleTick(HWND window, int mouseX, int mouseY) {
    if (game.animating == 1)
        game.animStep += 2;
    // From 0 the step stops at 82, which leaves the caption at y 94 and the button's top at 294.
    if (game.animStep > 80)
        game.animating = 0;
    mainCanvas.clearBlack();
    mainCanvas.setPen(1, 0, 255, 0);
    mainCanvas.drawGrid(game.gridRect, game.animStep, game.animStep);
    mainCanvas.setTextStyle(40, 255, 255, 255);
    mainCanvas.drawText(105, 340 - 3 * game.animStep, "ポルメキア");
    // The button rises with the caption; a pointer it passes under lights it up.
    game.button = {100, 540 - 3 * game.animStep, 430, 620 - 3 * game.animStep};
    int hovered = mainCanvas.contains(game.button, mouseX, mouseY);
    drawButton(hovered, hovered ? "受取る" : "依頼書", 75);
    mainCanvas.invalidate(window);
}

void briefingTick(HWND window, int mouseX, int mouseY) {
    if (game.animating == 1)
        game.animStep -= 2;
    if (game.animStep <= 1) {
        game.animating = 0;
        // An even count such as 2 would land on 0; play's countdown starts from this 1.
        game.animStep = 1;
    }
    mainCanvas.clearBlack();
    mainCanvas.setPen(1, 0, 255, 0);
    mainCanvas.drawGrid(game.gridRect, game.animStep, game.animStep);
    if (game.animating == 0) {
        // Placed in the tick that clears animating, so a click that starts the game is tested
        // against this rectangle and not the title's.
        game.button = {100, 350, 430, 430};
        mainCanvas.setTextStyle(20, 255, 255, 255);
        mainCanvas.drawText(10, 10, "ミッション説明");
        mainCanvas.drawText(30, 100, "何らかのミスでウランが空から降り注いでいる");
        mainCanvas.drawText(30, 150, "ウランが臨界量に達してしまうとやばいことになる");
        mainCanvas.drawText(30, 200, "そこで君には降ってくるウランを受け止めてもらいたい");
        mainCanvas.drawText(30, 250, "バケツが臨界量に達しないように気をつけてな");
        int hovered = mainCanvas.contains(game.button, mouseX, mouseY);
        drawButton(hovered, "スタート", 45);
    }
    mainCanvas.invalidate(window);
}
