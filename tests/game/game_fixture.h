// Runs the game's own operations in this process, on a fake backend, with the platform calls
// they make collected from the trace.
#pragma once

#include "../support/fake_backend.h"

#include "game/game.h"
#include "platform/core/trace.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

class GameTest : public testing::Test {
  protected:
    void SetUp() override {
        platform::setBackend(&fake);
        game = Game{};
        game.screen = Screen::Play;
        game.level = 1;
        calls.clear();
        platform::trace::setSink([this](const std::string& line) { calls.push_back(line); });
    }
    void TearDown() override { platform::trace::setSink(nullptr); }

    // The lines of calls to one platform function.
    std::vector<std::string> callsOf(const std::string& name) const {
        std::vector<std::string> found;
        for (const std::string& line : calls)
            if (line.rfind(name + " ", 0) == 0)
                found.push_back(line);
        return found;
    }
    int effects(const std::string& file) const {
        int count = 0;
        for (const std::string& line : callsOf("sndPlaySoundA"))
            count += line.find("\"" + file + "\"") != std::string::npos;
        return count;
    }
    // A running game at its start values, the countdown over.
    void running() {
        game.animating = 0;
        game.animStep = 61;
        game.pileTop = 540;
        game.fallSpeed = 8;
        game.difficulty = 1;
        game.blastRadius = 1;
        game.flashRadius = 1;
        game.playerX = 200;
    }

    FakeBackend fake;
    std::vector<std::string> calls;
};

// The process-wide generator's next values, from its definition: state = state * 214013 +
// 2531011, value = (state >> 16) & 0x7FFF.
inline int peekRandom(uint32_t state, int ahead) {
    int value = 0;
    for (int i = 0; i < ahead; ++i) {
        state = state * 214013u + 2531011u;
        value = static_cast<int>((state >> 16) & 0x7FFF);
    }
    return value;
}
