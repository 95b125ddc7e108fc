/*
 * Parses the bytes of a MIDI file into tracks of events with absolute ticks. The header gives the
 * track count, then each chunk's length is checked against the file before its contents are walked
 * with a bounded cursor. A failure at any depth returns an empty optional up to the caller, so no
 * partial file is handed out. The tempo lookup works on the parsed result and needs no bytes.
 */
#include "tests/sound/smf_reader.h"

namespace smf {

namespace {

// Reads forward within one chunk and refuses to pass its end. It keeps a reference to the bytes,
// which must outlive it, and relies on the caller for a limit inside them.
class Cursor {
  public:
    Cursor(const std::vector<uint8_t>& data, size_t begin, size_t limit)
        : bytes(data), pos(begin), end(limit) {}
    bool done() const { return pos >= end; }
    bool take(uint8_t& value) {
        if (pos >= end)
            return false;
        value = bytes[pos++];
        return true;
    }
    // Shifts in seven bits per byte until one has its top bit clear: 81 00 gives (1 << 7) | 0 =
    // 128. It fails when the chunk ends midway or a fourth byte still announces another.
    bool variable(uint32_t& value) {
        value = 0;
        for (int i = 0; i < 4; ++i) {
            uint8_t byte = 0;
            if (!take(byte))
                return false;
            value = (value << 7) | (byte & 0x7F);
            if ((byte & 0x80) == 0)
                return true;
        }
        return false; // more than four bytes
    }

  private:
    const std::vector<uint8_t>& bytes;
    size_t pos;
    size_t end;
};

// Does no bounds check: the caller makes sure that four bytes exist from `at`. Widening before the
// shift keeps a high first byte out of a signed int's sign bit.
uint32_t big32(const std::vector<uint8_t>& b, size_t at) {
    return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) |
           b[at + 3];
}

// Program change and channel pressure carry one data byte, the other channel messages two.
int dataBytes(uint8_t status) {
    switch (status & 0xF0) {
    case 0xC0:
    case 0xD0:
        return 1;
    default:
        return 2;
    }
}

// Turns one chunk's deltas into absolute ticks. The chunk must finish with an end-of-track event
// exactly at its limit, so an empty chunk fails as well.
std::optional<std::vector<Event>> readTrack(const std::vector<uint8_t>& bytes, size_t begin,
                                            size_t end) {
    Cursor in(bytes, begin, end);
    std::vector<Event> events;
    uint32_t tick = 0;
    uint8_t running = 0;
    bool ended = false;
    while (!in.done()) {
        if (ended)
            return std::nullopt; // bytes after the end of track
        uint32_t delta = 0;
        uint8_t status = 0;
        if (!in.variable(delta) || !in.take(status))
            return std::nullopt;
        tick += delta;
        Event event{tick, status, {}};
        if (status == 0xFF) {
            uint8_t type = 0;
            uint32_t length = 0;
            if (!in.take(type) || !in.variable(length))
                return std::nullopt;
            event.data.push_back(type);
            // Each byte goes through take(), so a length larger than the chunk fails at the
            // chunk's end.
            for (uint32_t i = 0; i < length; ++i) {
                uint8_t byte = 0;
                if (!in.take(byte))
                    return std::nullopt;
                event.data.push_back(byte);
            }
            ended = type == 0x2F;
        } else {
            int count = dataBytes(status);
            if (status < 0x80) { // running status: the byte was data
                if (running == 0)
                    return std::nullopt;
                // The byte just read is already the first data byte, so one fewer remains: after a
                // running 0x90, one more is read, and after 0xC0, none.
                event.status = running;
                event.data.push_back(status);
                count = dataBytes(running) - 1;
            } else if (status >= 0xF0) {
                return std::nullopt; // system messages are not expected here
            }
            // Stored from event.status, since under running status the local `status` holds a data
            // byte.
            running = event.status;
            for (int i = 0; i < count; ++i) {
                uint8_t byte = 0;
                if (!in.take(byte) || byte >= 0x80)
                    return std::nullopt;
                event.data.push_back(byte);
            }
        }
        events.push_back(std::move(event));
    }
    if (!ended)
        return std::nullopt;
    return events;
}

} // namespace

std::optional<File> read(const std::vector<uint8_t>& bytes) {
    // The size test comes first, so that the tag and header fields are read from bytes that exist.
    if (bytes.size() < 14 ||
        std::string_view(reinterpret_cast<const char*>(bytes.data()), 4) != "MThd" ||
        big32(bytes, 4) != 6)
        return std::nullopt;
    File file{(bytes[8] << 8) | bytes[9], (bytes[12] << 8) | bytes[13], {}};
    size_t trackCount = (size_t{bytes[10]} << 8) | bytes[11];
    size_t at = 14;
    for (size_t t = 0; t < trackCount; ++t) {
        // Eight bytes, the tag and the length, must be there before either is read.
        if (at + 8 > bytes.size() ||
            std::string_view(reinterpret_cast<const char*>(bytes.data() + at), 4) != "MTrk")
            return std::nullopt;
        size_t length = big32(bytes, at + 4);
        if (at + 8 + length > bytes.size())
            return std::nullopt;
        std::optional<std::vector<Event>> track = readTrack(bytes, at + 8, at + 8 + length);
        if (!track)
            return std::nullopt;
        file.tracks.push_back(std::move(*track));
        at += 8 + length;
    }
    // Bytes left over after the announced tracks make the file malformed.
    if (at != bytes.size())
        return std::nullopt;
    return file;
}

double tempoBeatsPerMinute(const File& file) {
    for (const auto& track : file.tracks)
        for (const Event& event : track)
            if (event.status == 0xFF && event.data.size() == 4 && event.data[0] == 0x51) {
                // The payload is a three-byte count of microseconds per beat, after the type in
                // data[0]. 06 1A 80 is 400000, and 60000000 / 400000 gives 150.
                uint32_t micros = (uint32_t{event.data[1]} << 16) | (uint32_t{event.data[2]} << 8) |
                                  event.data[3];
                return 60000000.0 / micros;
            }
    return 120.0; // the format's default
}

} // namespace smf
