/*
 * Runs the play screen one frame at a time: a countdown, then falling pieces, then an explosion
 * that leads to the result screen. The shared game record carries the state between ticks:
 * animating picks countdown or play, pileTop sets off the explosion, and the two radii pace it.
 * Mouse moves arrive between ticks and shift the figure that the next tick draws and tests for
 * catches.
 */
#include "draw/canvas.h"
#include "game/game.h"
#include "game/random.h"
#include "sound/sound.h"

#include <cstdio>

namespace {

void countdownTick() {
    // Every countdown tick resets the game's pace, so the first one still shows the last
    // game's level in the status line.
    game.blastRadius = 1;
    game.flashRadius = 1;
    game.pileTop = 540;
    game.spawnPhase = 0;
    game.fallSpeed = 8;
    game.difficulty = 1;
    game.level = 1;
    mainCanvas.setTextStyle(300, 255, 255, 255);
    char digit[200];
    // The step starts at 1 and grows by 2 before each draw: 3 to 19 show 3, 21 to 39 show 2, 41 to
    // 59 show 1, and 61 ends the countdown before a 0 could appear.
    std::snprintf(digit, sizeof digit, "%d", 3 - game.animStep / 20);
    mainCanvas.drawText(200, 150, digit);
}

void spawn() {
    game.spawnPhase += 1;
    if (game.spawnPhase >= 5)
        game.spawnPhase = 0;
    int chance = nextRandom();
    // Only every fifth tick can spawn, with odds of about 1 in 7 at difficulty 1 and certainty at
    // 7. The cap on difficulty keeps this divisor from reaching 0.
    if (chance % (8 - game.difficulty) != 0 || game.spawnPhase != 0)
        return;
    Piece& piece = game.pieces[game.nextSlot];
    piece.active = 1;
    piece.y = 10;
    piece.x = nextRandom() % 500;
    game.nextSlot += 1;
    if (game.nextSlot == pieceSlots) {
        game.nextSlot = 0;
        game.level += 1;
        if (game.difficulty < 7)
            game.difficulty += 1;
        game.fallSpeed += 1;
    }
}

// The catch band for a piece's bottom edge, 400 to 412 + fallSpeed, is taller than one step, so no
// piece jumps over it.
void fall(HWND window) {
    for (Piece& piece : game.pieces) {
        if (piece.active != 1)
            continue;
        piece.y += game.fallSpeed;
        mainCanvas.drawMaskedSprite(window, piece.x, piece.y, "uran.bmp", "uranmask.bmp", 28, 33);
        // Nine misses take pileTop from 540 to 450, where the explosion starts.
        if (piece.y + 33 > game.pileTop) {
            piece.active = 0;
            game.pileTop -= 10;
        }
        // Tested whatever the miss test found: a high pile can both miss and catch a piece.
        if (piece.y + 33 <= game.fallSpeed + 412 && piece.y + 33 >= 400 &&
            piece.x < game.playerX + 68 && piece.x + 28 > game.playerX) {
            piece.active = 0;
            game.score += 10;
            playEffect("cap.wav");
        }
    }
}

void runningTick(HWND window) {
    spawn();
    fall(window);
    mainCanvas.drawMaskedSprite(window, game.playerX, 400, "human.bmp", "humanmask.bmp", 68, 59);
    mainCanvas.setPen(1, 0, 255, 0);
    mainCanvas.setBrush(0, 255, 0);
    mainCanvas.drawRectangle({0, game.pileTop, 700, 700});
}

void explosionTick() {
    int blast = game.blastRadius;
    mainCanvas.setPen(1, 255, 255, 0);
    mainCanvas.setBrush(255, 255, 0);
    mainCanvas.drawEllipse({300 - blast, 450 - blast, 300 + blast, 450 + blast});
    // The blast grows 1, 51, 101, 151, 201, so the flash joins on the fifth tick; it takes twenty
    // ticks to reach 1001.
    if (game.blastRadius > 200) {
        int flash = game.flashRadius;
        mainCanvas.setPen(1, 255, 255, 255);
        mainCanvas.setBrush(255, 255, 255);
        mainCanvas.drawEllipse({300 - flash, 450 - flash, 300 + flash, 450 + flash});
        game.flashRadius += 50;
        if (game.flashRadius >= 1000) {
            game.screen = Screen::Result;
            game.resultShown = 0;
        }
    }
    if (game.blastRadius == 1)
        playEffect("bomb.wav");
    game.blastRadius += 50;
}

} // namespace

void playTick(HWND window, int, int) {
    if (game.animating == 1)
        game.animStep += 2;
    if (game.animStep >= 60)
        game.animating = 0;
    mainCanvas.clearBlack();
    mainCanvas.setTextStyle(20, 255, 255, 255);
    char status[200];
    std::snprintf(status, sizeof status, "レベル%d　　スコア%d", game.level, game.score);
    mainCanvas.drawText(10, 10, status);
    // Must precede the pile test: it puts pileTop back to 540, or the last game's pile would
    // explode at once.
    if (game.animating == 1)
        countdownTick();
    if (game.animating == 0)
        runningTick(window);
    if (game.pileTop <= 450)
        explosionTick();
    mainCanvas.invalidate(window);
}

void steer(HWND window, int x, int y) {
    game.mouseX = x;
    game.mouseY = y;
    if (game.steerPhase == 0)
        game.steerPhase = 2;
    // With the anchor at 275, a pointer at 290 moves the figure 15 to the right.
    if (game.screen == Screen::Play && game.steerPhase == 1) {
        game.playerX += game.mouseX - game.anchorX;
        if (game.playerX <= 0)
            game.playerX = 0;
        else if (game.playerX > 500)
            game.playerX = 500;
        GetWindowRect(window, &game.windowRect);
        // Back near the middle of the window; the move this causes only sets the anchor.
        SetCursorPos(game.windowRect.left + 275, game.windowRect.top + 300);
        game.steerPhase = 0;
        return;
    }
    if (game.steerPhase == 2) {
        game.anchorX = game.mouseX;
        game.steerPhase = 1;
    }
}
