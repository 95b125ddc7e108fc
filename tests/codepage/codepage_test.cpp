// The table-driven conversions against glibc's iconv, which the tables are made from: every
// byte and byte pair, every code point, and random mixtures of good and bad bytes. The plain
// conversions here are the ones the layer made with iconv itself, transliterating in the
// C.UTF-8 locale as the tables do.
#include "platform/core/codepage.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <locale.h>
#include <random>

namespace {

using platform::codepage::ExactConversion;

// Owns one iconv descriptor from construction to destruction. iconv_open reports failure as -1
// cast to iconv_t, not as null, so the destructor and valid() compare with that value. An
// unsupported conversion leaves an object that can be asked valid() and destroyed without closing
// anything.
class Iconv {
  public:
    Iconv(const char* to, const char* from) : handle(iconv_open(to, from)) {}
    ~Iconv() {
        if (handle != reinterpret_cast<iconv_t>(-1))
            iconv_close(handle);
    }
    // A copy would hold the same descriptor, and the second destructor would close it again.
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    bool valid() const { return handle != reinterpret_cast<iconv_t>(-1); }

    // Converts as much as it can; returns the number of input bytes consumed.
    size_t run(std::string_view in, std::string& out) {
        // With no input or output this call puts the descriptor back in its initial state. The
        // converters below are static and reused, so a call that stopped in bad input must not
        // affect the next one.
        iconv(handle, nullptr, nullptr, nullptr, nullptr);
        char* inPtr = const_cast<char*>(in.data());
        size_t inLeft = in.size();
        char buffer[256];
        // E2BIG only means the 256-byte buffer is full, so the loop goes on with an empty one. Any
        // other error leaves inPtr at the start of the sequence that was refused or cut short,
        // which makes the returned count the offset of that sequence.
        while (inLeft > 0) {
            char* outPtr = buffer;
            size_t outLeft = sizeof buffer;
            size_t result = iconv(handle, &inPtr, &inLeft, &outPtr, &outLeft);
            // Appended before the result is looked at, because a call that fails has still written
            // what came before the failure.
            out.append(buffer, static_cast<size_t>(outPtr - buffer));
            if (result == static_cast<size_t>(-1) && errno != E2BIG)
                break;
        }
        return in.size() - inLeft;
    }

