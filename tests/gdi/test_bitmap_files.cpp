// LoadImageA on bitmap files: scaling, refusal of anything broken, and a changed file showing
// at the next load despite the cache.
#include "surface_fixture.h"

#include "platform/gdi/gdi_internal.h"

#include <QBuffer>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// LR_LOADFROMFILE makes the name a path; without it the name would mean a resource.
constexpr UINT fromFile = LR_LOADFROMFILE | LR_CREATEDIBSECTION;

class BitmapFiles : public testing::Test {
  protected:
    void SetUp() override {
        // The process id and test name give each test a directory of its own, so parallel runs do
        // not overwrite each other's files.
        directory = std::filesystem::path(testing::TempDir()) /
                    ("gdi-bitmaps-" + std::to_string(getpid()) + "-" +
                     testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(directory);
    }
    void TearDown() override { std::filesystem::remove_all(directory); }

    std::string path(const std::string& name) const { return (directory / name).string(); }
    void writeBytes(const std::string& name, const std::string& bytes) const {
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before the next load.
        std::ofstream(path(name), std::ios::binary | std::ios::trunc) << bytes;
    }
    // Encodes in memory so that a test can cut or alter the bytes before they reach the disk.
    static std::string bmpBytes(const QImage& image) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "BMP");
        return bytes.toStdString();
    }
    // A width or height of 0 keeps the file's own. The caller owns the bitmap and must free it,
    // usually by handing it to pixelsOf().
    HBITMAP load(const std::string& name, int width = 0, int height = 0) const {
        return static_cast<HBITMAP>(
            LoadImageA(nullptr, path(name).c_str(), IMAGE_BITMAP, width, height, fromFile));
    }
    // The bitmap's pixels through a context, as picture() writes them; frees the bitmap.
    std::string pixelsOf(HBITMAP bitmap) const {
        platform::gdi::Surface* surface = platform::gdi::bitmapSurface(bitmap);
        // Text that no picture can equal, so a failed load shows up as a plain mismatch in the
        // caller's comparison.
        if (surface == nullptr)
            return "no bitmap";
        QImage pixels = imageOf(surface);
        const QImage* image = &pixels;
        HDC dc = CreateCompatibleDC(nullptr);
        SelectObject(dc, bitmap);
        std::string text = picture(dc, 0, 0, image->width(), image->height());
        // The context goes first, because GDI does not delete a bitmap that is still selected into
        // one.
        DeleteDC(dc);
        DeleteObject(bitmap);
        return text;
    }

    // As a member it counts before SetUp and checks after TearDown, so any bitmap or context that
    // a test forgets to free fails that test.
    NoLeaks noLeaks;
    std::filesystem::path directory;
};

TEST_F(BitmapFiles, LoadsAtItsOwnSizeOrScaledByNearestNeighbour) {
    writeBmp(path("checker.bmp"), imageFrom({"RG", "BK"}));
    EXPECT_EQ(pixelsOf(load("checker.bmp")), rows("RG", "BK"));
    EXPECT_EQ(pixelsOf(load("checker.bmp", 4, 4)), rows("RRGG", "RRGG", "BBKK", "BBKK"));
    EXPECT_EQ(pixelsOf(load("checker.bmp", 1, 2)), rows("R", "B"));
    EXPECT_EQ(pixelsOf(load("checker.bmp", 4, 0)), rows("RRGG", "BBKK")) << "0 keeps its height";
}

