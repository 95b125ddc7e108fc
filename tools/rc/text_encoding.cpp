#include "tools/rc/text_encoding.h"

#include "tools/rc/script_error.h"

#include <cerrno>
#include <cstdio>
#include <iconv.h>

namespace rc {

namespace {

// One UTF-8 character at the start of text: its code point and length, or length 0 when the
// bytes are not well-formed (overlong forms and surrogates included).
struct Utf8Char {
    char32_t codePoint = 0;
    size_t length = 0;
};

Utf8Char decodeUtf8(std::string_view text) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char first = byte(0);
    if (first < 0x80)
        return {first, 1};
    size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 0;
    if (length == 0 || first > 0xF4 || text.size() < length)
        return {};
    char32_t codePoint = first & (0x3F >> (length - 1));
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return {};
        codePoint = (codePoint << 6) | (byte(i) & 0x3F);
    }
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < smallest[length] || codePoint > 0x10FFFF ||
        (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return {};
    return {codePoint, length};
}

class Iconv {
  public:
    Iconv() : handle(iconv_open("CP932", "UTF-8")) {}
    ~Iconv() {
        if (valid())
            iconv_close(handle);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    bool valid() const { return handle != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return handle; }

  private:
    iconv_t handle;
};

std::string hexCodePoint(char32_t codePoint) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(codePoint));
    return text;
}

} // namespace

bool isCp932LeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

bool isCp932TrailByte(unsigned char byte) {
    return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

std::string utf8ToCp932(std::string_view utf8, int line) {
    for (size_t at = 0; at < utf8.size();) {
        size_t length = decodeUtf8(utf8.substr(at)).length;
        if (length == 0)
            throw ScriptError(line, "text is not valid UTF-8 (byte " + std::to_string(at + 1) +
                                        " of the string)");
        at += length;
    }

    Iconv converter;
    if (!converter.valid())
        throw ScriptError(line, "iconv cannot convert UTF-8 to CP932 on this system");
    std::string result;
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char buffer[256];
    while (inLeft > 0) {
        char* out = buffer;
        size_t outLeft = sizeof buffer;
        size_t done = iconv(converter.get(), &in, &inLeft, &out, &outLeft);
        result.append(buffer, static_cast<size_t>(out - buffer));
        if (done == static_cast<size_t>(-1) && errno != E2BIG) {
            char32_t codePoint = decodeUtf8(std::string_view(in, inLeft)).codePoint;
            throw ScriptError(line, "code page 932 has no character " + hexCodePoint(codePoint));
        }
    }
    return result;
}

} // namespace rc
