// The play tick's rules, run directly on a prepared game record.
#include "game_fixture.h"

#include "game/random.h"

namespace {

using PlayRules = GameTest;

// One piece in slot 0 that ends this tick with its bottom edge at `bottom`.
void pieceLandingAt(int x, int bottom) {
    // The fall is taken off in advance because the tick moves a piece before judging it. For
    // bottom 400 at speed 8, y starts at 359, falls to 367, and 367 + 33 is 400. fallSpeed is read
    // here, so it must be set before the call.
    game.pieces[0] = {1, x, bottom - 33 - game.fallSpeed};
}

// With the figure at x = 200, a catch takes a bottom from 400 to 420 and a piece x from 173 to
// 267, ends included. The cases step one pixel across each limit while the other coordinate stays
// well inside.
TEST_F(PlayRules, CatchNeedsTheBottomInItsBandAndTheSpansToOverlap) {
    struct Case {
        int x, bottom;
        bool caught;
    } cases[] = {
        {210, 400, true},  {210, 399, false}, {210, 420, true}, {210, 421, false},
        {172, 410, false}, {173, 410, true},  {267, 410, true}, {268, 410, false},
    };
    for (const Case& c : cases) {
        // Called again by hand so that each case starts with a fresh game record and an empty
        // trace; otherwise scores and sound counts would add up across cases.
        SetUp();
        running();
        pieceLandingAt(c.x, c.bottom);
        playTick(nullptr, 0, 0);
        EXPECT_EQ(game.score, c.caught ? 10 : 0) << "x " << c.x << ", bottom " << c.bottom;
        EXPECT_EQ(game.pieces[0].active, c.caught ? 0 : 1) << c.x << "," << c.bottom;
        EXPECT_EQ(effects("cap.wav"), c.caught ? 1 : 0);
        EXPECT_EQ(game.pileTop, 540);
    }
}

TEST_F(PlayRules, PieceAtThePileTopIsNotMissedOnePixelLowerItIs) {
    running();
    // Moves the figure away from both pieces so that no catch can interfere.
    game.playerX = 0;
    pieceLandingAt(400, 540);
    // The slot order matters: slot 0 is judged against 540 before this miss raises the pile to
    // 530, which its bottom would already have passed.
    game.pieces[1] = {1, 450, 541 - 33 - game.fallSpeed};
    playTick(nullptr, 0, 0);
    EXPECT_EQ(game.pieces[0].active, 1);
    EXPECT_EQ(game.pieces[1].active, 0);
    EXPECT_EQ(game.pileTop, 530);
}

TEST_F(PlayRules, MissAndCatchInOneTickBothCount) {
    running();
    game.pileTop = 415; // below fallSpeed + 412: a high pile
    // Bottom 416 is one pixel past the pile and also inside the catch band, so the same piece
    // costs 10 pixels of pile and earns 10 points.
    pieceLandingAt(210, 416);
    playTick(nullptr, 0, 0);
    EXPECT_EQ(game.pileTop, 405);
    EXPECT_EQ(game.score, 10);
    EXPECT_EQ(effects("cap.wav"), 1);
}

TEST_F(PlayRules, MissesInOneTickRaiseThePileForLaterSlots) {
    running();
    game.playerX = 0;
    game.pileTop = 500;
    game.pieces[0] = {1, 300, 500 - 33};     // its bottom passes 500 this tick
    game.pieces[1] = {1, 350, 495 - 33 - 8}; // bottom 495: short of 500, past the raised 490
    playTick(nullptr, 0, 0);
    // Two misses take the pile from 500 to 490 to 480. Comparing both pieces with the height at
    // the start of the tick would stop at 490.
    EXPECT_EQ(game.pileTop, 480);
}

TEST_F(PlayRules, SpawnHappensOnlyInEveryFifthRunningTickAndFallsAtOnce) {
    running();
    game.difficulty = 7; // certain spawn: any number is divisible by 1
    int spawnedAt = 0;
    for (int tick = 1; tick <= 10; ++tick) {
        uint32_t before = randomState();
        // A spawn shows as a change of nextSlot, and the new piece lies in the slot it pointed to
        // before the tick.
        int previousSlot = game.nextSlot;
        playTick(nullptr, 0, 0);
        bool spawned = game.nextSlot != previousSlot;
        EXPECT_EQ(spawned, tick % 5 == 0) << tick;
        if (spawned) {
            const Piece& piece = game.pieces[previousSlot];
            EXPECT_EQ(piece.x, peekRandom(before, 2) % 500) << "the tick's second draw";
            EXPECT_EQ(piece.y, 10 + game.fallSpeed) << "falls in the tick of its spawn";
            spawnedAt = tick;
        }
        EXPECT_EQ(randomState(), [&] {
            uint32_t s = before;
            for (int i = 0; i < (spawned ? 2 : 1); ++i)
                s = s * 214013u + 2531011u;
            return s;
        }()) << "one draw a running tick, two when it spawns";
    }
    EXPECT_EQ(spawnedAt, 10);
}

TEST_F(PlayRules, TwentiethSpawnRaisesTheLevelAndWrapsTheSlots) {
    running();
    game.difficulty = 7;
    game.level = 3;
    game.fallSpeed = 10;
    // The last of the 20 slots: the spawn in the fifth tick fills it, wraps nextSlot to 0 and
    // raises level and speed.
    game.nextSlot = 19;
    for (int tick = 0; tick < 5; ++tick)
        playTick(nullptr, 0, 0);
    EXPECT_EQ(game.nextSlot, 0);
    EXPECT_EQ(game.level, 4);
    EXPECT_EQ(game.difficulty, 7) << "at most 7";
    EXPECT_EQ(game.fallSpeed, 11);
    EXPECT_EQ(game.pieces[19].active, 1);
    for (int tick = 0; tick < 5; ++tick)
        playTick(nullptr, 0, 0);
    EXPECT_EQ(game.nextSlot, 1);
    // The next piece already falls at the raised speed, so it stands at 21 after the tick of its
    // spawn.
    EXPECT_EQ(game.pieces[0].y, 10 + 11);
}

TEST_F(PlayRules, FastPieceIsCaughtInTheTickOfItsSpawn) {
    running();
    game.difficulty = 7;
    // Spawned at y = 10, the piece drops to 367 and its bottom reaches 400, the first line of the
    // catch band, in a single tick.
    game.fallSpeed = 357;
    game.spawnPhase = 4;
    int x = peekRandom(randomState(), 2) % 500;
    // Puts the figure at most 20 pixels left of the predicted piece, well within the span that
    // counts as overlap, without going below 0.
    game.playerX = x > 20 ? x - 20 : 0;
    playTick(nullptr, 0, 0);
    EXPECT_EQ(game.score, 10);
}

TEST_F(PlayRules, NinthMissStartsTheExplosionThatEndsTheGameInItsTwentyFourthTick) {
    running();
    game.playerX = 0;
    // Eight misses have raised the pile from 540 to 460; the piece below passes it by one pixel
    // and is the ninth.
    game.pileTop = 460;
    game.pieces[0] = {1, 400, 461 - 33 - 8};
    playTick(nullptr, 0, 0);
    EXPECT_EQ(game.pileTop, 450);
    EXPECT_EQ(game.blastRadius, 51) << "the explosion began in the same tick";
    // Starts at 1 because the tick above already belongs to the explosion; the limit of 100 ends
    // the loop if the result screen never comes.
    int ticks = 1;
    while (game.screen == Screen::Play && ticks < 100) {
        playTick(nullptr, 0, 0);
        ++ticks;
    }
    EXPECT_EQ(ticks, 24);
    EXPECT_EQ(game.screen, Screen::Result);
    EXPECT_EQ(game.resultShown, 0);
    EXPECT_EQ(game.flashRadius, 1001);
    EXPECT_EQ(game.blastRadius, 1 + 24 * 50) << "grows once more in the last tick";
    EXPECT_EQ(effects("bomb.wav"), 1);
}

TEST_F(PlayRules, CatchDuringTheExplosionCountsAndItsSoundComesBeforeTheBomb) {
    running();
    game.pileTop = 460;
    game.pieces[0] = {1, 400, 461 - 33 - 8}; // missed: the explosion starts
    game.playerX = 200;
    // Slot 0 is missed before slot 1 is caught, yet the catch sounds first, so the bomb has to
    // wait until the pieces have been judged.
    game.pieces[1] = {1, 210, 405 - 33 - 8}; // caught in the same tick
    playTick(nullptr, 0, 0);
    EXPECT_EQ(game.score, 10);
    auto effectsPlayed = callsOf("sndPlaySoundA");
    ASSERT_EQ(effectsPlayed.size(), 2u);
    EXPECT_NE(effectsPlayed[0].find("cap.wav"), std::string::npos);
    EXPECT_NE(effectsPlayed[1].find("bomb.wav"), std::string::npos);
    game.pieces[2] = {1, 210, 405 - 33 - 8};
    playTick(nullptr, 0, 0);
    EXPECT_EQ(game.score, 20);
}

TEST_F(PlayRules, CountdownShowsThreeTwoOneAndResetsThePaceEveryTick) {
    game.animating = 1;
    game.animStep = 1;
    game.level = 5; // the last game's
    game.pileTop = 400;
    std::string digits;
    for (int tick = 1; tick <= 30; ++tick) {
        // Leaves only this tick's drawing in the trace, so no digit is counted twice.
        calls.clear();
        playTick(nullptr, 0, 0);
        for (const std::string& line : callsOf("TextOutA"))
            for (const char* digit : {"\"1\"", "\"2\"", "\"3\"", "\"0\""})
                if (line.find(digit) != std::string::npos)
                    digits += digit[1];
        if (tick == 1) {
            bool showsOldLevel = false;
            for (const std::string& line : callsOf("TextOutA"))
                showsOldLevel |= line.find("レベル5") != std::string::npos;
            EXPECT_TRUE(showsOldLevel) << "the first tick still shows the last game's level";
        }
        // The 30th tick is left out because it already runs the game and moves spawnPhase on to 1.
        if (tick < 30) {
            EXPECT_EQ(game.animating, 1) << tick;
            EXPECT_EQ(game.level, 1);
            EXPECT_EQ(game.pileTop, 540);
            EXPECT_EQ(game.fallSpeed, 8);
            EXPECT_EQ(game.difficulty, 1);
            EXPECT_EQ(game.spawnPhase, 0);
            EXPECT_EQ(game.blastRadius, 1);
            EXPECT_EQ(game.flashRadius, 1);
        }
    }
    // Nine, ten and ten digits make 29, one for each tick before play starts; "0" is searched for
    // as well, so drawing it would break the match.
    EXPECT_EQ(digits, std::string(9, '3') + std::string(10, '2') + std::string(10, '1'));
    EXPECT_EQ(game.animating, 0) << "the 30th tick is the first running tick";
    EXPECT_EQ(game.spawnPhase, 1);
}

} // namespace
