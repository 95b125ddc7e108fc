#include "draw/canvas.h"
#include "game/game.h"
#include "sound/sound.h"

Game game = [] {
    Game initial{};
    initial.screen = Screen::Title;
    initial.level = 1;
    return initial;
}();

void initGame() {
    game.screen = Screen::Title;
    game.animating = 1;
    game.steerPhase = 1;
    game.gridRect = {-10, -10, 600, 600};
}

namespace {

bool onButton() {
    return mainCanvas.contains(game.button, game.mouseX, game.mouseY) != 0;
}

} // namespace

void onClick(int x, int y) {
    game.mouseX = x;
    game.mouseY = y;

    // Start of the first game, from the briefing once its animation has run out.
    if (onButton() && game.screen == Screen::Briefing && game.animating == 0) {
        game.screen = Screen::Play;
        resetMusic();
        game.animating = 1;
        game.nextSlot = 0;
        game.playerX = 200;
        game.score = 0;
        openMusic();
        playMusic();
        ShowCursor(FALSE);
    }

    // Start of a later game, once the result screen has drawn its first frame.
    if (onButton() && game.screen == Screen::Result && game.resultShown == 1 &&
        game.animating == 0) {
        for (Piece& piece : game.pieces)
            piece.active = 0;
        game.animStep = 1;
        game.screen = Screen::Play;
        game.animating = 1;
        game.nextSlot = 0;
        game.playerX = 200;
        game.score = 0;
        closeMusic();
        resetMusic();
        openMusic();
        playMusic();
        ShowCursor(FALSE);
    }

    // Title to briefing, also while the title still rises.
    if (onButton() && game.screen == Screen::Title) {
        playEffect("go.wav");
        game.screen = Screen::Briefing;
        game.animating = 1;
    }
}

void drawButton(int hovered, const char* label, int dx) {
    mainCanvas.setPen(1, 255, 255, 255);
    if (hovered)
        mainCanvas.setBrush(255, 255, 0);
    else
        mainCanvas.setBrush(0, 0, 0);
    mainCanvas.drawRectangle(game.button);
    if (hovered)
        mainCanvas.setTextStyle(60, 0, 0, 0);
    else
        mainCanvas.setTextStyle(60, 255, 255, 0);
    mainCanvas.drawText(game.button.left + dx, game.button.top + 10, label);
}
