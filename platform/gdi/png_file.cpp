/*
 * Saves pixels as PNG through a QImage wrapping them in place; null pixels give false before any
 * image is made.
 */
#include "platform/gdi/png_file.h"

#include "platform/gdi/qt_image.h"

#include <QString>

namespace platform::gdi {

bool savePng(const PixelView& pixels, const std::string& path) {
    return !pixels.isNull() && imageToRead(pixels).save(QString::fromStdString(path), "PNG");
}

} // namespace platform::gdi
