#include "platform/winmm/synthesiser.h"

#include "platform/winmm/winmm_internal.h"

#include <SDL_mixer.h>
#include <fluidsynth.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <malloc.h>
#include <mutex>
#include <system_error>
#include <thread>

namespace platform::winmm {

namespace {

// Voices beyond what the game's music ever sounds at once cost memory and render time; the
// tune renders the same with these as with FluidSynth's 256.
constexpr int polyphony = 64;
// How long opening a song waits for the soundfont to be known present or missing. The loading
// starts with the output, long before a game opens its music; past this the song is made
// anyway and sounds once its synthesiser is ready.
constexpr auto loadingLimit = std::chrono::seconds(2);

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

// The sound layer's one thread: it loads the soundfonts, then makes each synthesiser ahead of
// the song that will play it, a job at a time in the order given. Handing it a job never starts
// a thread, so a song's destructor may; without the thread (it could not be started) a job
// runs on the caller's.
class Workshop {
  public:
    ~Workshop() { stop(); }

    void start() {
        if (thread.joinable())
            return;
        try {
            thread = std::thread([this] { work(); });
        } catch (const std::system_error&) {
        }
    }

    std::future<Synth> make(std::packaged_task<Synth()> job) {
        std::future<Synth> made = job.get_future();
        if (!thread.joinable()) {
            job();
            return made;
        }
        {
            std::lock_guard<std::mutex> hold(lock);
            jobs.push_back(std::move(job));
        }
        wake.notify_one();
        return made;
    }

    // Runs the jobs left and joins the thread.
    void stop() {
        if (!thread.joinable())
            return;
        {
            std::lock_guard<std::mutex> hold(lock);
            stopping = true;
        }
        wake.notify_one();
        thread.join();
        stopping = false;
    }

  private:
    void work() {
        std::unique_lock<std::mutex> hold(lock);
        for (;;) {
            wake.wait(hold, [this] { return stopping || !jobs.empty(); });
            if (jobs.empty())
                return;
            std::packaged_task<Synth()> job = std::move(jobs.front());
            jobs.pop_front();
            hold.unlock();
            job();
            hold.lock();
        }
    }

    std::mutex lock;
    std::condition_variable wake;
    std::deque<std::packaged_task<Synth()>> jobs;
    bool stopping = false;
    std::thread thread;
};

Workshop workshop;
bool prepared = false;
// Set by stopPreparing: the run is ending and no song will need a next synthesiser.
bool ending = false;
// Ready once the soundfonts are loaded, or known to be missing.
std::shared_future<void> loaded;
// The next song's synthesiser, made while no song is open so that no more than two
// synthesisers are alive at once; invalid while a song holds the one made.
std::future<Synth> spare;
// Held while a synthesiser takes up or gives back the shared fonts, which it marks as it does:
// two songs open at once may have theirs made and freed on different threads.
std::mutex fontsShared;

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
    std::lock_guard<std::mutex> hold(fontsShared);
    for (fluid_sfont_t* font : library.fonts)
        fluid_synth_add_sfont(made.synth, font);
    return made;
}

// The fonts go back to the library before the synthesiser, which would free them with it.
void freeSynth(Synth& synth) {
    if (synth.synth != nullptr) {
        std::unique_lock<std::mutex> hold(fontsShared);
        // Each removal resets the channels' programs, warning that no font has them any more.
        fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
        for (fluid_sfont_t* font : library.fonts)
            fluid_synth_remove_sfont(synth.synth, font);
        fluid_set_log_function(FLUID_WARN, fluid_default_log_function, nullptr);
        hold.unlock();
        delete_fluid_synth(synth.synth);
    }
    if (synth.settings != nullptr)
        delete_fluid_settings(synth.settings);
    synth = {};
}

// A song's synthesiser is done with: the next one is made on the sound layer's thread.
void retire(Synth& synth) {
    freeSynth(synth);
    if (!spare.valid() && !ending)
        spare = workshop.make(std::packaged_task<Synth()>(makeSynth));
}

class FluidSong : public Song {
  public:
    FluidSong(std::future<Synth> made, const std::vector<unsigned char>& midiFile)
        : coming(std::move(made)), file(midiFile) {}
    ~FluidSong() override {
        if (player != nullptr)
            delete_fluid_player(player);
        if (!coming.valid()) {
            retire(synth);
        } else if (!spare.valid() && !ending) {
            spare = std::move(coming); // never played, so as fresh as the next song needs
        } else {
            Synth unused = coming.get();
            freeSynth(unused);
        }
    }
    FluidSong(const FluidSong&) = delete;
    FluidSong& operator=(const FluidSong&) = delete;

