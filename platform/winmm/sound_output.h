// Where the wave effects and the music are heard: a sound device through SDL_mixer, or nowhere.
// The run chooses; the rest of winmm sees only this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::winmm {

// Music rendered on the output's own thread, a callback's worth of frames at a time.
class MusicSource {
  public:
    virtual ~MusicSource() = default;
    // Writes `frames` 16-bit stereo frames at the output rate; false once the music has ended
    // (the frames of that last call are still the music's).
    virtual bool render(int16_t* samples, int frames) = 0;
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

    // The music to pull from, or null for none. The source is no longer called when this
    // returns; a source that has ended is not called again.
    virtual void setMusic(MusicSource* source) = 0;
    virtual bool musicPlaying() = 0;
};

// The output the run chose: the silent one until a run chooses the device, whose output is
// opened when sound is first used (the silent one when no device opens, said once on stderr).
SoundOutput& soundOutput();

} // namespace platform::winmm
