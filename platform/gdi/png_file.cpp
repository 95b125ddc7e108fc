/*
 * Repacks a surface's pixels as tightly packed RGB bytes and has stb_image_write, compiled into
 * this unit, encode them to a file.
 */
#include "platform/gdi/png_file.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <vector>

namespace platform::gdi {

bool savePng(const PixelView& pixels, const std::string& path) {
    if (pixels.isNull() || pixels.width() <= 0 || pixels.height() <= 0)
        return false;
    // stb_image_write takes red, green and blue bytes; a pixel holds them in a word.
    std::vector<unsigned char> rgb;
    // Widened before multiplying, so the product is not worked out in int.
    rgb.reserve(static_cast<size_t>(pixels.width()) * static_cast<size_t>(pixels.height()) * 3);
    for (int y = 0; y < pixels.height(); ++y) {
        const Pixel* row = pixels[y];
        for (int x = 0; x < pixels.width(); ++x) {
            // 0xFF336699 gives 0x33, 0x66, 0x99: each cast keeps the low byte, and the top byte is
            // dropped.
            rgb.push_back(static_cast<unsigned char>(row[x] >> 16));
            rgb.push_back(static_cast<unsigned char>(row[x] >> 8));
            rgb.push_back(static_cast<unsigned char>(row[x]));
        }
    }
    return stbi_write_png(path.c_str(), pixels.width(), pixels.height(), 3, rgb.data(),
                          pixels.width() * 3) != 0;
}

} // namespace platform::gdi
