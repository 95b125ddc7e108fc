// The About box's procedure, on its own: what it returns and draws for each message.
#include "game_fixture.h"

#include "app/shell.h"
#include "game/random.h"

namespace {

using AboutProc = GameTest;

TEST_F(AboutProc, ReturnsTrueOnlyForOpeningAndForOkAndCancel) {
    EXPECT_EQ(aboutDialogProc(nullptr, WM_INITDIALOG, 0, 0), TRUE);
    EXPECT_EQ(callsOf("SetTimer").size(), 1u);
    // Command 3 is neither IDOK (1) nor IDCANCEL (2).
    EXPECT_EQ(aboutDialogProc(nullptr, WM_COMMAND, 3, 0), FALSE);
    EXPECT_TRUE(callsOf("EndDialog").empty()) << "another command leaves the box open";
    // The low word of wParam is the command and the high word a notification code, here 5, so a
    // procedure comparing the whole value would miss this OK.
    EXPECT_EQ(aboutDialogProc(nullptr, WM_COMMAND, (5 << 16) | IDOK, 0), TRUE);
    EXPECT_EQ(aboutDialogProc(nullptr, WM_COMMAND, IDCANCEL, 0), TRUE);
    auto ends = callsOf("EndDialog");
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[0], "EndDialog NULL 1") << "the high word is not looked at";
    EXPECT_EQ(ends[1], "EndDialog NULL 2");
    EXPECT_EQ(aboutDialogProc(nullptr, WM_PAINT, 0, 0), FALSE);
    EXPECT_EQ(aboutDialogProc(nullptr, WM_CLOSE, 0, 0), FALSE);
}

TEST_F(AboutProc, EachTickDrawsOneCircleFromTwoDraws) {
    uint32_t before = randomState();
    // peekRandom works on a copy of the state, so predicting uses up no draw. Draws of 1234 and
    // 150 would give x = 234 and y = 10, and the ellipse box 234 10 254 30.
    int x = peekRandom(before, 1) % 500, y = peekRandom(before, 2) % 70;
    EXPECT_EQ(aboutDialogProc(nullptr, WM_TIMER, 9, 0), FALSE);
    auto ellipses = callsOf("Ellipse");
    ASSERT_EQ(ellipses.size(), 1u);
    EXPECT_NE(ellipses[0].find(" " + std::to_string(x) + " " + std::to_string(y) + " " +
                               std::to_string(x + 20) + " " + std::to_string(y + 20)),
              std::string::npos)
        << ellipses[0];
    // The final state must be exactly two steps on; an extra draw would shift every later value of
    // the shared generator.
    EXPECT_EQ(randomState(), [&] {
        uint32_t s = before;
        for (int i = 0; i < 2; ++i)
            s = s * 214013u + 2531011u;
        return s;
    }());
}

} // namespace
