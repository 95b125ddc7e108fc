// Hours on end: an hour of virtual time must hold no more than the first game did.
#include "../replay/replay_test_support.h"

#include <iostream>

using namespace replay;

namespace {

// An hour of play on the virtual clock: games, result screens and a thousand About boxes.
TEST(Soak, AnHourHoldsNoMoreObjectsOrDescriptorsAtTheEndThanAfterTheSecondGame) {
    Session session;
    session.send(intoPlay());
    std::vector<std::map<std::string, std::string>> afterEachGame;
    int virtualMs = 0, aboutOpenings = 0;
    while (virtualMs < 3'600'000) {
        // A game without steering, then ten seconds of its result screen.
        auto state = session.state();
        while (number(state, "screen") == 3) {
            session.send("wait 3000\n");
            virtualMs += 3000;
            state = session.state();
        }
        session.send("wait 10000\n");
        virtualMs += 10'000;
        afterEachGame.push_back(session.state());
        // Forty About boxes while the result screen shows, then the next game.
        for (int i = 0; i < 40 && aboutOpenings < 1000; ++i, ++aboutOpenings) {
            session.send("menu 104\nwait 60\nkey escape\n");
            virtualMs += 60;
        }
        session.send("wait 100\nclick 200 400\n");
        virtualMs += 100;
    }
    ASSERT_GE(afterEachGame.size(), 10u);
    // After the second game the About box's canvas has its surface, as it keeps one from then on.
    const auto& first = afterEachGame[1];
    const auto& last = afterEachGame.back();
    EXPECT_EQ(last.at("objects"), first.at("objects"));
    EXPECT_EQ(last.at("dcs"), first.at("dcs"));
    EXPECT_EQ(last.at("fds"), first.at("fds"));
    std::cout << "soak: " << afterEachGame.size() << " games, " << aboutOpenings
              << " About boxes, resident " << first.at("rssKb") << " kB after the second game, "
              << last.at("rssKb") << " kB after the last" << std::endl;
    EXPECT_EQ(session.finish(), 0);
}

} // namespace
