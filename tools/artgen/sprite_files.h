#pragma once

#include <QImage>
#include <QString>

namespace artgen {

// Writes a sprite (opaque where alpha is 255, transparent where it is 0) as the game's pair of
// 24-bit bitmaps: the image, white where transparent, and the mask, white where opaque and black
// elsewhere. Returns false when a file cannot be written.
bool writeSpriteBitmaps(const QImage& sprite, const QString& imagePath, const QString& maskPath);

} // namespace artgen
