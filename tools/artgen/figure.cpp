/*
 * Draws a suited figure with a visor and respirator, holding a steel tub above its head. Each part
 * is rasterised as a Shape on the full sprite canvas and then painted with one of four colour
 * ramps. Parts go onto one shared image from back to front, so the order of the calls decides what
 * covers what. Paired limbs are described once, on the left, and mirrored.
 */
#include "pixel_art.h"
#include "sprites.h"

namespace artgen {

namespace {

// A ramp is the outline colour followed by four shades from dark to light. paintShaded picks a
// shade by brightness band 0 to 3, so the order matters.
const Ramp suit{qRgb(96, 58, 8),
                {qRgb(184, 120, 16), qRgb(232, 176, 24), qRgb(250, 216, 60), qRgb(255, 244, 150)}};
const Ramp rubber{qRgb(22, 22, 28),
                  {qRgb(46, 48, 58), qRgb(70, 74, 88), qRgb(104, 110, 128), qRgb(150, 156, 176)}};
const Ramp steel{
    qRgb(36, 44, 58),
    {qRgb(84, 96, 114), qRgb(132, 146, 164), qRgb(184, 196, 210), qRgb(232, 238, 244)}};
const Ramp glass{qRgb(10, 18, 40),
                 {qRgb(18, 40, 72), qRgb(28, 70, 112), qRgb(56, 118, 160), qRgb(168, 228, 255)}};

// One canvas size for every part is what allows Shapes to be combined, because those operations
// pair cells by index.
Shape pathShape(const QPainterPath& path) {
    return Shape::fromPath(path, figureWidth, figureHeight);
}

// Takes the centre, not a corner: ellipse(34, 24, 18, 16) spans x 25 to 43 and y 16 to 32.
Shape ellipse(double cx, double cy, double w, double h) {
    QPainterPath path;
    path.addEllipse(QRectF(cx - w / 2, cy - h / 2, w, h));
    return pathShape(path);
}

// Here x and y are the top left corner, unlike in ellipse and oval.
Shape roundedRect(double x, double y, double w, double h, double radius) {
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, w, h), radius, radius);
    return pathShape(path);
}

// A flattened oval with rounder ends than an ellipse, which at a few pixels high comes to points.
Shape oval(double cx, double cy, double w, double h) {
    // The corner radii are 0.9 h across and half of h down. The rim, 66 by 9, gets ends 8.1 wide
    // and 4.5 high with a straight run of 49.8 between them.
    QPainterPath path;
    path.addRoundedRect(QRectF(cx - w / 2, cy - h / 2, w, h), h * 0.9, h / 2);
    return pathShape(path);
}

Shape polygon(std::initializer_list<QPointF> points) {
    QPainterPath path;
    path.addPolygon(QPolygonF(QVector<QPointF>(points)));
    path.closeSubpath();
    return pathShape(path);
}

// Reflects about the middle of the canvas, not of the shape, so a left arm lands where the right
// arm belongs.
Shape mirrored(const Shape& shape) {
    Shape result(shape.width(), shape.height());
    for (int y = 0; y < shape.height(); ++y) {
        for (int x = 0; x < shape.width(); ++x) {
            result.set(shape.width() - 1 - x, y, shape.contains(x, y));
        }
    }
    return result;
}

// The halves become one shape before shading, so where they touch no outline is drawn between
// them.
Shape bothSides(const Shape& left) {
    return left.united(mirrored(left));
}

// The edge pixels belong to the shape itself, so subtracting this result shrinks the shape by one
// pixel all round.
Shape outlineOf(const Shape& shape) {
    Shape edge(shape.width(), shape.height());
    for (int y = 0; y < shape.height(); ++y) {
        for (int x = 0; x < shape.width(); ++x) {
            edge.set(x, y, shape.isEdge(x, y));
        }
    }
    return edge;
}

void drawLegs(QImage& sprite) {
    const Shape leg = polygon({{24.5, 44}, {33, 44}, {32.5, 54}, {25.5, 54}});
    paintShaded(sprite, bothSides(leg), suit, Relief::Column, 4);
    // The boots start at 51.5 while the legs reach 54, so they cover the trouser ends without a
    // gap. Two separate calls give each boot its own outline.
    paintShaded(sprite, roundedRect(21.5, 51.5, 11.5, 7.5, 3), rubber, Relief::Pillow, 3);
    paintShaded(sprite, mirrored(roundedRect(21.5, 51.5, 11.5, 7.5, 3)), rubber, Relief::Pillow, 3);
}

