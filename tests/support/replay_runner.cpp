#include "replay_runner.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace replay {

namespace {

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string quoted(const std::string& path) { return "'" + path + "'"; }

} // namespace

std::string makeFolder() {
    static int counter = 0;
    fs::path base = fs::temp_directory_path() / ("polmekia-replay-" + std::to_string(getpid()));
    fs::path folder = base / std::to_string(++counter);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder.string();
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

Result run(const std::string& script, const Options& options) {
    Result result;
    result.folder = options.folder.empty() ? makeFolder() : options.folder;
    fs::path folder = result.folder;
    if (options.withData)
        for (const char* name : {"human.bmp", "humanmask.bmp", "uran.bmp", "uranmask.bmp",
                                 "start.wav", "go.wav", "cap.wav", "bomb.wav", "bgm.mid"}) {
            fs::path source = fs::path(POLMEKIA_GAME_DIR) / name;
            std::error_code error;
            if (fs::exists(source) && !fs::exists(folder / name))
                fs::create_symlink(source, folder / name, error);
        }
    writeFile((folder / "script.replay").string(), script);
    std::string command = "cd " + quoted(folder.string()) + " && " + quoted(POLMEKIA_REPLAY) +
                          " script.replay" + (options.trace ? " --trace" : "") +
                          " > stdout.txt 2> stderr.txt";
    int status = std::system(command.c_str());
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.lines = splitLines(readFile((folder / "stdout.txt").string()));
    result.errors = readFile((folder / "stderr.txt").string());
    return result;
}

std::vector<std::map<std::string, std::string>> Result::states() const {
    std::vector<std::map<std::string, std::string>> all;
    for (const std::string& line : lines) {
        if (line.rfind("screen=", 0) != 0)
            continue;
        std::map<std::string, std::string> fields;
        std::istringstream words(line);
        for (std::string word; words >> word;) {
            auto equals = word.find('=');
            if (equals != std::string::npos)
                fields[word.substr(0, equals)] = word.substr(equals + 1);
        }
        all.push_back(fields);
    }
    return all;
}

std::vector<std::string> Result::calls(const std::string& name) const {
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (line == name || line.rfind(name + " ", 0) == 0)
            found.push_back(line);
    return found;
}

} // namespace replay
