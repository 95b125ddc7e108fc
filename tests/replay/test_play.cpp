// Whole games through the replay tool: steering with warps, the random draws, and a game
// played to its end and the next one begun.
#include "replay_test_support.h"

#include <iostream>

using namespace replay;

namespace {

uint32_t advance(uint32_t state) {
    return state * 214013u + 2531011u;
}

TEST(Play, FirstMoveOfTheFirstGamePutsTheFigureAt200PlusXThenMovesAreRelative) {
    Result result =
        run(intoPlay() + "move 150 300\nstate\nmove 267 249\nstate\nmove 500 249\nstate\n");
    auto states = result.states();
    ASSERT_EQ(states.size(), 3u) << result.errors;
    EXPECT_EQ(number(states[0], "playerX"), 350);
    // The warp to (left + 275, top + 300) came back as a move that set the anchor.
    EXPECT_EQ(states[0].at("windowRect"), "100,50,650,650");
    EXPECT_EQ(number(states[0], "anchorX"), 267);
    EXPECT_EQ(number(states[0], "steerPhase"), 1);
    EXPECT_EQ(number(states[1], "playerX"), 350) << "a move to the anchor moves nothing";
    EXPECT_EQ(number(states[2], "playerX"), 500) << "350 + 233 clamps to 500";
}

TEST(Play, AGameSteeredByItsPlayerScoresByTheRulesAndTheNextShowsItsLevelFirst) {
    Session session(traced());
    session.send(intoPlay());
    auto state = session.state();
    ASSERT_EQ(number(state, "screen"), 3);

    int predictedScore = 0;
    int ticksPlayed = 0;
    int reachedLevel = 1;
    bool chasing = true;
    while (number(state, "screen") == 3 && ticksPlayed < 5000) {
        if (chasing)
            session.send(chaseLowestPiece(state));
        auto before = session.state();
        session.send(ticks(1));
        state = session.state();
        ++ticksPlayed;
        ASSERT_FALSE(state.empty());

        // Draws: none in the countdown, one a running tick, two when a piece spawns.
        uint32_t random = static_cast<uint32_t>(std::stoul(before.at("random")));
        bool counting = number(state, "animating") == 1;
        bool spawned = state.at("nextSlot") != before.at("nextSlot");
        uint32_t expected = counting ? random : advance(random);
        if (spawned)
            expected = advance(expected);
        ASSERT_EQ(std::stoul(state.at("random")), expected) << "tick " << ticksPlayed;
        int slot = number(before, "nextSlot");
        if (spawned) {
            EXPECT_EQ(pieces(state)[slot].y, 10 + number(state, "fallSpeed"));
            EXPECT_EQ(number(state, "spawnPhase"), 0) << "spawns only when the phase is 0";
        }

        // Every piece that stopped falling this tick was caught or missed by the rules.
        auto was = pieces(before), now = pieces(state);
        int playerX = number(before, "playerX");
        for (size_t i = 0; i < was.size(); ++i) {
            if (!was[i].active || now[i].active || (spawned && static_cast<int>(i) == slot))
                continue;
            int bottom = now[i].y + 33;
            bool caught = bottom <= number(state, "fallSpeed") + 412 && bottom >= 400 &&
                          now[i].x < playerX + 68 && now[i].x + 28 > playerX;
            predictedScore += caught ? 10 : 0;
        }
        EXPECT_EQ(number(state, "score"), predictedScore) << "tick " << ticksPlayed;
        reachedLevel = number(state, "level");
        // Once the level has risen, let the pile fill so the game ends.
        if (reachedLevel >= 2)
            chasing = false;
    }
    ASSERT_EQ(number(state, "screen"), 4) << "the explosion ended the game";
    EXPECT_GE(reachedLevel, 2) << "the player caught enough to reach level 2";
    EXPECT_GT(predictedScore, 100);
    EXPECT_EQ(number(state, "score"), predictedScore);
    EXPECT_EQ(number(state, "flashRadius"), 1001);
    std::cout << "steered game: " << number(state, "score") << " points, level " << reachedLevel
              << ", " << ticksPlayed << " ticks" << std::endl;

    // The result screen, then a new game: its first countdown tick shows the old level.
    session.send(ticks(2) + "click 200 400\n");
    state = session.state();
    EXPECT_EQ(number(state, "screen"), 3);
    EXPECT_EQ(number(state, "score"), 0);
    size_t before = session.output().size();
    session.send(ticks(1));
    state = session.state();
    EXPECT_EQ(number(state, "level"), 1) << "reset after the status line was drawn";
    bool showedOldLevel = false;
    for (size_t i = before; i < session.output().size(); ++i)
        showedOldLevel |= session.output()[i].find("レベル" + std::to_string(reachedLevel) +
                                                   "　　スコア0") != std::string::npos;
    EXPECT_TRUE(showedOldLevel);
    EXPECT_EQ(session.finish(), 0);
}

} // namespace
