// The score file: any line converts, and any file reads, without reading or writing past the
// buffer; where the C library's conversion does not overflow, both give its value.
#include "fuzz/expect.h"
#include "fuzz/scratch_files.h"
#include "game/score_file.h"

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

using fuzz::expect;
// The sizes the result screen passes, and ones that cut the line short.
constexpr size_t bufferSizes[] = {200, 8, 2, 1};

// An allocation of exactly the text and its NUL, so a read past the NUL is caught.
std::unique_ptr<char[]> terminated(const uint8_t* data, size_t size) {
    std::unique_ptr<char[]> text(new char[size + 1]);
    std::memcpy(text.get(), data, size);
    text[size] = '\0';
    return text;
}

// readBestScore names "score.dat" in the working folder; libFuzzer's own paths may be relative
// to the one it started in, so the change lasts only for the call.
int readBestScoreInScratch(char* buffer, size_t size) {
    int started = open(".", O_RDONLY | O_DIRECTORY);
    expect(started >= 0 && chdir(fuzz::scratchFolder().c_str()) == 0);
    int best = readBestScore(buffer, size);
    expect(fchdir(started) == 0);
    close(started);
    return best;
}

void checkAgainstLibrary(const char* line) {
    errno = 0;
    long value = std::strtol(line, nullptr, 10);
    if (errno == 0 && value >= INT_MIN && value <= INT_MAX)
        expect(scoreFromLine(line) == static_cast<int>(value));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<char[]> line = terminated(data, size);
    scoreFromLine(line.get());
    checkAgainstLibrary(line.get());

    fuzz::writeScratchFile("score.dat", data, size);
    for (size_t bufferSize : bufferSizes) {
        std::unique_ptr<char[]> buffer(new char[bufferSize]);
        int best = readBestScoreInScratch(buffer.get(), bufferSize);
        if (size == 0) {
            expect(best == 0);
            continue;
        }
        // What was read is the file's first line, cut to the buffer, and the score is its value.
        size_t length = strnlen(buffer.get(), bufferSize);
        expect(length < bufferSize);
        expect(std::memcmp(buffer.get(), data, length) == 0);
        expect(best == scoreFromLine(buffer.get()));
    }
    return 0;
}
