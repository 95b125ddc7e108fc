// Runs the whole program headless on a script, in a fresh process and a folder of its own.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace replay {

struct Options {
    bool trace = false;
    bool withData = true; // the game's pictures and sounds beside it
    std::string folder;   // reuse a folder (a score.dat kept between runs); empty: a new one
};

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

// A new empty folder under the test's temporary directory.
std::string makeFolder();

// Reads a file whole; empty when missing.
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

} // namespace replay
