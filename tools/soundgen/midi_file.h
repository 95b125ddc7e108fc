// Standard MIDI files, format 1: a conductor track and one track a part, times in ticks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soundgen::midi {

// Delta times and meta lengths: seven bits a byte, most significant first, high bit on all
// bytes but the last.
std::vector<uint8_t> variableLength(uint32_t value);

// Events at absolute ticks, in any order; the chunk puts them in time order.
class Track {
  public:
    explicit Track(std::string name);

    void tempo(uint32_t tick, double beatsPerMinute);
    void timeSignature(uint32_t tick, int numerator, int denominatorPower);
    void program(uint32_t tick, int channel, int program);
    void control(uint32_t tick, int channel, int controller, int value);
    // A note-on at tick and its note-off length ticks later.
    void note(uint32_t tick, uint32_t length, int channel, int key, int velocity);

    // "MTrk", its length and the events, ending with the end-of-track event.
    std::vector<uint8_t> chunk() const;
    uint32_t lastTick() const;

  private:
    // At one tick, settings come first, then note-offs, then note-ons, so a repeated key
    // is released before it sounds again.
    enum class Rank { Setting, NoteOff, NoteOn };
    struct Event {
        uint32_t tick;
        Rank rank;
        std::vector<uint8_t> bytes;
    };
    void add(uint32_t tick, Rank rank, std::vector<uint8_t> bytes);

    std::vector<Event> events;
};

// "MThd" (format 1, division ticks per quarter note) followed by the tracks' chunks.
std::vector<uint8_t> fileBytes(uint16_t division, const std::vector<Track>& tracks);

} // namespace soundgen::midi
