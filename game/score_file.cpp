#include "game/score_file.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

const char scoreFile[] = "score.dat";

bool isSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The file's whole content; binary streams, so the CR LF is the same bytes on every system.
// Paths go to the streams as paths: on Windows they are wide, and fopen takes none.
bool writeLine(std::ofstream& file, int score) {
    char line[16];
    int length = std::snprintf(line, sizeof line, "%d\r\n", score);
    file.write(line, length);
    file.close();
    return !file.fail();
}

// Writes the line straight into the file, truncating it first.
void writeInPlace(const std::filesystem::path& path, int score) {
    std::ofstream file(path, std::ios::binary);
    if (file.is_open())
        writeLine(file, score);
}

} // namespace

int scoreFromLine(const char* line) {
    const char* p = line;
    while (isSpace(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    uint32_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        value = value * 10u + static_cast<uint32_t>(*p - '0');
    if (negative)
        value = 0u - value;
    return static_cast<int32_t>(value);
}

int readBestScore(char* buffer, size_t size) {
    std::FILE* file = std::fopen(scoreFile, "r");
    if (file == nullptr)
        return 0;
    int best = 0;
    if (std::fgets(buffer, static_cast<int>(size), file) != nullptr)
        best = scoreFromLine(buffer);
    std::fclose(file);
    return best;
}

void writeBestScore(int score) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path target = scoreFile;
    // A link is followed, so the file it names is the one replaced.
    if (fs::is_symlink(fs::symlink_status(target, error))) {
        fs::path resolved = fs::canonical(target, error);
        if (error)
            return writeInPlace(target, score);
        target = resolved;
    }
    fs::file_status status = fs::status(target, error);
    if (fs::exists(status) && !fs::is_regular_file(status))
        return writeInPlace(target, score); // a device or a directory: nothing of ours to keep
    if (fs::exists(status)) {
        // A file we may not write stays as it was.
        if (!std::fstream(target, std::ios::in | std::ios::out).is_open())
            return;
    }
    // The new line goes to a file of its own first: a full disk must not cost the old best.
    fs::path fresh = target;
    fresh += ".new";
    std::ofstream file(fresh, std::ios::binary);
    if (!file.is_open())
        return writeInPlace(target, score);
    bool written = writeLine(file, score);
    if (written && fs::exists(status))
        fs::permissions(fresh, status.permissions(), error);
    // Replaces the old file in one step on both systems (MoveFileEx's replacing form on Windows).
    if (written)
        fs::rename(fresh, target, error);
    if (!written || error)
        fs::remove(fresh, error);
}
