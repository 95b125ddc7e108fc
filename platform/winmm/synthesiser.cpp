#include "platform/winmm/synthesiser.h"

#include "platform/winmm/music_cache.h"
#include "platform/winmm/winmm_internal.h"

#include <SDL_mixer.h>
#include <fluidsynth.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <malloc.h>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace platform::winmm {

namespace {

// Voices beyond what the game's music ever sounds at once cost memory and render time; the
// tune renders the same with these as with FluidSynth's 256.
constexpr int polyphony = 64;
// The loudness SDL_mixer gave the music when it drove FluidSynth (whose own is 0.2).
constexpr float gain = 1.2f;
// Changes with any change here that changes the samples, so that no rendering made before it
// is played after it.
constexpr int synthesisVersion = 1;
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
// them. They are loaded only when a song is synthesised: one played from the cache needs none.
struct Library {
    std::vector<std::string> paths; // the readable ones, in SDL_mixer's order
    // Whether the fonts are loaded or being loaded: by the first job when nothing is rendered
    // yet, else by `lateLoad` once a song needs them.
    bool loading = false;
    std::shared_future<void> lateLoad;
    Synth holder;
    std::vector<fluid_sfont_t*> fonts; // in the order loaded
};

Library library;

// What the cache holds, as found when the output opened and as renders have added since.
struct Survey {
    std::optional<std::string> folder; // none: no cache, the music is synthesised live
    std::optional<std::string> fontsDigest;
    std::mutex lock; // for `whole`, which the thread fills
    // Paths of renderings: checked or written whole; being written, by the process writing them
    // (kept from run to run, so that they can be waited for); not tried again in this process.
    std::set<std::string> whole;
    std::map<std::string, pid_t> renders;
    std::set<std::string> failed;
};

Survey survey;

// The sound layer's one thread: it loads the soundfonts, checks the cache, and makes each
// synthesiser ahead of the song that will play it, a job at a time in the order given. Handing
// it a job never starts a thread, so a song's destructor may; without the thread (it could not
// be started) a job runs on the caller's.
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

    template <typename Job> auto run(Job job) -> std::future<decltype(job())> {
        using Result = decltype(job());
        auto task = std::make_shared<std::packaged_task<Result()>>(std::move(job));
        std::future<Result> done = task->get_future();
        if (!thread.joinable()) {
            (*task)();
            return done;
        }
        {
            std::lock_guard<std::mutex> hold(lock);
            jobs.push_back([task] { (*task)(); });
        }
        wake.notify_one();
        return done;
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
            std::function<void()> job = std::move(jobs.front());
            jobs.pop_front();
            hold.unlock();
            job();
            hold.lock();
        }
    }

    std::mutex lock;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    bool stopping = false;
    std::thread thread;
};

Workshop workshop;
bool prepared = false;
// Set by stopPreparing: the run is ending and no song will need a next synthesiser.
bool ending = false;
// Songs open that synthesise.
int synthesisedSongs = 0;
// Ready once the soundfonts have been looked for and the cache checked.
std::shared_future<void> surveyed;
// The next song's synthesiser, made while no song is open so that no more than two
// synthesisers are alive at once; invalid while a song holds the one made.
std::future<Synth> spare;
// Held while a synthesiser takes up or gives back the shared fonts, which it marks as it does:
// two songs open at once may have theirs made and freed on different threads.
std::mutex fontsShared;

int SDLCALL findFont(const char* path, void* found) {
    if (access(path, R_OK) == 0)
        static_cast<std::vector<std::string>*>(found)->push_back(path);
    return 1;
}

// On the thread, once.
void loadFonts() {
    std::lock_guard<std::mutex> hold(fontsShared);
    library.holder = Synth{newSettings(1), nullptr};
    library.holder.synth = new_fluid_synth(library.holder.settings);
    for (const std::string& path : library.paths) {
        int id = fluid_synth_sfload(library.holder.synth, path.c_str(), 1);
        if (id != FLUID_FAILED)
            library.fonts.push_back(fluid_synth_get_sfont_by_id(library.holder.synth, id));
    }
    // Parsing a soundfont frees megabytes this thread's arena would keep for nothing.
    malloc_trim(0);
}

// On the thread: the renderings in the cache that are whole; the others are removed, to be
// rendered again.
void checkCache() {
    survey.folder = cache::folder();
    if (!survey.folder || library.paths.empty())
        return;
    survey.fontsDigest = cache::fontsDigest(library.paths);
    if (!survey.fontsDigest) {
        cache::sayLive("cannot read the soundfont");
        return;
    }
    std::error_code error;
    for (std::filesystem::directory_iterator entry(*survey.folder, error), end;
         !error && entry != end; entry.increment(error)) {
        std::string name = entry->path().filename().string();
        if (!cache::isRenderingName(name))
            continue;
        if (cache::isWhole(entry->path().string())) {
            std::lock_guard<std::mutex> hold(survey.lock);
            survey.whole.insert(entry->path().string());
        } else {
            std::fprintf(stderr, "%s: %s is damaged; the music is rendered again\n",
                         program_invocation_short_name, entry->path().c_str());
            std::error_code ignored;
            std::filesystem::remove(entry->path(), ignored);
        }
    }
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
        spare = workshop.run(makeSynth);
}

