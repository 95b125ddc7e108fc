// The background music: an original tune for General MIDI, in E minor rising to F-sharp minor.
#pragma once

#include "tools/soundgen/midi_file.h"

#include <cstdint>
#include <vector>

namespace soundgen {

constexpr uint16_t tuneDivision = 480; // ticks a quarter note
constexpr double tuneTempo = 150.0;    // quarter notes a minute

// The conductor track, then lead, bass, pad, arpeggio, brass and drums (channel 10).
std::vector<midi::Track> composeTune();

} // namespace soundgen
