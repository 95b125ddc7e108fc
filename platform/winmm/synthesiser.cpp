#include "platform/winmm/synthesiser.h"

#include "platform/winmm/winmm_internal.h"

#include <SDL_mixer.h>
#include <fluidsynth.h>

#include <future>
#include <malloc.h>

namespace platform::winmm {

namespace {

// Voices beyond what the game's music ever sounds at once cost memory and render time; the
// tune renders the same with these as with FluidSynth's 256.
constexpr int polyphony = 64;

fluid_settings_t* newSettings(int voices) {
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", outputRate);
    fluid_settings_setint(settings, "synth.polyphony", voices);
    return settings;
}

// A synthesiser and the settings it reads, which must outlive it. The settings are not shared:
// a synthesiser registers itself for changes of them.
struct Synth {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
};

// The soundfonts SDL_mixer would use (its environment variable, or the system's default), held
// by a synthesiser that never plays, so it needs a single voice; the songs' synthesisers borrow
// them.
struct Library {
    Synth holder;
    std::vector<fluid_sfont_t*> fonts; // in the order loaded
};

Library library;
bool prepared = false;
// The next song's synthesiser, made while no song is open so that no more than two
// synthesisers are alive at once; invalid while a song holds the one made.
std::future<Synth> spare;

int SDLCALL loadFont(const char* path, void*) {
    int id = fluid_synth_sfload(library.holder.synth, path, 1);
    if (id != FLUID_FAILED)
        library.fonts.push_back(fluid_synth_get_sfont_by_id(library.holder.synth, id));
    return 1;
}

// A synthesiser with the library's fonts stacked as loading them would stack them; none when
// there are no fonts.
Synth makeSynth() {
    if (library.fonts.empty())
        return {};
    Synth made{newSettings(polyphony), nullptr};
    made.synth = new_fluid_synth(made.settings);
    for (fluid_sfont_t* font : library.fonts)
        fluid_synth_add_sfont(made.synth, font);
    return made;
}

// The fonts go back to the library before the synthesiser, which would free them with it.
void freeSynth(Synth& synth) {
    if (synth.synth != nullptr) {
        // Each removal resets the channels' programs, warning that no font has them any more.
        fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
        for (fluid_sfont_t* font : library.fonts)
            fluid_synth_remove_sfont(synth.synth, font);
        fluid_set_log_function(FLUID_WARN, fluid_default_log_function, nullptr);
        delete_fluid_synth(synth.synth);
    }
    if (synth.settings != nullptr)
        delete_fluid_settings(synth.settings);
    synth = {};
}

// A song's synthesiser is done with: the next one is made on the sound layer's thread.
void retire(Synth& synth) {
    freeSynth(synth);
    if (!spare.valid())
        spare = std::async(std::launch::async, makeSynth);
}

class FluidSong : public Song {
  public:
    FluidSong(Synth made, fluid_player_t* loaded) : synth(made), player(loaded) {
        // The loudness SDL_mixer gave the music when it drove FluidSynth (whose own is 0.2).
        fluid_synth_set_gain(synth.synth, 1.2f);
    }
    ~FluidSong() override {
        delete_fluid_player(player);
        retire(synth);
    }
    FluidSong(const FluidSong&) = delete;
    FluidSong& operator=(const FluidSong&) = delete;

    bool restart() override {
        fluid_player_stop(player);
        fluid_player_seek(player, 0);
        fluid_player_set_loop(player, 1);
        return fluid_player_play(player) == FLUID_OK;
    }

    bool render(int16_t* samples, int frames) override {
        fluid_synth_write_s16(synth.synth, frames, samples, 0, 2, samples, 1, 2);
        return fluid_player_get_status(player) == FLUID_PLAYER_PLAYING;
    }

  private:
    Synth synth;
    fluid_player_t* player;
};

} // namespace

void prepareSynthesiser() {
    if (prepared)
        return;
    prepared = true;
    spare = std::async(std::launch::async, [] {
        library.holder = Synth{newSettings(1), nullptr};
        library.holder.synth = new_fluid_synth(library.holder.settings);
        Mix_EachSoundFont(loadFont, nullptr);
        // Parsing a soundfont frees megabytes this thread's arena would keep for nothing.
        malloc_trim(0);
        return makeSynth();
    });
}

void settleSynthesiser() {
    if (spare.valid())
        spare.wait();
}

void releaseSynthesiser() {
    if (!prepared)
        return;
    if (spare.valid()) {
        Synth unused = spare.get();
        freeSynth(unused);
    }
    library.fonts.clear();
    freeSynth(library.holder); // and the fonts it loaded
    prepared = false;
}

std::unique_ptr<Song> newSong(const std::vector<unsigned char>& midiFile) {
    prepareSynthesiser();
    // A second song open at once gets its synthesiser made here, the one ready being taken.
    Synth synth = spare.valid() ? spare.get() : makeSynth();
    if (synth.synth == nullptr) {
        retire(synth);
        return nullptr;
    }
    fluid_player_t* player = new_fluid_player(synth.synth);
    if (player == nullptr ||
        fluid_player_add_mem(player, midiFile.data(), midiFile.size()) != FLUID_OK) {
        if (player != nullptr)
            delete_fluid_player(player);
        retire(synth);
        return nullptr;
    }
    return std::make_unique<FluidSong>(synth, player);
}

} // namespace platform::winmm
