/*
 * Starts programs by fork and execve, optionally talks to them through pipes, and collects their
 * exit codes. Arguments, environment and paths are prepared before the fork, leaving the child
 * with plain system calls. The exit status is collected in one place, which remembers it, and the
 * running check, the stop and the destructor go through it. The tool runner builds on this by
 * sending output to a temporary file and reading it once the program has gone.
 */
#include "child_process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace support {

namespace {

using namespace std::chrono_literals;

// Without an equals sign, find gives npos and the whole entry is the name, which is how a bare
// NAME matches the variable it removes.
std::string nameOf(const std::string& entry) {
    return entry.substr(0, entry.find('='));
}

// PATH is searched here, before the fork, so that the child only has to call execve.
std::string resolve(const std::string& program) {
    if (program.find('/') != std::string::npos)
        return program;
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        // An empty entry in PATH stands for the current directory.
        std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    // Nothing was found: execve gets the bare name, and the child exits with 127 if that cannot be
    // started.
    return program;
}

// The pointers lead into the given strings, which must stay alive and unchanged until execve. The
// final null ends the list, as execve requires.
std::vector<char*> pointersTo(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

// A program killed by signal 9 gives 137, the way shells report it.
int decode(int rawStatus) {
    if (WIFEXITED(rawStatus))
        return WEXITSTATUS(rawStatus);
    if (WIFSIGNALED(rawStatus))
        return 128 + WTERMSIG(rawStatus);
    return -1;
}

} // namespace

std::chrono::milliseconds patience(std::chrono::milliseconds limit) {
    return limit * POLMEKIA_TIME_FACTOR;
}

// With the changes A=1 and B, any old A and B are dropped, then A=1 is appended; B has no value to
// add and so stays removed.
std::vector<std::string> environmentWith(const std::vector<std::string>& changes) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string name = nameOf(*entry);
        bool changed = false;
        for (const std::string& change : changes)
            changed = changed || nameOf(change) == name;
        if (!changed)
            result.emplace_back(*entry);
    }
    for (const std::string& change : changes)
        if (change.find('=') != std::string::npos)
            result.push_back(change);
    return result;
}

ChildProcess::ChildProcess(const Launch& launch) {
    std::string program = resolve(launch.argv.at(0));
    std::vector<std::string> arguments = launch.argv;
    std::vector<std::string> environment = environmentWith(launch.environment);
    std::vector<char*> argv = pointersTo(arguments);
    std::vector<char*> envp = pointersTo(environment);
    std::string output = launch.outputFile.empty() ? "/dev/null" : launch.outputFile;
    std::string errors = launch.errorFile.empty() ? output : launch.errorFile;
    int input[2] = {-1, -1}, printed[2] = {-1, -1};
    // If a pipe fails, id stays -1 and waitForExit reports -1. Close-on-exec keeps these ends out
    // of other programs, where a stray copy of the writing end would hold back the end of input.
    if (launch.talk && (pipe2(input, O_CLOEXEC) != 0 || pipe2(printed, O_CLOEXEC) != 0))
        return;
    // A program that ended early makes a write fail instead of ending the test.
    if (launch.talk)
        std::signal(SIGPIPE, SIG_IGN);

    // A failed fork gives -1, which also takes the parent's branch and is later reported as exit
    // code -1.
    id = fork();
    if (id != 0) {
        if (launch.talk) {
            // The parent gives up the child's ends. If it kept the writing end of `printed`,
            // read() would wait forever after the program ended.
            close(input[0]);
            close(printed[1]);
            toChild = input[1];
            fromChild = printed[0];
        }
        return;
    }
    // The child: only calls that are safe between fork and exec.
    if (!launch.workDir.empty() && chdir(launch.workDir.c_str()) != 0)
        _exit(126);
    int in = launch.talk ? input[0] : open("/dev/null", O_RDONLY);
    int out = launch.talk ? printed[1] : open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // Errors may go to the same file as the output through a second descriptor; appending keeps
    // one from overwriting the other.
    int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (in < 0 || out < 0 || err < 0)
        _exit(126);
    // The copies made by dup2 are not close-on-exec, so 0, 1 and 2 survive execve while the
    // original pipe ends close.
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    // Clears close-on-exec in the child alone; the parent's descriptor keeps its flag.
    if (launch.inheritedFd >= 0)
        fcntl(launch.inheritedFd, F_SETFD, 0);
    // execve returns only on failure. 127 then says that the program did not start, while 126
    // above means that its folder or files could not be set up.
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
}

