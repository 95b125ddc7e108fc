#include "sprite_files.h"

namespace artgen {

bool writeSpriteBitmaps(const QImage& sprite, const QString& imagePath, const QString& maskPath) {
    // RGB32 has no alpha channel, so the BMP writer stores 24 bits per pixel.
    QImage image(sprite.size(), QImage::Format_RGB32);
    QImage mask(sprite.size(), QImage::Format_RGB32);
    for (int y = 0; y < sprite.height(); ++y) {
        for (int x = 0; x < sprite.width(); ++x) {
            const QRgb pixel = sprite.pixel(x, y);
            // Anything not fully opaque is transparent: a grey mask pixel would mix bitwise.
            const bool opaque = qAlpha(pixel) == 255;
            image.setPixel(x, y, opaque ? pixel : qRgb(255, 255, 255));
            mask.setPixel(x, y, opaque ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        }
    }
    return image.save(imagePath, "BMP") && mask.save(maskPath, "BMP");
}

} // namespace artgen
