// The result screen and the best score kept in score.dat across games.
#include "replay_test_support.h"

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

using namespace replay;
namespace fs = std::filesystem;

namespace {

// Keeps the figure away from the lowest falling piece: a game of 0 points.
std::string avoidLowestPiece(const std::map<std::string, std::string>& state) {
    // An x of -1 means that no active piece was found. Starting y at -1000 lets pieces still above
    // the window count too.
    int lowestX = -1, lowestY = -1000;
    for (const PieceState& piece : pieces(state))
        if (piece.active && piece.y > lowestY) {
            lowestY = piece.y;
            lowestX = piece.x;
        }
    if (lowestX < 0 || number(state, "steerPhase") != 1)
        return "";
    // The target is the far end of the figure's range, 0 to 500. A piece at x 120 sends it to 500,
    // one at x 250 or more sends it to 0.
    int target = lowestX < 250 ? 500 : 0;
    int delta = target - number(state, "playerX");
    if (delta == 0)
        return "";
    // Moves are relative to the anchor and clamped to the client width, so a long way takes
    // several calls. From playerX 200 to 500 with the anchor at 267, 567 becomes 533 and the
    // figure gets to 466; the next call covers the other 34.
    return "move " + std::to_string(std::clamp(number(state, "anchorX") + delta, 0, 533)) +
           " 249\n";
}

// Plays into the result screen, stopping after the tick that ended the game.
std::map<std::string, std::string> playUntilResult(Session& session, bool avoid) {
    session.send(intoPlay());
    auto state = session.state();
    // The limit of 5000 ticks keeps a game that does not end from hanging the test; the state
    // returned then still has screen 3. The loop stops before a result frame is drawn, and the
    // callers count frames from there.
    for (int tick = 0; tick < 5000 && number(state, "screen") == 3; ++tick) {
        if (avoid)
            session.send(avoidLowestPiece(state));
        // The move goes out before the tick, so the tick already runs with the new position.
        session.send(ticks(1));
        state = session.state();
    }
    return state;
}

// Collects the best-score part of each traced TextOutA line from index from on. It needs a traced
// session, and callers take from before sending ticks so that earlier output is left out.
std::vector<std::string> bestScoreTexts(const Session& session, size_t from) {
    std::vector<std::string> texts;
    for (size_t i = from; i < session.output().size(); ++i) {
        const std::string& line = session.output()[i];
        auto start = line.find("（ハイスコア");
        // The position comes back in bytes. The closing two characters take three bytes each in
        // UTF-8, hence the 6 added to keep them in the text.
        if (line.rfind("TextOutA", 0) == 0 && start != std::string::npos)
            texts.push_back(line.substr(start, line.find("点）") - start + 6));
    }
    return texts;
}

// The struct keyword is needed because stat also names the function. If the call fails, the zeroed
// record is returned, whose time cannot match the one set in the test below.
struct stat fileStatus(const std::string& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return info;
}

TEST(Result, ZeroPointGameWithoutAFileCreatesNone) {
    Session session(traced());
    auto state = playUntilResult(session, true);
    ASSERT_EQ(number(state, "screen"), 4);
    ASSERT_EQ(number(state, "score"), 0) << "the avoiding player caught something";
    size_t from = session.output().size();
    session.send(ticks(3));
    session.state();
    EXPECT_FALSE(fs::exists(session.folder() + "/score.dat"));
    auto texts = bestScoreTexts(session, from);
    // One best-score text is drawn per result frame, so three ticks give three.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "（ハイスコア0点）");
}

TEST(Result, NegativeBestIsShownOnceAndReplacedByAnyScore) {
    Session session(traced());
    writeFile(session.folder() + "/score.dat", "-5\r\n");
    auto state = playUntilResult(session, true);
    ASSERT_EQ(number(state, "score"), 0);
    size_t from = session.output().size();
    session.send(ticks(2));
    session.state();
    // A score of 0 beats -5, so even a game without a catch writes the file here, unlike the case
    // with no file.
    EXPECT_EQ(readFile(session.folder() + "/score.dat"), "0\r\n");
    auto texts = bestScoreTexts(session, from);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "（ハイスコア-5点）");
    EXPECT_EQ(texts[1], "（ハイスコア0点）");
}

