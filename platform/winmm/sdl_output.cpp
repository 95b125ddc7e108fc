// The desktop's sound device: SDL_mixer on the device SDL finds, with FluidSynth's music.
#include "platform/winmm/sound_output.h"
#include "platform/winmm/synthesiser.h"
#include "platform/winmm/winmm_internal.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

namespace platform::winmm {

namespace {

// ALSA prints a page of errors when there is no sound card; keep them off the terminal while
// the output opens and report the outcome in one line instead.
class QuietStderr {
  public:
    QuietStderr() {
        std::fflush(stderr);
        saved = dup(STDERR_FILENO);
        int null = open("/dev/null", O_WRONLY);
        if (saved >= 0 && null >= 0)
            dup2(null, STDERR_FILENO);
        if (null >= 0)
            close(null);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved >= 0) {
            dup2(saved, STDERR_FILENO);
            close(saved);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved = -1;
};

constexpr int effectChannel = 0;

class SdlOutput : public SoundOutput {
  public:
    // Null when there is no device.
    static std::unique_ptr<SdlOutput> open() {
        QuietStderr quiet;
        // SDL would take over SIGINT and SIGTERM, and the program would no longer end on them.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return nullptr;
        // No allowed changes: SDL converts to whatever the device wants behind this format.
        if (Mix_OpenAudioDevice(outputRate, AUDIO_S16SYS, outputChannels, outputFrames, nullptr,
                                0) != 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
        auto output = std::unique_ptr<SdlOutput>(new SdlOutput);
        Mix_HookMusic(&SdlOutput::mixMusic, output.get());
        // Ready long before a game asks for its music.
        prepareSynthesiser();
        return output;
    }

    ~SdlOutput() override {
        Mix_HookMusic(nullptr, nullptr);
        releaseSynthesiser();
        stopEffect();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool live() const override { return true; }

    bool startEffect(const std::vector<unsigned char>& waveFile, bool loop) override {
        stopEffect();
        SDL_RWops* bytes = SDL_RWFromConstMem(waveFile.data(), static_cast<int>(waveFile.size()));
        effect = bytes == nullptr ? nullptr : Mix_LoadWAV_RW(bytes, 1);
        if (effect == nullptr)
            return false;
        if (Mix_PlayChannel(effectChannel, effect, loop ? -1 : 0) < 0) {
            stopEffect();
            return false;
        }
        return true;
    }

    bool effectPlaying() override { return effect != nullptr && Mix_Playing(effectChannel) != 0; }

    void stopEffect() override {
        if (effect == nullptr)
            return;
        Mix_HaltChannel(effectChannel);
        Mix_FreeChunk(effect);
        effect = nullptr;
    }

    size_t liveEffects() const override { return effect != nullptr ? 1 : 0; }

    void waitForEffect() override {
        while (effectPlaying())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    void setMusic(Song* song) override {
        std::lock_guard<std::mutex> hold(musicLock);
        // The sequencer hands back only songs that newSong made here.
        music = static_cast<PulledSong*>(song);
    }

    bool musicPlaying() override {
        std::lock_guard<std::mutex> hold(musicLock);
        return music != nullptr;
    }

    std::unique_ptr<Song> newSong(const std::vector<unsigned char>& midiFile,
                                  const std::string& midiPath) override {
        return winmm::newSong(midiFile, midiPath);
    }

    void stopPreparing() override { winmm::stopPreparing(); }

  private:
    SdlOutput() = default;

    // On SDL's audio thread, before the effects are mixed in; the buffer holds silence.
    static void SDLCALL mixMusic(void* self, Uint8* stream, int bytes) {
        auto& output = *static_cast<SdlOutput*>(self);
        std::lock_guard<std::mutex> hold(output.musicLock);
        if (output.music == nullptr)
            return;
        int frames = bytes / static_cast<int>(outputChannels * sizeof(int16_t));
        if (!output.music->render(reinterpret_cast<int16_t*>(stream), frames))
            output.music = nullptr;
    }

    // The finish callback may not call back into the mixer, so a finished chunk stays until
    // the next call.
    Mix_Chunk* effect = nullptr;
    std::mutex musicLock;
    PulledSong* music = nullptr;
};

} // namespace

std::unique_ptr<SoundOutput> openDevice(std::string& why) {
    std::unique_ptr<SoundOutput> output = SdlOutput::open();
    if (output == nullptr)
        why = SDL_GetError();
    return output;
}

} // namespace platform::winmm
