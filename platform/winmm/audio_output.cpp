#include "platform/winmm/winmm_internal.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace platform::winmm {

namespace {

enum class State { Untried, Open, Failed };
State state = State::Untried;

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

bool openOutput() {
    QuietStderr quiet;
    // SDL would take over SIGINT and SIGTERM, and the program would no longer end on them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    // No allowed changes: SDL converts to whatever the device wants behind this format.
    if (Mix_OpenAudioDevice(outputRate, AUDIO_S16SYS, outputChannels, 1024, nullptr, 0) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_Init(MIX_INIT_MID);
    return true;
}

} // namespace

bool audioReady() {
    if (state == State::Untried) {
        state = openOutput() ? State::Open : State::Failed;
        if (state == State::Failed)
            std::fprintf(stderr, "%s: no sound (%s)\n", program_invocation_short_name,
                         SDL_GetError());
    }
    return state == State::Open;
}

void shutdownAudio() {
    releaseWaves();
    releaseSequencers();
    if (state == State::Open) {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    state = State::Untried;
}

} // namespace platform::winmm
