// The About box: its band of circles, its modal loop, and the game that runs on behind it.
#include "replay_test_support.h"

using namespace replay;

namespace {

QRgb bandPixel(const QImage& band, int x, int y) {
    return pixel(band, x, y);
}

TEST(About, FirstOpeningDrawsTheFirstTwoCirclesOfTheSequence) {
    // The tick count before the box opens does not change the expected random state below, since
    // the title makes no draws.
    Result result = run(ticks(3) + "menu 104\nwait 100\nabout-shot band.png\nstate\n");
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    QImage band = shot(result, "band.png");
    // {41, 57, 61, 77}: green inside, a white rim 2 pixels wide.
    EXPECT_EQ(bandPixel(band, 51, 67), green);
    EXPECT_EQ(bandPixel(band, 41, 67), white);
    // The rim's left edge is at x 41, so column 39 lies two pixels outside it and must still be
    // background.
    EXPECT_EQ(bandPixel(band, 39, 67), black) << "the wide pen straddles the outline";
    EXPECT_EQ(bandPixel(band, 51, 57), white);
    // {334, 40, 354, 60}
    EXPECT_EQ(bandPixel(band, 344, 50), green);
    EXPECT_EQ(bandPixel(band, 344, 40), white);
    EXPECT_EQ(countColour(band, QRect(0, 0, 30, 100), green), 0);
    EXPECT_EQ(bandPixel(band, 200, 95), black) << "the band is 100 pixels high";
    // Four draws made by the box, none by the title.
    uint32_t state = 1;
    // The arithmetic is unsigned, so it wraps modulo 2^32. The first step from 1 gives 214013 +
    // 2531011 = 2745024.
    for (int i = 0; i < 4; ++i)
        state = state * 214013u + 2531011u;
    // Compared as text because the value can pass 2147483647, where the std::stoi inside number()
    // would throw.
    EXPECT_EQ(result.states()[0].at("random"), std::to_string(state));
}

TEST(About, MenuAndBothAcceleratorsOpenItAndEscapeEnterAndCloseEndIt) {
    // Three ways to open times three ways to close gives nine runs, so one combination cannot hide
    // a failure in another.
    for (const char* opening : {"menu 104", "key alt+?", "key alt+/"})
        for (const char* closing : {"key escape", "key enter", "close"}) {
            Result result = run(ticks(2) + opening + "\nwait 60\nabout-shot open.png\n" + closing +
                                    "\nwait 60\nstate\n",
                                traced());
            EXPECT_EQ(result.exitCode, 0) << opening << " / " << closing << ": " << result.errors;
            EXPECT_EQ(result.calls("DialogBoxParamA").size(), 1u) << opening;
            auto ends = result.calls("EndDialog");
            ASSERT_EQ(ends.size(), 1u) << closing;
            // The last character of the traced call is the dialog's result: 1 (IDOK) for Enter, 2
            // (IDCANCEL) for Escape and for closing.
            EXPECT_EQ(ends[0].back(), std::string(closing) == "key enter" ? '1' : '2') << closing;
            EXPECT_EQ(result.states().size(), 1u) << "the program runs on after the box";
        }
}

TEST(About, ReopeningStartsWithAnEmptyBand) {
    Result result =
        run(ticks(2) + "menu 104\nwait 500\nkey escape\nmenu 104\nabout-shot again.png\n");
    // The second opening is photographed with no wait after it, so circles in the shot could come
    // only from the first opening, which had 500 ms to draw.
    QImage band = shot(result, "again.png");
    EXPECT_EQ(countColour(band, QRect(0, 0, 460, 100), green), 0);
    // countColour clips the box to the image, so the exact total of 46000 also proves that the
    // band is at least 460 by 100.
    EXPECT_EQ(countColour(band, QRect(0, 0, 460, 100), black), 460 * 100);
}

TEST(About, GameRunsOnBehindTheBoxWithoutSteeringAndMayEndThere) {
    std::string play = intoPlay() + ticks(40);
    Result alone = run(play + ticks(200) + "state\n");
    Result boxed = run(play + "menu 104\nmove 100 300\nwait 3000\nstate\nmove 400 300\n" +
                       ticks(20000 / 30) + "state\nabout-shot late.png\n");
    auto withBox = boxed.states();
    ASSERT_EQ(withBox.size(), 2u) << boxed.errors;
    EXPECT_EQ(number(withBox[0], "screen"), 3);
    // The first move of a game puts the figure at 200 plus x, so a delivered move to x 100 would
    // have shown 300 here.
    EXPECT_EQ(number(withBox[0], "playerX"), 200) << "the disabled window gets no moves";
    EXPECT_EQ(number(withBox[0], "cursor"), -1) << "still hidden over the box";
    EXPECT_NE(withBox[0].at("pieces"), alone.states()[0].at("pieces"))
        << "the box's draws shift the pieces";
    EXPECT_EQ(number(withBox[1], "screen"), 4) << "the game ended while the box was open";
    EXPECT_EQ(number(withBox[1], "playerX"), 200);
}

TEST(About, AThousandOpeningsLeaveNothingBehind) {
    // The first opening leaves the box's canvas with its surface; later ones replace it.
    std::string script = ticks(2) + "menu 104\nwait 60\nkey escape\nstate\n";
    // Each round waits 60 ms so that the box gets time to run before it is closed.
    for (int i = 0; i < 1000; ++i)
        script += "menu 104\nwait 60\nkey escape\n";
    script += ticks(2) + "state\n";
    Result result = run(script);
    auto states = result.states();
    ASSERT_EQ(states.size(), 2u) << result.errors;
    // Equality is exact on purpose: one object leaked per opening would put the second count 1000
    // higher.
    EXPECT_EQ(states[1].at("objects"), states[0].at("objects"));
    EXPECT_EQ(states[1].at("dcs"), states[0].at("dcs"));
}

} // namespace
