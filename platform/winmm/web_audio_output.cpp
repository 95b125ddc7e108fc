// The browser's sound device: the AudioContext the page made in its start click. Effects are
// audio buffers made from the wave's samples; a song is the rendering the build made of its
// MIDI file with the desktop's synthesis (music/NAME.mp3 beside the page), fetched and decoded
// by the page when the sequencer opens it.
#include "platform/core/backend.h"
#include "platform/winmm/sound_output.h"
#include "platform/winmm/wave_pcm.h"
#include "platform/winmm/web_audio_calls.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

namespace platform::winmm {

namespace {

// The rendering of a MIDI file as cmake/page-music.cmake names it: its name, less the folder and
// the extension, as music/NAME.mp3.
std::string musicUrl(const std::string& midiPath) {
    size_t start = midiPath.find_last_of("/\\");
    std::string name = midiPath.substr(start == std::string::npos ? 0 : start + 1);
    size_t dot = name.rfind('.');
    return "music/" + name.substr(0, dot == 0 ? std::string::npos : dot) + ".mp3";
}

class WebSong : public Song {
  public:
    explicit WebSong(int number) : number(number) {}
    ~WebSong() override { winmm_song_release(number); }
    WebSong(const WebSong&) = delete;
    WebSong& operator=(const WebSong&) = delete;

    // Still being fetched, it starts once decoded; one whose rendering failed cannot start.
    bool restart() override { return winmm_song_failed(number) == 0; }

    const int number;
};

class WebAudioOutput : public SoundOutput {
  public:
    ~WebAudioOutput() override { stopEffect(); }

    bool live() const override { return true; }

    bool startEffect(const std::vector<unsigned char>& waveFile, bool loop) override {
        stopEffect();
        std::optional<WavePcm> pcm = decodeWave(waveFile);
        if (!pcm || winmm_effect_start(pcm->samples.data(), static_cast<int>(pcm->frames),
                                       pcm->channels, pcm->rate, loop) == 0)
            return false;
        effect = true;
        return true;
    }

    bool effectPlaying() override { return effect && winmm_effect_seconds_left() > 0; }

    void stopEffect() override {
        if (!effect)
            return;
        winmm_effect_stop();
        effect = false;
    }

    size_t liveEffects() const override { return effect ? 1 : 0; }

    // The program sleeps and the browser plays; input that arrives meanwhile is queued.
    void waitForEffect() override {
        constexpr double longestWait = 1.0; // seconds, for a clock that stalls
        for (double left; effect && (left = winmm_effect_seconds_left()) > 0;)
            backend().wait(backend().now() +
                           static_cast<Micros>(std::ceil(std::min(left, longestWait) * 1e6)));
    }

    void setMusic(Song* song) override {
        if (playing != nullptr)
            winmm_song_stop(playing->number);
        // The sequencer hands back only songs that newSong made here.
        playing = static_cast<WebSong*>(song);
        if (playing != nullptr)
            winmm_song_play(playing->number);
    }

    bool musicPlaying() override {
        return playing != nullptr && winmm_song_playing(playing->number) != 0;
    }

    std::unique_ptr<Song> newSong(const std::vector<unsigned char>&,
                                  const std::string& midiPath) override {
        return std::make_unique<WebSong>(winmm_song_load(musicUrl(midiPath).c_str()));
    }

    // Nothing is made ahead for a next song.
    void stopPreparing() override {}

  private:
    bool effect = false; // started and not yet stopped
    WebSong* playing = nullptr;
};

} // namespace

std::unique_ptr<SoundOutput> openDevice(std::string& why) {
    if (winmm_audio_open() == 0) {
        why = "the page has no audio context";
        return nullptr;
    }
    return std::make_unique<WebAudioOutput>();
}

} // namespace platform::winmm
