// A surface's memory as a QImage, for the edges that draw on it with Qt or hand it to Qt: the
// image wraps the pixels where they are, never a copy.
#pragma once

#include "platform/gdi/surface.h"

#include <QImage>

namespace platform::gdi {

// To read from; a write to the image would copy it first and leave the surface alone.
inline QImage imageToRead(const PixelView& pixels) {
    return QImage(reinterpret_cast<const uchar*>(pixels.data()), pixels.width(), pixels.height(),
                  static_cast<qsizetype>(pixels.width()) * 4, QImage::Format_RGB32);
}

// To draw on: what a painter writes lands in the surface.
inline QImage imageToDraw(const PixelRows& pixels) {
    return QImage(reinterpret_cast<uchar*>(pixels.data()), pixels.width(), pixels.height(),
                  static_cast<qsizetype>(pixels.width()) * 4, QImage::Format_RGB32);
}

} // namespace platform::gdi
