// Programs the tests start: the X server, the game, xdotool, cmake. Started without a shell, so
// no argument needs quoting, and always ended when their owner goes.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace e2e {

// Every deadline of these tests, scaled by one factor that slower builds (the sanitizers) raise.
std::chrono::milliseconds patience(std::chrono::milliseconds limit);

struct Launch {
    std::vector<std::string> argv;
    // NAME=VALUE set over the test's own environment; a bare NAME removes the variable.
    std::vector<std::string> environment;
    std::string workDir;    // empty: the test's own
    std::string outputFile; // standard output and error go here; empty: /dev/null
    int inheritedFd = -1;   // a descriptor the program keeps open (Xvfb -displayfd)
};

class ChildProcess {
  public:
    explicit ChildProcess(const Launch& launch);
    // A program still running is asked to stop, then killed.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return id; }
    bool running();
    // The exit code, or 128 + the signal that ended it; nothing if it still runs after `limit`.
    std::optional<int> waitForExit(std::chrono::milliseconds limit);
    void stop();

  private:
    pid_t id = -1;
    std::optional<int> status;
};

struct ToolResult {
    int exitCode = -1; // -1: it did not end in time and was killed
    std::string output;
};

// Runs a program to its end and returns what it printed, standard error included.
ToolResult runTool(const Launch& launch,
                   std::chrono::milliseconds limit = std::chrono::seconds(60));

// The test's environment with `changes` applied, as Launch::environment describes.
std::vector<std::string> environmentWith(const std::vector<std::string>& changes);

std::string readFile(const std::string& path);

} // namespace e2e
