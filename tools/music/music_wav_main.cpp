// polmekia-music-wav MIDI WAV: the song as the desktop synthesises it into its music cache, the
// same samples, written as a RIFF WAVE file, for a build that can only play it pre-rendered.
#include "platform/winmm/synthesiser.h"
#include "platform/winmm/winmm_internal.h"
#include "tools/soundgen/wave_file.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: polmekia-music-wav MIDI WAV" << std::endl;
        return 2;
    }
    std::ifstream midi(argv[1], std::ios::binary);
    std::vector<unsigned char> midiFile((std::istreambuf_iterator<char>(midi)),
                                        std::istreambuf_iterator<char>());
    if (!midi && !midi.eof()) {
        std::cerr << "cannot read " << argv[1] << std::endl;
        return 1;
    }
    using namespace platform::winmm;
    // SDL_mixer names the system's soundfont only once a device is open, as the desktop's is
    // when it looks; the dummy driver's plays nowhere.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
        Mix_OpenAudioDevice(outputRate, AUDIO_S16SYS, outputChannels, outputFrames, nullptr, 0) !=
            0) {
        std::cerr << "cannot open SDL_mixer: " << SDL_GetError() << std::endl;
        return 1;
    }
    std::vector<std::string> fonts = soundFontPaths();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (fonts.empty()) {
        std::cerr << "no soundfont: install timgm6mb-soundfont or set SDL_SOUNDFONTS" << std::endl;
        return 1;
    }
    std::vector<int16_t> samples;
    bool whole = renderWhole(fonts, midiFile, [&](const int16_t* block, int frames) {
        samples.insert(samples.end(), block, block + static_cast<size_t>(frames) * outputChannels);
        return true;
    });
    if (!whole) {
        std::cerr << "cannot synthesise " << argv[1] << std::endl;
        return 1;
    }
    if (!soundgen::writeWave(argv[2], samples, outputRate, outputChannels)) {
        std::cerr << "cannot write " << argv[2] << std::endl;
        return 1;
    }
    return 0;
}
