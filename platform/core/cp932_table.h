// Code page 932 as tables, written at build time by cp932-table from glibc's iconv.
#pragma once

#include <cstddef>

namespace platform::codepage::table {

enum class ByteKind : unsigned char { Invalid, Single, Lead };

// A lead byte's row in pairs; noRow for every other byte.
constexpr unsigned char noRow = 0xFF;

extern const ByteKind byteKinds[256];
extern const char16_t singleBytes[256];   // the character of each Single byte
extern const unsigned char leadRows[256]; // the row in pairs of each Lead byte
extern const char16_t pairs[][256];       // [row][second byte]: the character, 0 where none

// What each character that code page 932 holds encodes to, by character: one byte below 0x100,
// else two, the lead byte high.
struct Encoding {
    char16_t character;
    unsigned short bytes;
};
extern const Encoding encodings[];
extern const size_t encodingCount;

// Characters iconv converts to nothing at all (the tag characters), in order.
extern const char32_t dropped[];
extern const size_t droppedCount;

// What iconv's transliteration writes in the C.UTF-8 locale for each character the code page
// lacks, by character, where that is not "?" (it may be nothing).
struct Transliteration {
    char32_t character;
    const char* bytes;
    unsigned char length;
};
extern const Transliteration transliterations[];
extern const size_t transliterationCount;

} // namespace platform::codepage::table
