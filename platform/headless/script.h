// The replay script: one event a line, `#` starts a comment, coordinates in client pixels of
// the main window.
#pragma once

#include <string>
#include <vector>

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

struct Script {
    std::vector<Command> commands;
    std::string error; // "line N: reason" when the script is malformed
};

Script parseScript(const std::string& text);

} // namespace platform::headless
