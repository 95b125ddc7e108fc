#include "platform/gdi/drawn_rows.h"

#include "platform/gdi/pixels.h"

#include <algorithm>
#include <array>
#include <vector>

namespace platform::gdi {

// A surface whose pixels all held `colour` when its cache key was `key`, but for the span
// [first, last) of each row.
struct FilledSurface {
    qint64 key = 0;
    QRgb colour = 0;
    std::vector<std::pair<int, int>> spans;
    int dirtyTop = 0; // rows outside [dirtyTop, dirtyBottom) have empty spans
    int dirtyBottom = 0;
    unsigned lastUse = 0;
};

namespace {

// A few surfaces are cleared whole each frame (the canvases); older records give way. A record
// outliving its image does no harm: an image's cache key is never handed out again.
constexpr size_t rememberedSurfaces = 4;
std::array<FilledSurface, rememberedSurfaces> remembered;
unsigned useCount = 0;

FilledSurface* findFilled(const QImage& surface) {
    qint64 key = surface.cacheKey();
    for (FilledSurface& filled : remembered)
        if (filled.key == key && key != 0)
            return &filled;
    return nullptr;
}

FilledSurface& leastRecent() {
    return *std::min_element(
        remembered.begin(), remembered.end(),
        [](const FilledSurface& a, const FilledSurface& b) { return a.lastUse < b.lastUse; });
}

} // namespace

DrawnRows::DrawnRows(const QImage& image) : surface(image), filled(findFilled(image)) {}

DrawnRows::~DrawnRows() {
    if (filled != nullptr)
        filled->key = surface.cacheKey();
}

void DrawnRows::cover(long long left, long long top, long long right, long long bottom) {
    if (filled == nullptr)
        return;
    left = std::max(left, 0LL);
    top = std::max(top, 0LL);
    right = std::min<long long>(right, surface.width());
    bottom = std::min<long long>(bottom, surface.height());
    if (left >= right || top >= bottom)
        return;
    if (filled->dirtyTop >= filled->dirtyBottom) {
        filled->dirtyTop = static_cast<int>(top);
        filled->dirtyBottom = static_cast<int>(bottom);
    } else {
        filled->dirtyTop = std::min(filled->dirtyTop, static_cast<int>(top));
        filled->dirtyBottom = std::max(filled->dirtyBottom, static_cast<int>(bottom));
    }
    for (auto y = static_cast<size_t>(top); y < static_cast<size_t>(bottom); ++y) {
        auto& [first, last] = filled->spans[y];
        if (first >= last) {
            first = static_cast<int>(left);
            last = static_cast<int>(right);
        } else {
            first = std::min(first, static_cast<int>(left));
            last = std::max(last, static_cast<int>(right));
        }
    }
}

void fillWhole(QImage& surface, QRgb pixel) {
    FilledSurface* known = findFilled(surface);
    if (known != nullptr && known->colour == pixel) {
        uchar* bits = surface.bits();
        qsizetype stride = surface.bytesPerLine();
        for (int y = known->dirtyTop; y < known->dirtyBottom; ++y) {
            auto& [first, last] = known->spans[static_cast<size_t>(y)];
            if (first < last)
                fillRow(reinterpret_cast<QRgb*>(bits + y * stride) + first,
                        static_cast<size_t>(last - first), pixel);
            first = last = 0;
        }
    } else {
        if (known == nullptr)
            known = &leastRecent();
        fillRows(surface, 0, 0, surface.width(), surface.height(), pixel);
        known->colour = pixel;
        known->spans.assign(static_cast<size_t>(surface.height()), {0, 0});
    }
    known->dirtyTop = known->dirtyBottom = 0;
    known->lastUse = ++useCount;
    known->key = surface.cacheKey();
}

} // namespace platform::gdi
