// MIDI music through FluidSynth. The soundfont is loaded once, on the sound layer's own thread,
// as soon as the output opens; each song gets a synthesiser made ahead of time on that thread,
// fresh, so that every game's music sounds as from a cold start and opening it costs nothing.
// The next one is made when a song closes, so that a song playing holds only its own; a song
// opened before it is ready starts when it is, on the output's thread.
#pragma once

#include "platform/winmm/sound_output.h"

#include <memory>
#include <vector>

namespace platform::winmm {

class Song : public MusicSource {
  public:
    virtual ~Song() = default;
    // From the top, once through; a song playing is stopped first. False when it cannot start.
    virtual bool restart() = 0;
};

// Starts the thread and the soundfont's loading; does nothing when they are under way.
void prepareSynthesiser();
// Waits until the synthesiser being made ahead is ready, so that no work of the sound layer's
// own thread is under way: for callers that count allocations, as the fuzz targets' leak checks do.
void settleSynthesiser();
// From here until releaseSynthesiser a song that closes makes no next synthesiser: the end of
// a run releases its songs after this.
void stopPreparing();
// Lets the thread finish what it was given, joins it and frees every synthesiser and soundfont.
void releaseSynthesiser();

// A standard MIDI file's song, stopped. Null when no soundfont could be loaded.
std::unique_ptr<Song> newSong(const std::vector<unsigned char>& midiFile);

} // namespace platform::winmm
