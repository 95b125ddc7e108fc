/*
 * Cuts an .ico file down to one image. A pass over the directory picks the entry whose width is
 * nearest to the size asked for; a new file is then built from a fresh header, that entry and its
 * image bytes.
 */
#include "platform/web/icon_choice.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace platform::web {

namespace {

constexpr size_t headerBytes = 6;
constexpr size_t entryBytes = 16;

// Does no bounds check: the caller makes sure that `count` bytes from `at` exist.
std::uint32_t little(const IconFile& bytes, size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | bytes[at + static_cast<size_t>(i)];
    return value;
}

void putLittle(IconFile& bytes, size_t at, std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<unsigned char>(value >> (8 * i));
}

} // namespace

IconFile singleImage(const IconFile& icon, int size) {
    // ICONDIR: reserved 0, type 1, count; then a 16-byte entry per image, its width 0 for 256.
    if (icon.size() < headerBytes || little(icon, 0, 2) != 0 || little(icon, 2, 2) != 1)
        return {};
    size_t count = little(icon, 4, 2);
    size_t best = 0;
    int bestDistance = -1;
    for (size_t i = 0; i < count; ++i) {
        size_t entry = headerBytes + i * entryBytes;
        // A directory cut short ends the search, but entries already read still count.
        if (entry + entryBytes > icon.size())
            break;
        std::uint32_t bytes = little(icon, entry + 8, 4);
        std::uint32_t offset = little(icon, entry + 12, 4);
        // The offset is tested first, so the subtraction can't wrap below zero.
        if (bytes == 0 || offset > icon.size() || bytes > icon.size() - offset)
            continue;
        int width = icon[entry] == 0 ? 256 : icon[entry];
        int distance = std::abs(width - size);
        // Strictly less keeps the first of equals: for size 32, widths 16 and 48 are both 16 away,
        // and the earlier entry wins.
        if (bestDistance < 0 || distance < bestDistance) {
            best = entry;
            bestDistance = distance;
        }
    }
    if (bestDistance < 0)
        return {};
    std::uint32_t bytes = little(icon, best + 8, 4);
    std::uint32_t offset = little(icon, best + 12, 4);
    // Zero-filled, so the reserved word needs no write.
    IconFile single(headerBytes + entryBytes);
    putLittle(single, 2, 1, 2);
    putLittle(single, 4, 1, 2);
    std::copy(icon.begin() + static_cast<long>(best), icon.begin() + static_cast<long>(best + 12),
              single.begin() + headerBytes);
    // The image now follows the single entry directly, at 6 + 16 = 22.
    putLittle(single, headerBytes + 12, static_cast<std::uint32_t>(headerBytes + entryBytes), 4);
    single.insert(single.end(), icon.begin() + offset, icon.begin() + offset + bytes);
    return single;
}

} // namespace platform::web
