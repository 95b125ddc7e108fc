// Shows how the generated sprites look in the game: each is composed from its bitmap pair the way
// the play screen does it, (background OR mask) AND image, onto the play field's colours at 1×
// and 4×, and into a mock play frame; the icons are shown enlarged on light and dark ground.
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <cstdio>

namespace {

struct Sprite {
    QImage image;
    QImage mask;
};

Sprite loadSprite(const QDir& dir, const QString& imageName, const QString& maskName) {
    return {QImage(dir.filePath(imageName)).convertToFormat(QImage::Format_RGB32),
            QImage(dir.filePath(maskName)).convertToFormat(QImage::Format_RGB32)};
}

void compose(QImage& target, const Sprite& sprite, int left, int top) {
    for (int y = 0; y < sprite.image.height(); ++y) {
        for (int x = 0; x < sprite.image.width(); ++x) {
            if (!target.valid(left + x, top + y)) {
                continue;
            }
            const QRgb under = target.pixel(left + x, top + y);
            const QRgb composed = (under | sprite.mask.pixel(x, y)) & sprite.image.pixel(x, y);
            target.setPixel(left + x, top + y, composed | 0xFF000000u);
        }
    }
}

QImage enlarged(const QImage& image, int factor) {
    return image.scaled(image.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// The sprite on the black field and on the pile's green, side by side, at 1× and 4×.
QImage spriteSheet(const Sprite& sprite) {
    const int w = sprite.image.width();
    const int h = sprite.image.height();
    QImage small(2 * w + 12, h + 8, QImage::Format_RGB32);
    small.fill(QColor(0, 0, 0));
    QPainter(&small).fillRect(w + 8, 0, w + 4, h + 8, QColor(0, 255, 0));
    compose(small, sprite, 4, 4);
    compose(small, sprite, w + 8, 4);
    const QImage big = enlarged(small, 4);
    QImage sheet(big.width() + small.width() + 8, big.height(), QImage::Format_RGB32);
    sheet.fill(QColor(60, 60, 60));
    QPainter painter(&sheet);
    painter.drawImage(0, 0, small);
    painter.drawImage(small.width() + 8, 0, big);
    return sheet;
}

QImage playFrame(const Sprite& figure, const Sprite& piece) {
    QImage frame(550, 540, QImage::Format_RGB32);
    frame.fill(QColor(0, 0, 0));
    const int pieces[][2] = {{60, 80}, {250, 160}, {262, 180}, {420, 300}, {230, 374}};
    for (const auto& at : pieces) {
        compose(frame, piece, at[0], at[1]);
    }
    compose(frame, figure, 200, 400);
    QPainter(&frame).fillRect(0, 500, 550, 40, QColor(0, 255, 0));
    return frame;
}

QImage iconSheet(const QString& path) {
    QImageReader reader(path);
    QImage sheet(360, 280, QImage::Format_RGB32);
    sheet.fill(QColor(230, 230, 230));
    QPainter painter(&sheet);
    painter.fillRect(0, 140, 360, 140, QColor(30, 30, 40));
    int left = 4;
    // The 16-colour images the game loads; the larger full-colour ones are the emblem.
    do {
        const QImage icon = reader.read();
        if (icon.isNull() || icon.width() > 32)
            continue;
        for (int band = 0; band < 2; ++band) {
            painter.drawImage(left, 6 + band * 140, icon);
            painter.drawImage(left + 36, 6 + band * 140, enlarged(icon, 128 / icon.width()));
        }
        left += 176;
    } while (reader.jumpToNextImage());
    return sheet;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s GAME_DIR ICON_DIR PREVIEW_DIR\n", argv[0]);
        return 2;
    }
    const QDir gameDir(QString::fromLocal8Bit(argv[1]));
    const QDir iconDir(QString::fromLocal8Bit(argv[2]));
    const QDir out(QString::fromLocal8Bit(argv[3]));
    const Sprite figure = loadSprite(gameDir, "human.bmp", "humanmask.bmp");
    const Sprite piece = loadSprite(gameDir, "uran.bmp", "uranmask.bmp");
    if (figure.image.isNull() || figure.mask.isNull() || piece.image.isNull() ||
        piece.mask.isNull() || !QDir().mkpath(out.path())) {
        std::fprintf(stderr, "cannot read the sprites or create the preview folder\n");
        return 1;
    }
    const bool written = spriteSheet(figure).save(out.filePath("figure.png")) &&
                         spriteSheet(piece).save(out.filePath("piece.png")) &&
                         playFrame(figure, piece).save(out.filePath("frame.png")) &&
                         iconSheet(iconDir.filePath("polmekia.ico")).save(out.filePath("icon.png"));
    return written ? 0 : 1;
}
