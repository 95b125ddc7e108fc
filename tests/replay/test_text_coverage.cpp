// Every text the game draws on a run through all its screens is in the glyph atlas, the
// browser's text, and every text the atlas was made for is one the game draws.
#include "replay_test_support.h"

#include "platform/core/codepage.h"
#include "platform/gdi/glyph_atlas.h"
#include "tools/glyphs/game_texts.h"

#include <set>
#include <sstream>

using namespace replay;

namespace {

struct DrawnLine {
    platform::gdi::Font font;
    std::string utf8;
};

std::string quotedPart(const std::string& line) {
    size_t open = line.find('"'), close = line.rfind('"');
    return open < close ? line.substr(open + 1, close - open - 1) : "";
}

// Each TextOutA with the font the canvas made for it just before.
std::vector<DrawnLine> drawnTexts(const std::vector<std::string>& output) {
    std::vector<DrawnLine> texts;
    platform::gdi::Font font;
    for (const std::string& line : output) {
        std::istringstream fields(line);
        std::string name;
        fields >> name;
        if (name == "CreateFontA") {
            int skipped;
            fields >> font.height >> skipped >> skipped >> skipped >> font.weight >> font.italic >>
                font.underline >> font.strikeOut >> font.charSet;
            font.faceName = platform::codepage::fromUtf8(quotedPart(line));
        } else if (name == "TextOutA") {
            texts.push_back({font, quotedPart(line)});
        }
    }
    return texts;
}

// "%d" stands for any int.
bool matchesFormat(const std::string& text, const std::string& format) {
    size_t at = 0, from = 0;
    for (size_t mark; (mark = format.find("%d", from)) != std::string::npos; from = mark + 2) {
        if (text.compare(at, mark - from, format, from, mark - from) != 0)
            return false;
        at += mark - from;
        if (at < text.size() && text[at] == '-')
            ++at;
        size_t digits = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
        if (at == digits)
            return false;
    }
    return text.compare(at, std::string::npos, format, from) == 0;
}

// The title with its button lit, the briefing, the countdown, play until it is lost, and the
// result.
std::vector<DrawnLine> textsOfEveryScreen() {
    Session session(traced());
    session.send(ticks(45) + "move 300 340\n" + ticks(1) + "click 300 340\n" + ticks(45) +
                 "click 300 390\n");
    auto state = session.state();
    for (int round = 0; round < 200 && number(state, "screen") != 4; ++round) {
        session.send(ticks(100));
        state = session.state();
    }
    EXPECT_EQ(number(state, "screen"), 4) << "the game did not end";
    session.send(ticks(3));
    session.state();
    return drawnTexts(session.output());
}

TEST(TextCoverage, TheAtlasHasEveryTextTheGameDrawsAndTheGameDrawsEveryTextOfIt) {
    std::vector<DrawnLine> drawn = textsOfEveryScreen();
    ASSERT_FALSE(drawn.empty());
    std::set<std::string> formatsSeen;
    for (const DrawnLine& line : drawn) {
        EXPECT_TRUE(platform::gdi::atlasCovers(line.font, platform::codepage::fromUtf8(line.utf8)))
            << line.font.height << " px \"" << line.utf8 << "\"";
        EXPECT_EQ(platform::codepage::toUtf8(line.font.faceName), glyphs::gameFace);
        for (const glyphs::GameFont& game : glyphs::gameTexts())
            for (const std::string& format : game.texts)
                if (game.height == line.font.height && matchesFormat(line.utf8, format))
                    formatsSeen.insert(format);
    }
    for (const glyphs::GameFont& game : glyphs::gameTexts())
        for (const std::string& format : game.texts)
            EXPECT_EQ(formatsSeen.count(format), 1u)
                << "the game never drew \"" << format << "\" at " << game.height << " px";
}

} // namespace
