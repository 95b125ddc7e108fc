// The replay script: one event a line, `#` starts a comment, coordinates in client pixels of
// the main window.
#pragma once

#include <istream>
#include <string>

namespace platform::headless {

struct Command {
    enum class Kind { Wait, Move, Click, Menu, Key, Close, Shot, AboutShot, State };
    Kind kind;
    int line;
    int a = 0;        // wait: milliseconds; move, click: x; menu: id
    int b = 0;        // move, click: y
    std::string text; // shot, about-shot: file; key: the key as written
    // key: what it presses
    bool alt = false;
    unsigned virtualKey = 0;
    unsigned character = 0;
};

enum class LineResult { Event, Blank, Malformed };

// Parses one line of a script; `error` says why a malformed line is wrong.
LineResult parseLine(const std::string& line, int number, Command& command, std::string& error);

// Reads a script an event at a time, so it can come from a pipe while the program runs.
class ScriptReader {
  public:
    explicit ScriptReader(std::istream& source) : input(source) {}
    // The next event; false at the end or at a malformed line (then error() is set).
    bool next(Command& command);
    const std::string& error() const { return failure; }

  private:
    std::istream& input;
    int number = 0;
    std::string failure;
};

} // namespace platform::headless
