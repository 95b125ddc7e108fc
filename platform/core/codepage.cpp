#include "platform/core/codepage.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <iostream>

namespace platform::codepage {

namespace {

// One converter a direction for the whole run; iconv_open is costly and text is drawn every tick.
class Converter {
  public:
    Converter(const char* to, const char* from) : handle(iconv_open(to, from)) {
        if (!valid())
            openError = errno;
    }
    ~Converter() {
        if (valid())
            iconv_close(handle);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return handle != reinterpret_cast<iconv_t>(-1); }

    // Without a converter every text would come out empty: the player sees blank labels, so
    // the first conversion that finds none says why, once for the whole run.
    bool usable(const char* to, const char* from) const {
        static bool reported = false;
        if (!valid() && !reported) {
            reported = true;
            std::cerr << "iconv cannot convert " << from << " to " << to << ": "
                      << std::strerror(openError) << "; text is left out" << std::endl;
        }
        return valid();
    }

    // Converts as much as it can; returns the number of input bytes consumed.
    size_t run(const char* in, size_t inLength, std::string& out) {
        iconv(handle, nullptr, nullptr, nullptr, nullptr);
        char* inPtr = const_cast<char*>(in);
        size_t inLeft = inLength;
        char buffer[256];
        while (inLeft > 0) {
            char* outPtr = buffer;
            size_t outLeft = sizeof buffer;
            size_t result = iconv(handle, &inPtr, &inLeft, &outPtr, &outLeft);
            out.append(buffer, static_cast<size_t>(outPtr - buffer));
            if (result == static_cast<size_t>(-1) && errno != E2BIG)
                break;
        }
        return inLength - inLeft;
    }

  private:
    iconv_t handle;
    int openError = 0;
};

// Decodes into UTF-16LE bytes, replacing what iconv refuses.
std::string decode(const std::string& cp932) {
    static Converter converter("UTF-16LE", "CP932");
    std::string out;
    if (!converter.usable("UTF-16LE", "CP932"))
        return out;
    size_t position = 0;
    while (position < cp932.size()) {
        position += converter.run(cp932.data() + position, cp932.size() - position, out);
        if (position >= cp932.size())
            break;
        // An orphan lead byte at the end is dropped; any other refused byte is replaced.
        bool orphanLead =
            isLeadByte(static_cast<unsigned char>(cp932[position])) && position + 1 == cp932.size();
        if (!orphanLead)
            out.append("\xFD\xFF", 2);
        position += (isLeadByte(static_cast<unsigned char>(cp932[position])) ? 2 : 1);
    }
    return out;
}

} // namespace

std::u16string toUtf16(const std::string& cp932) {
    std::string bytes = decode(cp932);
    std::u16string text(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                        (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    return text;
}

std::string toUtf8(const std::string& cp932) {
    static Converter converter("UTF-8", "UTF-16LE");
    std::string utf16 = decode(cp932);
    std::string out;
    if (converter.usable("UTF-8", "UTF-16LE"))
        converter.run(utf16.data(), utf16.size(), out);
    return out;
}

std::string fromUtf8(const std::string& utf8) {
    static Converter converter("CP932//TRANSLIT", "UTF-8");
    std::string out;
    if (!converter.usable("CP932", "UTF-8"))
        return out;
    size_t position = 0;
    while (position < utf8.size()) {
        position += converter.run(utf8.data() + position, utf8.size() - position, out);
        if (position >= utf8.size())
            break;
        out.push_back('?');
        ++position;
        while (position < utf8.size() &&
               (static_cast<unsigned char>(utf8[position]) & 0xC0) == 0x80)
            ++position;
    }
    return out;
}

ExactConversion fromUtf8Exact(std::string_view utf8) {
    static Converter converter("CP932", "UTF-8");
    ExactConversion result;
    if (!converter.valid()) {
        result.outcome = ExactConversion::Outcome::NoConverter;
        return result;
    }
    size_t done = converter.run(utf8.data(), utf8.size(), result.bytes);
    if (done < utf8.size()) {
        result.outcome = ExactConversion::Outcome::Refused;
        result.refusedAt = done;
    }
    return result;
}

bool isLeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

bool isTrailByte(unsigned char byte) {
    return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

} // namespace platform::codepage
