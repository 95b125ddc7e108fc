#include "replay_runner.h"

#include "data_files.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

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

std::string quoted(const std::string& path) {
    return "'" + path + "'";
}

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

namespace {

void linkData(const fs::path& folder) {
    for (const char* name : polmekia::dataFiles) {
        fs::path source = fs::path(POLMEKIA_GAME_DIR) / name;
        std::error_code error;
        if (fs::exists(source) && !fs::exists(folder / name))
            fs::create_symlink(source, folder / name, error);
    }
}

} // namespace

Result run(const std::string& script, const Options& options) {
    Result result;
    result.folder = options.folder.empty() ? makeFolder() : options.folder;
    fs::path folder = result.folder;
    if (options.withData)
        linkData(folder);
    writeFile((folder / "script.replay").string(), script);
    std::string command = "cd " + quoted(folder.string()) + " && env " + options.environment + " " +
                          quoted(POLMEKIA_REPLAY) + " script.replay" +
                          (options.trace ? " --trace" : "") + " > stdout.txt 2> stderr.txt";
    int status = std::system(command.c_str());
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.lines = splitLines(readFile((folder / "stdout.txt").string()));
    result.errors = readFile((folder / "stderr.txt").string());
    return result;
}

std::map<std::string, std::string> parseState(const std::string& line) {
    std::map<std::string, std::string> fields;
    std::istringstream words(line);
    for (std::string word; words >> word;) {
        auto equals = word.find('=');
        if (equals != std::string::npos)
            fields[word.substr(0, equals)] = word.substr(equals + 1);
    }
    return fields;
}

std::vector<std::map<std::string, std::string>> Result::states() const {
    std::vector<std::map<std::string, std::string>> all;
    for (const std::string& line : lines)
        if (line.rfind("screen=", 0) == 0)
            all.push_back(parseState(line));
    return all;
}

Session::Session(const Options& options) {
    where = options.folder.empty() ? makeFolder() : options.folder;
    if (options.withData)
        linkData(where);
    int input[2], output[2];
    if (pipe(input) != 0 || pipe(output) != 0)
        return;
    process = fork();
    if (process == 0) {
        dup2(input[0], 0);
        dup2(output[1], 1);
        close(input[1]);
        close(output[0]);
        if (chdir(where.c_str()) != 0)
            _exit(127);
        execl(POLMEKIA_REPLAY, POLMEKIA_REPLAY, "-", options.trace ? "--trace" : nullptr,
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(input[0]);
    close(output[1]);
    toProgram = input[1];
    fromProgram = output[0];
    std::signal(SIGPIPE, SIG_IGN);
}

Session::~Session() {
    finish();
}

void Session::send(const std::string& events) {
    if (toProgram >= 0 && !events.empty())
        (void)!write(toProgram, events.data(), events.size());
}

std::map<std::string, std::string> Session::state() {
    send("state\n");
    for (;;) {
        auto newline = pending.find('\n');
        if (newline != std::string::npos) {
            std::string line = pending.substr(0, newline);
            pending.erase(0, newline + 1);
            lines.push_back(line);
            if (line.rfind("screen=", 0) == 0)
                return parseState(line);
            continue;
        }
        char buffer[4096];
        ssize_t got = fromProgram >= 0 ? read(fromProgram, buffer, sizeof buffer) : 0;
        if (got <= 0)
            return {};
        pending.append(buffer, static_cast<size_t>(got));
    }
}

int Session::finish() {
    if (process < 0)
        return -1;
    if (toProgram >= 0)
        close(toProgram);
    toProgram = -1;
    int status = 0;
    waitpid(process, &status, 0);
    process = -1;
    if (fromProgram >= 0)
        close(fromProgram);
    fromProgram = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> Result::calls(const std::string& name) const {
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (line == name || line.rfind(name + " ", 0) == 0)
            found.push_back(line);
    return found;
}

} // namespace replay
