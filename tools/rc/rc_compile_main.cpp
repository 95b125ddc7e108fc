// rc-compile: turns the program's resource script into a C++ source file.
//   rc-compile [-I folder]... [--variable name] [--depfile file] -o output.cpp script.rc
#include "tools/rc/cpp_writer.h"
#include "tools/rc/icon_files.h"
#include "tools/rc/script_error.h"
#include "tools/rc/script_parser.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What the command line gave. An empty depfile means none is wanted; parseArguments refuses an
// empty output or script.
struct Options {
    std::vector<std::string> includeFolders;
    std::string variable = "programResources";
    std::string depfile;
    std::string output;
    std::string script;
};

constexpr const char* usage =
    "usage: rc-compile [-I folder]... [--variable name] [--depfile file] -o output.cpp "
    "script.rc\n";

// Accepts flags and the script path in any order. nullopt stands for any mistake, and main answers
// it with the usage text.
std::optional<Options> parseArguments(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        // Takes the next argument and moves i past it, so the loop does not read it again as a
        // flag. With nothing left it returns nullopt, the flag's branch fails, and the chain falls
        // through to the final else.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc)
                return std::nullopt;
            return std::string(argv[++i]);
        };
        std::optional<std::string> given;
        // The joined form: -Ires gives the folder res. A bare -I goes on to the next branch.
        if (argument.rfind("-I", 0) == 0 && argument.size() > 2) {
            options.includeFolders.push_back(argument.substr(2));
        } else if (argument == "-I" && (given = value())) {
            options.includeFolders.push_back(*given);
        } else if (argument == "-o" && (given = value())) {
            options.output = *given;
        } else if (argument == "--variable" && (given = value())) {
            options.variable = *given;
        } else if (argument == "--depfile" && (given = value())) {
            options.depfile = *given;
        } else if (!argument.empty() && argument[0] != '-' && options.script.empty()) {
            options.script = argument;
        } else {
            return std::nullopt;
        }
    }
    if (options.output.empty() || options.script.empty())
        return std::nullopt;
    return options;
}

std::optional<std::string> readText(const std::string& path) {
    std::error_code error;
    // A directory can open as a stream on some systems and then read as empty text, so it is
    // refused first. The error_code overload keeps a missing path from throwing.
    if (std::filesystem::is_directory(path, error))
        return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad())
        return std::nullopt;
    return text.str();
}

// Written beside the target and renamed over it, so a build never sees half a file; what
// fails on the way leaves nothing behind.
bool writeFile(const std::string& path, const std::string& text) {
    std::string temporary = path + ".tmp";
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file << text;
    // Closing flushes the buffer, so a full disk shows up in fail() before the rename.
    file.close();
    if (!file.fail() && std::rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    std::remove(temporary.c_str());
    return false;
}

std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    // res/app.rc gives res, /app.rc gives / and app.rc gives the current folder.
    return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

// Make's syntax: spaces in a path are escaped.
std::string depfilePath(const std::string& path) {
    std::string escaped;
    for (char c : path) {
        // A # would start a comment in a makefile, so it is escaped too.
        if (c == ' ' || c == '#')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// The name is written into the generated C++ as the variable's name, so other characters are
// refused before any file is touched.
bool isIdentifier(const std::string& name) {
    if (name.empty() || (name[0] >= '0' && name[0] <= '9'))
        return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '_'))
            return false;
    return true;
}

// Returns the exit status: 0 on success, 1 after reporting a failure. The script and its icons are
// read in full before the output is written, so a script error leaves an earlier output file as it
// was.
int compile(const Options& options) {
    std::optional<std::string> source = readText(options.script);
    if (!source) {
        std::cerr << options.script << ": cannot be read\n";
        return 1;
    }
    std::vector<std::string> iconPaths;
    rc::Script script;
    try {
        script = rc::parseScript(*source);
        // The script's own folder first, as the resource compiler searches.
        std::vector<std::string> folders{folderOf(options.script)};
        folders.insert(folders.end(), options.includeFolders.begin(), options.includeFolders.end());
        iconPaths = rc::loadIcons(script, folders);
    } catch (const rc::ScriptError& error) {
        std::cerr << options.script << ':' << error.line() << ": " << error.what() << '\n';
        return 1;
    }

    // Without a slash find_last_of gives npos, and npos + 1 is 0, so the whole path is the name.
    std::string scriptName = options.script.substr(options.script.find_last_of('/') + 1);
    if (!writeFile(options.output, rc::writeCpp(script.resources, options.variable, scriptName))) {
        std::cerr << options.output << ": cannot be written\n";
        return 1;
    }
    // One make rule: the output depends on the script and on each icon read, as in out.cpp: app.rc
    // ./app.ico. A changed icon then triggers a rebuild.
    if (!options.depfile.empty()) {
        std::string rule = depfilePath(options.output) + ":";
        rule += " " + depfilePath(options.script);
        for (const std::string& path : iconPaths)
            rule += " " + depfilePath(path);
        if (!writeFile(options.depfile, rule + "\n")) {
            std::cerr << options.depfile << ": cannot be written\n";
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::optional<Options> options = parseArguments(argc, argv);
    if (!options || !isIdentifier(options->variable)) {
        std::cerr << usage;
        return 2;
    }
    // Script errors are handled in compile; this catches the rest, such as running out of memory.
    try {
        return compile(*options);
    } catch (const std::exception& error) {
        std::cerr << "rc-compile: " << error.what() << '\n';
        return 1;
    }
}
