#include "bench/play_frames.h"

// The heaviest frame of a game: every slot falling, the figure, a pile high enough to have set
// off the explosion, both discs beyond the canvas and the status line. No piece is caught or
// missed this tick, so the frame draws everything and plays nothing.
Game worstPlayFrame() {
    Game frame = game;
    frame.screen = Screen::Play;
    frame.animating = 0;
    frame.animStep = 61;
    frame.level = 99;
    frame.score = 12340;
    frame.difficulty = 7;
    frame.fallSpeed = 8;
    frame.playerX = 200;
    frame.pileTop = 450;
    frame.blastRadius = 1151;
    frame.flashRadius = 951;
    for (int slot = 0; slot < pieceSlots; ++slot)
        frame.pieces[slot] = {1, slot * 25, 10 + slot * 17};
    return frame;
}

// An ordinary frame of play, before the pile is high enough to set off the explosion: the
// status line, the figure, the pile, and the falling pieces (none, or every slot).
Game typicalPlayFrame(bool pieces) {
    Game frame = worstPlayFrame();
    frame.pileTop = 500;
    frame.blastRadius = 1;
    frame.flashRadius = 1;
    if (!pieces)
        for (Piece& piece : frame.pieces)
            piece.active = 0;
    return frame;
}
