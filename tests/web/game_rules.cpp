// The game's rules that need no window, the same natively and in WebAssembly (wasm32: 32-bit
// long and pointers): the random sequence, the score line's reading and the score file's bytes.
#include "game/random.h"
#include "game/score_file.h"
#include "tests/web/expect.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

using webtest::expect;

namespace {

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void randomSequence() {
    const int first[] = {41, 18467, 6334, 26500, 19169};
    for (int expected : first) {
        int drawn = nextRandom();
        expect(drawn == expected,
               "draw " + std::to_string(drawn) + ", not " + std::to_string(expected));
    }
    for (int i = 5; i < 100000; ++i)
        nextRandom();
    expect(randomState() == 0x065D4421u, "the state after 100000 draws");
}

void scoreLines() {
    const struct {
        const char* line;
        int score;
    } lines[] = {
        {"1234\r\n", 1234}, {"  \t42 points", 42},
        {"-17", -17},       {"+8", 8},
        {"abc", 0},         {"", 0},
        {"4294967297", 1},  {"2147483648", -2147483647 - 1},
    };
    for (const auto& c : lines)
        expect(scoreFromLine(c.line) == c.score, std::string("the line \"") + c.line + "\"");
}

void scoreFile() {
    char buffer[64];
    expect(readBestScore(buffer, sizeof buffer) == 0, "no file reads as 0");
    writeBestScore(12345);
    expect(contents("score.dat") == "12345\r\n", "the line ends in CR LF");
    expect(readBestScore(buffer, sizeof buffer) == 12345, "the best read back");
    writeBestScore(7);
    expect(contents("score.dat") == "7\r\n", "a new best replaces the line");
}

} // namespace

int main() {
    randomSequence();
    scoreLines();

    // The score file lives in the working directory: a scratch one, removed however it ends.
    fs::path previous = fs::current_path();
    fs::path scratch =
        fs::temp_directory_path() / ("polmekia-game-rules-" + std::to_string(getpid()));
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    fs::current_path(scratch);
    scoreFile();
    fs::current_path(previous);
    fs::remove_all(scratch);
    return webtest::result();
}
