// Where the wave effects and the music are heard: the build's sound device, or nowhere. The run
// chooses; the rest of winmm sees only this.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace platform::winmm {

// A sequencer's music, made by the output that plays it.
class Song {
  public:
    virtual ~Song() = default;
    // From the top, once through; a song playing is stopped first. False when it cannot start.
    virtual bool restart() = 0;
};

class SoundOutput {
  public:
    virtual ~SoundOutput() = default;
    // False for the output without a device, which plays nothing.
    virtual bool live() const = 0;

    // Effects share one channel: a new one cuts the one before. The bytes are a RIFF WAVE file
    // whose chunks have been checked to lie inside it.
    virtual bool startEffect(const std::vector<unsigned char>& waveFile, bool loop) = 0;
    virtual bool effectPlaying() = 0;
    // Frees the effect, playing or finished; a finished one is kept until then.
    virtual void stopEffect() = 0;
    virtual size_t liveEffects() const = 0;
    // Returns once the effect, started without a loop, has ended.
    virtual void waitForEffect() = 0;

    // The song to play, one this output made and just restarted, or null for none. The song
    // before is no longer played when this returns; a song that has ended does not play again.
    virtual void setMusic(Song* song) = 0;
    virtual bool musicPlaying() = 0;

    // A standard MIDI file's song, stopped (`midiPath` in UTF-8, empty when not known); null
    // when the output has no music for it.
    virtual std::unique_ptr<Song> newSong(const std::vector<unsigned char>& midiFile,
                                          const std::string& midiPath) = 0;
    // The run is ending: a song released from here prepares nothing for a next one.
    virtual void stopPreparing() = 0;
};

// The build's sound device, opened; null when none opens, and `why` says why.
std::unique_ptr<SoundOutput> openDevice(std::string& why);

// The output the run chose: the silent one until a run chooses the device, which is opened
// when sound is first used (the silent one when no device opens, said once on stderr).
SoundOutput& soundOutput();

} // namespace platform::winmm
