// The bitmap files beside the game: any file loads at the sprites' sizes or is refused, is drawn
// through a mask onto the canvas as a sprite is, and leaves no object or context behind.
#include "fuzz/expect.h"
#include "fuzz/scratch_files.h"
#include "platform/diagnostics.h"
#include "platform/runner.h"
#include "platform/win32.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using fuzz::expect;

struct Size {
    int width, height;
};
// The figure, the uranium piece, and the file's own size.
constexpr Size spriteSizes[] = {{68, 59}, {28, 33}, {0, 0}};

struct Position {
    int x, y;
};
// Where the game draws inside the canvas, and past its corners, clipped.
constexpr Position positions[] = {{200, 400}, {1180, 790}, {-30, -40}};

constexpr UINT spriteFlags = LR_LOADFROMFILE | LR_CREATEDIBSECTION;

// The canvas lives for the whole run, as the game's does. Every surface has the one colour
// format here, so it needs no window.
HDC canvasDc = nullptr;

HBITMAP load(const std::string& path, Size size) {
    return static_cast<HBITMAP>(
        LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, size.width, size.height, spriteFlags));
}

// A loaded bitmap has exactly the size asked for.
void expectSize(HDC dc, Size size) {
    if (size.width == 0)
        return;
    expect(GetPixel(dc, size.width - 1, size.height - 1) != CLR_INVALID);
    expect(GetPixel(dc, size.width, size.height - 1) == CLR_INVALID);
    expect(GetPixel(dc, size.width - 1, size.height) == CLR_INVALID);
}

// The canvas's masked sprite, the same file serving as image and as mask, drawn at each place.
void drawMaskedSprites(const std::string& path, Size size) {
    HDC temporaryDc = CreateCompatibleDC(canvasDc);
    HBITMAP image = load(path, size);
    HBITMAP mask = load(path, size);
    expect((image == nullptr) == (mask == nullptr));
    if (image != nullptr) {
        SelectObject(temporaryDc, mask);
        expectSize(temporaryDc, size);
        for (Position at : positions) {
            SelectObject(temporaryDc, mask);
            BitBlt(canvasDc, at.x, at.y, size.width, size.height, temporaryDc, 0, 0, SRCPAINT);
            SelectObject(temporaryDc, image);
            BitBlt(canvasDc, at.x, at.y, size.width, size.height, temporaryDc, 0, 0, SRCAND);
        }
    }
    DeleteObject(image);
    DeleteObject(mask);
    ReleaseDC(nullptr, temporaryDc);
    DeleteDC(temporaryDc);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::startOffscreen();
    canvasDc = CreateCompatibleDC(nullptr);
    HBITMAP surface = CreateCompatibleBitmap(canvasDc, 1200, 800);
    SelectObject(canvasDc, surface);
    DeleteObject(surface);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = fuzz::writeScratchFile("sprite.bmp", data, size);
    size_t objects = platform::diag::liveGdiObjects();
    size_t contexts = platform::diag::liveDcs();
    for (Size spriteSize : spriteSizes)
        drawMaskedSprites(path, spriteSize);
    expect(platform::diag::liveGdiObjects() == objects);
    expect(platform::diag::liveDcs() == contexts);
    return 0;
}
