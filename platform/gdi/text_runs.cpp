/*
 * Turns a string into runs of pixels once per font, text and rasteriser, and stamps those runs
 * onto a surface. Stamping needs only the runs, so one record serves every position and colour.
 */
#include "platform/gdi/text_runs.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace platform::gdi {

namespace {

constexpr size_t cacheLimit = 256;

} // namespace

const DrawnText* drawnText(const TextRasteriser& rasteriser, const Font& font,
                           const std::string& cp932) {
    using Key = std::tuple<const TextRasteriser*, std::string, DWORD, int, int, bool, bool, bool,
                           std::string>;
    static std::map<Key, std::optional<DrawnText>> cache;
    Key key{&rasteriser, font.faceName,  font.charSet,   font.height, font.weight,
            font.italic, font.underline, font.strikeOut, cp932};
    auto found = cache.find(key);
    if (found == cache.end()) {
        // Emptying the whole map at 256 entries bounds it simply, but ends every record handed out
        // before.
        if (cache.size() >= cacheLimit)
            cache.clear();
        found = cache.emplace(std::move(key), rasteriser.rasterise(font, cp932)).first;
    }
    // An empty result is cached too, so text to be drawn straight is not rasterised again on each
    // call.
    return found->second ? &*found->second : nullptr;
}

void stampRuns(Surface& surface, int x, int y, const std::vector<TextRun>& runs, Pixel pixel) {
    SurfaceWrite written(surface);
    PixelRows rows = written.rows();
    long long width = surface.width(), height = surface.height();
    for (const TextRun& run : runs) {
        long long row = static_cast<long long>(y) + run.y;
        // With x = -3, a run at 1 of length 5 spans [-2, 3) and is cut to [0, 3).
        long long left = std::max(static_cast<long long>(x) + run.x, 0LL);
        long long right = std::min(static_cast<long long>(x) + run.x + run.length, width);
        if (row < 0 || row >= height || left >= right)
            continue;
        // Covering run by run keeps the remembered drawn part of each row small.
        written.cover(left, row, right, row + 1);
        Pixel* line = rows[row];
        std::fill(line + left, line + right, pixel);
    }
}

} // namespace platform::gdi
