// BMP files as the layer has always read them: stb_image unpacks the plain rows, behind a header
// reader that keeps the old rules of what is accepted; run-length data and bit fields, which stb
// refuses or scales otherwise, are unpacked here.
#include "platform/gdi/bitmap_decoding.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace platform::gdi {

bool acceptableBitmapSize(long long width, long long height) {
    // Both sides are bounded before they are multiplied, so the product is only formed from
    // positive, limited values.
    return width > 0 && height > 0 && width <= maxBitmapSide && height <= maxBitmapSide &&
           width * height <= maxBitmapPixels;
}

namespace {

constexpr std::size_t fileHeaderBytes = 14;
constexpr uint32_t coreHeaderBytes = 12;
constexpr uint32_t biRgb = 0, biRle8 = 1, biRle4 = 2, biBitfields = 3;
// A decoded picture larger than this was always refused.
constexpr long long maxDecodedBytes = 128LL * 1024 * 1024;

// Does no bounds check: the caller must know that count bytes, at most four, are there. 28 00 00
// 00 gives 40.
uint32_t readLittleEndian(const unsigned char* at, int count) {
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | at[i];
    return value;
}

// Fields that the short 12-byte header lacks keep their defaults, so such a file counts as biRgb
// with a full palette.
struct Header {
    uint32_t headerBytes = 0;
    long long width = 0;
    long long height = 0; // negative: the first row in the file is the top one
    int bitCount = 0;
    uint32_t compression = biRgb;
    uint32_t coloursUsed = 0;
    uint32_t masks[3] = {}; // red, green, blue
    // Signed, so that an offset with its top bit set turns negative and decodeBitmap ignores it.
    int32_t dataOffset = 0;
    // What was really parsed, which can differ from headerBytes, the size the file claims.
    std::size_t read = 0; // bytes of both headers
};

std::optional<Header> readHeader(const unsigned char* bytes, std::size_t size) {
    // Eighteen bytes are the least that hold the file header and the size field after it, which
    // picks the layout below.
    if (size < fileHeaderBytes + 4 || bytes[0] != 'B' || bytes[1] != 'M')
        return std::nullopt;
    Header header;
    header.dataOffset = static_cast<int32_t>(readLittleEndian(bytes + 10, 4));
    header.headerBytes = readLittleEndian(bytes + fileHeaderBytes, 4);
    const unsigned char* info = bytes + fileHeaderBytes;
    int planes = 0;
    uint32_t h = header.headerBytes;
    if (h == 40 || h == 64 || h == 108 || h == 124) {
        // A 64-byte header is only read as far as its first 40 bytes; from 108 on the whole header
        // must be present, since the masks lie behind those 40.
        std::size_t wanted = h >= 108 ? h : 40;
        if (size < fileHeaderBytes + wanted)
            return std::nullopt;
        header.width = static_cast<int32_t>(readLittleEndian(info + 4, 4));
        header.height = static_cast<int32_t>(readLittleEndian(info + 8, 4));
        planes = static_cast<int>(readLittleEndian(info + 12, 2));
        header.bitCount = static_cast<int>(readLittleEndian(info + 14, 2));
        header.compression = readLittleEndian(info + 16, 4);
        header.coloursUsed = readLittleEndian(info + 32, 4);
        if (h >= 108)
            for (int i = 0; i < 3; ++i)
                header.masks[i] = readLittleEndian(info + 40 + 4 * i, 4);
        header.read = fileHeaderBytes + wanted;
    } else {
        // Any other size is read as the oldest header, with 16-bit sides.
        if (size < fileHeaderBytes + coreHeaderBytes)
            return std::nullopt;
        header.width = static_cast<int16_t>(readLittleEndian(info + 4, 2));
        header.height = static_cast<int16_t>(readLittleEndian(info + 6, 2));
        planes = static_cast<int>(readLittleEndian(info + 8, 2));
        header.bitCount = static_cast<int>(readLittleEndian(info + 10, 2));
        header.read = fileHeaderBytes + coreHeaderBytes;
    }
    int bits = header.bitCount;
    uint32_t c = header.compression;
    bool knownBits = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    // Ties each run-length kind to its bit depth. unpackRunLengths relies on this, as it is told
    // only whether the data is four-bit.
    bool knownPacking = c == biRgb || (bits == 4 && c == biRle4) || (bits == 8 && c == biRle8) ||
                        ((bits == 16 || bits == 32) && c == biBitfields);
    if (!knownBits || planes != 1 || !knownPacking || header.height == INT32_MIN ||
        !acceptableBitmapSize(header.width, std::llabs(header.height)))
        return std::nullopt;
    return header;
}

// One colour field of a bit-field pixel, widened to eight bits by a multiple, as always.
struct Field {
    uint32_t mask = 0;
    uint32_t shift = 0;
    uint32_t scale = 0;