// The torso reaches down to 46, over the leg tops that start at 44, which hides the join.
void drawBody(QImage& sprite) {
    QPainterPath torso;
    torso.moveTo(23, 46);
    torso.lineTo(45, 46);
    torso.lineTo(46.5, 34);
    torso.quadTo(46.5, 29, 41, 29);
    torso.lineTo(27, 29);
    torso.quadTo(21.5, 29, 21.5, 34);
    torso.closeSubpath();
    paintShaded(sprite, pathShape(torso), suit, Relief::Pillow, 6);
    // Belt with a steel buckle.
    paintShaded(sprite, roundedRect(22.5, 41.5, 23, 3.5, 1), rubber, Relief::Column, 5);
    paintFlat(sprite, roundedRect(32, 41.5, 4, 3.5, 0), steel.shades[2]);
    paintFlat(sprite, roundedRect(33, 42.5, 2, 1.5, 0), steel.shades[0]);
    // Zip down the chest.
    for (int y = 32; y <= 40; ++y) {
        putPixel(sprite, 34, y, suit.shades[0]);
    }
}

// The stroke starts at the shoulder, well inside the torso, bends at (16, 25) and ends at the
// hand. Its round caps add 3.25 pixels beyond both ends.
void drawArms(QImage& sprite) {
    QPainterPath arm;
    arm.moveTo(25, 32.5);
    arm.lineTo(16, 25);
    arm.lineTo(9.5, 16);
    paintShaded(sprite, bothSides(Shape::fromStroke(arm, 6.5, figureWidth, figureHeight)), suit,
                Relief::Pillow, 3);
}

void drawHead(QImage& sprite) {
    paintShaded(sprite, ellipse(34, 24, 18, 16), suit, Relief::Pillow, 6);
    paintShaded(sprite, roundedRect(27.5, 20, 13, 8.5, 3), glass, Relief::Pillow, 3);
    // Reflection on the visor.
    putPixel(sprite, 30, 21, glass.shades[3]);
    // These glints must follow the visor's own shading, which would paint over them.
    putPixel(sprite, 31, 21, glass.shades[3]);
    putPixel(sprite, 29, 22, glass.shades[3]);
    putPixel(sprite, 29, 23, glass.shades[2]);
    // Respirator below the visor.
    paintShaded(sprite, ellipse(34, 30, 7, 4.5), rubber, Relief::Pillow, 2);
}

void drawTub(QImage& sprite) {
    QPainterPath body;
    body.moveTo(3.5, 5);
    body.lineTo(64.5, 5);
    body.lineTo(58, 17);
    body.quadTo(34, 21.5, 10, 17);
    body.closeSubpath();
    const Shape bodyShape = pathShape(body);
    paintShaded(sprite, bodyShape, steel, Relief::Column, 10);
    // Ribs pressed into the tub: a dark groove with a lit lip below it.
    const Shape inside = bodyShape.subtracted(oval(34, 4.5, 66, 9));
    // Each groove sags by half of 2.5, so the first runs from 9 at the sides to 10.25 in the
    // middle. The strokes extend past the tapering walls; clipping to the inside, less its edge,
    // keeps them off the tub's outline and rim.
    for (double y : {9.0, 14.0}) {
        QPainterPath groove;
        groove.moveTo(4, y);
        groove.quadTo(34, y + 2.5, 64, y);
        const QPainterPath lip = groove.translated(0, 1);
        paintFlat(sprite,
                  Shape::fromStroke(groove, 1.0, figureWidth, figureHeight)
                      .intersected(inside)
                      .subtracted(outlineOf(inside)),
                  steel.shades[0]);
        paintFlat(sprite,
                  Shape::fromStroke(lip, 1.0, figureWidth, figureHeight)
                      .intersected(inside)
                      .subtracted(outlineOf(inside)),
                  steel.shades[2]);
    }
    // The open top: rim, inner wall and the dark inside with a glow of what was caught.
    paintShaded(sprite, oval(34, 4.5, 66, 9), steel, Relief::Pillow, 3);
    const Shape opening = oval(34, 4, 58, 5);
    paintFlat(sprite, opening, qRgb(30, 36, 46));
    // Removing a slightly smaller oval set one pixel lower leaves mainly a crescent along the top,
    // which reads as the far inner wall.
    paintFlat(sprite, opening.subtracted(oval(34, 5, 56, 4)), qRgb(70, 80, 96));
    // A few caught pieces glowing inside.
    paintFlat(sprite, oval(36, 5.5, 36, 2.5), qRgb(34, 96, 20));
    for (const QPoint& at : {QPoint(25, 5), QPoint(33, 4), QPoint(41, 5), QPoint(47, 5)}) {
        putPixel(sprite, at.x(), at.y(), qRgb(120, 220, 40));
        putPixel(sprite, at.x() + 1, at.y(), qRgb(90, 180, 30));
    }
    putPixel(sprite, 33, 3, qRgb(200, 250, 90));
}

void drawGloves(QImage& sprite) {
    paintShaded(sprite, bothSides(roundedRect(5, 9, 6.5, 8.5, 2.5)), rubber, Relief::Pillow, 2);
}

} // namespace

// The head covers the top of the torso, the tub covers the top of the head, and the gloves come
// last so they grip the tub from the front.
QImage drawFigure() {
    QImage sprite = emptySprite(figureWidth, figureHeight);
    drawLegs(sprite);
    drawBody(sprite);
    drawArms(sprite);
    drawHead(sprite);
    drawTub(sprite);
    drawGloves(sprite);
    return sprite;
}

} // namespace artgen
