// The generated pictures as the game and the resource script will read them.
#include <QFile>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

QByteArray readBytes(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::uint32_t word(const QByteArray& bytes, int at) {
    return static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint8_t>(bytes[at + 1]) << 8;
}

std::uint32_t dword(const QByteArray& bytes, int at) {
    return word(bytes, at) | word(bytes, at + 2) << 16;
}

std::string gameFile(const char* name) {
    return std::string(POLMEKIA_GAME_DIR) + "/" + name;
}
std::string iconFile(const char* name) {
    return std::string(POLMEKIA_ICON_DIR) + "/" + name;
}

QImage loadRgb(const std::string& path) {
    return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
}

const QRgb white = qRgb(255, 255, 255);
const QRgb black = qRgb(0, 0, 0);

struct BitmapCase {
    const char* name;
    int width;
    int height;
};
void PrintTo(const BitmapCase& c, std::ostream* out) {
    *out << c.name;
}

class BitmapFile : public testing::TestWithParam<BitmapCase> {};

// The game scales with nearest-neighbour to these sizes, so the files must already have them.
TEST_P(BitmapFile, IsUncompressed24BitAtTheGamesSize) {
    const BitmapCase& c = GetParam();
    const QByteArray bytes = readBytes(gameFile(c.name));
    ASSERT_GE(bytes.size(), 54) << c.name;
    EXPECT_EQ(bytes.left(2), QByteArray("BM"));
    EXPECT_EQ(dword(bytes, 2), static_cast<std::uint32_t>(bytes.size()));
    EXPECT_EQ(dword(bytes, 14), 40u) << "BITMAPINFOHEADER";
    EXPECT_EQ(static_cast<int>(dword(bytes, 18)), c.width);
    EXPECT_EQ(static_cast<int>(dword(bytes, 22)), c.height);
    EXPECT_EQ(word(bytes, 26), 1u);
    EXPECT_EQ(word(bytes, 28), 24u);
    EXPECT_EQ(dword(bytes, 30), 0u) << "BI_RGB";
    const int rowBytes = (c.width * 3 + 3) / 4 * 4;
    EXPECT_GE(bytes.size(), static_cast<int>(dword(bytes, 10)) + rowBytes * c.height);
    EXPECT_EQ(loadRgb(gameFile(c.name)).size(), QSize(c.width, c.height));
}

INSTANTIATE_TEST_SUITE_P(Sprites, BitmapFile,
                         testing::Values(BitmapCase{"human.bmp", 68, 59},
                                         BitmapCase{"humanmask.bmp", 68, 59},
                                         BitmapCase{"uran.bmp", 28, 33},
                                         BitmapCase{"uranmask.bmp", 28, 33}));

struct SpriteCase {
    const char* image;
    const char* mask;
};
void PrintTo(const SpriteCase& c, std::ostream* out) {
    *out << c.image;
}

class SpritePair : public testing::TestWithParam<SpriteCase> {
  protected:
    void SetUp() override {
        image = loadRgb(gameFile(GetParam().image));
        mask = loadRgb(gameFile(GetParam().mask));
        ASSERT_FALSE(image.isNull());
        ASSERT_EQ(image.size(), mask.size());
    }
    QImage image;
    QImage mask;
};

// (background OR mask) AND image is clean only with a pure black-and-white mask and a white image
// wherever the mask lets the background through.
TEST_P(SpritePair, FollowsTheMaskConvention) {
    int opaque = 0;
    int coloured = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb m = mask.pixel(x, y) | 0xFF000000u;
            const QRgb i = image.pixel(x, y) | 0xFF000000u;
            ASSERT_TRUE(m == white || m == black) << "mask pixel " << x << "," << y;
            if (m == black) {
                ASSERT_EQ(i, white) << "image under a transparent pixel " << x << "," << y;
            } else {
                ++opaque;
                coloured += i != white;
            }
        }
    }
    EXPECT_GT(coloured, opaque / 2) << "the sprite's opaque part should carry its colours";
    EXPECT_LT(opaque, image.width() * image.height()) << "nothing is transparent";
}

