// LoadImageA for bitmap files. The game loads its sprites from disk on every draw, so decoded
// and scaled images are cached, checked against the file's status on every call: a changed file
// still shows at the next load.
#include "platform/core/trace.h"
#include "platform/gdi/bitmap_decoding.h"
#include "platform/gdi/records.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <vector>

namespace platform::gdi {

namespace {

constexpr long long maxFileBytes = maxBitmapPixels * 4 + 65536;
constexpr size_t cacheLimit = 64;
// File times are coarse (a kernel tick): a file rewritten within the same tick keeps its time.
// An image is trusted only when it was read well after the time the file carries.
constexpr long long settledNanoseconds = 2'000'000'000;

struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modifiedNanoseconds = 0;

    bool operator==(const FileStamp& other) const {
        return device == other.device && inode == other.inode && size == other.size &&
               modifiedNanoseconds == other.modifiedNanoseconds;
    }
};

// A file's pixels as a surface holds them, shared by every bitmap loaded from it.
struct Decoded {
    std::shared_ptr<std::vector<Pixel>> pixels;
    int width = 0;
    int height = 0;
};

struct CachedImage {
    FileStamp stamp;
    long long readAtNanoseconds = 0;
    Decoded image;
};

using CacheKey = std::tuple<std::string, int, int>;
std::map<CacheKey, CachedImage> cache;

long long nanoseconds(const timespec& time) {
    return static_cast<long long>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

long long wallClockNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return nanoseconds(now);
}

FileStamp stampOf(const struct stat& status) {
    return {status.st_dev, status.st_ino, status.st_size, nanoseconds(status.st_mtim)};
}

// File names are taken as bytes, as the file system keeps them.
std::optional<FileStamp> statFile(const char* path) {
    struct stat status {};
    if (stat(path, &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return stampOf(status);
}

std::optional<std::vector<unsigned char>> readFile(const char* path, FileStamp& stamp) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return std::nullopt;
    struct stat status {};
    std::optional<std::vector<unsigned char>> bytes;
    if (fstat(fileno(file), &status) == 0 && status.st_size <= maxFileBytes) {
        stamp = stampOf(status);
        std::vector<unsigned char> content(static_cast<size_t>(status.st_size));
        if (std::fread(content.data(), 1, content.size(), file) == content.size())
            bytes = std::move(content);
    }
    std::fclose(file);
    return bytes;
}

uint32_t readLittleEndian(const std::vector<unsigned char>& bytes, size_t at, int count) {
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | bytes[at + i];
    return value;
}

// A BMP whose pixel rows are cut short is refused, as Win32 does.
bool pixelRowsComplete(const std::vector<unsigned char>& bytes) {
    constexpr size_t fileHeader = 14;
    if (bytes.size() < fileHeader + 12)
        return false;
    long long offset = readLittleEndian(bytes, 10, 4);
    uint32_t infoSize = readLittleEndian(bytes, fileHeader, 4);
    long long width, height, bitCount;
    uint32_t compression = 0;
    if (infoSize == 12) {
        width = readLittleEndian(bytes, 18, 2);
        height = readLittleEndian(bytes, 20, 2);
        bitCount = readLittleEndian(bytes, 24, 2);
    } else if (infoSize >= 40 && bytes.size() >= fileHeader + 40) {
        width = static_cast<int32_t>(readLittleEndian(bytes, 18, 4));
        height = static_cast<int32_t>(readLittleEndian(bytes, 22, 4));
        bitCount = readLittleEndian(bytes, 28, 2);
        compression = readLittleEndian(bytes, 30, 4);
    } else {
        return false;
    }
    // Sides or depths no reader takes would only overflow the sum below.
    if (std::llabs(width) > maxBitmapSide || std::llabs(height) > maxBitmapSide || bitCount > 32)
        return false;
    constexpr uint32_t biRgb = 0, biBitfields = 3, biAlphaBitfields = 6;
    if (compression != biRgb && compression != biBitfields && compression != biAlphaBitfields)
        return true; // run-length data ends where its codes say
    long long stride = (std::llabs(width) * bitCount + 31) / 32 * 4;
    return offset + stride * std::llabs(height) <= static_cast<long long>(bytes.size());
}

// Which source column (or row) each of `to` pixels takes, nearest to the pixel's centre in
// 16.16 fixed point, with the scale factor gone through floating point as a transform's: the
// rule scaled sprites always followed, ties included.
std::vector<long long> nearestSources(int from, int to) {
    double factor = static_cast<double>(to) / from;
    double step = from / (from * factor);
    auto increment = static_cast<uint32_t>(static_cast<int>(65536 * step));
    auto position = static_cast<uint32_t>(static_cast<int>(std::ceil(0.5 * step * 65536)) - 1);
    std::vector<long long> sources(static_cast<size_t>(to));
    for (long long& source : sources) {
        source = std::min<long long>(position >> 16, from - 1);
        position += increment;
    }
    return sources;
}

std::vector<Pixel> scaled(const DecodedBitmap& image, int width, int height) {
    std::vector<long long> columns = nearestSources(image.width, width);
    std::vector<long long> rows = nearestSources(image.height, height);
    std::vector<Pixel> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    Pixel* out = pixels.data();
    for (long long row : rows) {
        const Pixel* in = image.pixels.data() + row * image.width;
        for (long long column : columns)
            *out++ = in[column];
    }
    return pixels;
}

Decoded decode(const std::vector<unsigned char>& bytes, int width, int height) {
    if (!pixelRowsComplete(bytes))
        return {};
    std::optional<DecodedBitmap> image = decodeBitmap(bytes.data(), bytes.size());
    if (!image)
        return {};
    int wantedWidth = width != 0 ? width : image->width;
    int wantedHeight = height != 0 ? height : image->height;
    if (wantedWidth == image->width && wantedHeight == image->height)
        return {std::make_shared<std::vector<Pixel>>(std::move(image->pixels)), wantedWidth,
                wantedHeight};
    return {std::make_shared<std::vector<Pixel>>(scaled(*image, wantedWidth, wantedHeight)),
            wantedWidth, wantedHeight};
}

Decoded loadBitmapFile(const char* path, int width, int height) {
    CacheKey key{path, width, height};
    std::optional<FileStamp> stamp = statFile(path);
    if (!stamp) {
        cache.erase(key);
        return {};
    }
    auto found = cache.find(key);
    if (found != cache.end() && found->second.stamp == *stamp &&
        found->second.readAtNanoseconds >= stamp->modifiedNanoseconds + settledNanoseconds)
        return found->second.image;
    long long readAt = wallClockNanoseconds();
    FileStamp readStamp;
    std::optional<std::vector<unsigned char>> bytes = readFile(path, readStamp);
    Decoded image = bytes ? decode(*bytes, width, height) : Decoded();
    if (image.pixels == nullptr) {
        cache.erase(key);
        return {};
    }
    if (cache.size() >= cacheLimit)
        cache.clear();
    cache[key] = CachedImage{readStamp, readAt, image};
    return image;
}

} // namespace

} // namespace platform::gdi

using namespace platform;
using namespace platform::gdi;

HANDLE WINAPI LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int width, int height,
                         UINT flags) {
    trace::call("LoadImageA", instance, name, type, width, height, flags);
    // Only bitmap files: the game has no bitmap resources.
    if (instance != nullptr || name == nullptr || IS_INTRESOURCE(name) || type != IMAGE_BITMAP ||
        (flags & LR_LOADFROMFILE) == 0 || width < 0 || height < 0)
        return nullptr;
    if ((width != 0 || height != 0) &&
        !acceptableBitmapSize(width == 0 ? 1 : width, height == 0 ? 1 : height))
        return nullptr;
    Decoded image = loadBitmapFile(name, width, height);
    if (image.pixels == nullptr)
        return nullptr;
    // Each call gets its own bitmap; it shares the cached pixels until something draws into it.
    return addObject(Object{Bitmap{Surface(image.pixels, image.width, image.height)}});
}
