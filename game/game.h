// The game record, its screens and the operations of each screen.
#pragma once

#include "platform/win32.h"

#include <cstdint>

enum class Screen : int32_t {
    Title = 1,
    Briefing = 2,
    Play = 3,
    Result = 4,
};

// One falling uranium piece.
struct Piece {
    int32_t active; // 1 while it falls
    int32_t x;      // left edge, fixed for the piece's life
    int32_t y;      // top edge
};

constexpr int pieceSlots = 20;

struct Game {
    // Screen flow and input
    Screen screen;
    int32_t animating;
    int32_t animStep;
    int32_t mouseX;
    int32_t mouseY;
    RECT button;
    RECT gridRect;
    int32_t resultShown;
    // Steering
    int32_t steerPhase;
    int32_t anchorX;
    RECT windowRect;
    // Gameplay
    int32_t playerX;
    int32_t score;
    int32_t level;
    int32_t difficulty;
    int32_t fallSpeed;
    int32_t spawnPhase;
    int32_t nextSlot;
    Piece pieces[pieceSlots];
    int32_t pileTop;
    int32_t blastRadius;
    int32_t flashRadius;
};

extern Game game;

// Screen flow
void initGame();
void onClick(int x, int y);
void drawButton(int hovered, const char* label, int dx);

// Screens: one frame each, drawn into mainCanvas.
void titleTick(HWND window, int mouseX, int mouseY);
void briefingTick(HWND window, int mouseX, int mouseY);
void playTick(HWND window, int mouseX, int mouseY);
void resultTick(HWND window, int mouseX, int mouseY);

// Mouse steering of the figure, on every mouse move.
void steer(HWND window, int x, int y);