// The player of a synthesiser that plays the file once from the top; null when the file
// cannot be played.
fluid_player_t* startPlayer(fluid_synth_t* synth, fluid_player_t* player,
                            const std::vector<unsigned char>& file) {
    if (player == nullptr) {
        player = new_fluid_player(synth);
        if (player == nullptr)
            return nullptr;
        if (fluid_player_add_mem(player, file.data(), file.size()) != FLUID_OK) {
            delete_fluid_player(player);
            return nullptr;
        }
    }
    fluid_player_stop(player);
    fluid_player_seek(player, 0);
    fluid_player_set_loop(player, 1);
    if (fluid_player_play(player) != FLUID_OK) {
        delete_fluid_player(player);
        return nullptr;
    }
    return player;
}

// A block of the music; false once the player has ended (the block is still the music's).
bool writeBlock(fluid_synth_t* synth, fluid_player_t* player, int16_t* samples, int frames) {
    fluid_synth_write_s16(synth, frames, samples, 0, 2, samples, 1, 2);
    return fluid_player_get_status(player) == FLUID_PLAYER_PLAYING;
}

class FluidSong : public PulledSong {
  public:
    FluidSong(std::future<Synth> made, const std::vector<unsigned char>& midiFile)
        : coming(std::move(made)), file(midiFile) {
        ++synthesisedSongs;
    }
    ~FluidSong() override {
        --synthesisedSongs;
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
        return writeBlock(synth.synth, player, samples, frames);
    }

