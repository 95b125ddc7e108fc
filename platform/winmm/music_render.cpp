// The background render: this same program started again as a short-lived process of the
// lowest priority, which synthesises one song into the cache and ends. It runs apart so that
// the game never carries what a render leaves behind, and never waits for it.
#include "platform/winmm/music_cache.h"
#include "platform/winmm/synthesiser.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace platform::winmm::cache {

namespace {

// The name the process is started under, and the variable that says it is a render; both are
// needed, so that neither alone turns a start of the game into a render.
constexpr const char* renderName = "polmekia-music-render";
constexpr const char* renderVariable = "POLMEKIA_MUSIC_RENDER=1";

// The render's whole life: argv holds the MIDI file, the folder and the soundfonts. Its exit
// code is 0 when the folder holds the rendering whole at the end.
int render(int argc, char** argv) {
    setpriority(PRIO_PROCESS, 0, 19);
    sched_param none{};
    sched_setscheduler(0, SCHED_IDLE, &none);
    // A file too large for the limits set on us fails its write instead of ending the process.
    signal(SIGXFSZ, SIG_IGN);
    if (argc < 4)
        return 2;
    std::ifstream midi(argv[1], std::ios::binary);
    std::vector<unsigned char> midiFile((std::istreambuf_iterator<char>(midi)),
                                        std::istreambuf_iterator<char>());
    std::vector<std::string> fonts(argv + 3, argv + argc);
    std::optional<std::string> digest = fontsDigest(fonts);
    if (!midi || midiFile.empty() || !digest)
        return 1;
    std::string folder = argv[2];
    std::string name = fileName(midiFile, *digest);
    std::string path = folder + "/" + name;
    std::error_code error;
    bool whole =
        (std::filesystem::exists(path, error) && isWhole(path)) ||
        write(path, [&](const SampleSink& sink) { return renderWhole(fonts, midiFile, sink); });
    if (whole)
        removeOthers(folder, name);
    return whole ? 0 : 1;
}

// Runs before main in every process of a program that can render: a render started by
// startRender does its work here and ends, before anything of the program has begun.
__attribute__((constructor)) void renderIfAsked(int argc, char** argv, char** environment) {
    if (argc < 1 || std::string(argv[0]) != renderName)
        return;
    for (char** variable = environment; *variable != nullptr; ++variable)
        if (std::string(*variable) == renderVariable)
            _exit(render(argc, argv));
}

} // namespace

pid_t startRender(const std::string& midiPath, const std::string& folder,
                  const std::vector<std::string>& fontPaths) {
    std::error_code error;
    std::string midi = std::filesystem::absolute(midiPath, error).string();
    if (error)
        return 0;
    std::vector<std::string> arguments{renderName, midi, folder};
    arguments.insert(arguments.end(), fontPaths.begin(), fontPaths.end());
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<char*> environment;
    for (char** variable = environ; *variable != nullptr; ++variable)
        environment.push_back(*variable);
    std::string marker = renderVariable;
    environment.push_back(marker.data());
    environment.push_back(nullptr);

    // Nothing of ours reaches it: no terminal, no pipe a caller may wait on for its end.
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    for (int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        posix_spawn_file_actions_addopen(&files, stream, "/dev/null",
                                         stream == 0 ? O_RDONLY : O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&files, STDERR_FILENO + 1);
    pid_t child = 0;
    int failed =
        posix_spawn(&child, "/proc/self/exe", &files, nullptr, argv.data(), environment.data());
    posix_spawn_file_actions_destroy(&files);
    return failed == 0 ? child : 0;
}

} // namespace platform::winmm::cache
