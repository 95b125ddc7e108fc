// A BMP file's bytes to pixels, accepting and reading the files the layer has always read.
#pragma once

#include "platform/core/pixel.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace platform::gdi {

constexpr int maxBitmapSide = 16384;
constexpr long long maxBitmapPixels = 64LL * 1024 * 1024;

// Bounds for a file's own size and for a size asked for.
bool acceptableBitmapSize(long long width, long long height);

struct DecodedBitmap {
    std::vector<Pixel> pixels; // top row first, opaque
    int width = 0;
    int height = 0;
};

// Nothing for a file that is not a whole BMP of a kind Windows reads, or too large.
std::optional<DecodedBitmap> decodeBitmap(const unsigned char* bytes, std::size_t size);

} // namespace platform::gdi
