#include "pixel_art.h"
#include "sprites.h"

#include <array>
#include <cmath>

namespace artgen {

namespace {

// The chunk's outline, clockwise from the top, and its brightest face, facing the light; facet
// i joins rim edge i to face edge i.
const std::array<QPointF, 8> rim{{{12, 6.5},
                                  {18.5, 8.5},
                                  {22, 14},
                                  {21.5, 21},
                                  {16.5, 26.5},
                                  {9.5, 25.5},
                                  {5.5, 19},
                                  {6.5, 11}}};
const std::array<QPointF, 8> face{
    {{12, 10}, {15.5, 11}, {17.5, 14.5}, {16.5, 19}, {13.5, 21}, {10, 20}, {8.5, 16.5}, {9, 12.5}}};

// Glowing greens from the shadowed side to the hot spot.
const std::array<QRgb, 5> chunkShades{qRgb(76, 150, 18), qRgb(112, 196, 22), qRgb(160, 228, 32),
                                      qRgb(206, 248, 64), qRgb(244, 255, 160)};

Shape pathShape(const QPainterPath& path) {
    return Shape::fromPath(path, pieceWidth, pieceHeight);
}

Shape quad(QPointF a, QPointF b, QPointF c, QPointF d) {
    QPainterPath path;
    path.addPolygon(QPolygonF(QVector<QPointF>{a, b, c, d}));
    path.closeSubpath();
    return pathShape(path);
}

// Ordered dither threshold for a density in 0..1.
bool ditherOn(int x, int y, double density) {
    static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (bayer[y & 3][x & 3] + 0.5) / 16.0 < density;
}

void drawGlow(QImage& sprite, const Shape& chunk) {
    struct Ring {
        double reach;
        QRgb colour;
        double density;
    };
    // Opaque dark green reads as light on the black play field; the outer rings thin out so a
    // piece passing over another leaves no hard box.
    const std::array<Ring, 6> rings{{{1.5, qRgb(58, 156, 20), 1.0},
                                     {2.5, qRgb(40, 118, 14), 1.0},
                                     {3.5, qRgb(28, 86, 10), 1.0},
                                     {4.5, qRgb(20, 62, 8), 0.75},
                                     {5.5, qRgb(14, 44, 6), 0.5},
                                     {6.6, qRgb(10, 30, 4), 0.25}}};
    for (int y = 0; y < pieceHeight; ++y) {
        for (int x = 0; x < pieceWidth; ++x) {
            if (chunk.contains(x, y)) {
                continue;
            }
            double nearest = 1e9;
            for (int cy = 0; cy < pieceHeight; ++cy) {
                for (int cx = 0; cx < pieceWidth; ++cx) {
                    if (chunk.contains(cx, cy)) {
                        nearest = std::min(nearest, std::hypot(cx - x, cy - y));
                    }
                }
            }
            for (const Ring& ring : rings) {
                if (nearest <= ring.reach) {
                    if (ditherOn(x, y, ring.density)) {
                        putPixel(sprite, x, y, ring.colour);
                    }
                    break;
                }
            }
        }
    }
}

void drawChunk(QImage& sprite) {
    const QPointF light(-0.62, -0.78);
    for (std::size_t i = 0; i < rim.size(); ++i) {
        const std::size_t next = (i + 1) % rim.size();
        const Shape facet = quad(rim[i], rim[next], face[next], face[i]);
        // Facets turned towards the upper left catch the light.
        const QPointF middle = (rim[i] + rim[next]) / 2 - QPointF(14, 17);
        const double length = std::hypot(middle.x(), middle.y());
        const double facing = (middle.x() * light.x() + middle.y() * light.y()) / length;
        const int band = facing > 0.45 ? 3 : facing > -0.25 ? 2 : facing > -0.75 ? 1 : 0;
        paintFlat(sprite, facet, chunkShades[static_cast<std::size_t>(band)]);
    }
    QPainterPath top;
    top.addPolygon(QPolygonF(QVector<QPointF>(face.begin(), face.end())));
    top.closeSubpath();
    paintFlat(sprite, pathShape(top), chunkShades[3]);
    // The hot spot and glints on the lit edges.
    paintFlat(sprite, quad({11, 12}, {14.5, 12}, {13.5, 15.5}, {10.5, 15.5}), chunkShades[4]);
    putPixel(sprite, 12, 7, chunkShades[4]);
    putPixel(sprite, 7, 12, chunkShades[4]);
    putPixel(sprite, 7, 13, chunkShades[3]);
}

} // namespace

QImage drawPiece() {
    QImage sprite = emptySprite(pieceWidth, pieceHeight);
    QPainterPath outline;
    outline.addPolygon(QPolygonF(QVector<QPointF>(rim.begin(), rim.end())));
    outline.closeSubpath();
    const Shape chunk = pathShape(outline);
    drawGlow(sprite, chunk);
    paintFlat(sprite, chunk, chunkShades[1]);
    drawChunk(sprite);
    // A darker rim on the shadowed side keeps the chunk apart from its halo.
    for (int y = 0; y < pieceHeight; ++y) {
        for (int x = 0; x < pieceWidth; ++x) {
            if (chunk.contains(x, y) && (!chunk.contains(x + 1, y) || !chunk.contains(x, y + 1))) {
                putPixel(sprite, x, y, qRgb(44, 108, 12));
            }
        }
    }
    return sprite;
}

} // namespace artgen
