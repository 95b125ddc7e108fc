#include "platform/core/timing_log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <unistd.h>

namespace platform::timing {

namespace {

long long microseconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

// The kernel's record of the process's start, in boot-clock microseconds; it counts in clock
// ticks (10 ms on most systems), so what it gives is late by less than one tick. -1: unknown.
long long processStartMicroseconds() {
    std::FILE* stat = std::fopen("/proc/self/stat", "r");
    if (stat == nullptr)
        return -1;
    char buffer[1024];
    size_t length = std::fread(buffer, 1, sizeof buffer - 1, stat);
    std::fclose(stat);
    buffer[length] = '\0';
    // The command name in parentheses may hold spaces; the fields after it do not.
    std::string line(buffer, length);
    size_t at = line.rfind(')');
    if (at == std::string::npos)
        return -1;
    // Field 22, starttime, is the 20th after the name.
    const char* field = line.c_str() + at + 1;
    for (int skipped = 0; skipped < 19 && field != nullptr; ++skipped)
        field = std::strchr(field + 1, ' ');
    if (field == nullptr)
        return -1;
    long long ticks = std::strtoll(field + 1, nullptr, 10);
    long perSecond = sysconf(_SC_CLK_TCK);
    return perSecond > 0 ? ticks * 1'000'000 / perSecond : -1;
}

// Opened on first use; null when the variable is not set or the file cannot be opened.
std::FILE* logFile() {
    static std::FILE* file = [] {
        const char* path = std::getenv("POLMEKIA_TIMING_LOG");
        return path != nullptr && *path != '\0' ? std::fopen(path, "a") : nullptr;
    }();
    return file;
}

// Each line is flushed at once: the process is usually ended from outside.
void writeLine(const char* name, long long value) {
    std::FILE* file = logFile();
    if (file == nullptr)
        return;
    std::fprintf(file, "%s %lld\n", name, value);
    std::fflush(file);
}

} // namespace

void mainWindowTick() {
    if (logFile() != nullptr)
        writeLine("tick", microseconds(CLOCK_MONOTONIC));
}

void framePresented() {
    static bool presented = false;
    if (presented || logFile() == nullptr)
        return;
    presented = true;
    long long start = processStartMicroseconds();
    if (start >= 0)
        writeLine("first-paint", microseconds(CLOCK_BOOTTIME) - start);
}

} // namespace platform::timing
