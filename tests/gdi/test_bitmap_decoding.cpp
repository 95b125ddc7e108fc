// The bitmap reader against Qt's, which the layer used before: for the game's pictures, the
// fuzzing corpus and random files of every kind the reader takes, both accept the same files
// and give the same pixels; scaled loads equal Qt's nearest-neighbour scaling.
#include "surface_fixture.h"

#include "data_files.h"
#include "platform/gdi/bitmap_decoding.h"
#include "platform/gdi/gdi_internal.h"

#include <QBuffer>
#include <QImageReader>
#include <QLoggingCategory>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// A file that cannot be opened gives an empty vector, not an error, so callers should check for
// emptiness where a missing file matters.
Bytes readBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// As the layer read files before: Qt's reader, after a look at the size in the header.
std::optional<QImage> qtRead(const Bytes& bytes) {
    QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
    // The buffer works on this byte array through a pointer, so data must outlive both the buffer
    // and the reader.
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    // Without this, Qt could choose another format from the content and accept, say, a PNG that
    // the bitmap decoder must refuse.
    reader.setDecideFormatFromContent(false);
    QSize size = reader.size();
    // The size is checked before any pixels are read, so an absurd header never makes Qt allocate
    // the image. The height loses its sign because a top-down bitmap stores it as a negative
    // number.
    if (!platform::gdi::acceptableBitmapSize(size.width(), std::llabs(size.height())))
        return std::nullopt;
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    // One 32-bit format for every bit depth lets difference() compare whole pixel values, whatever
    // palette or masks the file used.
    return image.convertToFormat(QImage::Format_RGB32);
}

// Acceptance asks only whether both readers take or refuse the file; Pixels also compares the
// sizes and every pixel.
enum class Compare { Acceptance, Pixels };

// Where the two first differ, or "" when they agree.
std::string difference(const Bytes& bytes, Compare compare = Compare::Pixels) {
    std::optional<QImage> qt = qtRead(bytes);
    std::optional<platform::gdi::DecodedBitmap> ours =
        platform::gdi::decodeBitmap(bytes.data(), bytes.size());
    // Two refusals count as agreement, and a single one names the reader that accepted. Below this
    // point both images exist, so they can be dereferenced.
    if (!qt || !ours)
        return qt.has_value() == ours.has_value()
                   ? ""
                   : std::string(qt ? "only Qt" : "only ours") + " accepts it";
    if (compare == Compare::Acceptance)
        return "";
    if (qt->width() != ours->width || qt->height() != ours->height)
        return "sizes differ";
    for (int y = 0; y < ours->height; ++y)
        for (int x = 0; x < ours->width; ++x) {
            QRgb want = qt->pixel(x, y);
            // The decoded pixels lie top row first with no padding between rows, so (x, y) is at y
            // * width + x. The top byte takes part in the comparison as well.
            platform::Pixel got = ours->pixels[static_cast<size_t>(y) * ours->width + x];
            if (want != got)
                return "pixel " + std::to_string(x) + "," + std::to_string(y) + ": Qt " +
                       std::to_string(want) + ", ours " + std::to_string(got);
        }
    return "";
}

// The headers and the start of the palette, to rebuild a failing case.
std::string headOf(const Bytes& bytes) {
    std::string text;
    for (size_t i = 0; i < std::min<size_t>(bytes.size(), 80); ++i) {
        // Two digits, a space and the terminator fill the four characters exactly.
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02x ", bytes[i]);
        text += hex;
    }
    return text + "(" + std::to_string(bytes.size()) + " bytes)";
}

