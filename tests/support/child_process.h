// Programs the tests start: the game, the replay runner, rc-compile, the X server, xdotool,
// cmake. Started without a shell, so no argument needs quoting, and always ended when their
// owner goes.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace support {

// Every deadline of the tests, scaled by one factor that slower builds (the sanitizers) raise.
std::chrono::milliseconds patience(std::chrono::milliseconds limit);

struct Launch {
    std::vector<std::string> argv;
    // NAME=VALUE set over the test's own environment; a bare NAME removes the variable.
    std::vector<std::string> environment;
    std::string workDir;    // empty: the test's own
    std::string outputFile; // standard output, and standard error unless errorFile is set;
                            // empty: /dev/null
    std::string errorFile;  // standard error; empty: with standard output
    bool talk = false;      // standard input and output are pipes to the test instead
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

    // With Launch::talk: what the program reads, and the end of it.
    void write(const std::string& bytes);
    void closeInput();
    // With Launch::talk: blocks until the program prints something; empty once it has ended.
    std::string read();

  private:
    pid_t id = -1;
    std::optional<int> status;
    int toChild = -1;
    int fromChild = -1;
};

struct ToolResult {
    int exitCode = -1; // -1: it did not end in time and was killed
    std::string output;
};

// Runs a program to its end and returns what it printed on standard output, and on standard
// error unless Launch::errorFile sends that elsewhere.
ToolResult runTool(const Launch& launch,
                   std::chrono::milliseconds limit = std::chrono::seconds(60));

// The test's environment with `changes` applied, as Launch::environment describes.
std::vector<std::string> environmentWith(const std::vector<std::string>& changes);

std::string readFile(const std::string& path);

} // namespace support