    // The field keeps the mask in place while the local copy is shifted down to measure its width.
    // 0xF800 gives shift 11 and a copy of 0x1F, so scale is 256 / 32 = 8 and the brightest value
    // is 31 * 8 = 248.
    static std::optional<Field> of(uint32_t mask) {
        Field field{mask, 0, 0};
        // The test for zero ends the loop for an empty mask, whose field then reads as 0 for every
        // pixel.
        while (mask != 0 && (mask & 1) == 0) {
            ++field.shift;
            mask >>= 1;
        }
        // Here mask + 1 would wrap to zero and the division below would divide by it.
        if (mask == UINT32_MAX)
            return std::nullopt;
        field.scale = 256 / (mask + 1);
        return field;
    }
    uint32_t value(uint32_t pixel) const { return (((pixel & mask) >> shift) * scale) & 0xff; }
};

// Palette indices or colours before the colours are looked up, in rows laid out as for a file
// that starts at the bottom: a top-down file's rows come out upside down and are turned last.
struct Raw {
    long long width = 0;
    long long height = 0;
    // Row after row without padding: palette indices up to 8 bits a pixel, otherwise colours
    // packed as 0xRRGGBB.
    std::vector<uint32_t> values; // one a pixel
};

class Source {
  public:
    Source(const unsigned char* data, std::size_t length, std::size_t start)
        : bytes(data), size(length), at(start) {}
    // At the end of the data it returns false and leaves byte as it was; callers that ignore the
    // result depend on the value they put there beforehand.
    bool get(uint8_t& byte) {
        if (at >= size)
            return false;
        byte = bytes[at++];
        return true;
    }

