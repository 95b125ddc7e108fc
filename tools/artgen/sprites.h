// The game's two sprites, drawn as transparent-background images at the exact size the game uses.
#pragma once

#include <QImage>

namespace artgen {

constexpr int figureWidth = 68;
constexpr int figureHeight = 59;
constexpr int pieceWidth = 28;
constexpr int pieceHeight = 33;

// A worker in a yellow protective suit holding a wide tub over their head, opening upwards,
// since pieces are caught on the figure's top band.
QImage drawFigure();
// A glowing green-yellow uranium chunk in a halo of dark-green light.
QImage drawPiece();

} // namespace artgen
