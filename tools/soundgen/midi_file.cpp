/*
 * Turns notes and settings into the bytes of a Standard MIDI File. A Track only collects events at
 * absolute ticks; chunk() then sorts a copy, writes each event behind its delta time and puts the
 * length in front. fileBytes joins the header and the chunks. Multi-byte numbers are big-endian,
 * and the data bytes of channel messages are clamped to 0..127.
 */
#include "tools/soundgen/midi_file.h"

#include <algorithm>
#include <cmath>

namespace soundgen::midi {

namespace {
void put32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>((value >> shift) & 0xFF));
}

uint8_t status(int kind, int channel) {
    return static_cast<uint8_t>(kind | (channel & 0x0F));
}
uint8_t data(int value) {
    return static_cast<uint8_t>(std::clamp(value, 0, 127));
}
} // namespace

std::vector<uint8_t> variableLength(uint32_t value) {
    // The lowest seven bits become the last byte, and each higher group is put in front with its
    // high bit set. 480 is 3 * 128 + 96, so it becomes 0x83 0x60; 0 still yields one byte.
    std::vector<uint8_t> out{static_cast<uint8_t>(value & 0x7F)};
    while ((value >>= 7) != 0)
        out.insert(out.begin(), static_cast<uint8_t>((value & 0x7F) | 0x80));
    return out;
}

Track::Track(std::string name) {
    std::vector<uint8_t> bytes{0xFF, 0x03};
    std::vector<uint8_t> length = variableLength(static_cast<uint32_t>(name.size()));
    bytes.insert(bytes.end(), length.begin(), length.end());
    bytes.insert(bytes.end(), name.begin(), name.end());
    add(0, Rank::Setting, std::move(bytes));
}

void Track::add(uint32_t tick, Rank rank, std::vector<uint8_t> bytes) {
    events.push_back({tick, rank, std::move(bytes)});
}

void Track::tempo(uint32_t tick, double beatsPerMinute) {
    // Microseconds per quarter note, stored in 24 bits: 120 beats a minute gives 500000, or 07 A1
    // 20. The tempo must stay above about 3.58 for the value to fit.
    auto micros = static_cast<uint32_t>(std::lround(60000000.0 / beatsPerMinute));
    add(tick, Rank::Setting,
        {0xFF, 0x51, 0x03, static_cast<uint8_t>(micros >> 16),
         static_cast<uint8_t>((micros >> 8) & 0xFF), static_cast<uint8_t>(micros & 0xFF)});
}

void Track::timeSignature(uint32_t tick, int numerator, int denominatorPower) {
    // 24 clocks a metronome click, 8 thirty-seconds a quarter note.
    add(tick, Rank::Setting,
        {0xFF, 0x58, 0x04, static_cast<uint8_t>(numerator), static_cast<uint8_t>(denominatorPower),
         24, 8});
}

void Track::program(uint32_t tick, int channel, int program) {
    add(tick, Rank::Setting, {status(0xC0, channel), data(program)});
}

void Track::control(uint32_t tick, int channel, int controller, int value) {
    add(tick, Rank::Setting, {status(0xB0, channel), data(controller), data(value)});
}

void Track::note(uint32_t tick, uint32_t length, int channel, int key, int velocity) {
    // MIDI reads a note-on with velocity 0 as a note-off, hence the minimum of 1.
    add(tick, Rank::NoteOn, {status(0x90, channel), data(key), data(std::max(velocity, 1))});
    add(tick + length, Rank::NoteOff, {status(0x80, channel), data(key), 0x40});
}

uint32_t Track::lastTick() const {
    uint32_t last = 0;
    for (const Event& event : events)
        last = std::max(last, event.tick);
    return last;
}

std::vector<uint8_t> Track::chunk() const {
    std::vector<Event> sorted = events;
    // Stable, so settings at the same tick keep the order they were added in and the track name
    // stays first.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Event& a, const Event& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.rank < b.rank;
    });
    std::vector<uint8_t> body;
    uint32_t now = 0;
    for (const Event& event : sorted) {
        // The sort guarantees that this unsigned difference never wraps.
        std::vector<uint8_t> delta = variableLength(event.tick - now);
        body.insert(body.end(), delta.begin(), delta.end());
        body.insert(body.end(), event.bytes.begin(), event.bytes.end());
        now = event.tick;
    }
    // A delta of 0 ends the track at its last event's tick.
    body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});

    std::vector<uint8_t> out{'M', 'T', 'r', 'k'};
    put32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

std::vector<uint8_t> fileBytes(uint16_t division, const std::vector<Track>& tracks) {
    std::vector<uint8_t> out{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
    out.push_back(static_cast<uint8_t>(tracks.size() >> 8));
    out.push_back(static_cast<uint8_t>(tracks.size() & 0xFF));
    out.push_back(static_cast<uint8_t>(division >> 8));
    out.push_back(static_cast<uint8_t>(division & 0xFF));
    for (const Track& track : tracks) {
        std::vector<uint8_t> chunk = track.chunk();
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    return out;
}

} // namespace soundgen::midi
