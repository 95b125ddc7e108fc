#include "platform/gdi/drawn_rows.h"

#include "platform/gdi/pixels.h"

#include <algorithm>
#include <array>
#include <vector>

namespace platform::gdi {

namespace {

// Pixels x in [first, last) of a row; empty when first >= last.
struct Span {
    int first = 0;
    int last = 0;

    bool empty() const { return first >= last; }
    void add(int left, int right) {
        if (empty())
            *this = {left, right};
        else
            *this = {std::min(first, left), std::max(last, right)};
    }
};

} // namespace

// A surface whose pixels all held `colour` when its cache key was `key`, but for each row's
// `drawn` span; and of those, the `owed` spans are to be `colour` but not yet written.
struct FilledSurface {
    qint64 key = 0;
    QRgb colour = 0;
    std::vector<Span> drawn;
    std::vector<Span> owed;
    int owedTop = 0; // rows outside [owedTop, owedBottom) owe nothing
    int owedBottom = 0;
    unsigned lastUse = 0;

    void writeOwed(QImage& surface, int y) {
        Span& span = owed[static_cast<size_t>(y)];
        if (span.empty())
            return;
        fillRow(reinterpret_cast<QRgb*>(surface.scanLine(y)) + span.first,
                static_cast<size_t>(span.last - span.first), colour);
        span = {};
    }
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

struct Clipped {
    int left, top, right, bottom;
    bool empty() const { return left >= right || top >= bottom; }
};

Clipped clip(const QImage& surface, long long left, long long top, long long right,
             long long bottom) {
    return {static_cast<int>(std::max(left, 0LL)), static_cast<int>(std::max(top, 0LL)),
            static_cast<int>(std::min<long long>(right, surface.width())),
            static_cast<int>(std::min<long long>(bottom, surface.height()))};
}

} // namespace

DrawnRows::DrawnRows(QImage& image) : surface(image), filled(findFilled(image)) {}

DrawnRows::~DrawnRows() {
    if (filled != nullptr)
        filled->key = surface.cacheKey();
}

void DrawnRows::cover(long long left, long long top, long long right, long long bottom) {
    Clipped area = clip(surface, left, top, right, bottom);
    if (filled == nullptr || area.empty())
        return;
    for (int y = area.top; y < area.bottom; ++y) {
        const Span& owed = filled->owed[static_cast<size_t>(y)];
        if (!owed.empty() && owed.first < area.right && area.left < owed.last)
            filled->writeOwed(surface, y);
        filled->drawn[static_cast<size_t>(y)].add(area.left, area.right);
    }
}

void DrawnRows::coverByFill(long long left, long long top, long long right, long long bottom) {
    Clipped area = clip(surface, left, top, right, bottom);
    if (filled == nullptr || area.empty())
        return;
    for (int y = area.top; y < area.bottom; ++y) {
        Span& owed = filled->owed[static_cast<size_t>(y)];
        if (owed.empty() || area.right <= owed.first || owed.last <= area.left) {
            // untouched
        } else if (area.left <= owed.first && owed.last <= area.right) {
            owed = {};
        } else if (area.left <= owed.first) {
            owed.first = area.right;
        } else if (owed.last <= area.right) {
            owed.last = area.left;
        } else {
            filled->writeOwed(surface, y); // the fill lies inside what is owed
        }
        filled->drawn[static_cast<size_t>(y)].add(area.left, area.right);
    }
}

void fillWhole(QImage& surface, QRgb pixel, bool defer) {
    FilledSurface* known = findFilled(surface);
    if (known != nullptr && known->colour == pixel) {
        for (int y = 0; y < surface.height(); ++y) {
            auto row = static_cast<size_t>(y);
            Span& drawn = known->drawn[row];
            if (!drawn.empty())
                known->owed[row].add(drawn.first, drawn.last);
            drawn = {};
            if (!known->owed[row].empty()) {
                known->owedTop = std::min(known->owedTop, y);
                known->owedBottom = std::max(known->owedBottom, y + 1);
            }
        }
        if (!defer) {
            for (int y = known->owedTop; y < known->owedBottom; ++y)
                known->writeOwed(surface, y);
            known->owedTop = surface.height();
            known->owedBottom = 0;
        }
    } else {
        if (known == nullptr)
            known = &leastRecent();
        fillRows(surface, 0, 0, surface.width(), surface.height(), pixel);
        known->colour = pixel;
        known->drawn.assign(static_cast<size_t>(surface.height()), {});
        known->owed.assign(static_cast<size_t>(surface.height()), {});
        known->owedTop = surface.height();
        known->owedBottom = 0;
    }
    known->lastUse = ++useCount;
    known->key = surface.cacheKey();
}

void settle(QImage& surface) {
    FilledSurface* known = findFilled(surface);
    if (known == nullptr || known->owedTop >= known->owedBottom)
        return;
    for (int y = known->owedTop; y < known->owedBottom; ++y)
        known->writeOwed(surface, y);
    known->owedTop = surface.height();
    known->owedBottom = 0;
    known->key = surface.cacheKey();
}

} // namespace platform::gdi
