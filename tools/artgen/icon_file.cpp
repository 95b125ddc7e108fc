/*
 * Builds a Windows icon file in memory and writes it out: a 6-byte header, a 16-byte directory
 * entry for each image, then the image data. The images are encoded before the directory is
 * written, because each entry records its image's size and offset. An image becomes either a
 * headerless bitmap with a mask or a complete PNG file. Numbers wider than a byte go through
 * putWord and putDword, which fix the byte order whatever the host's.
 */
#include "icon_file.h"

#include <QBuffer>
#include <QFile>

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace artgen {

namespace {

// Low byte first: 0x1234 is written as 34 12.
void putWord(QByteArray& out, std::uint16_t value) {
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>(value >> 8));
}

void putDword(QByteArray& out, std::uint32_t value) {
    putWord(out, static_cast<std::uint16_t>(value & 0xFFFF));
    putWord(out, static_cast<std::uint16_t>(value >> 16));
}

// Palette entries are opaque, so the alpha bits are forced on before comparing. The result is 0 to
// 15 and fits in four bits.
int paletteIndex(QRgb colour) {
    const std::vector<QRgb>& palette = vgaPalette();
    const auto found = std::find(palette.begin(), palette.end(), colour | 0xFF000000u);
    // Callers draw in palette colours only; a stray colour falls back to black.
    return found == palette.end() ? 0 : static_cast<int>(std::distance(palette.begin(), found));
}

// Rows of the bitmaps are padded to whole 32-bit words.
int rowBytes(int width, int bits) {
    // A 16-pixel row takes 8 bytes at 4 bits a pixel, and 4 bytes at 1 bit, where only 2 carry
    // pixels.
    return (width * bits + 31) / 32 * 4;
}

int bitsPerPixel(IconEncoding encoding) {
    return encoding == IconEncoding::Vga16 ? 4 : 32;
}

// The AND mask, bottom row first: set where the screen shows through.
void putMask(QByteArray& out, const QImage& image, bool transparent(QRgb)) {
    const int w = image.width();
    for (int y = image.height() - 1; y >= 0; --y) {
        // Starting from zeros leaves the padding bits clear, and the loop only has to set bits.
        QByteArray row(rowBytes(w, 1), '\0');
        for (int x = 0; x < w; ++x) {
            // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
            if (transparent(image.pixel(x, y)))
                row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
        }
        out.append(row);
    }
}

// BITMAPINFOHEADER, colour table, XOR bitmap and AND mask, bottom row first.
QByteArray encodeBitmap(const QImage& image, IconEncoding encoding) {
    const int w = image.width();
    const int h = image.height();
    const int bits = bitsPerPixel(encoding);
    const bool vga = encoding == IconEncoding::Vga16;
    // Counts colour rows and mask rows together: a 32 × 32 Vga16 image has (16 + 4) * 32 = 640
    // bytes.
    const std::uint32_t bitsSize =
        static_cast<std::uint32_t>((rowBytes(w, bits) + rowBytes(w, 1)) * h);
    QByteArray out;
    putDword(out, 40);
    putDword(out, static_cast<std::uint32_t>(w));
    putDword(out, static_cast<std::uint32_t>(2 * h)); // colour bitmap and mask stacked
    putWord(out, 1);
    putWord(out, static_cast<std::uint16_t>(bits));
    putDword(out, 0); // BI_RGB
    putDword(out, bitsSize);
    putDword(out, 0);
    putDword(out, 0);
    // The number of colour table entries that follow, which must match the table written below.
    putDword(out, vga ? 16 : 0);
    putDword(out, 0);
    if (vga) {
        for (QRgb colour : vgaPalette()) {
            // Table entries are stored blue, green, red and a zero byte, the reverse of the order
            // in qRgb.
            out.append(static_cast<char>(qBlue(colour)));
            out.append(static_cast<char>(qGreen(colour)));
            out.append(static_cast<char>(qRed(colour)));
            out.append('\0');
        }
    }
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(rowBytes(w, bits), '\0');
        for (int x = 0; x < w; ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (vga) {
                // Transparent pixels are black, so AND then XOR leaves the screen.
                const int index = qAlpha(pixel) == 255 ? paletteIndex(pixel) : 0;
                // Two pixels share a byte, the left one in the high half: indices 2 and 15 give
                // 0x2F. The OR relies on the row starting at zero.
                row[x / 2] = static_cast<char>(row[x / 2] | (x % 2 == 0 ? index << 4 : index));
            } else {
                row[4 * x] = static_cast<char>(qBlue(pixel));
                row[4 * x + 1] = static_cast<char>(qGreen(pixel));
                row[4 * x + 2] = static_cast<char>(qRed(pixel));
                row[4 * x + 3] = static_cast<char>(qAlpha(pixel));
            }
        }
        out.append(row);
    }
    // Four-bit pixels have no alpha, so whatever is not fully opaque is masked out, matching the
    // index 0 chosen above. With 32 bits, partly transparent pixels keep their alpha and stay
    // unmasked.
    if (vga)
        putMask(out, image, [](QRgb pixel) { return qAlpha(pixel) != 255; });
    else
        putMask(out, image, [](QRgb pixel) { return qAlpha(pixel) == 0; });
    return out;
}

QByteArray encodeImage(const IconImage& icon) {
    // Gives encodeBitmap an alpha channel to read, whatever format the caller's image has.
    const QImage image = icon.image.convertToFormat(QImage::Format_ARGB32);
    if (icon.encoding != IconEncoding::Png)
        return encodeBitmap(image, icon.encoding);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace

const std::vector<QRgb>& vgaPalette() {
    // The position in this list is the index stored in the pixels, and the same list is written as
    // the colour table. It is built on the first call and shared afterwards.
    static const std::vector<QRgb> palette{
        qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
        qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
        qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
    return palette;
}

QByteArray encodeIcon(const std::vector<IconImage>& images) {
    QByteArray out;
    putWord(out, 0);
    putWord(out, 1); // icon, not cursor
    putWord(out, static_cast<std::uint16_t>(images.size()));
    std::vector<QByteArray> encoded;
    for (const IconImage& image : images) {
        encoded.push_back(encodeImage(image));
    }
    // Image data starts right after the directory: with four images, at 6 + 64 = 70.
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        // A side of 256 is written as 0.
        out.append(static_cast<char>(images[i].image.width() & 0xFF));
        out.append(static_cast<char>(images[i].image.height() & 0xFF));
        // The colour count, where 0 stands for an image without a palette.
        out.append(static_cast<char>(images[i].encoding == IconEncoding::Vga16 ? 16 : 0));
        out.append('\0');
        putWord(out, 1);
        putWord(out, static_cast<std::uint16_t>(bitsPerPixel(images[i].encoding)));
        putDword(out, static_cast<std::uint32_t>(encoded[i].size()));
        putDword(out, offset);
        offset += static_cast<std::uint32_t>(encoded[i].size());
    }
    // The data must follow in directory order without gaps, since the offsets were summed that
    // way.
    for (const QByteArray& image : encoded) {
        out.append(image);
    }
    return out;
}

// Truncating on open discards an existing file's contents before the new bytes are written. A
// failed open or a short write returns false.
bool writeIconFile(const QString& path, const std::vector<IconImage>& images) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    const QByteArray bytes = encodeIcon(images);
    return file.write(bytes) == bytes.size();
}

} // namespace artgen
