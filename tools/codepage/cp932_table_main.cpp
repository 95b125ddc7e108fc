// cp932-table OUTPUT: writes code page 932 as this machine's iconv (glibc) converts it, as C++
// tables, so the layer converts the same way where iconv has no code page 932 (musl, the
// browser). It asks iconv about every byte, every byte pair after a lead byte and every code
// point, and stops if an answer does not fit the tables' form. The transliteration of the
// characters the code page lacks is the C.UTF-8 locale's, whatever locale the build runs in.
#include "platform/core/cp932_table.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iconv.h>
#include <iostream>
#include <locale.h>
#include <map>
#include <string>
#include <vector>

namespace {

[[noreturn]] void fail(const std::string& why) {
    std::cerr << "cp932-table: " << why << "\n";
    std::exit(1);
}

class Converter {
  public:
    Converter(const char* to, const char* from) : handle(iconv_open(to, from)) {
        if (handle == reinterpret_cast<iconv_t>(-1))
            fail(std::string("iconv cannot convert ") + from + " to " + to);
    }
    ~Converter() { iconv_close(handle); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // The whole input converted, or the errno that stopped it.
    int convert(const std::string& in, std::string& out) {
        iconv(handle, nullptr, nullptr, nullptr, nullptr);
        char* inPtr = const_cast<char*>(in.data());
        size_t inLeft = in.size();
        char buffer[64];
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        size_t result = iconv(handle, &inPtr, &inLeft, &outPtr, &outLeft);
        out.assign(buffer, static_cast<size_t>(outPtr - buffer));
        return result == static_cast<size_t>(-1) ? errno : 0;
    }

  private:
    iconv_t handle;
};

// One UTF-32LE character's code point, or -1 when the bytes are not exactly one.
long onlyCodePoint(const std::string& utf32) {
    if (utf32.size() != 4)
        return -1;
    return static_cast<long>(
        static_cast<unsigned char>(utf32[0]) | static_cast<unsigned char>(utf32[1]) << 8 |
        static_cast<unsigned char>(utf32[2]) << 16 |
        static_cast<unsigned long>(static_cast<unsigned char>(utf32[3])) << 24);
}

std::string utf32(unsigned long codePoint) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((codePoint >> (8 * i)) & 0xFF);
    return bytes;
}

void checkBmp(long codePoint, const std::string& what) {
    if (codePoint < 0 || codePoint > 0xFFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        fail(what + " does not decode to one character of the Basic Multilingual Plane");
}

std::string hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

// Bytes as a C++ string literal; octal escapes, which no following character can extend.
std::string literal(const std::string& bytes) {
    std::string text = "\"";
    for (char byte : bytes) {
        auto value = static_cast<unsigned char>(byte);
        if (value >= 0x20 && value < 0x7F && byte != '"' && byte != '\\' && byte != '?') {
            text += byte;
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\%03o", value);
            text += escape;
        }
    }
    return text + "\"";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: cp932-table OUTPUT\n";
        return 2;
    }
    // iconv transliterates by the locale's tables: C.UTF-8's, for every build alike.
    locale_t utf8 = newlocale(LC_ALL_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (utf8 == static_cast<locale_t>(nullptr))
        fail("this machine has no C.UTF-8 locale");
    uselocale(utf8);
    Converter decoder("UTF-32LE", "CP932");
    Converter encoder("CP932", "UTF-32LE");
    Converter transliterator("CP932//TRANSLIT", "UTF-32LE");

    // What each byte is alone: a character, the start of a pair, or neither.
    enum Kind { Invalid = 0, Single = 1, Lead = 2 };
    std::vector<int> kind(256, Invalid);
    std::vector<long> single(256, 0);
    for (int byte = 0; byte < 256; ++byte) {
        std::string out;
        int error = decoder.convert(std::string(1, static_cast<char>(byte)), out);
        if (error == 0) {
            kind[byte] = Single;
            single[byte] = onlyCodePoint(out);
            checkBmp(single[byte], "byte " + hex(byte, 2));
        } else if (error == EINVAL) {
            kind[byte] = Lead;
        } else if (error != EILSEQ) {
            fail("iconv failed on byte " + hex(byte, 2));
        }
    }

    std::vector<int> leads;
    std::map<int, std::vector<long>> pairs; // lead byte -> code point for each second byte, 0 none
    for (int lead = 0; lead < 256; ++lead) {
        if (kind[lead] != Lead)
            continue;
        leads.push_back(lead);
        std::vector<long>& row = pairs[lead];
        row.assign(256, 0);
        for (int trail = 0; trail < 256; ++trail) {
            std::string in{static_cast<char>(lead), static_cast<char>(trail)}, out;
            int error = decoder.convert(in, out);
            if (error == 0) {
                row[trail] = onlyCodePoint(out);
                checkBmp(row[trail], "pair " + hex(lead << 8 | trail, 4));
                if (row[trail] == 0)
                    fail("pair " + hex(lead << 8 | trail, 4) + " decodes to U+0000");
            } else if (error != EILSEQ && error != EINVAL) {
                fail("iconv failed on pair " + hex(lead << 8 | trail, 4));
            }
        }
    }

    // What iconv writes for each code point: the layer encodes from this list, which also says
    // which of several codes for one character iconv chooses.
    std::vector<std::pair<unsigned long, unsigned>> encodings;
    std::vector<unsigned long> dropped;
    // For the characters it cannot hold, what the transliteration writes where that is not "?".
    std::vector<std::pair<unsigned long, std::string>> transliterations;
    for (unsigned long codePoint = 0; codePoint <= 0x10FFFF; ++codePoint) {
        if (codePoint >= 0xD800 && codePoint <= 0xDFFF)
            continue;
        std::string out;
        if (encoder.convert(utf32(codePoint), out) != 0) {
            if (transliterator.convert(utf32(codePoint), out) == 0 && out != "?")
                transliterations.emplace_back(codePoint, out);
            continue;
        }
        if (out.empty())
            dropped.push_back(codePoint);
        else if (codePoint > 0xFFFF)
            fail("U+" + hex(codePoint, 4) + " beyond the Basic Multilingual Plane encodes");
        else if (out.size() == 1)
            encodings.emplace_back(codePoint, static_cast<unsigned char>(out[0]));
        else if (out.size() == 2)
            encodings.emplace_back(codePoint, static_cast<unsigned char>(out[0]) << 8 |
                                                  static_cast<unsigned char>(out[1]));
        else
            fail("U+" + hex(codePoint, 4) + " encodes to " + std::to_string(out.size()) + " bytes");
    }

    std::ofstream file(argv[1], std::ios::trunc);
    file << "// Written by cp932-table from this machine's iconv; do not edit.\n"
            "#include \"platform/core/cp932_table.h\"\n\n"
            "namespace platform::codepage::table {\n\n"
            "const ByteKind byteKinds[256] = {";
    const char* kindNames[] = {"ByteKind::Invalid", "ByteKind::Single", "ByteKind::Lead"};
    for (int byte = 0; byte < 256; ++byte)
        file << (byte % 4 ? " " : "\n    ") << kindNames[kind[byte]] << ",";
    file << "\n};\n\nconst char16_t singleBytes[256] = {";
    for (int byte = 0; byte < 256; ++byte)
        file << (byte % 8 ? " " : "\n    ") << hex(static_cast<unsigned>(single[byte]), 4) << ",";
    file << "\n};\n\nconst unsigned char leadRows[256] = {";
    for (int byte = 0; byte < 256; ++byte) {
        unsigned row = platform::codepage::table::noRow;
        for (size_t i = 0; i < leads.size(); ++i)
            if (leads[i] == byte)
                row = static_cast<unsigned>(i);
        file << (byte % 16 ? " " : "\n    ") << row << ",";
    }
    file << "\n};\n\nconst char16_t pairs[" << leads.size() << "][256] = {";
    for (int lead : leads) {
        file << "\n    {";
        for (int trail = 0; trail < 256; ++trail)
            file << (trail % 8 ? " " : "\n        ")
                 << hex(static_cast<unsigned>(pairs[lead][trail]), 4) << ",";
        file << "\n    },";
    }
    file << "\n};\n\nconst Encoding encodings[] = {";
    for (size_t i = 0; i < encodings.size(); ++i)
        file << (i % 4 ? " " : "\n    ") << "{" << hex(encodings[i].first, 4) << ", "
             << hex(encodings[i].second, 4) << "},";
    file << "\n};\nconst size_t encodingCount = " << encodings.size()
         << ";\n\nconst char32_t dropped[] = {";
    for (size_t i = 0; i < dropped.size(); ++i)
        file << (i % 8 ? " " : "\n    ") << hex(dropped[i], 4) << ",";
    file << "\n};\nconst size_t droppedCount = " << dropped.size()
         << ";\n\nconst Transliteration transliterations[] = {";
    for (const auto& [codePoint, bytes] : transliterations)
        file << "\n    {" << hex(codePoint, 4) << ", " << literal(bytes) << ", " << bytes.size()
             << "},";
    file << "\n};\nconst size_t transliterationCount = " << transliterations.size()
         << ";\n\n} // namespace platform::codepage::table\n";
    file.close();
    if (!file)
        fail(std::string("cannot write ") + argv[1]);
    return 0;
}
