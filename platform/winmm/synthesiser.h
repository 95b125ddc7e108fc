// MIDI music through FluidSynth. The soundfont is loaded once, on the sound layer's own thread,
// as soon as the output opens; each song gets a synthesiser made ahead of time on that thread,
// fresh, so that every game's music sounds as from a cold start and opening it costs nothing.
// The next one is made when a song closes, so that a song playing holds only its own; a song
// opened before it is ready starts when it is, on the output's thread.
#pragma once

#include "platform/winmm/sound_output.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::winmm {

// A song the device's output pulls on its own thread, a callback's worth of frames at a time.
class PulledSong : public Song {
  public:
    // Writes `frames` 16-bit stereo frames at the output rate; false once the song has ended
    // (the frames of that last call are still the song's).
    virtual bool render(int16_t* samples, int frames) = 0;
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

// A standard MIDI file's song, stopped: played from the cache when it holds the song's rendering,
// else synthesised while the rendering is made in the background (from the file at
// `midiPath`, in UTF-8; none when empty). Null when no soundfont could be loaded.
std::unique_ptr<PulledSong> newSong(const std::vector<unsigned char>& midiFile,
                                    const std::string& midiPath);

// Waits for the renderings under way and takes in those that were made: for the tests.
void waitForRenders();

// The readable soundfonts SDL_mixer would use (its environment variable's, or the system's
// default), in its order.
std::vector<std::string> soundFontPaths();

// Everything besides the MIDI file and the soundfonts that decides the synthesised samples.
std::string synthesisDescription();

// Synthesises the whole song with the soundfonts loaded from their files, as a song plays it,
// a callback's worth of frames at a time, until it ends or the sink returns false. False when
// it could not start or the sink stopped it.
bool renderWhole(const std::vector<std::string>& fontPaths,
                 const std::vector<unsigned char>& midiFile,
                 const std::function<bool(const int16_t* samples, int frames)>& sink);

} // namespace platform::winmm
