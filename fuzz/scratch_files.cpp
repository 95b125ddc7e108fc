#include "fuzz/scratch_files.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace fuzz {

namespace {

namespace fs = std::filesystem;

const std::string folderPrefix = "polmekia-fuzz-";

bool processAlive(const std::string& pid) {
    char* end = nullptr;
    long number = std::strtol(pid.c_str(), &end, 10);
    if (pid.empty() || *end != '\0' || number <= 0)
        return true; // not one of ours: leave it
    return kill(static_cast<pid_t>(number), 0) == 0 || errno != ESRCH;
}

// A crash or an out-of-memory exit skips the removal at exit, so the folders of processes that
// are gone are removed here.
void removeAbandonedFolders(const fs::path& temporary) {
    std::error_code ignored;
    std::vector<fs::path> abandoned;
    for (const fs::directory_entry& entry : fs::directory_iterator(temporary, ignored)) {
        std::string name = entry.path().filename().string();
        if (name.rfind(folderPrefix, 0) == 0 && !processAlive(name.substr(folderPrefix.size())))
            abandoned.push_back(entry.path());
    }
    for (const fs::path& folder : abandoned)
        fs::remove_all(folder, ignored);
}

std::string makeFolder() {
    fs::path temporary = fs::temp_directory_path();
    removeAbandonedFolders(temporary);
    fs::path folder = temporary / (folderPrefix + std::to_string(getpid()));
    std::error_code error;
    fs::remove_all(folder, error); // left by an earlier process with the same number
    if (!fs::create_directory(folder, error)) {
        std::fprintf(stderr, "%s: %s\n", folder.c_str(), error.message().c_str());
        std::abort();
    }
    return folder.string();
}

void removeFolder() {
    std::error_code ignored;
    fs::remove_all(scratchFolder(), ignored);
}

} // namespace

const std::string& scratchFolder() {
    static const std::string folder = makeFolder();
    // Registered once the string is complete, so the removal runs before its destructor.
    [[maybe_unused]] static const bool removedAtExit = std::atexit(removeFolder) == 0;
    return folder;
}

std::string writeScratchFile(const std::string& name, const uint8_t* data, size_t size) {
    std::string path = scratchFolder() + "/" + name;
    // A new file each time: ext4 writes a file that is truncated and rewritten out to disk as
    // it closes, which made that most of a run's time.
    std::remove(path.c_str());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // A target that cannot write its input would test nothing: stop loudly.
    if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) {
        std::perror(path.c_str());
        std::abort();
    }
    return path;
}

} // namespace fuzz