  private:
    // Takes the synthesiser once it has been made, without waiting for it.
    bool arrived() {
        if (coming.valid()) {
            if (coming.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
                return false;
            synth = coming.get();
            if (synth.synth != nullptr)
                fluid_synth_set_gain(synth.synth, gain);
        }
        return true;
    }

    // From the top, the player made the first time; false without a synthesiser, which the
    // soundfont found missing after the song was opened leaves.
    bool start() {
        if (synth.synth == nullptr)
            return false;
        player = startPlayer(synth.synth, player, file);
        return player != nullptr;
    }

    std::future<Synth> coming; // until the synthesiser has been made
    Synth synth;
    std::vector<unsigned char> file;
    fluid_player_t* player = nullptr;
};

// True once the fonts are known to have failed to load, as far as the caller's thread may look.
bool fontsMissing() {
    if (!library.loading)
        return false;
    if (library.lateLoad.valid() &&
        library.lateLoad.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return false;
    return library.fonts.empty();
}

// Takes in the renders that have ended: a file a render leaves under its final name was checked
// whole before it was renamed.
void collectRenders(bool wait) {
    for (auto render = survey.renders.begin(); render != survey.renders.end();) {
        int status = 0;
        pid_t ended = waitpid(render->second, &status, wait ? 0 : WNOHANG);
        if (ended == 0) {
            ++render;
            continue;
        }
        bool succeeded = ended == render->second && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        std::error_code error;
        // Without the status (a program that reaps its own children), the file tells.
        if ((succeeded || (ended < 0 && errno == ECHILD)) &&
            std::filesystem::exists(render->first, error)) {
            std::lock_guard<std::mutex> hold(survey.lock);
            survey.whole.insert(render->first);
        } else {
            survey.failed.insert(render->first);
            cache::sayLive("the music could not be rendered into the cache");
        }
        render = survey.renders.erase(render);
    }
}

// Once the cache plays the music and no song synthesises, the soundfont and the synthesiser made
// ahead go: the run carries neither while it plays.
void dropSynthesis() {
    if (!library.loading || synthesisedSongs > 0)
        return;
    library.loading = false;
    library.lateLoad = {};
    // On the thread, after whatever it was making: the song's start does not wait for it.
    workshop.run([unused = std::move(spare)]() mutable {
        if (unused.valid()) {
            Synth made = unused.get();
            freeSynth(made);
        }
        library.fonts.clear();
        freeSynth(library.holder); // and the fonts it loaded
        malloc_trim(0);
    });
}

// The song's rendering, when the cache holds it whole; otherwise null, and the rendering is
// made in the background for the next time.
std::unique_ptr<PulledSong> fromCache(const std::vector<unsigned char>& midiFile,
                                      const std::string& midiPath) {
    if (!survey.folder || !survey.fontsDigest)
        return nullptr;
    std::string folder = *survey.folder;
    std::string name = cache::fileName(midiFile, *survey.fontsDigest);
    std::string path = folder + "/" + name;
    collectRenders(false);
    std::unique_lock<std::mutex> hold(survey.lock);
    bool whole = survey.whole.count(path) != 0;
    hold.unlock();
    if (whole) {
        if (std::unique_ptr<PulledSong> song = cache::openRendering(path)) {
            workshop.run([folder, name] { cache::removeOthers(folder, name); });
            dropSynthesis();
            return song;
        }
        hold.lock();
        survey.whole.erase(path);
        hold.unlock();
    }
    // One render at a time: a program that opens many songs has them rendered one after another.
    if (!midiPath.empty() && survey.renders.empty() && survey.failed.count(path) == 0) {
        pid_t render = cache::startRender(midiPath, folder, library.paths);
        if (render > 0) {
            survey.renders[path] = render;
        } else {
            survey.failed.insert(path);
            cache::sayLive("cannot start rendering the music into the cache");
        }
    }
    return nullptr;
}

} // namespace

void prepareSynthesiser() {
    if (prepared)
        return;
    prepared = true;
    workshop.start();
    surveyed = workshop
                   .run([] {
                       library.paths = soundFontPaths();
                       checkCache();
                       // Nothing rendered yet (the first run, or no cache): the first game is
                       // synthesised, so the soundfont is loaded now as it always was.
                       std::lock_guard<std::mutex> hold(survey.lock);
                       if (survey.whole.empty()) {
                           library.loading = true;
                           loadFonts();
                       }
                   })
                   .share();
    spare = workshop.run(makeSynth);
}

void settleSynthesiser() {
    if (spare.valid())
        spare.wait();
}

void stopPreparing() {
    ending = true;
}

void waitForRenders() {
    collectRenders(true);
}

void releaseSynthesiser() {
    collectRenders(false);
    if (!prepared)
        return;
    if (spare.valid()) {
        Synth unused = spare.get();
        freeSynth(unused);
    }
    workshop.stop();
    library.fonts.clear();
    freeSynth(library.holder); // and the fonts it loaded
    library.paths.clear();
    library.loading = false;
    library.lateLoad = {};
    survey.folder.reset();
    survey.fontsDigest.reset();
    survey.whole.clear();
    survey.failed.clear();
    surveyed = {};
    prepared = false;
    ending = false;
}

std::vector<std::string> soundFontPaths() {
    std::vector<std::string> found;
    Mix_EachSoundFont(findFont, &found);
    return found;
}

std::string synthesisDescription() {
    return std::string("fluidsynth ") + fluid_version_str() + " rate " +
           std::to_string(outputRate) + " channels " + std::to_string(outputChannels) +
           " polyphony " + std::to_string(polyphony) + " gain " + std::to_string(gain) + " block " +
           std::to_string(outputFrames) + " version " + std::to_string(synthesisVersion);
}

bool renderWhole(const std::vector<std::string>& fontPaths,
                 const std::vector<unsigned char>& midiFile,
                 const std::function<bool(const int16_t*, int)>& sink) {
    Synth made{newSettings(polyphony), nullptr};
    made.synth = new_fluid_synth(made.settings);
    bool fonts = !fontPaths.empty();
    for (const std::string& path : fontPaths)
        fonts = fonts && fluid_synth_sfload(made.synth, path.c_str(), 1) != FLUID_FAILED;
    fluid_synth_set_gain(made.synth, gain);
    fluid_player_t* player = fonts ? startPlayer(made.synth, nullptr, midiFile) : nullptr;
    bool whole = player != nullptr;
    if (whole) {
        std::vector<int16_t> block(static_cast<size_t>(outputFrames) * outputChannels);
        for (bool playing = true; whole && playing;) {
            std::fill(block.begin(), block.end(), 0);
            playing = writeBlock(made.synth, player, block.data(), outputFrames);
            whole = sink(block.data(), outputFrames);
        }
        delete_fluid_player(player);
    }
    delete_fluid_synth(made.synth);
    delete_fluid_settings(made.settings);
    return whole;
}

std::unique_ptr<PulledSong> newSong(const std::vector<unsigned char>& midiFile,
                                    const std::string& midiPath) {
    prepareSynthesiser();
    if (surveyed.wait_for(loadingLimit) == std::future_status::ready) {
        if (library.paths.empty() || fontsMissing())
            return nullptr;
        if (std::unique_ptr<PulledSong> cached = fromCache(midiFile, midiPath))
            return cached;
        if (!library.loading) {
            // The soundfont was not needed so far: its loading goes before the synthesiser
            // made ahead, which had none to take.
            library.loading = true;
            if (spare.valid()) {
                Synth unused = spare.get();
                freeSynth(unused);
            }
            library.lateLoad = workshop.run(loadFonts).share();
        }
    }
    // The one made ahead, ready or still being made; a second song open at once gets its own.
    std::future<Synth> coming = spare.valid() ? std::move(spare) : workshop.run(makeSynth);
    return std::make_unique<FluidSong>(std::move(coming), midiFile);
}

} // namespace platform::winmm
