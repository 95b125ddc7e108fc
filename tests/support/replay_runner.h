// Runs the whole program headless on a script, in a fresh process and a folder of its own.
#pragma once

#include "child_process.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace replay {

struct Options {
    bool trace = false;
    bool withData = true; // the game's pictures and sounds beside it
    bool sound = false;   // to SDL's device (the dummy driver unless the environment names one)
    std::string folder;   // reuse a folder (a score.dat kept between runs); empty: a new one
    // Changes to the program's environment, as support::Launch::environment.
    std::vector<std::string> environment;
};

inline Options traced() {
    Options options;
    options.trace = true;
    return options;
}

inline Options inFolder(const std::string& folder) {
    Options options;
    options.folder = folder;
    return options;
}

struct Result {
    int exitCode = -1;
    std::vector<std::string> lines; // standard output
    std::string errors;             // standard error
    std::string folder;             // where it ran: shots and score.dat are here

    // The `state` lines, each as name → value.
    std::vector<std::map<std::string, std::string>> states() const;
    // Trace lines that start with the name of a call.
    std::vector<std::string> calls(const std::string& name) const;
};

Result run(const std::string& script, const Options& options = {});

// The program running on a script that the test writes as it goes: events are sent one at a
// time and `state` answers are read back, so a test can steer by what it sees.
class Session {
  public:
    explicit Session(const Options& options = {});
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void send(const std::string& events);
    // Sends `state` and returns its fields; empty when the program has ended.
    std::map<std::string, std::string> state();
    // Closes the script and waits for the program: its exit code.
    int finish();
    const std::string& folder() const { return where; }
    // Every line the program printed so far, trace lines included.
    const std::vector<std::string>& output() const { return lines; }

  private:
    std::vector<std::string> lines;
    std::string where;
    std::unique_ptr<support::ChildProcess> program;
    std::string pending;
};

std::map<std::string, std::string> parseState(const std::string& line);

// A new empty folder under the test's temporary directory; it goes when the process ends.
std::string makeFolder();

// Reads a file whole; empty when missing.
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

} // namespace replay