// An inverted mask would still be black and white; the picture has to sit in the middle.
TEST_P(SpritePair, IsOpaqueInTheMiddleAndClearInTheCorners) {
    const int right = mask.width() - 1;
    const int bottom = mask.height() - 1;
    for (const QPoint corner : {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom)}) {
        EXPECT_EQ(mask.pixel(corner) | 0xFF000000u, black) << corner.x() << "," << corner.y();
    }
    EXPECT_EQ(mask.pixel(mask.width() / 2, mask.height() / 2) | 0xFF000000u, white);
}

INSTANTIATE_TEST_SUITE_P(Sprites, SpritePair,
                         testing::Values(SpriteCase{"human.bmp", "humanmask.bmp"},
                                         SpriteCase{"uran.bmp", "uranmask.bmp"}));

// Pieces are caught on the figure's top band, so what catches them must be drawn there and wide.
TEST(FigureSprite, CarriesItsTubAcrossTheTop) {
    const QImage mask = loadRgb(gameFile("humanmask.bmp"));
    ASSERT_FALSE(mask.isNull());
    int left = mask.width();
    int right = -1;
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < mask.width(); ++x) {
            if ((mask.pixel(x, y) | 0xFF000000u) == white) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    EXPECT_LE(left, 4);
    EXPECT_GE(right, mask.width() - 5);
    bool topRowUsed = false;
    for (int x = 0; x < mask.width(); ++x) {
        topRowUsed = topRowUsed || (mask.pixel(x, 0) | 0xFF000000u) == white ||
                     (mask.pixel(x, 1) | 0xFF000000u) == white;
    }
    EXPECT_TRUE(topRowUsed);
}

// One image of an icon file: its side, and 4 bits a pixel (the 16 VGA colours), 32 (colour with
// alpha) or 0 for a PNG.
struct IconImageCase {
    int size;
    int bits;
};

struct IconCase {
    const char* name;
    std::vector<IconImageCase> images;
};
void PrintTo(const IconCase& c, std::ostream* out) {
    *out << c.name;
}

class IconFile : public testing::TestWithParam<IconCase> {};

// The directory, then per image either a BITMAPINFOHEADER with doubled height, the palette for
// 4 bits, the colour bitmap and a 1-bit AND mask; or a whole PNG file.
TEST_P(IconFile, HoldsImagesOfTheRightSizesAndDepths) {
    const IconCase& c = GetParam();
    const QByteArray bytes = readBytes(iconFile(c.name));
    ASSERT_GE(bytes.size(), 6);
    EXPECT_EQ(word(bytes, 0), 0u);
    EXPECT_EQ(word(bytes, 2), 1u) << "icon type";
    ASSERT_EQ(word(bytes, 4), c.images.size());
    for (std::size_t i = 0; i < c.images.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "image " << i);
        const int entry = 6 + 16 * static_cast<int>(i);
        ASSERT_GE(bytes.size(), entry + 16);
        const int size = c.images[i].size;
        const bool png = c.images[i].bits == 0;
        const int bits = png ? 32 : c.images[i].bits;
        EXPECT_EQ(static_cast<std::uint8_t>(bytes[entry]), size % 256);
        EXPECT_EQ(static_cast<std::uint8_t>(bytes[entry + 1]), size % 256);
        EXPECT_EQ(static_cast<std::uint8_t>(bytes[entry + 2]), bits == 4 ? 16 : 0);
        EXPECT_EQ(word(bytes, entry + 6), static_cast<std::uint32_t>(bits));
        const std::uint32_t length = dword(bytes, entry + 8);
        const std::uint32_t offset = dword(bytes, entry + 12);
        ASSERT_LE(offset + length, static_cast<std::uint32_t>(bytes.size()));
        const int header = static_cast<int>(offset);
        if (png) {
            EXPECT_TRUE(bytes.mid(header, 8) == QByteArray("\x89PNG\r\n\x1A\n", 8));
            continue;
        }
        EXPECT_EQ(dword(bytes, header), 40u);
        EXPECT_EQ(static_cast<int>(dword(bytes, header + 4)), size);
        EXPECT_EQ(static_cast<int>(dword(bytes, header + 8)), 2 * size);
        EXPECT_EQ(word(bytes, header + 14), static_cast<std::uint32_t>(bits));
        EXPECT_EQ(dword(bytes, header + 16), 0u);
        const int palette = bits == 4 ? 16 * 4 : 0;
        const int colourRow = (size * bits + 31) / 32 * 4;
        const int maskRow = (size + 31) / 32 * 4;
        EXPECT_EQ(length, static_cast<std::uint32_t>(40 + palette + (colourRow + maskRow) * size));
    }
}