ChildProcess::~ChildProcess() {
    stop();
}

bool ChildProcess::running() {
    return !waitForExit(0ms).has_value();
}

// Polls every 10 ms. The status is kept because waitpid hands it out once; asking again after that
// would fail.
std::optional<int> ChildProcess::waitForExit(std::chrono::milliseconds limit) {
    // Without a child, waitpid(-1) would wait for any child of the test and could take another
    // one's status.
    if (id <= 0)
        status = -1;
    if (status)
        return status;
    // The limit is scaled here, so callers pass the unscaled time.
    auto deadline = std::chrono::steady_clock::now() + patience(limit);
    for (;;) {
        int raw = 0;
        pid_t done = waitpid(id, &raw, WNOHANG);
        if (done == id) {
            status = decode(raw);
            return status;
        }
        if (done < 0 && errno != EINTR) {
            status = -1;
            return status;
        }
        // Checked after the poll, so a limit of 0 still looks once, which is what running() relies
        // on.
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(10ms);
    }
}

void ChildProcess::write(const std::string& bytes) {
    // A pipe may accept part of the bytes, so the rest is sent again from `done`. Any error but an
    // interruption ends the loop, and the remaining bytes are dropped without notice.
    for (size_t done = 0; toChild >= 0 && done < bytes.size();) {
        ssize_t wrote = ::write(toChild, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return;
        done += static_cast<size_t>(wrote);
    }
}

void ChildProcess::closeInput() {
    if (toChild >= 0)
        close(toChild);
    // Marks the end as closed, so another call or a later write does nothing rather than touch a
    // reused descriptor number.
    toChild = -1;
}

std::string ChildProcess::read() {
    char buffer[4096];
    for (;;) {
        // Without a pipe this counts as the end of output. An empty result can therefore mean no
        // pipe, a read error or the end.
        ssize_t got = fromChild >= 0 ? ::read(fromChild, buffer, sizeof buffer) : 0;
        if (got < 0 && errno == EINTR)
            continue;
        return got > 0 ? std::string(buffer, static_cast<size_t>(got)) : std::string();
    }
}

// Can be called again: closed pipes are skipped and a known exit status returns early. The
// destructor counts on this after an explicit stop.
void ChildProcess::stop() {
    closeInput();
    if (fromChild >= 0)
        close(fromChild);
    fromChild = -1;
    if (!running())
        return;
    kill(id, SIGTERM);
    if (!waitForExit(1s))
        kill(id, SIGKILL);
    // Collects the status after either signal, so that no zombie process remains.
    waitForExit(10s);
}

ToolResult runTool(const Launch& launch, std::chrono::milliseconds limit) {
    std::string name = (std::filesystem::temp_directory_path() / "polmekia-tool-XXXXXX").string();
    // mkstemp creates the file and writes its unique name into `name`. The descriptor is not
    // needed, as the child opens the file by name.
    int fd = mkstemp(name.data());
    if (fd >= 0)
        close(fd);
    Launch captured = launch;
    captured.outputFile = name;
    ToolResult result;
    {
        // The inner block ends the tool's life before the file is read: on a timeout the
        // destructor stops it, and exitCode stays -1.
        ChildProcess tool(captured);
        std::optional<int> code = tool.waitForExit(limit);
        result.exitCode = code ? *code : -1;
    }
    result.output = readFile(name);
    unlink(name.c_str());
    return result;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace support
