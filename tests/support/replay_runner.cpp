/*
 * Starts the replay program as a child process and turns what it prints into lines and fields that
 * tests can compare. A batch run writes the whole script into its folder, waits for the child to
 * end, then reads the output back from files. A session keeps the child alive and talks to it
 * through its input and output, gathering lines as answers are read. Both prepare the folder
 * before the launch and reduce the exit status to one number by the same rule.
 */
#include "replay_runner.h"

#include "data_files.h"
#include "scratch_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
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

} // namespace

std::string makeFolder() {
    // Every folder the tests of one process make lies in one, which goes when the process ends,
    // whether its tests passed or not.
    static support::ScratchFolder root("polmekia-replay");
    static int counter = 0;
    fs::path folder = root.path() / std::to_string(++counter);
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
        // Data that is not there is passed over, and a reused folder keeps the entries it already
        // has. With the error code passed, a link that cannot be made is skipped instead of
        // throwing.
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
    support::Launch launch;
    launch.argv = {POLMEKIA_REPLAY, "script.replay"};
    if (options.trace)
        launch.argv.push_back("--trace");
    if (options.sound)
        launch.argv.push_back("--sound");
    launch.environment = options.environment;
    launch.workDir = folder.string();
    launch.outputFile = (folder / "stdout.txt").string();
    launch.errorFile = (folder / "stderr.txt").string();
    {
        support::ChildProcess program(launch);
        // A script runs on the virtual clock: minutes of play take seconds.
        std::optional<int> code = program.waitForExit(std::chrono::minutes(5));
        // No exit code gives -1, and so does a status of 128 or more, the range shells use for
        // death by a signal: 3 stays 3, 139 becomes -1.
        result.exitCode = code && *code < 128 ? *code : -1;
    }
    result.lines = splitLines(readFile((folder / "stdout.txt").string()));
    result.errors = readFile((folder / "stderr.txt").string());
    return result;
}

std::map<std::string, std::string> parseState(const std::string& line) {
    std::map<std::string, std::string> fields;
    std::istringstream words(line);
    for (std::string word; words >> word;) {
        // The split is at the first equals sign, so "a=b=c" gives a the value "b=c". Words without
        // one are skipped, and a repeated name keeps its last value.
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
    support::Launch launch;
    launch.argv = {POLMEKIA_REPLAY, "-"};
    if (options.trace)
        launch.argv.push_back("--trace");
    if (options.sound)
        launch.argv.push_back("--sound");
    launch.environment = options.environment;
    launch.workDir = where;
    launch.talk = true;
    launch.errorFile = where + "/stderr.txt";
    program = std::make_unique<support::ChildProcess>(launch);
}

Session::~Session() {
    finish();
}

void Session::send(const std::string& events) {
    if (program != nullptr)
        program->write(events);
}

std::map<std::string, std::string> Session::state() {
    send("state\n");
    for (;;) {
        // A read may stop in the middle of a line or bring several, so bytes gather in `pending`
        // and only whole lines are taken out. Lines that come before the answer, such as trace
        // calls, are kept in `lines` on the way.
        auto newline = pending.find('\n');
        if (newline != std::string::npos) {
            std::string line = pending.substr(0, newline);
            pending.erase(0, newline + 1);
            lines.push_back(line);
            if (line.rfind("screen=", 0) == 0)
                return parseState(line);
            continue;
        }
        std::string got = program != nullptr ? program->read() : std::string();
        if (got.empty())
            return {};
        pending += got;
    }
}

int Session::finish() {
    if (program == nullptr)
        return -1;
    // The program reads its script from this input, so it must see the end of it before the wait;
    // the other order could wait the full five minutes. Resetting the pointer afterwards makes a
    // second call, such as the destructor's, return -1 at once.
    program->closeInput();
    std::optional<int> code = program->waitForExit(std::chrono::minutes(5));
    program.reset();
    return code && *code < 128 ? *code : -1;
}

std::vector<std::string> Result::calls(const std::string& name) const {
    std::vector<std::string> found;
    // The space after the name keeps a longer name from matching: asking for "Bit" does not find
    // "BitBlt 1 2". A call printed without arguments matches as a whole line.
    for (const std::string& line : lines)
        if (line == name || line.rfind(name + " ", 0) == 0)
            found.push_back(line);
    return found;
}

} // namespace replay