  private:
    const unsigned char* bytes;
    std::size_t size;
    std::size_t at;
};

// A run that would pass the first row's end is cut to a byte's worth of what is left.
long long clampedRun(uint8_t run, long long at, long long end) {
    // With at 18 and end 21, a run of 10 is cut to 3. The end is that of the last row in memory,
    // so runs in rows before it are cut only when they would reach that far.
    return at + run > end ? static_cast<uint8_t>(end - at) : run;
}

// Run-length rows: a run past the row's end goes on into the next row in memory order, a
// delta is clamped into the picture, and pixels no code reaches keep index 0.
bool unpackRunLengths(Source source, bool fourBits, Raw& raw) {
    const long long w = raw.width, h = raw.height;
    // One byte a pixel at either depth, rows rounded up to four bytes. The total was already held
    // to maxDecodedBytes by decodeBitmap, which uses the same formula.
    const long long stride = (w + 3) / 4 * 4;
    std::vector<uint8_t> memory(static_cast<std::size_t>(stride * h), 0);
    long long x = 0, y = 0;
    // The file's first row goes last in memory. For 5 by 3 pixels the stride is 8, p starts at 16
    // and end is 21.
    long long p = (h - 1) * stride;
    const long long end = p + w;
    auto put = [&](uint8_t index) {
        // p moves on even when nothing is stored, so the pixels after it keep their places.
        if (p >= 0 && p < static_cast<long long>(memory.size()))
            memory[static_cast<std::size_t>(p)] = index;
        ++p;
    };
    uint8_t b = 0;
    // Running out of codes is no failure: the loop ends and the picture so far is returned. Only a
    // literal run of 8-bit pixels that is cut short makes the function fail.
    while (y < h) {
        if (!source.get(b))
            break;
        // A zero count is an escape, and the next byte says which: 0 ends the row, 1 ends the
        // picture, 2 is a delta, and 3 or more is the length of a literal run.
        if (b == 0) {
            if (!source.get(b) || b == 1)
                break;
            if (b == 0) {
                x = 0;
                ++y;
                // Computed afresh from y, which runs never change, so a run that went past its row
                // does not shift the rows that follow.
                p = (h - y - 1) * stride;
            } else if (b == 2) {
                uint8_t dx = 0, dy = 0;
                if (fourBits) {
                    source.get(dx);
                    source.get(dy);
                    x += dx;
                    y += dy;
                    x = x >= w ? w - 1 : x;
                    y = y >= h ? h - 1 : y;
                } else {
                    x = x >= w ? w - 1 : x;
                    y = y >= h ? h - 1 : y;
                    source.get(dx);
                    source.get(dy);
                    x += dx;
                    y += dy;
                }
                p = (h - y - 1) * stride + x;
            } else {
                long long count = clampedRun(b, p, end);
                if (fourBits) {
                    for (long long i = 0; i < count / 2; ++i) {
                        // b can be reused for data because count already holds the run's length.
                        source.get(b);
                        put(b >> 4);
                        put(b & 0x0f);
                    }
                    if (count & 1) {
                        uint8_t last = 0;
                        source.get(last);
                        put(last >> 4);
                    }
                    // Literal data fills whole 16-bit units. Five or six pixels take three bytes
                    // and need a pad byte; seven or eight take four and need none.
                    if ((((count & 3) + 1) & 2) == 2) {
                        uint8_t pad = 0;
                        source.get(pad);
                    }
                } else {
                    for (long long i = 0; i < count; ++i) {
                        uint8_t index = 0;
                        if (!source.get(index))
                            return false;
                        put(index);
                    }
                    if (count & 1) {
                        uint8_t pad = 0;
                        source.get(pad);
                    }
                }
                x += count;
            }
        } else {
            long long count = clampedRun(b, p, end);
            // Starts as the count, so if the data ends right after the count byte, that number
            // serves as the index.
            uint8_t pair = static_cast<uint8_t>(count);
            source.get(pair);
            // At four bits the two halves of the byte alternate: 0x12 with a count of 3 gives 1,
            // 2, 1.
            for (long long i = 0; i < count; ++i)
                put(fourBits ? ((i & 1) ? (pair & 0x0f) : (pair >> 4)) : pair);
            x += count;
        }
    }
    // Drops the padding of the rows, since the caller indexes values by the plain width.
    raw.values.resize(static_cast<std::size_t>(w * h));
    for (long long row = 0; row < h; ++row)
        for (long long column = 0; column < w; ++column)
            raw.values[static_cast<std::size_t>(row * w + column)] =
                memory[static_cast<std::size_t>(row * stride + column)];
    return true;
}

// 16- and 32-bit pixels through their fields; rows missing at the end stay black.
void unpackFields(const unsigned char* bytes, std::size_t size, std::size_t at, int bitCount,
                  const Field (&fields)[3], Raw& raw) {
    const long long w = raw.width, h = raw.height;
    // Rows are padded to four bytes: three 16-bit pixels take 6 bytes and a stride of 8.
    const std::size_t stride = static_cast<std::size_t>((w * bitCount + 31) / 32 * 4);
    raw.values.assign(static_cast<std::size_t>(w * h), 0);
    // Fills from the last row upwards and stops at the first row that is not wholly in the file,
    // so no partial row is read.
    for (long long row = h - 1; row >= 0 && at + stride <= size; --row, at += stride) {
        const unsigned char* pixel = bytes + at;
        for (long long column = 0; column < w; ++column, pixel += bitCount / 8) {
            uint32_t value = readLittleEndian(pixel, bitCount / 8);
            raw.values[static_cast<std::size_t>(row * w + column)] =
                fields[0].value(value) << 16 | fields[1].value(value) << 8 | fields[2].value(value);
        }
    }
}

// Plain rows through stb_image, given a header of its most common kind with the palette the
// old reader made: the colours the file lists, black for indices past them.
std::optional<DecodedBitmap> unpackPlainRows(const unsigned char* bytes, std::size_t size,
                                             std::size_t at, const Header& header,
                                             const std::vector<uint32_t>& palette) {
    const long long w = header.width, h = std::llabs(header.height);
    const std::size_t stride = static_cast<std::size_t>((w * header.bitCount + 31) / 32 * 4);
    const std::size_t entries = header.bitCount <= 8 ? std::size_t{1} << header.bitCount : 0;
    // The palette is always written at full size: for 8 bits that is 14 + 40 + 4 * 256 = 1078.
    const std::size_t offset = fileHeaderBytes + 40 + 4 * entries;
    const std::size_t rows = stride * static_cast<std::size_t>(h);
    // Zero-filled, so rows the file lacks decode as index 0, or as black where there is no
    // palette.
    std::vector<unsigned char> file(offset + rows, 0);
    auto put = [&](std::size_t where, uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            file[where + i] = static_cast<unsigned char>(value >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put(2, static_cast<uint32_t>(file.size()), 4);
    put(10, static_cast<uint32_t>(offset), 4);
    put(14, 40, 4);
    put(18, static_cast<uint32_t>(w), 4);
    // The sign is passed on, so stb_image turns a top-down picture itself and the caller need not.
    put(22, static_cast<uint32_t>(header.height), 4);
    put(26, 1, 2);
    put(28, static_cast<uint32_t>(header.bitCount), 2);
    // Little-endian 0x00RRGGBB comes out as blue, green, red, zero, the order a BMP palette has.
    for (std::size_t i = 0; i < entries; ++i)
        put(54 + 4 * i, i < palette.size() ? palette[i] : 0, 4);
    // Copies what there is and no more than the picture needs; the guard keeps size - at from
    // wrapping.
    if (at < size)
        std::memcpy(file.data() + offset, bytes + at, std::min(rows, size - at));
    int width = 0, height = 0, channels = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> decoded(
        stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &width, &height,
                              &channels, 4),
        stbi_image_free);
    if (decoded == nullptr || width != w || height != h)
        return std::nullopt;
    DecodedBitmap bitmap{std::vector<Pixel>(static_cast<std::size_t>(w * h)), width, height};
    const stbi_uc* rgba = decoded.get();
    for (Pixel& pixel : bitmap.pixels) {
        // The fourth channel is discarded, so alpha in a 32-bit file has no effect.
        pixel = 0xff000000u | uint32_t{rgba[0]} << 16 | uint32_t{rgba[1]} << 8 | rgba[2];
        rgba += 4;
    }
    return bitmap;
}

} // namespace

// Moves one position, at, past the headers, then past the palette or masks, then to the pixel
// data, so these steps must keep their order. Plain rows are finished by unpackPlainRows; the
// other kinds go into Raw and get their colours and row order in the last loop.
std::optional<DecodedBitmap> decodeBitmap(const unsigned char* bytes, std::size_t size) {
    std::optional<Header> header = readHeader(bytes, size);
    if (!header || size <= header->read)
        return std::nullopt;
    const int bits = header->bitCount;
    const long long w = header->width, h = std::llabs(header->height);
    // Sizes the unpacked form, not the file's: ten pixels count as 4 bytes at 1 bit, 12 at 4 or 8
    // bits, and 40 above that.
    const long long rowBytes = bits == 1 ? (w + 31) / 32 * 4 : bits <= 8 ? (w + 3) / 4 * 4 : w * 4;
    if (rowBytes * h > maxDecodedBytes)
        return std::nullopt;
    // A header size or data offset past the file's end is ignored and reading goes on where
    // it stands.
    std::size_t at = header->read;
    // For a 64-byte header read is 54, while the palette starts at 78, so the claimed size wins
    // wherever it fits.
    if (fileHeaderBytes + header->headerBytes <= size)
        at = fileHeaderBytes + header->headerBytes;
    Field fields[3];
    std::vector<uint32_t> palette;
    if (bits <= 8) {
        // Zero means the full palette, 16 colours at 4 bits. The signed cast turns huge counts
        // negative, and the range check refuses them.
        long long colours =
            header->coloursUsed != 0 ? static_cast<int32_t>(header->coloursUsed) : 1LL << bits;
        if (colours < 1 || colours > 256)
            return std::nullopt;
        // The 12-byte header goes with entries of three bytes; the others have a fourth, which is
        // skipped.
        const std::size_t entryBytes = header->headerBytes == coreHeaderBytes ? 3 : 4;
        // Each entry must be there with something after it.
        if (at + entryBytes * static_cast<std::size_t>(colours) >= size)
            return std::nullopt;
        for (long long i = 0; i < colours; ++i, at += entryBytes)
            palette.push_back(readLittleEndian(bytes + at, 3));
        // One colour only: a 1-bit picture's other pixels are white.
        if (bits == 1 && colours == 1)
            palette.push_back(0xffffff);
    } else if (header->compression == biBitfields) {
        uint32_t masks[3];
        for (int i = 0; i < 3; ++i) {
            // The longer headers carry the masks themselves. For the shorter ones they follow the
            // header, and at must step over them to reach the pixels.
            if (header->headerBytes >= 108) {
                masks[i] = header->masks[i];
            } else {
                if (at + 4 > size)
                    return std::nullopt;
                masks[i] = readLittleEndian(bytes + at, 4);
                at += 4;
            }
        }
        for (int i = 0; i < 3; ++i) {
            std::optional<Field> field = Field::of(masks[i]);
            if (!field)
                return std::nullopt;
            fields[i] = *field;
        }
    } else if (bits == 16) {
        // Five bits a colour, each reaching 248 at most. Red and green get there by shifting less
        // than their full distance, while blue already sits at bit 0 and has to be multiplied by
        // 8.
        fields[0] = {0x7c00, 7, 1};
        fields[1] = {0x03e0, 2, 1};
        fields[2] = {0x001f, 0, 8};
    }
    // The offset can only move the position forward: with a palette that ends at 1078, an offset
    // of 54 is ignored.
    if (header->dataOffset >= 0 && static_cast<std::size_t>(header->dataOffset) > at &&
        static_cast<std::size_t>(header->dataOffset) <= size)
        at = static_cast<std::size_t>(header->dataOffset);

    // 16-bit pixels without masks do not leave here; they go through unpackFields with the fields
    // set above.
    if (header->compression == biRgb && bits != 16)
        return unpackPlainRows(bytes, size, at, *header, palette);

    Raw raw{w, h, {}};
    if (header->compression == biRle4 || header->compression == biRle8) {
        if (!unpackRunLengths(Source(bytes, size, at), header->compression == biRle4, raw))
            return std::nullopt;
    } else {
        unpackFields(bytes, size, at, bits, fields, raw);
    }
    DecodedBitmap bitmap{std::vector<Pixel>(raw.values.size()), static_cast<int>(w),
                         static_cast<int>(h)};
    for (long long row = 0; row < h; ++row) {
        // A negative height means the file's first row is the top one.
        long long fileRow = header->height > 0 ? row : h - 1 - row;
        for (long long column = 0; column < w; ++column) {
            // An index past the palette turns black, such as 9 in a run-length picture that lists
            // four colours.
            uint32_t value = raw.values[static_cast<std::size_t>(fileRow * w + column)];
            if (bits <= 8)
                value = value < palette.size() ? palette[value] : 0;
            bitmap.pixels[static_cast<std::size_t>(row * w + column)] = 0xff000000u | value;
        }
    }
    return bitmap;
}

} // namespace platform::gdi
