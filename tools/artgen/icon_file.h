#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <vector>

namespace artgen {

// The standard 16-colour VGA palette in Windows order, black first, white last.
const std::vector<QRgb>& vgaPalette();

// How an image is stored in an icon file.
enum class IconEncoding {
    Vga16,  // 4 bits a pixel with the VGA palette and an AND mask: opaque pixels in palette
            // colours, the rest alpha 0
    Argb32, // 32 bits a pixel with alpha, and an AND mask for where alpha is 0
    Png,    // a PNG file, as icons of 256 × 256 are kept since Windows Vista
};

struct IconImage {
    QImage image;
    IconEncoding encoding;
};

// Encodes the images as an icon file, in the order given. Qt's own writer stores 32 bits only.
QByteArray encodeIcon(const std::vector<IconImage>& images);
bool writeIconFile(const QString& path, const std::vector<IconImage>& images);

} // namespace artgen
