// The browser's sound output under node, on a fake AudioContext (fake_audio_context.cjs) whose
// clock moves with the backend's wait: what sndPlaySoundA and the sequencer see playing and for
// how long, what SND_SYNC waits for, and the silence without a context.
#include "platform/core/empty_backend.h"
#include "platform/win32.h"
#include "platform/winmm/sound_output.h"
#include "platform/winmm/winmm_internal.h"
#include "tests/web/expect.h"
#include "tools/soundgen/wave_file.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

using webtest::expect;

namespace {

// The page's wait: the program sleeps, the context's clock runs and the page's promises settle.
class ClockBackend : public platform::EmptyBackend {
  public:
    // Time stands still between waits, so the tests can compare durations exactly.
    platform::Micros now() override { return clock; }
    // A deadline already past must not turn the clock back. The context counts in seconds, hence
    // the division, and gets its new time before the sleep, so that callbacks run during the sleep
    // see it. emscripten_sleep(0) gives the event loop its turn; without it no promise would
    // settle.
    void wait(platform::Micros deadline) override {
        clock = std::max(clock, deadline);
        EM_ASM({ Module.audioContext.currentTime = $0 / 1e6; }, static_cast<double>(clock));
        emscripten_sleep(0);
    }
    void advance(platform::Micros by) { wait(clock + by); }

    platform::Micros clock = 0;
};

int sourcesMade() {
    return EM_ASM_INT({ return Module.audioContext.sources.length; });
}

// Sources are known by their place in the order they were made: 0 is the first, sourcesMade() - 1
// the latest.
bool sourceStopped(int source) {
    return EM_ASM_INT({ return Module.audioContext.sources[$0].stopped ? 1 : 0; }, source) != 0;
}

bool effectPlaying() {
    return platform::winmm::soundOutput().effectPlaying();
}

bool musicPlaying() {
    return platform::winmm::soundOutput().musicPlaying();
}

// The two flags say that the type and element fields are filled in. The device is written even
// when opening fails, so look at the error first.
MCIERROR openTune(MCIDEVICEID& device) {
    MCI_OPEN_PARMSA open{0, 0, "sequencer", "tune.mid", nullptr};
    MCIERROR error = mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT,
                                     reinterpret_cast<DWORD_PTR>(&open));
    device = open.wDeviceID;
    return error;
}

// Without MCI_FROM the start position in the structure is not used, and the song goes on from
// where it is.
MCIERROR play(MCIDEVICEID device, bool fromTheTop) {
    MCI_PLAY_PARMS from{0, 0, 0};
    return mciSendCommandA(device, MCI_PLAY, fromTheTop ? MCI_FROM : 0,
                           reinterpret_cast<DWORD_PTR>(&from));
}

// The steps build on each other: second.wav lasts 1 s and quarter.wav 0.25 s, and the clock moves
// only when something waits.
void effects(ClockBackend& clock) {
    expect(sndPlaySoundA("second.wav", SND_ASYNC) == TRUE, "an effect starts");
    expect(sndPlaySoundA("quarter.wav", SND_ASYNC | SND_NOSTOP) == FALSE,
           "SND_NOSTOP leaves the effect playing");
    clock.advance(500000);
    expect(effectPlaying(), "an effect plays for its length");
    expect(sndPlaySoundA("quarter.wav", SND_ASYNC) == TRUE, "a second effect starts");
    expect(sourceStopped(0), "a new effect cuts the one before");
    // The second effect began at 0.5 s, so it ends at 0.75 s, exactly the time reached here.
    clock.advance(250000);
    expect(!effectPlaying(), "an effect has ended once its length has played");
    // One chunk, not two: the effect that was cut has already been freed.
    expect(platform::winmm::liveWaveChunks() == 1, "an effect that has ended is kept");

    // Nothing here advances the clock, so the whole difference is what SND_SYNC itself waited.
    platform::Micros before = clock.clock;
    expect(sndPlaySoundA("quarter.wav", SND_SYNC) == TRUE, "a synchronous effect plays");
    expect(clock.clock - before == 250000, "SND_SYNC returns when the effect has ended");
    expect(platform::winmm::liveWaveChunks() == 0, "SND_SYNC frees its effect");

    expect(sndPlaySoundA("quarter.wav", SND_ASYNC | SND_LOOP) == TRUE, "a loop starts");
    // 10 s is forty times the length of the file, so only a loop can still be playing.
    clock.advance(10000000);
    expect(effectPlaying(), "a loop plays on");
    expect(sndPlaySoundA(nullptr, 0) == TRUE, "no name stops the effect");
    expect(sourceStopped(sourcesMade() - 1), "the loop is stopped");
    expect(platform::winmm::liveWaveChunks() == 0, "a stopped effect is freed");

    expect(sndPlaySoundA("slow.wav", SND_ASYNC) == FALSE, "a rate the context refuses fails");
    expect(sndPlaySoundA("adpcm.wav", SND_ASYNC) == FALSE, "a format without PCM fails");
}

