// polmekia-render-music MIDI SECONDS OUT: plays a MIDI file through the sequencer, as the game
// opens and plays its music, with SDL's disk driver writing the output as fast as it can, and
// keeps SECONDS of it in OUT without the silence before and after. Two builds synthesise the
// same music when their OUT files are equal byte for byte. It also prints the CPU time of SDL's
// audio thread, which synthesises the music, per second of music kept, in percent of a core.
#include "platform/win32.h"
#include "platform/winmm/winmm_internal.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The CPU seconds of this process's threads whose names begin with `prefix`.
double threadCpuSeconds(const std::string& prefix) {
    double seconds = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        std::string stat;
        std::getline(std::ifstream(task.path() / "stat"), stat);
        // After the name in parentheses: the state is field 3, user and system time 14 and 15.
        std::istringstream fields(stat.substr(stat.rfind(')') + 2));
        std::vector<std::string> field(std::istream_iterator<std::string>(fields), {});
        if (field.size() > 12)
            seconds += (std::stod(field[11]) + std::stod(field[12])) / sysconf(_SC_CLK_TCK);
    }
    return seconds;
}

long long fileSize(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 ? status.st_size : 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: polmekia-render-music MIDI SECONDS OUT" << std::endl;
        return 2;
    }
    std::string raw = std::string(argv[3]) + ".raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    platform::winmm::chooseSoundOutput(platform::winmm::OutputChoice::device);
    constexpr int frameBytes = 2 * platform::winmm::outputChannels;
    long long wanted = std::atoll(argv[2]) * platform::winmm::outputRate * frameBytes;

    MCI_OPEN_PARMSA open{0, 0, "sequencer", argv[1], nullptr};
    if (mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT,
                        reinterpret_cast<DWORD_PTR>(&open)) != 0) {
        std::cerr << "cannot open " << argv[1] << std::endl;
        return 1;
    }
    MCI_PLAY_PARMS play{0, 0, 0};
    mciSendCommandA(open.wDeviceID, MCI_PLAY, MCI_FROM, reinterpret_cast<DWORD_PTR>(&play));
    // The driver writes silence as fast as it can until the music starts: SECONDS count from
    // the first sound.
    long long start = -1;
    for (long long scanned = 0; start < 0 || fileSize(raw) < start + wanted;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream grown(raw, std::ios::binary);
        grown.seekg(scanned);
        for (char byte; start < 0 && grown.get(byte); ++scanned)
            if (byte != 0)
                start = scanned;
    }
    double synthesis = threadCpuSeconds("SDLAudio");
    mciSendCommandA(open.wDeviceID, MCI_CLOSE, 0, 0);
    platform::winmm::closeSound();

    std::ifstream in(raw, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::remove(raw.c_str());
    size_t first = 0, last = bytes.size() / frameBytes * frameBytes;
    auto silent = [&](size_t at) {
        for (int i = 0; i < frameBytes; ++i)
            if (bytes[at + i] != 0)
                return false;
        return true;
    };
    while (first < last && silent(first))
        first += frameBytes;
    while (last > first && silent(last - frameBytes))
        last -= frameBytes;
    std::ofstream(argv[3], std::ios::binary).write(bytes.data() + first, last - first);
    long long frames = (last - first) / frameBytes;
    std::cout << "frames " << frames << std::endl;
    if (frames > 0)
        std::cout << "synthesis_cpu_percent "
                  << 100 * synthesis / (double(frames) / platform::winmm::outputRate) << std::endl;
    return 0;
}
