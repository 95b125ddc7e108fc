#include "icon_file.h"

#include <QFile>

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace artgen {

namespace {

void putWord(QByteArray& out, std::uint16_t value) {
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>(value >> 8));
}

void putDword(QByteArray& out, std::uint32_t value) {
    putWord(out, static_cast<std::uint16_t>(value & 0xFFFF));
    putWord(out, static_cast<std::uint16_t>(value >> 16));
}

int paletteIndex(QRgb colour) {
    const std::vector<QRgb>& palette = vgaPalette();
    const auto found = std::find(palette.begin(), palette.end(), colour | 0xFF000000u);
    // Callers draw in palette colours only; a stray colour falls back to black.
    return found == palette.end() ? 0 : static_cast<int>(std::distance(palette.begin(), found));
}

// Rows of both bitmaps are padded to whole 32-bit words.
int colourRowBytes(int width) {
    return (width * 4 + 31) / 32 * 4;
}
int maskRowBytes(int width) {
    return (width + 31) / 32 * 4;
}

// BITMAPINFOHEADER, colour table, XOR bitmap and AND mask, bottom row first.
QByteArray encodeImage(const QImage& image) {
    const int w = image.width();
    const int h = image.height();
    const std::uint32_t bitsSize =
        static_cast<std::uint32_t>((colourRowBytes(w) + maskRowBytes(w)) * h);
    QByteArray out;
    putDword(out, 40);
    putDword(out, static_cast<std::uint32_t>(w));
    putDword(out, static_cast<std::uint32_t>(2 * h)); // colour bitmap and mask stacked
    putWord(out, 1);
    putWord(out, 4);
    putDword(out, 0); // BI_RGB
    putDword(out, bitsSize);
    putDword(out, 0);
    putDword(out, 0);
    putDword(out, 16);
    putDword(out, 0);
    for (QRgb colour : vgaPalette()) {
        out.append(static_cast<char>(qBlue(colour)));
        out.append(static_cast<char>(qGreen(colour)));
        out.append(static_cast<char>(qRed(colour)));
        out.append('\0');
    }
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(colourRowBytes(w), '\0');
        for (int x = 0; x < w; ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Transparent pixels are black in the colour bitmap, so AND then XOR leaves the screen.
            const int index = qAlpha(pixel) == 255 ? paletteIndex(pixel) : 0;
            row[x / 2] = static_cast<char>(row[x / 2] | (x % 2 == 0 ? index << 4 : index));
        }
        out.append(row);
    }
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(maskRowBytes(w), '\0');
        for (int x = 0; x < w; ++x) {
            if (qAlpha(image.pixel(x, y)) != 255) {
                row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
            }
        }
        out.append(row);
    }
    return out;
}

} // namespace

const std::vector<QRgb>& vgaPalette() {
    static const std::vector<QRgb> palette{
        qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
        qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
        qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
    return palette;
}

QByteArray encodeIcon(const std::vector<QImage>& images) {
    QByteArray out;
    putWord(out, 0);
    putWord(out, 1); // icon, not cursor
    putWord(out, static_cast<std::uint16_t>(images.size()));
    std::vector<QByteArray> encoded;
    for (const QImage& image : images) {
        encoded.push_back(encodeImage(image));
    }
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        out.append(static_cast<char>(images[i].width()));
        out.append(static_cast<char>(images[i].height()));
        out.append(static_cast<char>(16));
        out.append('\0');
        putWord(out, 1);
        putWord(out, 4);
        putDword(out, static_cast<std::uint32_t>(encoded[i].size()));
        putDword(out, offset);
        offset += static_cast<std::uint32_t>(encoded[i].size());
    }
    for (const QByteArray& image : encoded) {
        out.append(image);
    }
    return out;
}

bool writeIconFile(const QString& path, const std::vector<QImage>& images) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    const QByteArray bytes = encodeIcon(images);
    return file.write(bytes) == bytes.size();
}

} // namespace artgen