// Stores the low count bytes of value in little-endian order, growing the file with zeros when it
// is too short. On a file holding only "BM", put(file, 14, 40, 4) makes it 18 bytes long, with 2
// to 13 zero until they are filled in later. Passing file.size() as the position appends.
void put(Bytes& bytes, size_t at, uint32_t value, int count) {
    if (bytes.size() < at + count)
        bytes.resize(at + count);
    for (int i = 0; i < count; ++i)
        bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

// Run-length codes for rows of indices, bottom row first: runs, literal stretches and the odd
// delta, as encoders write them.
Bytes runLengths(const std::vector<std::vector<int>>& rows, bool fourBits, std::mt19937& random) {
    Bytes codes;
    // The test in r-- > 0 sees the value before the decrement, so r runs from the last row down to
    // 0 without the unsigned counter wrapping inside the loop.
    for (size_t r = rows.size(); r-- > 0;) {
        const std::vector<int>& row = rows[r];
        size_t x = 0;
        while (x < row.size()) {
            size_t left = row.size() - x;
            // A literal stretch is a 0, its length and then the indices. Lengths 0, 1 and 2 are
            // taken by the codes for end of row, end of bitmap and delta, so a stretch needs at
            // least 3. The range also keeps it inside the row: with 4 left, 3 + random() % 2 gives
            // 3 or 4.
            if (random() % 8 == 0 && left > 3) {
                size_t count = 3 + random() % std::min<size_t>(left - 2, 40);
                codes.push_back(0);
                codes.push_back(static_cast<unsigned char>(count));
                if (fourBits) {
                    // Two indices share a byte, the first in the high half; an odd count leaves
                    // the last low half zero.
                    for (size_t i = 0; i < count; i += 2)
                        codes.push_back(static_cast<unsigned char>(
                            row[x + i] << 4 | (i + 1 < count ? row[x + i + 1] : 0)));
                    // Literal stretches are padded to an even number of bytes. Five 4-bit indices
                    // take 3 bytes and need one zero more, while three take 2 bytes and need none.
                    if (((count + 1) / 2) % 2 == 1)
                        codes.push_back(0);
                } else {
                    for (size_t i = 0; i < count; ++i)
                        codes.push_back(static_cast<unsigned char>(row[x + i]));
                    if (count % 2 == 1)
                        codes.push_back(0);
                }
                x += count;
                continue;
            }
            size_t count = 1;
            // A 4-bit run alternates between two indices, so each one is compared with the index
            // of the same parity at the start of the run; an 8-bit run repeats a single index. The
            // row 1 2 1 2 3 in four bits gives count 4 and the byte 0x12. The limit of 255 is what
            // the count byte can hold.
            while (count < left && count < 255 &&
                   row[x + count] == row[x + (fourBits ? count % 2 : 0)])
                ++count;
            codes.push_back(static_cast<unsigned char>(count));
            codes.push_back(static_cast<unsigned char>(
                fourBits ? row[x] << 4 | (count > 1 ? row[x + 1] : 0) : row[x]));
            x += count;
        }
        codes.push_back(0);
        // 0 0 ends a row and 0 1 ends the bitmap; r is 0 for the top row, which comes last.
        codes.push_back(r == 0 ? 1 : 0);
    }
    return codes;
}

// Plain stores the pixels unpacked, RunLengths packs 4- or 8-bit indices, and Fields gives 16- or
// 32-bit files their own colour masks.
enum class Kind { Plain, RunLengths, Fields };

// A random file: its header kind, bits, packing, palette and row order drawn from the generator.
Bytes randomBitmap(std::mt19937& random) {
    // Widths from 1 to 37 end rows at many different places within a byte and within the four-byte
    // padding.
    const int width = 1 + static_cast<int>(random() % 37);
    const int height = 1 + static_cast<int>(random() % 23);
    const int allBits[] = {1, 4, 8, 16, 24, 32};
    int bits = allBits[random() % 6];
    Kind kind = Kind::Plain;
    if ((bits == 4 || bits == 8) && random() % 2 == 0)
        kind = Kind::RunLengths;
    if ((bits == 16 || bits == 32) && random() % 2 == 0)
        kind = Kind::Fields;
    const uint32_t headerSizes[] = {12, 40, 108, 124};
    uint32_t headerBytes = kind == Kind::Plain ? headerSizes[random() % 4] : 40;
    // The 12-byte header is kept for files with a palette. It has no compression field, and its
    // unsigned two-byte height cannot mark a top-down file, hence the conditions here and on
    // topDown.
    if (headerBytes == 12 && bits > 8)
        headerBytes = 40;
    bool topDown = kind == Kind::Plain && headerBytes != 12 && random() % 3 == 0;
    int colours = bits <= 8 ? 1 + static_cast<int>(random() % (1 << bits)) : 0;
    // The 12-byte header has no field for the number of colours, so its palette must be full: 16
    // entries for 4 bits.
    int usedColours = headerBytes == 12 ? 1 << bits : colours;
    if (headerBytes == 12)
        colours = usedColours;
    // Indices beyond the palette now and then: they show black.
    int indexLimit = bits <= 8 ? std::min(1 << bits, usedColours + (random() % 4 == 0)) : 0;

    Bytes file;
    file.push_back('B');
    file.push_back('M');
    put(file, 14, headerBytes, 4);
    if (headerBytes == 12) {
        put(file, 18, static_cast<uint32_t>(width), 2);
        put(file, 20, static_cast<uint32_t>(height), 2);
        put(file, 22, 1, 2);
        put(file, 24, static_cast<uint32_t>(bits), 2);
    } else {
        uint32_t compression = kind == Kind::RunLengths ? (bits == 8 ? 1 : 2)
                               : kind == Kind::Fields   ? 3
                                                        : 0;
        put(file, 18, static_cast<uint32_t>(width), 4);
        put(file, 22, static_cast<uint32_t>(topDown ? -height : height), 4);
        put(file, 26, 1, 2);
        put(file, 28, static_cast<uint32_t>(bits), 2);
        put(file, 30, compression, 4);
        // A colour count of 0 stands for a full palette, so half of the 40-byte headers with a
        // palette use it. The palette written below must then grow to match. A count of 256 also
        // has a zero low byte, and the next step leaves it at 256. Indices were limited by the
        // smaller count before, so they still fit.
        put(file, 46, headerBytes == 40 && bits <= 8 && random() % 2 ? 0 : colours, 4);
        if (bits <= 8 && file[46] == 0)
            colours = usedColours = 1 << bits;
        file.resize(14 + headerBytes, 0);
    }
    uint32_t masks[3] = {0xff0000, 0xff00, 0xff};
    if (kind == Kind::Fields) {
        // The masks differ in width as well as position: the last set for 32 bits has ten bits a
        // channel and the last for 16 bits has four, so both readers have to scale them to eight.
        const uint32_t sixteen[][3] = {
            {0x7c00, 0x3e0, 0x1f}, {0xf800, 0x7e0, 0x1f}, {0xf00, 0xf0, 0xf}};
        const uint32_t thirtyTwo[][3] = {
            {0xff0000, 0xff00, 0xff}, {0xff000000, 0xff0000, 0xff00}, {0x3ff00000, 0xffc00, 0x3ff}};
        const uint32_t* chosen = bits == 16 ? sixteen[random() % 3] : thirtyTwo[random() % 3];
        std::copy(chosen, chosen + 3, masks);
        for (int i = 0; i < 3; ++i)
            put(file, headerBytes >= 108 ? 54 + 4 * i : file.size(), masks[i], 4);
    }
    for (int i = 0; i < colours; ++i) {
        uint32_t colour = static_cast<uint32_t>(random()) & 0xffffff;
        // Palette entries take three bytes after the 12-byte header and four after the others,
        // where the fourth is zero because colour is cut to 24 bits.
        put(file, file.size(), colour, headerBytes == 12 ? 3 : 4);
    }
    // The pixel offset can be written only now, when the headers, masks and palette have reached
    // their final length. The file size at offset 2 likewise waits until the pixels are in.
    put(file, 10, static_cast<uint32_t>(file.size()), 4);

    std::vector<std::vector<int>> indices(static_cast<size_t>(height),
                                          std::vector<int>(static_cast<size_t>(width)));
    for (auto& row : indices)
        for (int& index : row)
            index = indexLimit > 0 ? static_cast<int>(random() % indexLimit) : 0;
    if (kind == Kind::RunLengths) {
        // Runs of one index too, so the run codes are used.
        for (auto& row : indices)
            if (random() % 2)
                std::fill(row.begin(), row.begin() + random() % (width + 1), row[0]);
        Bytes codes = runLengths(indices, bits == 4, random);
        file.insert(file.end(), codes.begin(), codes.end());
    } else {
        // Each row is padded to a multiple of four bytes: 5 pixels of 24 bits are 120 bits, which
        // round up to 16 bytes.
        const size_t stride = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
        for (int r = 0; r < height; ++r) {
            Bytes row(stride, 0);
            for (int x = 0; x < width; ++x) {
                if (bits <= 8) {
                    int index = indices[static_cast<size_t>(r)][static_cast<size_t>(x)];
                    size_t bit = static_cast<size_t>(x) * bits;
                    // The leftmost pixel takes the highest bits of its byte. With 4 bits, x = 1
                    // starts at bit 4 and is shifted by 0, into the low half; with 1 bit, x = 9
                    // falls in byte 1 and is shifted by 6.
                    row[bit / 8] |= static_cast<unsigned char>(index << (8 - bits - bit % 8));
                } else {
                    put(row, static_cast<size_t>(x) * bits / 8, static_cast<uint32_t>(random()),
                        bits / 8);
                }
            }
            file.insert(file.end(), row.begin(), row.end());
        }
    }
    put(file, 2, static_cast<uint32_t>(file.size()), 4);
    return file;
}

// Qt warns for each malformed file it meets; the differences are what these tests report.
class BitmapDecoding : public testing::Test {
  protected:
    void SetUp() override {
        // These rules hold for the whole process, so TearDown clears them to give later tests
        // their warnings back.
        QLoggingCategory::setFilterRules("default.warning=false\nqt.gui.imageio.warning=false");
    }
    void TearDown() override { QLoggingCategory::setFilterRules(""); }
};

TEST_F(BitmapDecoding, TheGamesPicturesAndTheCorpusReadAsQtReadsThem) {
    std::vector<std::filesystem::path> files;
    for (const char* name : polmekia::dataFiles)
        if (std::filesystem::path(name).extension() == ".bmp")
            files.push_back(std::filesystem::path(POLMEKIA_GAME_DIR) / name);
    for (const auto& entry :
         std::filesystem::directory_iterator(POLMEKIA_SOURCE_DIR "/fuzz/corpus/fuzz_bitmap"))
        // Qt shows whatever its memory held where a file leaves pixels unwritten: rows the
        // file lacks, which the loader refuses, and pixels the run-length codes skip, which
        // the next test holds.
        if (entry.path().filename() != "rows_cut_short.bmp" &&
            entry.path().filename().string().rfind("rle", 0) != 0)
            files.push_back(entry.path());
    // Guards against a wrong path or a nearly empty list, with which the loop below would pass
    // without comparing much.
    ASSERT_GT(files.size(), 4u);
    for (const auto& path : files) {
        SCOPED_TRACE(path.string());
        Bytes bytes = readBytes(path);
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(difference(bytes), "");
    }
}

TEST_F(BitmapDecoding, RandomFilesOfEveryKindReadAsQtReadsThem) {
    // The fixed seed gives the same files in every run, so the number in the trace identifies a
    // failing one.
    std::mt19937 random(25);
    for (int i = 0; i < 3000; ++i) {
        Bytes bytes = randomBitmap(random);
        SCOPED_TRACE("file " + std::to_string(i) + ", " + std::to_string(bytes[28]) +
                     " bits, packing " + std::to_string(bytes[30]) + ", header " +
                     std::to_string(bytes[14]));
        ASSERT_EQ(difference(bytes), "") << headOf(bytes);
    }
}

TEST_F(BitmapDecoding, DamagedFilesAreRefusedOrReadAsQtReadsThem) {
    // Random files with a few bytes of their headers or palettes changed: whatever the change,
    // both readers take it or both refuse it. Their pixels are not compared: where a changed
    // offset or size leaves rows unread, Qt shows whatever its memory held.
    std::mt19937 random(2025);
    for (int i = 0; i < 3000; ++i) {
        Bytes bytes = randomBitmap(random);
        // The damage is kept to the first 70 bytes: the 14-byte file header, 40 bytes of the next
        // header and 16 bytes after it, four palette entries in a file with a palette.
        size_t header = std::min<size_t>(bytes.size(), 14 + 40 + 16);
        // The limit is drawn anew on each pass. The first change always happens, a second follows
        // in about two cases of three, and a third in one of three after that.
        for (int change = 0; change < 1 + static_cast<int>(random() % 3); ++change)
            bytes[random() % header] = static_cast<unsigned char>(random());
        SCOPED_TRACE("file " + std::to_string(i));
        ASSERT_EQ(difference(bytes, Compare::Acceptance), "") << headOf(bytes);
    }
}

TEST_F(BitmapDecoding, PixelsTheRunLengthCodesSkipShowTheFirstColour) {
    // 5 x 3, eight colours; the top row starts with a delta of one pixel and ends early.
    Bytes bytes = readBytes(POLMEKIA_SOURCE_DIR "/fuzz/corpus/fuzz_bitmap/rle8.bmp");
    std::optional<platform::gdi::DecodedBitmap> image =
        platform::gdi::decodeBitmap(bytes.data(), bytes.size());
    ASSERT_TRUE(image);
    // The palette starts at 54, after the 14- and 40-byte headers, and stores blue, green, red and
    // a spare byte. Index 7 is therefore at 82, with its red at 84.
    auto colour = [&](int index) {
        return 0xff000000u | (bytes[54 + 4 * index + 2] << 16) | (bytes[54 + 4 * index + 1] << 8) |
               bytes[54 + 4 * index];
    };
    // Top row first, five to a row. In 0, 7, 7, 0, 0 the first 0 is the pixel the delta skips and
    // the last two are those after the early end.
    const int indices[] = {0, 7, 7, 0, 0, 6, 6, 6, 6, 6, 1, 1, 2, 3, 4};
    std::vector<platform::Pixel> expected;
    for (int index : indices)
        expected.push_back(colour(index));
    EXPECT_EQ(image->pixels, expected);
}

TEST_F(BitmapDecoding, ScaledLoadsEqualQtsNearestNeighbour) {
    NoLeaks noLeaks;
    std::string path = (std::filesystem::path(testing::TempDir()) /
                        ("gdi-scaling-" + std::to_string(getpid()) + ".bmp"))
                           .string();
    // A failed ASSERT returns from the test at once; the destructor removes the file on that way
    // out too.
    struct Remove {
        std::string path;
        ~Remove() { std::filesystem::remove(path); }
    } remove{path};
    std::mt19937 random(7);
    // Sources go up to 40 pixels a side and targets up to 90, so both shrinking and enlarging
    // occur, often one in each direction. Every image is written to the same path, so the loader
    // also has to notice each time that the file has changed.
    for (int i = 0; i < 60; ++i) {
        QImage image(1 + static_cast<int>(random() % 40), 1 + static_cast<int>(random() % 40),
                     QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, 0xff000000u | (static_cast<uint32_t>(random()) & 0xffffff));
        writeBmp(path, image);
        for (int j = 0; j < 5; ++j) {
            int width = 1 + static_cast<int>(random() % 90);
            int height = 1 + static_cast<int>(random() % 90);
            SCOPED_TRACE(std::to_string(image.width()) + "x" + std::to_string(image.height()) +
                         " to " + std::to_string(width) + "x" + std::to_string(height));
            HANDLE bitmap =
                LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, width, height, LR_LOADFROMFILE);
            ASSERT_NE(bitmap, nullptr);
            // imageOf() makes a copy, so the bitmap can be freed before the comparison, whose
            // failure would leave the test early.
            QImage loaded = imageOf(platform::gdi::bitmapSurface(static_cast<HBITMAP>(bitmap)));
            DeleteObject(bitmap);
            QImage expected =
                image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
            ASSERT_EQ(loaded.convertToFormat(QImage::Format_RGB32), expected);
        }
    }
}

} // namespace