TEST(Result, RecordShowsTheOldBestForOneFrameThenItself) {
    Session session(traced());
    writeFile(session.folder() + "/score.dat", "5\r\n");
    auto state = playUntilResult(session, false);
    int score = number(state, "score");
    // Catches are worth 10 points, so a single one is enough to beat the stored 5.
    ASSERT_GT(score, 5) << "the unsteered figure catches a few pieces";
    EXPECT_EQ(number(state, "cursor"), -1);
    size_t from = session.output().size();
    session.send(ticks(3));
    state = session.state();
    auto texts = bestScoreTexts(session, from);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "（ハイスコア5点）");
    EXPECT_EQ(texts[1], "（ハイスコア" + std::to_string(score) + "点）");
    EXPECT_EQ(texts[2], texts[1]);
    EXPECT_EQ(readFile(session.folder() + "/score.dat"), std::to_string(score) + "\r\n");
    // The cursor hidden for the game is shown once, on the first result frame.
    EXPECT_EQ(number(state, "cursor"), 0);
    int shown = 0;
    for (size_t i = from; i < session.output().size(); ++i)
        shown += session.output()[i] == "ShowCursor 1";
    EXPECT_EQ(shown, 1);
}

TEST(Result, EqualScoreLeavesTheFileUntouched) {
    std::string folder = makeFolder();
    int score;
    {
        // The first game is played just to learn its score. The inner block ends that session
        // before its folder is used again.
        Session first(inFolder(folder));
        score = number(playUntilResult(first, false), "score");
    }
    // Removing a file that does not exist is no error, so this works whether or not the first
    // session saved one.
    fs::remove(folder + "/score.dat");
    // The leading space and trailing word make a rewrite visible: a score of 30 is stored as " 30
    // kept", while the program would write "30" and a line end.
    std::string stored = " " + std::to_string(score) + " kept\n";
    writeFile(folder + "/score.dat", stored);
    // The second entry is the modification time. Setting it far in the past exposes a rewrite even
    // if the content came out the same.
    struct timespec old[2] = {{1'000'000, 0}, {1'000'000, 0}};
    utimensat(AT_FDCWD, (folder + "/score.dat").c_str(), old, 0);

    Session second(inFolder(folder));
    auto state = playUntilResult(second, false);
    ASSERT_EQ(number(state, "score"), score) << "the same script gives the same game";
    second.send(ticks(3));
    second.state();
    EXPECT_EQ(readFile(folder + "/score.dat"), stored);
    EXPECT_EQ(fileStatus(folder + "/score.dat").st_mtim.tv_sec, 1'000'000);
}

TEST(Result, RetryWorksOnlyOnceTheFirstFrameIsDrawnAndItsBorderCounts) {
    Session session;
    auto state = playUntilResult(session, false);
    ASSERT_EQ(number(state, "resultShown"), 0);
    session.send("click 200 400\n"); // before the first result frame
    state = session.state();
    EXPECT_EQ(number(state, "screen"), 4);
    // The pointer is first moved off the button, so the shot shows it unlit. The tick then draws
    // the first result frame, after which clicks on the button count.
    session.send("move 520 520\n" + ticks(1) + "shot result.png\nclick 431 430\n");
    state = session.state();
    EXPECT_EQ(number(state, "screen"), 4) << "one pixel right of the button";
    // The corner (430, 430) is inside for a click although the drawn outline stops at 429.
    session.send("click 430 430\n");
    state = session.state();
    EXPECT_EQ(number(state, "screen"), 3);
    EXPECT_EQ(number(state, "animStep"), 1);
    EXPECT_EQ(number(state, "animating"), 1);
    EXPECT_EQ(number(state, "cursor"), -1);
    // The pieces are already cleared by the click itself, as no tick has run since.
    for (const PieceState& piece : pieces(state))
        EXPECT_EQ(piece.active, 0);

    QImage frame(QString::fromStdString(session.folder() + "/result.png"));
    // Stops here if the shot is missing, since the checks below would read pixels from a null
    // image.
    ASSERT_FALSE(frame.isNull());
    frame = frame.convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(pixel(frame, 5, 5), white);
    EXPECT_EQ(pixel(frame, 520, 530), white);
    // Text is checked by a minimum count of pixels in its box, here 100 out of 12000, so the exact
    // glyph shapes do not matter.
    EXPECT_GT(countColour(frame, QRect(100, 100, 400, 30), black), 100) << "best score line";
    EXPECT_GT(countColour(frame, QRect(100, 200, 300, 50), black), 100) << "score line";
    EXPECT_EQ(pixel(frame, 110, 424), black) << "the retry button, not lit";
    EXPECT_GT(countColour(frame, QRect(145, 360, 240, 60), yellow), 200) << "label もう一度";
}

} // namespace
