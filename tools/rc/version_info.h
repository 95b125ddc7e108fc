// The VS_VERSIONINFO block of a VERSIONINFO statement: a tree of nodes, each a length, the
// length of its value, its type, its name in UTF-16 and its value, children aligned to 32 bits.
#pragma once

#include "platform/win32.h"

#include <array>
#include <string>
#include <vector>

namespace rc {

struct VersionNode {
    std::u16string key;
    bool text = true;                 // the value is UTF-16 text (blocks count as text)
    std::vector<unsigned char> value; // as stored: text with its NUL, or 16-bit numbers
    std::vector<VersionNode> children;
};

// VS_FIXEDFILEINFO's fields that a script sets; the signature and structure version are fixed.
struct FixedFileInfo {
    std::array<WORD, 4> fileVersion{};
    std::array<WORD, 4> productVersion{};
    DWORD flagsMask = 0;
    DWORD flags = 0;
    DWORD os = 0;
    DWORD type = 0;
    DWORD subtype = 0;
};

// A VALUE's text: UTF-16 with its terminating NUL.
std::vector<unsigned char> textValue(const std::u16string& text);
// A VALUE's numbers, 16 bits each.
std::vector<unsigned char> wordsValue(const std::vector<WORD>& words);

// The whole resource: "VS_VERSION_INFO" with the fixed part as its value and the script's
// BLOCKs and VALUEs below it.
std::vector<unsigned char> encodeVersionInfo(const FixedFileInfo& fixed,
                                             const std::vector<VersionNode>& children);

} // namespace rc
