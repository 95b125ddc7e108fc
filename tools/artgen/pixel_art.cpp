/*
 * Turns vector paths into hard-edged pixel masks and paints those masks onto sprites. A Shape is
 * filled from a path or stroke, optionally combined with others, and handed to paintFlat or
 * paintShaded. Shading treats the part as a relief: depth from the edge gives a height, the slope
 * of the height gives a brightness, and that selects one of four shades. Painting ends in
 * putPixel, which clips to the sprite and writes opaque colour, so no half-transparent pixels
 * arise.
 */
#include "pixel_art.h"

#include <QPainter>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

namespace artgen {

// Cells are stored row by row as 0 or 1 and start empty. The set operations below depend on those
// two values.
Shape::Shape(int width, int height)
    : width_(width), height_(height), cells_(static_cast<std::size_t>(width * height), 0) {}

Shape Shape::fromPath(const QPainterPath& path, int width, int height) {
    QImage raster(width, height, QImage::Format_ARGB32);
    raster.fill(Qt::transparent);
    {
        // The inner block ends the painter before the raster's pixels are read.
        QPainter painter(&raster);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.fillPath(path, Qt::white);
    }
    Shape shape(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            shape.set(x, y, qAlpha(raster.pixel(x, y)) != 0);
        }
    }
    return shape;
}

Shape Shape::fromStroke(const QPainterPath& path, double penWidth, int width, int height) {
    QPainterPathStroker stroker;
    stroker.setWidth(penWidth);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    // The outline of a bent stroke can overlap itself, and the default odd-even fill would leave
    // holes there. simplified() merges the overlaps first.
    return fromPath(stroker.createStroke(path).simplified(), width, height);
}

// Positions off the canvas count as outside. isEdge and depthMap rely on this when they ask about
// -1 or the width.
bool Shape::contains(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return false;
    }
    return cells_[static_cast<std::size_t>(y * width_ + x)] != 0;
}

void Shape::set(int x, int y, bool inside) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return;
    }
    cells_[static_cast<std::size_t>(y * width_ + x)] = inside ? 1 : 0;
}

// Only the four direct neighbours count, not the diagonals. A part cut off by the canvas border
// gets an edge there too.
bool Shape::isEdge(int x, int y) const {
    return contains(x, y) && (!contains(x - 1, y) || !contains(x + 1, y) || !contains(x, y - 1) ||
                              !contains(x, y + 1));
}

// Both shapes must have the same size: the loop runs over this shape's cells and uses the same
// index in the other. The same holds for subtracted and intersected.
Shape Shape::united(const Shape& other) const {
    Shape result = *this;
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        result.cells_[i] = cells_[i] | other.cells_[i];
    }
    return result;
}

Shape Shape::subtracted(const Shape& other) const {
    Shape result = *this;
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        // The XOR flips 0 and 1, so a cell stays set only where the other shape is empty.
        result.cells_[i] = cells_[i] & (other.cells_[i] ^ 1);
    }
    return result;
}

Shape Shape::intersected(const Shape& other) const {
    Shape result = *this;
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        result.cells_[i] = cells_[i] & other.cells_[i];
    }
    return result;
}

namespace {

// Distance from each pixel of the part to the nearest pixel outside it (the sprite's border
// counts as outside). Column relief looks only along the row.
std::vector<double> depthMap(const Shape& part, Relief relief) {
    const int w = part.width();
    const int h = part.height();
    std::vector<double> depth(static_cast<std::size_t>(w * h), 0.0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (!part.contains(x, y)) {
                continue;
            }
            double best = 1e9;
            if (relief == Relief::Column) {
                // The scan goes one step past both borders, so an outside pixel is always found
                // and the 1e9 is replaced. A pixel at x = 0 has depth 1.
                for (int ox = -1; ox <= w; ++ox) {
                    if (!part.contains(ox, y)) {
                        best = std::min(best, std::abs(static_cast<double>(ox - x)));
                    }
                }
            } else {
                // Searches the whole canvas for each pixel of the part, so the cost grows with the
                // square of the sprite's area.
                for (int oy = -1; oy <= h; ++oy) {
                    for (int ox = -1; ox <= w; ++ox) {
                        if (!part.contains(ox, oy)) {
                            best = std::min(best, std::hypot(ox - x, oy - y));
                        }
                    }
                }
            }
            depth[static_cast<std::size_t>(y * w + x)] = best;
        }
    }
    return depth;
}

} // namespace

// The roundness must be above zero, as the profile divides by it. A larger value spreads the slope
// further into the part.
void paintShaded(QImage& sprite, const Shape& part, const Ramp& ramp, Relief relief,
                 double roundness) {
    const int w = part.width();
    const int h = part.height();
    const std::vector<double> depth = depthMap(part, relief);
    // A quarter-circle profile: steep at the edge, flat once `roundness` pixels in.
    auto height = [&](int x, int y) {
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        if (!part.contains(x, y)) {
            return 0.0;
        }
        const double d = std::min(depth[static_cast<std::size_t>(y * w + x)], roundness);
        const double t = 1.0 - d / roundness;
        // With a roundness of 4, depths 1, 2 and 4 give heights of about 2.65, 3.46 and 4.
        return roundness * std::sqrt(std::max(0.0, 1.0 - t * t));
    };
    // The light comes from the upper left and towards the viewer. Dividing by its length makes the
    // result below a true cosine.
    const double lx = -0.5, ly = -0.62, lz = 0.6;
    const double ln = std::sqrt(lx * lx + ly * ly + lz * lz);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (!part.contains(x, y)) {
                continue;
            }
            if (part.isEdge(x, y)) {
                putPixel(sprite, x, y, ramp.outline);
                continue;
            }
            const double gx = (height(x + 1, y) - height(x - 1, y)) / 2.0;
            // Column relief ignores the vertical slope, so the shade changes only across the part,
            // as on an upright cylinder.
            const double gy =
                relief == Relief::Column ? 0.0 : (height(x, y + 1) - height(x, y - 1)) / 2.0;
            const double nn = std::sqrt(gx * gx + gy * gy + 1.0);
            // The surface normal is (-gx, -gy, 1). Flat ground gives about 0.60 and band 1; a
            // slope of 1 rising to the right gives 0.78 and band 2; the opposite slope gives 0.07
            // and band 0.
            const double light = (-gx * lx - gy * ly + lz) / (nn * ln);
            int band = 0;
            if (light > 0.97) {
                band = 3;
            } else if (light > 0.74) {
                band = 2;
            } else if (light > 0.42) {
                band = 1;
            }
            putPixel(sprite, x, y, ramp.shades[static_cast<std::size_t>(band)]);
        }
    }
}

void paintFlat(QImage& sprite, const Shape& part, QRgb colour) {
    for (int y = 0; y < part.height(); ++y) {
        for (int x = 0; x < part.width(); ++x) {
            if (part.contains(x, y)) {
                putPixel(sprite, x, y, colour);
            }
        }
    }
}

// Points off the sprite are ignored, and the alpha bits are forced on whatever colour is passed.
void putPixel(QImage& sprite, int x, int y, QRgb colour) {
    if (sprite.valid(x, y)) {
        sprite.setPixel(x, y, colour | 0xFF000000u);
    }
}

QImage emptySprite(int width, int height) {
    QImage sprite(width, height, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it has to be cleared before parts are painted on it.
    sprite.fill(Qt::transparent);
    return sprite;
}

} // namespace artgen
