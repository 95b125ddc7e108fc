// LoadImageA for bitmap files. The game loads its sprites from disk on every draw, so decoded
// and scaled images are cached, checked against the file's status on every call: a changed file
// still shows at the next load.
#include "platform/core/trace.h"
#include "platform/gdi/records.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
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

constexpr int maxSide = 16384;
constexpr long long maxPixels = 64LL * 1024 * 1024;
constexpr long long maxFileBytes = maxPixels * 4 + 65536;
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

std::optional<QByteArray> readFile(const char* path, FileStamp& stamp) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return std::nullopt;
    struct stat status {};
    std::optional<QByteArray> bytes;
    if (fstat(fileno(file), &status) == 0 && status.st_size <= maxFileBytes) {
        stamp = stampOf(status);
        QByteArray content(static_cast<qsizetype>(status.st_size), Qt::Uninitialized);
        if (std::fread(content.data(), 1, content.size(), file) ==
            static_cast<size_t>(content.size()))
            bytes = std::move(content);
    }
    std::fclose(file);
    return bytes;
}

uint32_t readLittleEndian(const QByteArray& bytes, qsizetype at, int count) {
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// Qt decodes a BMP whose pixel rows are cut short and fills in the missing rows; Win32 fails.
bool pixelRowsComplete(const QByteArray& bytes) {
    constexpr qsizetype fileHeader = 14;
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
    constexpr uint32_t biRgb = 0, biBitfields = 3, biAlphaBitfields = 6;
    if (compression != biRgb && compression != biBitfields && compression != biAlphaBitfields)
        return true; // run-length data ends where its codes say
    long long stride = (std::llabs(width) * bitCount + 31) / 32 * 4;
    return offset + stride * std::llabs(height) <= bytes.size();
}

bool acceptableSize(long long width, long long height) {
    return width > 0 && height > 0 && width <= maxSide && height <= maxSide &&
           width * height <= maxPixels;
}

// The size is read from the header first, so an absurd one is refused before decoding.
Decoded decode(QByteArray bytes, int width, int height) {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    reader.setDecideFormatFromContent(false);
    QSize native = reader.size();
    if (!acceptableSize(native.width(), std::llabs(native.height())) || !pixelRowsComplete(bytes))
        return {};
    QImage image = reader.read();
    if (image.isNull())
        return {};
    QSize wanted{width != 0 ? width : image.width(), height != 0 ? height : image.height()};
    image = image.convertToFormat(QImage::Format_RGB32);
    if (wanted != image.size())
        image = image.scaled(wanted, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (image.isNull())
        return {};
    auto pixels = std::make_shared<std::vector<Pixel>>(static_cast<size_t>(image.width()) *
                                                       static_cast<size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(pixels->data() + static_cast<size_t>(y) * static_cast<size_t>(image.width()),
                    image.constScanLine(y), static_cast<size_t>(image.width()) * sizeof(Pixel));
    return {std::move(pixels), image.width(), image.height()};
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
    std::optional<QByteArray> bytes = readFile(path, readStamp);
    Decoded image = bytes ? decode(std::move(*bytes), width, height) : Decoded();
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
        !acceptableSize(width == 0 ? 1 : width, height == 0 ? 1 : height))
        return nullptr;
    Decoded image = loadBitmapFile(name, width, height);
    if (image.pixels == nullptr)
        return nullptr;
    // Each call gets its own bitmap; it shares the cached pixels until something draws into it.
    return addObject(Object{Bitmap{Surface(image.pixels, image.width, image.height)}});
}