TEST_F(BitmapFiles, TopDownFilesLoadTheRightWayUp) {
    // 2 x 2, 24 bits, negative height: the first row in the file is the top one.
    std::string bytes("BM\x46\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x02\0\0\0\xfe\xff\xff\xff"
                      "\x01\0\x18\0\0\0\0\0\x10\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0",
                      54);
    // Pixels are stored blue, green, red, so 0 0 ff is red. Two pixels take 6 bytes and the last
    // two pad the row to 8, which makes 16 bytes of pixels after the 54 of headers: the 0x46 in
    // the file size. The explicit lengths are needed because the literals contain zero bytes.
    bytes += std::string("\0\0\xff\0\xff\0\0\0", 8); // red, green
    bytes += std::string("\xff\0\0\0\0\0\0\0", 8);   // blue, black
    std::FILE* file = std::fopen(path("top-down.bmp").c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    EXPECT_EQ(pixelsOf(load("top-down.bmp")), rows("RG", "BK"));
}

TEST_F(BitmapFiles, PalettedFilesBecomeColourBitmaps) {
    QImage indexed = imageFrom({"RGB.", "K..R"}).convertToFormat(QImage::Format_Indexed8);
    writeBmp(path("indexed.bmp"), indexed);
    HBITMAP bitmap = load("indexed.bmp");
    ASSERT_NE(bitmap, nullptr);
    // The format is checked before pixelsOf(), which frees the bitmap.
    EXPECT_EQ(imageOf(platform::gdi::bitmapSurface(bitmap)).format(), QImage::Format_RGB32);
    EXPECT_EQ(pixelsOf(bitmap), rows("RGB.", "K..R"));
}

TEST_F(BitmapFiles, AnythingBrokenOrAbsurdGivesNull) {
    std::string good = bmpBytes(imageFrom({"RGBK", "RGBK", "RGBK"}));
    // A header that claims 100000 x 100000 pixels, followed by nothing.
    std::string huge = good.substr(0, 54);
    // Width is at 18 and height at 22. The bytes A0 86 01 00, lowest first, are 0x186A0, which is
    // 100000.
    for (int at : {18, 22}) {
        huge[at] = '\xA0';
        huge[at + 1] = '\x86';
        huge[at + 2] = '\x01';
        huge[at + 3] = '\x00';
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    imageFrom({"RG"}).save(&buffer, "PNG");
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"garbage", "this is not a bitmap at all, only some text that goes on"},
        {"header only", good.substr(0, 54)},
        {"pixel rows cut short", good.substr(0, good.size() - 5)},
        {"cut inside the header", good.substr(0, 20)},
        {"absurd size", huge},
        {"a PNG named .bmp", png.toStdString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes("broken.bmp", c.bytes);
        EXPECT_EQ(load("broken.bmp"), nullptr);
    }
    EXPECT_EQ(load("missing.bmp"), nullptr);
    // An empty name leaves only the directory's own path with a slash at its end.
    EXPECT_EQ(load(""), nullptr) << "a directory, not a file";
    writeBytes("fine.bmp", good);
    // The file itself is good from here on, so each null comes from the arguments: a negative
    // width, an absurd target size, a wrong type, missing flags or no name.
    EXPECT_EQ(load("fine.bmp", -1, 4), nullptr);
    EXPECT_EQ(load("fine.bmp", 100000, 100000), nullptr);
    std::string file = path("fine.bmp");
    EXPECT_EQ(LoadImageA(nullptr, file.c_str(), 1, 0, 0, fromFile), nullptr) << "not IMAGE_BITMAP";
    EXPECT_EQ(LoadImageA(nullptr, file.c_str(), IMAGE_BITMAP, 0, 0, 0), nullptr) << "no resources";
    EXPECT_EQ(LoadImageA(nullptr, nullptr, IMAGE_BITMAP, 0, 0, fromFile), nullptr);
    HANDLE loaded = LoadImageA(nullptr, file.c_str(), IMAGE_BITMAP, 0, 0, fromFile);
    EXPECT_NE(loaded, nullptr) << "the intact file still loads";
    DeleteObject(loaded);
}

TEST_F(BitmapFiles, AChangedFileShowsAtTheNextLoad) {
    // Rewritten in place at once: same size, same inode, likely the same timestamp.
    writeBmp(path("sprite.bmp"), imageFrom({"RR", "RR"}));
    EXPECT_EQ(pixelsOf(load("sprite.bmp", 2, 2)), rows("RR", "RR"));
    writeBmp(path("sprite.bmp"), imageFrom({"GG", "GG"}));
    // The new file has the same length as the old one, so a cache that compared only size and time
    // could still show red.
    EXPECT_EQ(pixelsOf(load("sprite.bmp", 2, 2)), rows("GG", "GG"));
    // Replaced by another file.
    writeBmp(path("other.bmp"), imageFrom({"BB", "BB"}));
    // The rename puts a different file at the same path, so this time the identity of the file
    // changes as well as its content.
    std::filesystem::rename(path("other.bmp"), path("sprite.bmp"));
    EXPECT_EQ(pixelsOf(load("sprite.bmp", 2, 2)), rows("BB", "BB"));
    // Broken after it loaded, then removed.
    writeBytes("sprite.bmp", "garbage");
    // The cache still may hold good pixels for this path, but a load has to answer for the file as
    // it is now: null when broken, and null again once removed.
    EXPECT_EQ(load("sprite.bmp", 2, 2), nullptr);
    std::filesystem::remove(path("sprite.bmp"));
    EXPECT_EQ(load("sprite.bmp", 2, 2), nullptr);
}

TEST_F(BitmapFiles, AnOldFileIsServedFromTheCacheAndStillDetectsAChange) {
    writeBmp(path("old.bmp"), imageFrom({"RG"}));
    // Dated well in the past, as the game's sprite files are.
    auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    // A file dated a day back is clearly older than the load, unlike the freshly written ones in
    // the test above.
    std::filesystem::last_write_time(path("old.bmp"), old);
    EXPECT_EQ(pixelsOf(load("old.bmp")), rows("RG"));
    EXPECT_EQ(pixelsOf(load("old.bmp")), rows("RG"));
    writeBmp(path("old.bmp"), imageFrom({"GR"}));
    // Writing set the time to now, so it is put back to one second after the first date. The file
    // still looks old and has the same size, which leaves the small step in time and the content
    // to tell the two apart.
    std::filesystem::last_write_time(path("old.bmp"), old + std::chrono::seconds(1));
    EXPECT_EQ(pixelsOf(load("old.bmp")), rows("GR"));
}

TEST_F(BitmapFiles, EveryLoadIsABitmapOfItsOwn) {
    writeBmp(path("shared.bmp"), imageFrom({"RR"}));
    HBITMAP first = load("shared.bmp");
    HBITMAP second = load("shared.bmp");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, first);
    PatBlt(dc, 0, 0, 1, 1, BLACKNESS);
    // Deleting the context releases the bitmap, which pixelsOf() then selects into a context of
    // its own; GDI allows a bitmap in only one at a time.
    DeleteDC(dc);
    EXPECT_EQ(pixelsOf(first), rows("KR"));
    EXPECT_EQ(pixelsOf(second), rows("RR")) << "drawing into one leaves the other";
    // Loaded after the drawing, so a cache that shared its pixels with the first bitmap would give
    // "KR" here.
    EXPECT_EQ(pixelsOf(load("shared.bmp")), rows("RR")) << "and the cache";
}

} // namespace
