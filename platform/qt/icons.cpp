#include "platform/qt/icons.h"

#include "platform/user/resources.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <cstdlib>

namespace platform::desktop {

namespace {

std::vector<QImage> icoImages(const res::Icon& icon) {
    QByteArray bytes(reinterpret_cast<const char*>(icon.icoFile.data()),
                     static_cast<qsizetype>(icon.icoFile.size()));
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

QIcon iconOf(const std::vector<const res::Icon*>& icons) {
    QIcon result;
    for (const res::Icon* icon : icons)
        if (icon != nullptr)
            for (const QImage& image : icoImages(*icon))
                result.addPixmap(QPixmap::fromImage(image));
    return result;
}

QPixmap iconPixmap(const res::Icon& icon, int size) {
    std::vector<QImage> images = icoImages(icon);
    const QImage* best = nullptr;
    for (const QImage& image : images)
        if (best == nullptr || std::abs(image.width() - size) < std::abs(best->width() - size))
            best = &image;
    return best == nullptr ? QPixmap() : QPixmap::fromImage(*best);
}

} // namespace platform::desktop
