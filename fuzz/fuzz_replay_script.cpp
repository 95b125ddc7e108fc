// Replay scripts: every line parses to an event, a blank or a reasoned error, and the reader
// stops where the first malformed line is.
#include "fuzz/expect.h"
#include "platform/headless/script.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

using fuzz::expect;
using platform::headless::Command;
using platform::headless::LineResult;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    // Line by line: the events up to the first malformed line are what the reader must give.
    std::istringstream lines(text);
    int number = 0;
    int eventsBeforeFault = 0;
    bool faulted = false;
    for (std::string line; std::getline(lines, line);) {
        Command command{};
        std::string error;
        LineResult result = platform::headless::parseLine(line, ++number, command, error);
        expect((result == LineResult::Malformed) == !error.empty());
        if (result == LineResult::Event) {
            expect(command.line == number);
            if (command.kind == Command::Kind::Key)
                expect(command.virtualKey != 0);
        }
        if (result == LineResult::Malformed)
            faulted = true;
        if (result == LineResult::Event && !faulted)
            ++eventsBeforeFault;
    }

    std::istringstream input(text);
    platform::headless::ScriptReader reader(input);
    Command command{};
    int events = 0;
    while (reader.next(command))
        ++events;
    expect(events == eventsBeforeFault);
    expect(faulted == !reader.error().empty());
    // Once stopped, it stays stopped.
    expect(!reader.next(command));
    return 0;
}
