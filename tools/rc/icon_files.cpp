/*
 * Turns each icon source the parser recorded into embedded bytes: loadIcons finds the file,
 * readFile takes it in whole, icoFileProblem checks its structure, and the bytes join
 * script.resources.icons in statement order. The first failure throws, and icons loaded before it
 * stay in the script.
 */
#include "tools/rc/icon_files.h"

#include "tools/rc/script_error.h"

#include <fstream>
#include <iterator>

namespace rc {

namespace {

constexpr size_t directorySize = 6;
constexpr size_t entrySize = 16;

// Assembles count bytes stored lowest first: bytes 20 01 give 0x0120, or 288. The caller must have
// checked that the range lies within the bytes.
uint32_t little(const std::vector<unsigned char>& bytes, size_t at, int count) {
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | bytes[at + i];
    return value;
}

// An empty file gives an empty vector; nullopt means it could not be opened or read.
std::optional<std::vector<unsigned char>> readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file),
                                     std::istreambuf_iterator<char>()};
    if (file.bad())
        return std::nullopt;
    return bytes;
}

} // namespace

std::optional<std::string> icoFileProblem(const std::vector<unsigned char>& bytes) {
    if (bytes.size() < directorySize || little(bytes, 0, 2) != 0 || little(bytes, 2, 2) != 1)
        return "not an .ico file";
    uint32_t count = little(bytes, 4, 2);
    if (count == 0)
        return "the .ico file holds no image";
    // count is at most 65535, so the product stays near 1 MB and cannot overflow.
    if (bytes.size() < directorySize + count * entrySize)
        return "the .ico file's directory is cut short";
    for (uint32_t i = 0; i < count; ++i) {
        size_t entry = directorySize + i * entrySize;
        // Held in 64 bits so that offset + size, each up to 0xFFFFFFFF, cannot wrap round and pass
        // the bounds test.
        uint64_t size = little(bytes, entry + 8, 4);
        uint64_t offset = little(bytes, entry + 12, 4);
        if (size == 0 || offset + size > bytes.size())
            return "image " + std::to_string(i + 1) + " of the .ico file lies outside it";
    }
    return std::nullopt;
}

std::vector<std::string> loadIcons(Script& script, const std::vector<std::string>& folders) {
    std::vector<std::string> read;
    for (const IconSource& source : script.iconSources) {
        std::optional<std::vector<unsigned char>> bytes;
        std::string path;
        bool absolute = !source.fileName.empty() && source.fileName[0] == '/';
        if (absolute) {
            path = source.fileName;
            bytes = readFile(path);
        }
        // The first folder that yields the file wins, and path keeps that spelling for messages
        // and the returned list.
        for (size_t i = 0; !absolute && !bytes && i < folders.size(); ++i) {
            path = folders[i].empty() ? source.fileName : folders[i] + "/" + source.fileName;
            bytes = readFile(path);
        }
        if (!bytes)
            throw ScriptError(source.line, "icon file \"" + source.fileName + "\" not found" +
                                               (absolute ? "" : " in the include folders"));
        if (std::optional<std::string> problem = icoFileProblem(*bytes))
            throw ScriptError(source.line, path + ": " + *problem);
        script.resources.icons.push_back({source.id, std::move(*bytes)});
        read.push_back(path);
    }
    return read;
}

} // namespace rc
