// A whole game in a real window without touching the mouse: it ends on the result screen, the
// best score is written beside the game, and the retry button starts the next game.
#include "journeys.h"
#include "replay_runner.h"
#include "running_game.h"
#include "screens.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <regex>

namespace e2e {
namespace {

// The game has no chance in it but the one generator, and without steering nothing changes
// what it draws: the headless run of the same clicks ends with the same score.
int headlessScore() {
    replay::Result run = replay::run("wait 1500\n"
                                     "click 265 334\n"
                                     "wait 1500\n"
                                     "click 265 390\n"
                                     "wait 90000\n"
                                     "state\n");
    auto states = run.states();
    return states.empty() ? -1 : std::stoi(states.back()["score"]);
}

TEST(WholeGameTest, WithoutSteeringReachesTheResultAndKeepsTheScore) {
    RunningGame game;
    ASSERT_TRUE(game.failure().empty()) << game.failure();
    std::string failure = reachBriefing(game);
    ASSERT_TRUE(failure.empty()) << failure;
    // The pointer rests on the start button from here on, which is also the retry button.
    game.click(startButton.center());
    ASSERT_TRUE(game.waitForClient(countdown, 15s)) << game.report("no countdown");

    // On the way, a frame with the pile risen and pieces in the air shows the game at its best.
    bool pictured = false;
    auto ended = [&](const QImage& shot) {
        if (!pictured && shot.pixel(5, 515) == green && piece().findAll(shot).size() >= 2) {
            game.keepShot("play");
            pictured = true;
        }
        return resultScreen(shot);
    };
    ASSERT_TRUE(game.waitForClient(ended, 120s))
        << game.report("the game did not reach the result screen");
    game.keepShot("result");
    EXPECT_TRUE(buttonLit(game.lastShot(), startButton))
        << game.report("the retry button is not lit under the pointer");
    EXPECT_TRUE(game.waitForPointer(false)) << "the pointer is still hidden on the result screen";

    std::string path = game.folder() + "/score.dat";
    ASSERT_TRUE(std::filesystem::exists(path)) << "no score.dat in the game's working directory";
    std::string text = readFile(path);
    std::smatch number;
    ASSERT_TRUE(std::regex_match(text, number, std::regex("([0-9]+)\r\n")))
        << "score.dat holds \"" << text << "\", not one number and CR LF";
    int score = std::stoi(number[1]);
    EXPECT_GT(score, 0);
    EXPECT_EQ(score, headlessScore()) << "the real window and the headless run disagree";

    game.clickHere();
    ASSERT_TRUE(game.waitForClient(countdown, 15s)) << game.report("retry did not start a game");
    EXPECT_TRUE(game.waitForPointer(true)) << "the pointer shows in the next game";
}

} // namespace
} // namespace e2e
