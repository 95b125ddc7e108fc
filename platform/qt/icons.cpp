/*
 * Decodes .ico bytes held in memory with Qt's "ico" reader and hands the images on in two ways:
 * all of them gathered into one QIcon, or the one whose width is nearest a wanted size. Images
 * that cannot be decoded are left out, so unreadable data gives a null icon or pixmap.
 */
#include "platform/qt/icons.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <cstdlib>

namespace platform::desktop {

namespace {

std::vector<QImage> icoImages(const IconFile& icon) {
    QByteArray bytes(reinterpret_cast<const char*>(icon.data()),
                     static_cast<qsizetype>(icon.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    std::vector<QImage> images;
    do {
        QImage image = reader.read();
        if (!image.isNull())
            images.push_back(image);
    } while (reader.jumpToNextImage());
    return images;
}

} // namespace

QIcon iconOf(const std::vector<IconFile>& icons) {
    QIcon result;
    for (const IconFile& icon : icons)
        for (const QImage& image : icoImages(icon))
            result.addPixmap(QPixmap::fromImage(image));
    return result;
}

QPixmap iconPixmap(const IconFile& icon, int size) {
    std::vector<QImage> images = icoImages(icon);
    const QImage* best = nullptr;
    // The strict comparison keeps the earlier image on a tie: for size 40, widths 32 and 48 are
    // both 8 away.
    for (const QImage& image : images)
        if (best == nullptr || std::abs(image.width() - size) < std::abs(best->width() - size))
            best = &image;
    return best == nullptr ? QPixmap() : QPixmap::fromImage(*best);
}

} // namespace platform::desktop