    bool restart() override { return !arrived() || start(); }

    bool render(int16_t* samples, int frames) override {
        // A song opened right after another closed waits for its synthesiser here, in silence
        // (the buffer holds it), rather than on the caller's thread.
        if (player == nullptr) {
            if (!arrived())
                return true;
            if (!start())
                return false;
        }
        fluid_synth_write_s16(synth.synth, frames, samples, 0, 2, samples, 1, 2);
        return fluid_player_get_status(player) == FLUID_PLAYER_PLAYING;
    }

  private:
    // Takes the synthesiser once it has been made, without waiting for it.
    bool arrived() {
        if (coming.valid()) {
            if (coming.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
                return false;
            synth = coming.get();
            // The loudness SDL_mixer gave the music when it drove FluidSynth (whose own is 0.2).
            if (synth.synth != nullptr)
                fluid_synth_set_gain(synth.synth, 1.2f);
        }
        return true;
    }

    // From the top, the player made the first time; false without a synthesiser, which the
    // soundfont found missing after the song was opened leaves.
    bool start() {
        if (synth.synth == nullptr)
            return false;
        if (player == nullptr) {
            player = new_fluid_player(synth.synth);
            if (player == nullptr)
                return false;
            if (fluid_player_add_mem(player, file.data(), file.size()) != FLUID_OK) {
                delete_fluid_player(player);
                player = nullptr;
                return false;
            }
        }
        fluid_player_stop(player);
        fluid_player_seek(player, 0);
        fluid_player_set_loop(player, 1);
        return fluid_player_play(player) == FLUID_OK;
    }

    std::future<Synth> coming; // until the synthesiser has been made
    Synth synth;
    std::vector<unsigned char> file;
    fluid_player_t* player = nullptr;
};

} // namespace

void prepareSynthesiser() {
    if (prepared)
        return;
    prepared = true;
    workshop.start();
    std::promise<void> done;
    loaded = done.get_future().share();
    spare = workshop.make(std::packaged_task<Synth()>([done = std::move(done)]() mutable {
        library.holder = Synth{newSettings(1), nullptr};
        library.holder.synth = new_fluid_synth(library.holder.settings);
        Mix_EachSoundFont(loadFont, nullptr);
        // Parsing a soundfont frees megabytes this thread's arena would keep for nothing.
        malloc_trim(0);
        done.set_value();
        return makeSynth();
    }));
}

void settleSynthesiser() {
    if (spare.valid())
        spare.wait();
}

void stopPreparing() {
    ending = true;
}

void releaseSynthesiser() {
    if (!prepared)
        return;
    if (spare.valid()) {
        Synth unused = spare.get();
        freeSynth(unused);
    }
    workshop.stop();
    library.fonts.clear();
    freeSynth(library.holder); // and the fonts it loaded
    loaded = {};
    prepared = false;
    ending = false;
}

std::unique_ptr<Song> newSong(const std::vector<unsigned char>& midiFile) {
    prepareSynthesiser();
    bool known = loaded.wait_for(loadingLimit) == std::future_status::ready;
    if (known && library.fonts.empty())
        return nullptr;
    // The one made ahead, ready or still being made; a second song open at once gets its own.
    std::future<Synth> coming =
        spare.valid() ? std::move(spare) : workshop.make(std::packaged_task<Synth()>(makeSynth));
    return std::make_unique<FluidSong>(std::move(coming), midiFile);
}

} // namespace platform::winmm
