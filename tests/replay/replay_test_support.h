// Shared pieces of the replay tests: scripts of ticks, shots read back, state fields as numbers.
#pragma once

#include "replay_runner.h"

#include <QImage>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace replay {

// n ticks of the 30-ms timer.
inline std::string ticks(int n) {
    return "wait " + std::to_string(30 * n) + "\n";
}

inline int number(const std::map<std::string, std::string>& state, const std::string& field) {
    auto found = state.find(field);
    EXPECT_NE(found, state.end()) << "no field " << field;
    return found == state.end() ? 0 : std::stoi(found->second);
}

inline QImage shot(const Result& result, const std::string& name) {
    QImage image(QString::fromStdString(result.folder + "/" + name));
    EXPECT_FALSE(image.isNull()) << "no shot " << name;
    return image.convertToFormat(QImage::Format_RGB32);
}

inline QRgb pixel(const QImage& image, int x, int y) {
    return image.pixel(x, y) & 0xFFFFFF;
}

constexpr QRgb black = 0x000000;
constexpr QRgb white = 0xFFFFFF;
constexpr QRgb green = 0x00FF00;
constexpr QRgb yellow = 0xFFFF00;

// Pixels of one colour inside a box of the image.
inline int countColour(const QImage& image, QRect box, QRgb colour) {
    int count = 0;
    box = box.intersected(image.rect());
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            count += pixel(image, x, y) == colour;
    return count;
}

} // namespace replay

namespace replay {

// From start-up into play in two ticks: a click on the title's first frame, then on the start
// button of the briefing, which ends at once from so low a step.
inline std::string intoPlay() {
    return ticks(1) + "click 200 536\n" + ticks(1) + "click 200 400\n";
}

struct PieceState {
    int active, x, y;
};

inline std::vector<PieceState> pieces(const std::map<std::string, std::string>& state) {
    std::vector<PieceState> all;
    std::string text = state.at("pieces");
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        std::string triple =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        PieceState piece{};
        std::sscanf(triple.c_str(), "%d:%d:%d", &piece.active, &piece.x, &piece.y);
        all.push_back(piece);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return all;
}

// Moves the figure toward the lowest falling piece, as a player would.
inline std::string chaseLowestPiece(const std::map<std::string, std::string>& state) {
    int best = -1, bestY = -1000;
    auto all = pieces(state);
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].active && all[i].y + 33 <= number(state, "fallSpeed") + 412 &&
            all[i].y > bestY) {
            best = static_cast<int>(i);
            bestY = all[i].y;
        }
    if (best < 0)
        return "";
    int target = std::clamp(all[best].x - 20, 0, 500);
    int delta = target - number(state, "playerX");
    int x = std::clamp(number(state, "anchorX") + delta, 0, 533);
    if (delta == 0 || number(state, "steerPhase") != 1)
        return "";
    return "move " + std::to_string(x) + " 249\n";
}

} // namespace replay
