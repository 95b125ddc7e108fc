// Reads a standard MIDI file back for the tests: strict about chunk lengths and the end of
// every track, so that a malformed file fails to read.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace smf {

struct Event {
    uint32_t tick; // absolute
    uint8_t status;
    std::vector<uint8_t> data; // for meta events: the type, then the payload
};

struct File {
    int format;
    int division;
    std::vector<std::vector<Event>> tracks;
};

// Empty when the bytes are not a well-formed file.
std::optional<File> read(const std::vector<uint8_t>& bytes);

double tempoBeatsPerMinute(const File& file);

} // namespace smf
