// What the game's screens look like, read from a shot of the client area: where a button is,
// whether it is lit, where the figure and the pieces are.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// How GoogleTest shows a point in a failure.
inline void PrintTo(const QPoint& point, std::ostream* out) {
    *out << "(" << point.x() << ", " << point.y() << ")";
}

namespace e2e {

inline constexpr QRgb black = 0xFF000000;
inline constexpr QRgb white = 0xFFFFFFFF;
inline constexpr QRgb yellow = 0xFFFFFF00;
inline constexpr QRgb green = 0xFF00FF00;

// Buttons in client pixels as the game tests the pointer against them, every edge included;
// the outline it draws ends one pixel short of the right and bottom edges.
inline const QRect titleButton(QPoint(100, 294), QPoint(430, 374));
inline const QRect startButton(QPoint(100, 350), QPoint(430, 430)); // also the retry button

int count(const QImage& shot, const QRect& area, QRgb colour);
// The first row, from the top, in which `column` has this colour.
std::optional<int> firstRow(const QImage& shot, int column, QRgb colour);

// The top edge of the title's button: its white outline in a column that no text reaches.
std::optional<int> titleButtonTop(const QImage& shot);
// Lit: yellow just inside the outline; unlit: black there.
bool buttonLit(const QImage& shot, const QRect& button);
bool buttonDark(const QImage& shot, const QRect& button);

bool titleStill(const QImage& shot);       // the risen title
bool briefingGridOnly(const QImage& shot); // the briefing's grid before any text
bool briefingStill(const QImage& shot);    // text and start button, no grid
bool countdown(const QImage& shot);        // black, a big white digit, no grid
bool resultScreen(const QImage& shot);     // white, with the retry button

// A sprite as the game composes it: the image where the mask is white.
class Sprite {
  public:
    Sprite(const std::string& image, const std::string& mask, int width, int height);
    bool loaded() const { return !pixels.isNull(); }
    // Left edge of the sprite drawn with its top at `top`, cut off by the right edge or not.
    std::optional<int> findInRow(const QImage& shot, int top) const;
    // Top-left corners of every copy of the sprite that is wholly on the shot.
    std::vector<QPoint> findAll(const QImage& shot) const;

  private:
    // Pieces falling past may hide part of a sprite.
    static constexpr double enough = 0.75;
    // The share of the sprite's shown pixels that the shot has; below `enough` it stops early
    // and says only that it is below.
    double match(const QImage& shot, QPoint at, int* visible) const;

    QImage pixels;
    std::vector<QPoint> opaque; // pixels that show, black ones left out as the background's
    QPoint anchor;              // an opaque pixel of a rare colour, to find copies by
};

const Sprite& figure(); // the worker with the bucket, drawn at y = 400
const Sprite& piece();  // a uranium piece

} // namespace e2e
