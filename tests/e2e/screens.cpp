/*
 * Recognises the game's screens and sprites by exact colours in a shot of the client area. Each
 * screen test combines a few signs, such as a colour counted in a region, a white outline met in
 * one column, or the fill of a button, so that it tells its screen from those before and after it.
 * Sprites are compared pixel by pixel and accepted when a large enough share agrees, as something
 * may cover them.
 */
#include "screens.h"

#include <QString>
#include <map>

namespace e2e {

namespace {

// Right of every caption and label of the title, left of the window's right edge.
constexpr int clearColumn = 420;

// A point outside the shot counts as not having the colour, so a shot that is too small fails a
// test and is not read out of bounds.
bool has(const QImage& shot, int x, int y, QRgb colour) {
    return shot.valid(x, y) && shot.pixel(x, y) == colour;
}

const QRect heading(10, 10, 140, 20);    // "ミッション説明"
const QRect digit(200, 150, 200, 300);   // the countdown's number
const QRect statusLine(10, 10, 300, 20); // level and score
const QRect belowEverything(0, 450, 534, 91);

// Inside the outline, clear of the label: along the top and left edges and the bottom right.
bool filledWith(const QImage& shot, const QRect& button, QRgb colour) {
    // For the title's button, (100, 294) to (430, 374), this samples (102..108, 296), (102,
    // 296..302) and (421..427, 372). The extra pixel taken off at the right allows for the outline
    // ending short of that edge.
    for (int d = 2; d <= 8; ++d)
        if (!has(shot, button.left() + d, button.top() + 2, colour) ||
            !has(shot, button.left() + 2, button.top() + d, colour) ||
            !has(shot, button.right() - 1 - d, button.bottom() - 2, colour))
            return false;
    return true;
}

} // namespace

int count(const QImage& shot, const QRect& area, QRgb colour) {
    int found = 0;
    // Clipped to the shot, so an area partly outside counts only what is there, and one wholly
    // outside gives 0.
    QRect inside = area & shot.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            found += shot.pixel(x, y) == colour ? 1 : 0;
    return found;
}

std::optional<int> firstRow(const QImage& shot, int column, QRgb colour) {
    // Only the rows are bounded here; the column has to lie within the shot.
    for (int y = 0; y < shot.height(); ++y)
        if (shot.pixel(column, y) == colour)
            return y;
    return std::nullopt;
}

std::optional<int> titleButtonTop(const QImage& shot) {
    return firstRow(shot, clearColumn, white);
}

bool buttonLit(const QImage& shot, const QRect& button) {
    return filledWith(shot, button, yellow);
}

bool buttonDark(const QImage& shot, const QRect& button) {
    return filledWith(shot, button, black);
}

bool titleStill(const QImage& shot) {
    // Both edges have to be in their final rows, 294 and 373, so a button still on its way does
    // not pass. Without any white in the column the top is nothing, which equals no row.
    return titleButtonTop(shot) == titleButton.top() &&
           has(shot, clearColumn, titleButton.bottom() - 1, white) &&
           count(shot, shot.rect(), green) > 0;
}

bool briefingGridOnly(const QImage& shot) {
    return count(shot, shot.rect(), green) > 0 && !firstRow(shot, clearColumn, white) &&
           count(shot, heading, white) == 0;
}

bool briefingStill(const QImage& shot) {
    // The green has to be gone entirely, which keeps the grid stage out. The button may be lit or
    // dark, but its samples must all have the one colour.
    return count(shot, shot.rect(), green) == 0 && count(shot, heading, white) > 0 &&
           has(shot, clearColumn, startButton.top(), white) &&
           has(shot, clearColumn, startButton.bottom() - 1, white) &&
           (buttonLit(shot, startButton) || buttonDark(shot, startButton));
}

bool countdown(const QImage& shot) {
    return count(shot, shot.rect(), green) == 0 && count(shot, digit, white) > 1000 &&
           count(shot, statusLine, white) > 0;
}

bool resultScreen(const QImage& shot) {
    // All 534 * 91 = 48594 pixels must be white. The region starts at row 450, below the button's
    // last row, 430.
    return count(shot, belowEverything, white) ==
               belowEverything.width() * belowEverything.height() &&
           (buttonLit(shot, startButton) || buttonDark(shot, startButton));
}

Sprite::Sprite(const std::string& image, const std::string& mask, int width, int height) {
    // If either file cannot be read, pixels stays null and opaque empty: loaded() is false and
    // both searches find nothing.
    QImage colours(QString::fromStdString(image));
    QImage cover(QString::fromStdString(mask));
    if (colours.isNull() || cover.isNull())
        return;
    // The game scales both files to the sprite's size, nearest neighbour.
    pixels = colours.convertToFormat(QImage::Format_RGB32)
                 .scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    cover = cover.convertToFormat(QImage::Format_RGB32)
                .scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    std::map<QRgb, int> frequency;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (cover.pixel(x, y) == white && pixels.pixel(x, y) != black) {
                opaque.emplace_back(x, y);
                ++frequency[pixels.pixel(x, y)];
            }
    // Starts above any possible count, so the first opaque pixel is taken and then gives way only
    // to a strictly rarer colour. The rarer the anchor's colour, the fewer places findAll has to
    // compare in full.
    int rarest = width * height + 1;
    for (const QPoint& p : opaque) {
        int seen = frequency[pixels.pixel(p)];
        if (seen < rarest) {
            rarest = seen;
            anchor = p;
        }
    }
}

// With 1000 opaque pixels, 250 misses are allowed. The 251st ends the loop, as even with all the
// others right the share would be 749 of 1000, below 0.75. Pixels that fall outside the shot count
// neither as shown nor as missed.
double Sprite::match(const QImage& shot, QPoint at, int* visible) const {
    // More misses than this and the share is below `enough` however many pixels show.
    const int missesAllowed = static_cast<int>((1 - enough) * static_cast<double>(opaque.size()));
    int shown = 0, same = 0;
    for (const QPoint& p : opaque) {
        QPoint where = at + p;
        if (!shot.valid(where))
            continue;
        ++shown;
        same += shot.pixel(where) == pixels.pixel(p) ? 1 : 0;
        if (shown - same > missesAllowed)
            break;
    }
    *visible = shown;
    return shown == 0 ? 0.0 : static_cast<double>(same) / shown;
}

std::optional<int> Sprite::findInRow(const QImage& shot, int top) const {
    std::optional<int> best;
    double bestScore = 0;
    for (int x = 0; x < shot.width(); ++x) {
        int visible = 0;
        double score = match(shot, QPoint(x, top), &visible);
        // At least a quarter of the sprite must be on the shot; otherwise a few pixels at the
        // right edge could match by chance. Among equal scores the leftmost stays.
        if (visible >= static_cast<int>(opaque.size()) / 4 && score >= enough &&
            score > bestScore) {
            bestScore = score;
            best = x;
        }
    }
    return best;
}

std::vector<QPoint> Sprite::findAll(const QImage& shot) const {
    std::vector<QPoint> found;
    if (!loaded())
        return found;
    QRgb key = pixels.pixel(anchor);
    // x and y are where the anchor would lie, bounded so that the whole sprite fits. A piece 33
    // high in a shot 541 high is tried with its top at 0 to 508.
    for (int y = anchor.y(); y + pixels.height() - anchor.y() <= shot.height(); ++y)
        for (int x = anchor.x(); x + pixels.width() - anchor.x() <= shot.width(); ++x) {
            // This one comparison rules out most places before the costly match.
            if (shot.pixel(x, y) != key)
                continue;
            QPoint at(x - anchor.x(), y - anchor.y());
            int visible = 0;
            if (match(shot, at, &visible) >= enough)
                found.push_back(at);
        }
    return found;
}

const Sprite& figure() {
    // Loaded on the first call and kept, since a wait may ask for it on every poll.
    static const Sprite sprite(POLMEKIA_GAME_DIR "/human.bmp", POLMEKIA_GAME_DIR "/humanmask.bmp",
                               68, 59);
    return sprite;
}

const Sprite& piece() {
    static const Sprite sprite(POLMEKIA_GAME_DIR "/uran.bmp", POLMEKIA_GAME_DIR "/uranmask.bmp", 28,
                               33);
    return sprite;
}

} // namespace e2e
