/*
 * Draws the emblem in three forms: a smooth one at any size, a hard-edged 32 × 32 one and a 16 ×
 * 16 one from a character map. The first two stack circles from the largest to the smallest and
 * put the trefoil on top, sharing the same proportions. The two small icons use only opaque
 * palette colours and full transparency, because the 16-colour encoder looks colours up exactly.
 */
#include "icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace artgen {

namespace {

// Proportions of the emblem as fractions of its size.
constexpr double glowRadius = 0.5;
// Radii, not diameters. Each circle must stay smaller than the one painted before it, and the
// blades must end inside the disc.
constexpr double ringRadius = 0.42;
constexpr double discRadius = 0.37;
constexpr double hubRadius = 0.065;
constexpr double bladeInner = 0.1;
constexpr double bladeOuter = 0.33;

// The three blades point up-left, up-right and down, each 60 degrees wide.
QPainterPath trefoil(double size) {
    const QPointF centre(size / 2, size / 2);
    QPainterPath path;
    path.addEllipse(centre, hubRadius * size, hubRadius * size);
    // Qt measures angles counterclockwise from three o'clock, so 0 starts the up-right blade, 120
    // the up-left one and 240 the lower one.
    for (double start : {0.0, 120.0, 240.0}) {
        const QRectF outer(centre.x() - bladeOuter * size, centre.y() - bladeOuter * size,
                           2 * bladeOuter * size, 2 * bladeOuter * size);
        const QRectF inner(centre.x() - bladeInner * size, centre.y() - bladeInner * size,
                           2 * bladeInner * size, 2 * bladeInner * size);
        QPainterPath blade;
        blade.arcMoveTo(outer, start);
        blade.arcTo(outer, start, 60);
        // The inner arc runs backwards, so the path goes out along one arc and home along the
        // other. arcTo adds one straight side and closeSubpath the other.
        blade.arcTo(inner, start + 60, -60);
        blade.closeSubpath();
        path.addPath(blade);
    }
    return path;
}

// The radius is a fraction of the size. The pen is off because an outline would widen the circle.
void fillCircle(QPainter& painter, double size, double radius, const QBrush& brush) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush);
    painter.drawEllipse(QPointF(size / 2, size / 2), radius * size, radius * size);
}

} // namespace

QImage drawEmblem(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient glow(QPointF(size / 2.0, size / 2.0), glowRadius * size);
    // Stops are fractions of the glow's radius: 0.42 / 0.5 = 0.84, so the green is solid up to the
    // ring and fades out only beyond it.
    glow.setColorAt(ringRadius / glowRadius, QColor(80, 255, 40, 255));
    glow.setColorAt(0.92, QColor(40, 200, 20, 120));
    glow.setColorAt(1.0, QColor(0, 160, 0, 0));
    fillCircle(painter, size, glowRadius, glow);
    fillCircle(painter, size, ringRadius, QColor(20, 20, 20));
    // Centring the gradient up and to the left puts the highlight there. Its radius is 0.481 of
    // the size, so the far lower right keeps the end colour.
    QRadialGradient paint(QPointF(size * 0.4, size * 0.36), discRadius * size * 1.3);
    paint.setColorAt(0, QColor(255, 240, 90));
    paint.setColorAt(1, QColor(240, 190, 0));
    fillCircle(painter, size, discRadius, paint);
    painter.fillPath(trefoil(size), QColor(20, 20, 20));
    return image;
}

QImage drawLargeIcon() {
    const int size = 32;
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // A blended edge colour would miss the palette and be stored as black.
    painter.setRenderHint(QPainter::Antialiasing, false);
    fillCircle(painter, size, glowRadius, QColor(0, 128, 0));
    // Halfway between glow and ring: at 32 pixels the radii are 16, 14.72, 13.44 and 11.84.
    fillCircle(painter, size, (glowRadius + ringRadius) / 2, QColor(0, 255, 0));
    fillCircle(painter, size, ringRadius, QColor(0, 0, 0));
    fillCircle(painter, size, discRadius, QColor(255, 255, 0));
    painter.fillPath(trefoil(size), QColor(0, 0, 0));
    return image;
}

QImage drawSmallIcon() {
    // . transparent, G green, k black, y yellow.
    static const char* const rows[] = {
        ".....GGGGGG.....", //
        "...GGGyyyyGGG...", //
        "..GGyyyyyyyyGG..", //
        ".GGykyyyyyykyGG.", //
        ".GykkkyyyykkkyG.", //
        "GGykkkkyykkkkyGG", //
        "GykkkkkyykkkkkyG", //
        "GykkkkykkykkkkyG", //
        "GyyyyyykkyyyyyyG", //
        "GyyyyyyyyyyyyyyG", //
        "GGyyyyykkyyyyyGG", //
        ".GyyyykkkkyyyyG.", //
        ".GGyykkkkkkyyGG.", //
        "..GGyykkkkyyGG..", //
        "...GGGyyyyGGG...", //
        ".....GGGGGG.....", //
    };
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // The loops read 16 rows of 16 characters, so the map must keep exactly that shape.
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            switch (rows[y][x]) {
            case 'G':
                image.setPixel(x, y, qRgb(0, 128, 0));
                break;
            case 'k':
                image.setPixel(x, y, qRgb(0, 0, 0));
                break;
            case 'y':
                image.setPixel(x, y, qRgb(255, 255, 0));
                break;
            // A dot leaves the transparent fill in place.
            default:
                break;
            }
        }
    }
    return image;
}

} // namespace artgen
