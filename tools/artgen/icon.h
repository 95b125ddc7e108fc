// The program's emblem: a radiation warning disc glowing green, like the pieces it warns about.
#pragma once

#include <QImage>

namespace artgen {

// Full colour with soft edges on a transparent background, for the desktop.
QImage drawEmblem(int size);
// The same picture in the 16 VGA colours with hard edges: 32 × 32, and 16 × 16 drawn by hand,
// where a rendered trefoil would smear.
QImage drawLargeIcon();
QImage drawSmallIcon();

} // namespace artgen
