// Twin sets of surfaces given the same random legal GDI calls: one set drawn as the layer draws,
// with its record of what each surface owes and its shortcuts; the other plainly, its records
// dropped before every call, so that every fill writes every pixel at once and every copy
// compares and copies all it covers. Where the two differ, a pixel is stale. Used by a seeded
// test and by a fuzz target, which differ only in where the choices come from.
#pragma once

#include "platform/win32.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace twins {

// A choice in [0, bound), bound > 0.
using Choose = std::function<unsigned(unsigned bound)>;

class SurfaceTwins {
  public:
    // `memorySurfaces` bitmaps of assorted sizes in each set, and the client surfaces of the
    // given windows, each pair the same size (first drawn as the layer draws, second plainly).
    SurfaceTwins(int memorySurfaces, const std::vector<std::pair<HWND, HWND>>& windows);
    ~SurfaceTwins();
    SurfaceTwins(const SurfaceTwins&) = delete;
    SurfaceTwins& operator=(const SurfaceTwins&) = delete;

    // One call, made on both sets; its text is added to the log.
    void step(const Choose& choose);
    // Pixels that differ between the sets, over every surface, and reads that returned
    // different colours. Reading writes out what is owed, so call it at the end.
    long long stalePixels();
    // The calls made so far, one a line, to show a failing sequence.
    const std::string& log() const { return calls; }

  private:
    struct Twin {
        HDC fast = nullptr, plain = nullptr;
        HBITMAP fastBitmap = nullptr, plainBitmap = nullptr; // null for a window
        HWND fastWindow = nullptr, plainWindow = nullptr;
        int width = 0, height = 0;
    };

    void dropPlainRecords();

    std::vector<Twin> surfaces;
    std::vector<HBRUSH> brushes;
    std::vector<HPEN> pens;
    long long differentReads = 0;
    std::string calls;
};

} // namespace twins
