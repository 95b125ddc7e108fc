/*
 * Converts text between code page 932 and Unicode by table lookup, with no state kept between
 * calls. Decoding runs through toUtf16, whose loop sorts bytes into singles and pairs; toUtf8 only
 * re-encodes its result. The opposite direction takes characters off the front with decodeUtf8 and
 * finds their bytes with encodeCharacter, fromUtf8 mending what fails and fromUtf8Exact stopping
 * there. The lookups by character are binary searches, so those tables must stay sorted.
 */
#include "platform/core/codepage.h"

#include "platform/core/cp932_table.h"

#include <algorithm>

namespace platform::codepage {

namespace {

constexpr char16_t replacement = 0xFFFD;

// The character a pair of bytes makes, or 0 where it makes none.
char16_t pairCharacter(unsigned char lead, unsigned char trail) {
    // noRow is a marker and not an index, so it has to be tested before pairs is read.
    unsigned char row = table::leadRows[lead];
    return row == table::noRow ? 0 : table::pairs[row][trail];
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | c >> 6));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        // U+3042 takes this branch and gives E3 81 82: the top four bits, then two groups of six.
        out.push_back(static_cast<char>(0xE0 | c >> 12));
        out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | c >> 18));
        out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// The bytes one character encodes to: Held (one or two bytes), Dropped (none, as iconv
// drops the tag characters) or NotHeld.
enum class Held { Held, Dropped, NotHeld };

// Appends to out only when it returns Held, so after NotHeld the caller can still add a substitute
// or stop with clean output.
Held encodeCharacter(char32_t c, std::string& out) {
    if (c <= 0xFFFF) {
        const table::Encoding* end = table::encodings + table::encodingCount;
        const table::Encoding* found =
            std::lower_bound(table::encodings, end, c,
                             [](const table::Encoding& e, char32_t x) { return e.character < x; });
        if (found != end && found->character == c) {
            if (found->bytes > 0xFF)
                out.push_back(static_cast<char>(found->bytes >> 8));
            out.push_back(static_cast<char>(found->bytes & 0xFF));
            return Held::Held;
        }
    }
    return std::binary_search(table::dropped, table::dropped + table::droppedCount, c)
               ? Held::Dropped
               : Held::NotHeld;
}

// What glibc's iconv transliterates a character the code page lacks to; false for "?".
bool transliterate(char32_t c, std::string& out) {
    const table::Transliteration* end = table::transliterations + table::transliterationCount;
    const table::Transliteration* found = std::lower_bound(
        table::transliterations, end, c,
        [](const table::Transliteration& t, char32_t x) { return t.character < x; });
    if (found == end || found->character != c)
        return false;
    // A length of zero adds nothing but still returns true, which keeps fromUtf8 from writing "?".
    out.append(found->bytes, found->length);
    return true;
}

} // namespace

std::u16string toUtf16(const std::string& cp932) {
    std::u16string text;
    size_t position = 0;
    while (position < cp932.size()) {
        auto byte = static_cast<unsigned char>(cp932[position]);
        table::ByteKind kind = table::byteKinds[byte];
        if (kind == table::ByteKind::Single) {
            text.push_back(table::singleBytes[byte]);
            ++position;
            continue;
        }
        bool last = position + 1 == cp932.size();
        if (kind == table::ByteKind::Lead && !last) {
            // A result of 0 falls through to the refusal below, which then deals with both bytes
            // at once.
            char16_t c = pairCharacter(byte, static_cast<unsigned char>(cp932[position + 1]));
            if (c != 0) {
                text.push_back(c);
                position += 2;
                continue;
            }
        }
        // An orphan lead byte at the end is dropped; any other refused byte is replaced.
        if (!(isLeadByte(byte) && last))
            text.push_back(replacement);
        // The step depends on the byte's range, not on its table kind: a refused byte in the lead
        // range takes the next one with it. For a lead byte at the end this puts position one past
        // the size, so the loop must compare with "<".
        position += isLeadByte(byte) ? 2 : 1;
    }
    return text;
}

std::string toUtf8(const std::string& cp932) {
    std::string out;
    for (char16_t c : toUtf16(cp932))
        appendUtf8(out, c);
    return out;
}

std::string fromUtf8(const std::string& utf8) {
    std::string out;
    size_t position = 0;
    while (position < utf8.size()) {
        std::string_view rest = std::string_view(utf8).substr(position);
        Utf8Character decoded = decodeUtf8(rest);
        if (decoded.length == 0) {
            // Not UTF-8: one "?" for the byte and the continuation bytes after it.
            out.push_back('?');
            // Length 0 would not advance position, so this path moves on by itself. E3 81 41
            // becomes "?A": one mark for E3 81, then 41 is read afresh.
            ++position;
            while (position < utf8.size() &&
                   (static_cast<unsigned char>(utf8[position]) & 0xC0) == 0x80)
                ++position;
            continue;
        }
        // Only NotHeld reaches transliterate; a Dropped character leaves no trace in the output.
        if (encodeCharacter(decoded.codePoint, out) == Held::NotHeld &&
            !transliterate(decoded.codePoint, out))
            out.push_back('?');
        position += decoded.length;
    }
    return out;
}

ExactConversion fromUtf8Exact(std::string_view utf8) {
    ExactConversion result;
    size_t position = 0;
    while (position < utf8.size()) {
        Utf8Character decoded = decodeUtf8(utf8.substr(position));
        // A Dropped character counts as converted here although it adds no bytes.
        if (decoded.length == 0 ||
            encodeCharacter(decoded.codePoint, result.bytes) == Held::NotHeld) {
            result.outcome = ExactConversion::Outcome::Refused;
            result.refusedAt = position;
            return result;
        }
        position += decoded.length;
    }
    return result;
}

Utf8Character decodeUtf8(std::string_view text) {
    if (text.empty())
        return {};
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char first = byte(0);
    if (first < 0x80)
        return {first, 1};
    size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 0;
    if (length == 0 || first > 0xF4 || text.size() < length)
        return {};
    // Keeps the payload bits of the first byte: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    char32_t codePoint = first & (0x3F >> (length - 1));
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return {};
        codePoint = (codePoint << 6) | (byte(i) & 0x3F);
    }
    // Indexed by length, the least code point that needs that many bytes. C0 80 decodes to 0,
    // below 0x80, and is refused as overlong.
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < smallest[length] || codePoint > 0x10FFFF ||
        (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return {};
    return {codePoint, length};
}

// The gap from 0xA0 to 0xDF holds the single-byte half-width katakana.
bool isLeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

bool isTrailByte(unsigned char byte) {
    return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

unsigned characterCode(std::string_view cp932) {
    // The casts through unsigned char stop bytes from 0x80 up from being sign-extended: 82 A0
    // gives 0x82A0.
    if (cp932.size() == 1)
        return static_cast<unsigned char>(cp932[0]);
    if (cp932.size() == 2)
        return (static_cast<unsigned>(static_cast<unsigned char>(cp932[0])) << 8) |
               static_cast<unsigned char>(cp932[1]);
    return 0;
}

} // namespace platform::codepage
