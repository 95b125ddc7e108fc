/*
 * Turns replay script lines into Command records, pulled one at a time by the caller.
 * ScriptReader::next reads and counts lines, passing over blank ones, until parseLine yields an
 * event or a failure. parseLine cuts the comment, splits the rest at whitespace and checks the
 * number of words and their ranges before accepting the event. The first malformed line leaves its
 * message in the reader, which then gives no further events.
 */
#include "platform/headless/script.h"

#include "platform/core/win32_facts.h"

#include <cctype>
#include <charconv>
#include <sstream>
#include <vector>

namespace platform::headless {

namespace {

// The whole word must be a decimal number: "12x" and "+5" are refused, as is a number too large
// for int. A value outside low to high is refused after it has been stored, so the output means
// nothing when this returns false.
bool parseInt(const std::string& word, int& value, int low, int high) {
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    return error == std::errc() && end == word.data() + word.size() && value >= low &&
           value <= high;
}

std::string lowered(std::string text) {
    // The cast to unsigned char matters because tolower is undefined for negative values other
    // than EOF.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// "alt+?", "enter", "escape", "f4", "a": what the key press gives.
bool parseKey(const std::string& written, Command& command) {
    std::string key = written;
    // The length test leaves a bare "alt+" to be refused below as an unknown key, while "alt++"
    // means Alt with the plus key.
    if (lowered(key).rfind("alt+", 0) == 0 && key.size() > 4) {
        command.alt = true;
        key = key.substr(4);
    }
    std::string name = lowered(key);
    if (name == "enter" || name == "return") {
        command.virtualKey = VK_RETURN;
        command.character = '\r';
    } else if (name == "escape" || name == "esc") {
        command.virtualKey = VK_ESCAPE;
        command.character = 0x1B;
    } else if (name == "f4") {
        // F4 produces no character, so that field stays 0.
        command.virtualKey = VK_F4;
    } else if (key.size() == 1 && std::isgraph(static_cast<unsigned char>(key[0]))) {
        // The character comes from the word as written, not its lowered copy: "a" and "A" both
        // give virtual key 'A' but keep their own character.
        unsigned char c = static_cast<unsigned char>(key[0]);
        command.character = c;
        if (std::isalnum(c))
            command.virtualKey = static_cast<unsigned>(std::toupper(c));
        else if (c == '/' || c == '?')
            command.virtualKey = VK_OEM_2;
        else
            command.virtualKey = c;
    } else {
        return false;
    }
    return true;
}

} // namespace

LineResult parseLine(const std::string& text, int number, Command& command, std::string& error) {
    std::string line = text;
    // A hash starts a comment even inside a word, so "key #" loses its argument and is refused.
    if (auto hash = line.find('#'); hash != std::string::npos)
        line.erase(hash);
    std::istringstream words(line);
    std::vector<std::string> parts;
    for (std::string word; words >> word;)
        parts.push_back(word);
    if (parts.empty())
        return LineResult::Blank;
    auto fail = [&](const std::string& reason) {
        error = "line " + std::to_string(number) + ": " + reason;
        return LineResult::Malformed;
    };
    const std::string& verb = parts[0];
    // Clears what an earlier event left, such as the Alt flag. Blank lines return before this and
    // leave the caller's record untouched.
    command = Command{};
    command.line = number;
    // Counts the words after the verb. Each branch tests it before touching parts[1], relying on
    // || to stop there.
    auto arity = [&](size_t count) { return parts.size() == count + 1; };
    if (verb == "wait") {
        command.kind = Command::Kind::Wait;
        if (!arity(1) || !parseInt(parts[1], command.a, 0, 86'400'000))
            return fail("wait takes milliseconds, 0 to 86400000");
    } else if (verb == "move" || verb == "click") {
        command.kind = verb == "move" ? Command::Kind::Move : Command::Kind::Click;
        if (!arity(2) || !parseInt(parts[1], command.a, -32768, 32767) ||
            !parseInt(parts[2], command.b, -32768, 32767))
            return fail(verb + " takes x and y");
    } else if (verb == "menu") {
        command.kind = Command::Kind::Menu;
        if (!arity(1) || !parseInt(parts[1], command.a, 0, 65535))
            return fail("menu takes a command number, 0 to 65535");
    } else if (verb == "key") {
        command.kind = Command::Kind::Key;
        if (!arity(1) || !parseKey(parts[1], command))
            return fail("key takes a key such as alt+?, enter, escape or alt+f4");
        command.text = parts[1];
    } else if (verb == "close" || verb == "state") {
        command.kind = verb == "close" ? Command::Kind::Close : Command::Kind::State;
        if (!arity(0))
            return fail(verb + " takes nothing");
    } else if (verb == "shot" || verb == "about-shot") {
        command.kind = verb == "shot" ? Command::Kind::Shot : Command::Kind::AboutShot;
        if (!arity(1))
            return fail(verb + " takes a file name");
        command.text = parts[1];
    } else {
        return fail("unknown event \"" + verb + "\"");
    }
    return LineResult::Event;
}

bool ScriptReader::next(Command& command) {
    std::string line;
    // Testing the failure first keeps the reader stopped after a malformed line, even if more
    // input follows.
    while (failure.empty() && std::getline(input, line)) {
        LineResult result = parseLine(line, ++number, command, failure);
        if (result == LineResult::Event)
            return true;
    }
    return false;
}

} // namespace platform::headless
