// Small surfaces for drawing tests, their pixels read back as text, and bitmap files on disk.
#pragma once

#include "platform/diagnostics.h"
#include "platform/gdi/qt_image.h"
#include "platform/gdi/surface.h"
#include "platform/win32.h"

#include <QImage>
#include <QString>
#include <gtest/gtest.h>
#include <map>
#include <string>

// A memory context drawing on a bitmap of its own, filled white.
class MemorySurface {
  public:
    MemorySurface(int width, int height)
        : dc(CreateCompatibleDC(nullptr)), bitmap(CreateCompatibleBitmap(dc, width, height)) {
        SelectObject(dc, bitmap);
        PatBlt(dc, 0, 0, width, height, WHITENESS);
    }
    ~MemorySurface() {
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    MemorySurface(const MemorySurface&) = delete;
    MemorySurface& operator=(const MemorySurface&) = delete;

    HDC dc;
    HBITMAP bitmap;
};

// One letter a colour, one line a row: '.' white, 'R' red, 'G' green, 'B' blue, 'K' black, '?'
// anything else.
inline std::string picture(HDC dc, int left, int top, int right, int bottom) {
    static const std::map<COLORREF, char> letters{
        {0xFFFFFF, '.'}, {0x0000FF, 'R'}, {0x00FF00, 'G'}, {0xFF0000, 'B'}, {0x000000, 'K'}};
    std::string text;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            auto found = letters.find(GetPixel(dc, x, y));
            text += found == letters.end() ? '?' : found->second;
        }
        text += '\n';
    }
    return text;
}

// Rows given as separate strings read better in a test.
template <class... Rows> std::string rows(const Rows&... row) {
    return ((std::string(row) + '\n') + ...);
}

// The live GDI objects and contexts when a test starts must be the same when it ends.
class NoLeaks {
  public:
    NoLeaks() : objects(platform::diag::liveGdiObjects()), dcs(platform::diag::liveDcs()) {}
    ~NoLeaks() {
        EXPECT_EQ(platform::diag::liveGdiObjects(), objects) << "GDI objects leaked";
        EXPECT_EQ(platform::diag::liveDcs(), dcs) << "device contexts leaked";
    }

  private:
    size_t objects;
    size_t dcs;
};

// A surface's pixels as an image of their own, to read pixel by pixel and to compare.
inline QImage imageOf(platform::gdi::Surface* surface) {
    return platform::gdi::imageToRead(surface->read()).copy();
}

// An image over a surface's pixels, to write them by other means than the layer's drawing
// calls, as a painter does.
inline QImage writeAnywhere(platform::gdi::Surface* surface) {
    return platform::gdi::imageToDraw(platform::gdi::SurfaceWrite(*surface).anywhere());
}

// Writes an image as a BMP file; 24-bit unless the image is indexed.
inline void writeBmp(const std::string& path, const QImage& image) {
    ASSERT_TRUE(image.save(QString::fromStdString(path), "BMP")) << path;
}

// An image from rows of letters as picture() writes them.
inline QImage imageFrom(std::initializer_list<const char*> lines) {
    static const std::map<char, QRgb> colours{{'.', 0xFFFFFFFF},
                                              {'R', 0xFFFF0000},
                                              {'G', 0xFF00FF00},
                                              {'B', 0xFF0000FF},
                                              {'K', 0xFF000000}};
    int height = static_cast<int>(lines.size());
    int width = static_cast<int>(std::string(*lines.begin()).size());
    QImage image(width, height, QImage::Format_RGB32);
    int y = 0;
    for (const char* line : lines) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, colours.at(line[x]));
        ++y;
    }
    return image;
}