  private:
    iconv_t handle;
};

// Each round converts up to the next refused byte, then deals with that byte by hand and starts
// again behind it.
std::u16string plainToUtf16(const std::string& cp932) {
    static Iconv converter("UTF-16LE", "CP932");
    using platform::codepage::isLeadByte;
    std::string bytes;
    size_t position = 0;
    while (position < cp932.size()) {
        position += converter.run(std::string_view(cp932).substr(position), bytes);
        if (position >= cp932.size())
            break;
        auto byte = static_cast<unsigned char>(cp932[position]);
        // The two bytes are U+FFFD in little-endian order. A lead byte that ends the string gets
        // no replacement character and simply disappears.
        if (!(isLeadByte(byte) && position + 1 == cp932.size()))
            bytes.append("\xFD\xFF", 2);
        // A refused lead byte takes the following byte with it, even one that could stand alone.
        // At the end of the string the position then passes the size, which also ends the loop.
        position += isLeadByte(byte) ? 2 : 1;
    }
    std::u16string text(bytes.size() / 2, u'\0');
    // The low byte comes first: 0x42 0x30 becomes 0x3042.
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                        static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    return text;
}

// Goes through plainToUtf16, so replaced and dropped bytes come out the same in both decodings.
std::string plainToUtf8(const std::string& cp932) {
    static Iconv converter("UTF-8", "UTF-16LE");
    std::u16string text = plainToUtf16(cp932);
    std::string bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    std::string out;
    converter.run(bytes, out);
    return out;
}

std::string plainFromUtf8(const std::string& utf8) {
    static Iconv converter("CP932//TRANSLIT", "UTF-8");
    // iconv transliterates by the calling thread's locale.
    static locale_t utf8Locale = newlocale(LC_ALL_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    // uselocale changes the calling thread only. The previous locale is put back before returning,
    // so the rest of the test runs as before.
    locale_t before = uselocale(utf8Locale);
    std::string out;
    size_t position = 0;
    while (position < utf8.size()) {
        position += converter.run(std::string_view(utf8).substr(position), out);
        if (position >= utf8.size())
            break;
        out.push_back('?');
        ++position;
        while (position < utf8.size() &&
               (static_cast<unsigned char>(utf8[position]) & 0xC0) == 0x80)
            ++position;
    }
    uselocale(before);
    return out;
}

// Without //TRANSLIT, a character that CP932 lacks stops the conversion instead of being
// approximated. The bytes before it stay in the result: "A" followed by FF gives the bytes "A" and
// refusedAt 1. A character cut short at the end counts as refused too.
ExactConversion plainFromUtf8Exact(const std::string& utf8) {
    static Iconv converter("CP932", "UTF-8");
    ExactConversion result;
    size_t done = converter.run(utf8, result.bytes);
    if (done < utf8.size()) {
        result.outcome = ExactConversion::Outcome::Refused;
        result.refusedAt = done;
    }
    return result;
}

// Expects a code point up to U+10FFFF that is not a surrogate, and checks neither. U+3042 takes
// the three-byte branch: E0|3, 80|1, 80|2, so E3 81 82.
std::string utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// A failed ASSERT leaves only this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop
// at the first difference.
void expectSameDecoding(const std::string& bytes) {
    ASSERT_EQ(platform::codepage::toUtf16(bytes), plainToUtf16(bytes))
        << testing::PrintToString(bytes);
    ASSERT_EQ(platform::codepage::toUtf8(bytes), plainToUtf8(bytes))
        << testing::PrintToString(bytes);
}

void expectSameEncoding(const std::string& text) {
    ASSERT_EQ(platform::codepage::fromUtf8(text), plainFromUtf8(text))
        << testing::PrintToString(text);
    ExactConversion table = platform::codepage::fromUtf8Exact(text);
    ExactConversion plain = plainFromUtf8Exact(text);
    // The offset and the bytes are compared after a refusal as well, so both sides must stop at
    // the same place with the same prefix.
    ASSERT_EQ(table.outcome, plain.outcome) << testing::PrintToString(text);
    ASSERT_EQ(table.refusedAt, plain.refusedAt) << testing::PrintToString(text);
    ASSERT_EQ(table.bytes, plain.bytes) << testing::PrintToString(text);
}

TEST(Codepage932, DecodesEveryByteAndPairAsIconv) {
    ASSERT_TRUE(Iconv("UTF-16LE", "CP932").valid()) << "this machine's iconv has no CP932";
    for (int first = 0; first < 256; ++first) {
        // Built with an explicit length, so byte 0 is tested as a character and not as an empty
        // string.
        std::string single(1, static_cast<char>(first));
        ASSERT_NO_FATAL_FAILURE(expectSameDecoding(single));
        for (int second = 0; second < 256; ++second) {
            std::string pair{static_cast<char>(first), static_cast<char>(second)};
            ASSERT_NO_FATAL_FAILURE(expectSameDecoding(pair));
            // Followed by more text, a refused pair's second byte is skipped or kept as iconv's
            // caller did.
            ASSERT_NO_FATAL_FAILURE(expectSameDecoding(pair + "A"));
        }
    }
}

TEST(Codepage932, EncodesEveryCodePointAsIconv) {
    ASSERT_TRUE(Iconv("CP932", "UTF-8").valid()) << "this machine's iconv has no CP932";
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        // Surrogates are no characters of their own in UTF-8; the mixed test feeds one as a broken
        // sequence.
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        ASSERT_NO_FATAL_FAILURE(expectSameEncoding(utf8(c)));
    }
}

// Random strings: double-byte text with stray bytes in it, and UTF-8 with broken sequences
// (overlong forms, surrogates, cut-short characters) among good ones. Left out: four bytes for a
// code point beyond U+10FFFF, which glibc's transliterating converter alone takes as one
// character; the layer refuses it as every other converter does.
TEST(Codepage932, MixedTextAsIconv) {
    // The fixed seed repeats the same strings, so a failing round can be reproduced.
    std::mt19937 random(932);
    auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    const std::string utf8Pieces[] = {"A",
                                      "ｱ",
                                      "あ",
                                      "漢",
                                      "\xE2\x84\xA2",
                                      "é",
                                      "\xF0\x9F\x98\x80",
                                      "\xC0\x80",
                                      "\xED\xA0\x80",
                                      "\xE3\x81",
                                      "\x80",
                                      "\xFF",
                                      "\xF3\xA0\x80\x81",
                                      "~",
                                      "\\"};
    for (int round = 0; round < 20000; ++round) {
        std::string bytes;
        // Three bytes in four come from 81 to FC, where double-byte text has its lead bytes; the
        // rest can be anything. A length of 0 tests the empty string.
        for (int i = pick(0, 10); i > 0; --i)
            bytes += static_cast<char>(pick(0, 3) == 0 ? pick(0, 255) : pick(0x81, 0xFC));
        ASSERT_NO_FATAL_FAILURE(expectSameDecoding(bytes));

        std::string text;
        // About one piece in five is a single random byte, which can also cut into the sequence
        // around it.
        for (int i = pick(0, 8); i > 0; --i)
            text += pick(0, 4) == 0 ? std::string(1, static_cast<char>(pick(0, 255)))
                                    : utf8Pieces[pick(0, std::size(utf8Pieces) - 1)];
        ASSERT_NO_FATAL_FAILURE(expectSameEncoding(text));
    }
}

} // namespace
