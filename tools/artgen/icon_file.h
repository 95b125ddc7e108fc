#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <vector>

namespace artgen {

// The standard 16-colour VGA palette in Windows order, black first, white last.
const std::vector<QRgb>& vgaPalette();

// Encodes images (opaque pixels in palette colours, the rest alpha 0) as a classic icon file:
// 4 bits per pixel with the palette and an AND mask per image. Qt's own writer stores 32 bits.
QByteArray encodeIcon(const std::vector<QImage>& images);
bool writeIconFile(const QString& path, const std::vector<QImage>& images);

} // namespace artgen
