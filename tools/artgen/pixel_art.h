// Small pixel-art toolkit: parts are sets of pixels, shaded in a few flat bands and outlined,
// so sprites keep hard edges and exact colours.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>

#include <array>
#include <cstdint>
#include <vector>

namespace artgen {

// Which pixels of a width × height sprite a part covers.
class Shape {
  public:
    Shape(int width, int height);
    // Pixels whose centre lies inside the path, as a non-antialiased fill gives them.
    static Shape fromPath(const QPainterPath& path, int width, int height);
    // Pixels of the path outline drawn with a round pen of the given width.
    static Shape fromStroke(const QPainterPath& path, double penWidth, int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    bool contains(int x, int y) const;
    void set(int x, int y, bool inside);
    bool isEdge(int x, int y) const;

    Shape united(const Shape& other) const;
    Shape subtracted(const Shape& other) const;
    Shape intersected(const Shape& other) const;

  private:
    int width_;
    int height_;
    std::vector<std::uint8_t> cells_;
};

// Colours of a material, from its outline to its brightest highlight.
struct Ramp {
    QRgb outline;
    std::array<QRgb, 4> shades; // dark, mid, light, highlight
};

// How a part bulges towards the viewer, which decides its shading.
enum class Relief {
    Pillow, // rounded all round, like cloth or a rock
    Column, // rounded across x only, like a bucket or a leg
};

// Light comes from the upper left and slightly in front.
void paintShaded(QImage& sprite, const Shape& part, const Ramp& ramp, Relief relief,
                 double roundness);
void paintFlat(QImage& sprite, const Shape& part, QRgb colour);
void putPixel(QImage& sprite, int x, int y, QRgb colour);

// A transparent sprite canvas (alpha 0 where nothing is drawn).
QImage emptySprite(int width, int height);

} // namespace artgen
