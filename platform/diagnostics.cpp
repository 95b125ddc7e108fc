/*
 * Reports on the layer's state: counts are passed on from the gdi and user modules, while pixels
 * are read from the surface behind a handle and then saved or hashed. A handle without a surface
 * gives false or 0.
 */
#include "platform/diagnostics.h"

#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/png_file.h"
#include "platform/gdi/surface.h"
#include "platform/user/cursor.h"

#include <string>

namespace platform::diag {

size_t liveGdiObjects() {
    return gdi::liveObjectCount();
}
size_t liveDcs() {
    return gdi::liveDcCount();
}

int cursorDisplayCount() {
    return user::cursorDisplayCount();
}

bool saveDcPng(HDC dc, const std::string& path) {
    gdi::Surface* surface = gdi::dcSurface(dc);
    return surface != nullptr && gdi::savePng(surface->read(), path);
}

bool saveBitmapPng(HBITMAP bitmap, const std::string& path) {
    gdi::Surface* surface = gdi::bitmapSurface(bitmap);
    return surface != nullptr && gdi::savePng(surface->read(), path);
}

uint64_t dcPixelHash(HDC dc) {
    gdi::Surface* surface = gdi::dcSurface(dc);
    if (surface == nullptr)
        return 0;
    gdi::PixelView pixels = surface->read();
    // Only pixels enter the hash, in row order, not the sizes: 2x3 and 3x2 pictures with the same
    // sequence hash alike.
    uint64_t hash = 0xcbf29ce484222325u;
    for (int y = 0; y < pixels.height(); ++y) {
        const gdi::Pixel* row = pixels[y];
        for (int x = 0; x < pixels.width(); ++x)
            hash = (hash ^ row[x]) * 0x100000001b3u;
    }
    return hash;
}

} // namespace platform::diag