// Read back through an independent decoder: sizes, rows in the right order, transparency where
// the AND mask or alpha says so, and only VGA colours in the opaque part of a 16-colour image.
TEST_P(IconFile, DecodesToTheEmblemOnAClearGround) {
    const IconCase& c = GetParam();
    QImageReader reader(QString::fromStdString(iconFile(c.name)));
    ASSERT_EQ(reader.imageCount(), static_cast<int>(c.images.size()))
        << reader.errorString().toStdString();
    const std::vector<QRgb> vga{
        qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
        qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
        qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
    const auto dark = [](QRgb pixel) { return qRed(pixel) < 40 && qGreen(pixel) < 40; };
    for (const IconImageCase& image : c.images) {
        const int size = image.size;
        SCOPED_TRACE(testing::Message() << size << " x " << size);
        const QImage icon = reader.read().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(icon.size(), QSize(size, size)) << reader.errorString().toStdString();
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(icon.pixel(size - 1, size - 1)), 0);
        EXPECT_EQ(qAlpha(icon.pixel(size / 2, size / 2)), 255);
        // Upright: the trefoil's single blade points down, the gap between the others points up.
        EXPECT_TRUE(dark(icon.pixel(size / 2, size * 3 / 4)));
        EXPECT_FALSE(dark(icon.pixel(size / 2, size / 4)));
        for (int y = 0; image.bits == 4 && y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const QRgb pixel = icon.pixel(x, y);
                if (qAlpha(pixel) == 255) {
                    EXPECT_NE(std::find(vga.begin(), vga.end(), pixel), vga.end()) << x << "," << y;
                }
            }
        }
        reader.jumpToNextImage();
    }
}

// The game loads the 16-colour 32 × 32 and 16 × 16 images; the full-colour ones are for the
// shell's larger views.
INSTANTIATE_TEST_SUITE_P(Icons, IconFile,
                         testing::Values(IconCase{"polmekia.ico",
                                                  {{32, 4}, {16, 4}, {48, 32}, {256, 0}}},
                                         IconCase{"polmekia-small.ico", {{16, 4}}}));

// The small icon of the window class is the same picture as the large group's 16 × 16 image.
TEST(IconFiles, ShareTheSmallImage) {
    const QByteArray large = readBytes(iconFile("polmekia.ico"));
    const QByteArray small = readBytes(iconFile("polmekia-small.ico"));
    ASSERT_GE(large.size(), 38);
    ASSERT_GE(small.size(), 22);
    const QByteArray fromLarge =
        large.mid(static_cast<int>(dword(large, 22 + 12)), static_cast<int>(dword(large, 22 + 8)));
    const QByteArray fromSmall =
        small.mid(static_cast<int>(dword(small, 6 + 12)), static_cast<int>(dword(small, 6 + 8)));
    EXPECT_FALSE(fromSmall.isEmpty());
    EXPECT_EQ(fromLarge, fromSmall);
}

TEST(DesktopIcon, IsASquarePngWithATransparentGround) {
    const QByteArray bytes = readBytes(iconFile("polmekia.png"));
    ASSERT_TRUE(bytes.startsWith("\x89PNG"));
    const QImage icon = QImage::fromData(bytes, "PNG").convertToFormat(QImage::Format_ARGB32);
    EXPECT_TRUE(icon.size() == QSize(256, 256) || icon.size() == QSize(128, 128));
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(icon.pixel(icon.width() / 2, icon.height() / 2)), 255);
}

} // namespace