void music(ClockBackend& clock) {
    MCIDEVICEID device = 0;
    expect(openTune(device) == 0, "the sequencer opens");
    expect(EM_ASM_INT({ return Module.fetched.join() == "music/tune.mp3" ? 1 : 0; }) != 0,
           "the song's rendering is fetched beside the page when it opens");
    // The effects made sources too, so the song's are counted from here: its first has index
    // `made`, its second `made + 1`.
    int made = sourcesMade();
    expect(play(device, true) == 0, "the song plays");
    // There has been no wait since the song was opened, so its promises have not settled; it must
    // count as playing all the same.
    expect(musicPlaying(), "a song not yet decoded plays");
    clock.advance(100000);
    expect(sourcesMade() == made + 1, "the song sounds once decoded");
    // Taken once the song sounds, not when it was asked to play. The checks at 2.4 s and 2.6 s
    // from here stand on either side of the 2.5 that main gives the fake context.
    platform::Micros start = clock.clock;

    clock.wait(start + 2400000);
    expect(musicPlaying(), "the song plays for its length");
    expect(play(device, false) == 0 && sourcesMade() == made + 1,
           "playing a song that plays changes nothing");
    clock.wait(start + 2600000);
    expect(!musicPlaying(), "the song has ended once its length has played");
    expect(play(device, false) == 0 && sourcesMade() == made + 2,
           "a song that has ended plays again from the top");
    expect(mciSendCommandA(device, MCI_CLOSE, 0, 0) == 0, "the sequencer closes");
    expect(sourceStopped(made + 1) && !musicPlaying(), "closing stops the song");
}

// Has to come last, as the context is not put back. The output is chosen again after the deletion
// so that the choice is made with no context there.
void withoutContext() {
    EM_ASM({ delete Module.audioContext; });
    platform::winmm::chooseSoundOutput(platform::winmm::OutputChoice::device);
    expect(sndPlaySoundA("quarter.wav", SND_ASYNC) == FALSE, "without a context no effect plays");
    MCIDEVICEID device = 0;
    expect(openTune(device) == MCIERR_HARDWARE, "without a context the sequencer has no device");
}

} // namespace

int main() {
    // The fake context must be in Module before the sound output is chosen below.
    EM_ASM({ require(UTF8ToString($0)).installInto(Module, 2.5); }, POLMEKIA_FAKE_AUDIO_CONTEXT);
    // The length is samples over rate: 44100 / 44100 = 1 s, and 11025 / 44100 = 0.25 s for the
    // next file.
    soundgen::writeWave("second.wav", std::vector<int16_t>(44100, 1000), 44100);
    soundgen::writeWave("quarter.wav", std::vector<int16_t>(11025, 1000), 44100);
    soundgen::writeWave("slow.wav", std::vector<int16_t>(100, 1000), 1000);
    std::vector<uint8_t> adpcm = soundgen::waveBytes(std::vector<int16_t>(100), 8000, 1);
    // The tag follows the 12-byte RIFF header and the 8-byte head of the format chunk. PCM is 1;
    // the rest of the file stays as it was, so the tag alone must cause the refusal.
    adpcm[20] = 2; // the format's tag
    soundgen::writeBytes("adpcm.wav", adpcm);
    // A MIDI header announcing one track, with no track after it: what is heard comes from the
    // fetched rendering, not from these bytes.
    soundgen::writeBytes("tune.mid", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96});

    ClockBackend clock;
    platform::setBackend(&clock);
    platform::winmm::chooseSoundOutput(platform::winmm::OutputChoice::device);
    effects(clock);
    music(clock);
    withoutContext();
    // The sound closes while its clock is still the backend, and the backend is unset before
    // `clock` goes out of scope.
    platform::winmm::closeSound();
    platform::setBackend(nullptr);
    std::printf("%s\n", webtest::failures == 0 ? "passed" : "failed");
    return webtest::result();
}
