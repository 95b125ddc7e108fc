#include "platform/gdi/drawn_rows.h"

#include "platform/gdi/pixels.h"

#include <algorithm>
#include <array>
#include <vector>

namespace platform::gdi {

namespace {

// The parts of a row still owed the fill: a sprite drawn across a row splits what it owes in
// two, so a frame of sprites leaves a few pieces where they stood.
struct OwedRow {
    static constexpr int most = 4;
    std::array<Span, most> spans{};
    int count = 0;
    QRgb colour = 0; // of every part: the whole fill's, or that of a fill of the whole row since

    bool empty() const { return count == 0; }

    void write(QImage& surface, int y, Span part) const {
        if (!part.empty())
            fillRow(reinterpret_cast<QRgb*>(surface.scanLine(y)) + part.first,
                    static_cast<size_t>(part.last - part.first), colour);
    }

    void writeAll(QImage& surface, int y) {
        for (int i = 0; i < count; ++i)
            write(surface, y, spans[static_cast<size_t>(i)]);
        count = 0;
    }

    // What is owed of [left, right) is written (`write`) or dropped; what lies beside stays
    // owed. A row cut into more pieces than that (the title's grid) is written out at once.
    void release(QImage& surface, int y, int left, int right, bool write) {
        std::array<Span, 2 * most> kept{};
        int keptCount = 0;
        for (int i = 0; i < count; ++i) {
            Span span = spans[static_cast<size_t>(i)];
            if (span.last <= left || right <= span.first) {
                kept[static_cast<size_t>(keptCount++)] = span;
                continue;
            }
            if (write)
                this->write(surface, y, {std::max(span.first, left), std::min(span.last, right)});
            if (span.first < left)
                kept[static_cast<size_t>(keptCount++)] = {span.first, left};
            if (right < span.last)
                kept[static_cast<size_t>(keptCount++)] = {right, span.last};
        }
        if (keptCount > most) {
            for (int i = 0; i < keptCount; ++i)
                this->write(surface, y, kept[static_cast<size_t>(i)]);
            keptCount = 0;
        }
        std::copy_n(kept.begin(), keptCount, spans.begin());
        count = keptCount;
    }

    // The whole extent of what is owed and of `more`, as one span: after a whole fill every
    // pixel of the row is to hold the colour, so what lies between may be written again.
    void merge(Span more, QRgb wholeColour) {
        colour = wholeColour;
        for (int i = 0; i < count; ++i)
            more.add(spans[static_cast<size_t>(i)].first, spans[static_cast<size_t>(i)].last);
        count = more.empty() ? 0 : 1;
        spans[0] = more;
    }
};

} // namespace

// A surface whose pixels all held `colour` when its cache key was `key`, but for each row's
// `drawn` span; and of those, the `owed` parts are to be the owed colour but not yet written.
struct FilledSurface {
    qint64 key = 0;
    QRgb colour = 0;
    // Both of a row side by side: a tall narrow figure visits every row.
    struct Row {
        Span drawn;
        OwedRow owed;
    };
    std::vector<Row> rows;
    int owedTop = 0; // rows outside [owedTop, owedBottom) owe nothing
    int owedBottom = 0;
    bool deferred = false; // its fills may be put off: nobody reads it behind the layer's back
    unsigned lastUse = 0;

    OwedRow& owedAt(int y) { return rows[static_cast<size_t>(y)].owed; }
    Span& drawnAt(int y) { return rows[static_cast<size_t>(y)].drawn; }
    Span drawnAt(int y) const { return rows[static_cast<size_t>(y)].drawn; }
};

namespace {

// A few surfaces are cleared whole each frame (the canvases); older records give way. A record
// outliving its image does no harm: an image's cache key is never handed out again.
// The windows' client surfaces are remembered too, to copy frames onto them.
constexpr size_t rememberedSurfaces = 8;
std::array<FilledSurface, rememberedSurfaces> remembered;
unsigned useCount = 0;

FilledSurface* findFilled(const QImage& surface) {
    qint64 key = surface.cacheKey();
    for (FilledSurface& filled : remembered)
        if (filled.key == key && key != 0)
            return &filled;
    return nullptr;
}

// The record to give to another surface, never `keep`'s.
FilledSurface& leastRecent(const FilledSurface* keep = nullptr) {
    return *std::min_element(remembered.begin(), remembered.end(),
                             [keep](const FilledSurface& a, const FilledSurface& b) {
                                 return &b == keep || (&a != keep && a.lastUse < b.lastUse);
                             });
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

void release(QImage& surface, FilledSurface* filled, long long left, long long top, long long right,
             long long bottom, bool write) {
    Clipped area = clip(surface, left, top, right, bottom);
    if (filled == nullptr || area.empty())
        return;
    for (int y = area.top; y < area.bottom; ++y) {
        FilledSurface::Row& row = filled->rows[static_cast<size_t>(y)];
        if (!row.owed.empty())
            row.owed.release(surface, y, area.left, area.right, write);
        row.drawn.add(area.left, area.right);
    }
}

void writeAllOwed(QImage& surface, FilledSurface& known) {
    for (int y = known.owedTop; y < known.owedBottom; ++y)
        known.owedAt(y).writeAll(surface, y);
    known.owedTop = surface.height();
    known.owedBottom = 0;
}

} // namespace

DrawnRows::DrawnRows(QImage& image) : surface(image), filled(findFilled(image)) {}

DrawnRows::~DrawnRows() {
    if (filled != nullptr)
        filled->key = surface.cacheKey();
}

void DrawnRows::cover(long long left, long long top, long long right, long long bottom) {
    release(surface, filled, left, top, right, bottom, true);
}

void DrawnRows::coverByFill(long long left, long long top, long long right, long long bottom) {
    release(surface, filled, left, top, right, bottom, false);
}

bool DrawnRows::fillLater(long long left, long long top, long long right, long long bottom,
                          QRgb pixel) {
    Clipped area = clip(surface, left, top, right, bottom);
    if (filled == nullptr || !filled->deferred || area.left != 0 || area.right != surface.width())
        return false;
    for (int y = area.top; y < area.bottom; ++y) {
        FilledSurface::Row& row = filled->rows[static_cast<size_t>(y)];
        row.owed.spans[0] = {0, area.right};
        row.owed.count = 1;
        row.owed.colour = pixel;
        row.drawn = {0, area.right};
    }
    filled->owedTop = std::min(filled->owedTop, area.top);
    filled->owedBottom = std::max(filled->owedBottom, area.bottom);
    return true;
}

bool DrawnRows::knownAgainst(QRgb colour) {
    if (filled == nullptr || filled->colour != colour || filled->owedTop < filled->owedBottom)
        return false;
    filled->lastUse = ++useCount;
    return true;
}

void DrawnRows::restart(const KnownRows& from) {
    if (filled == nullptr)
        filled = &leastRecent(from.filled);
    filled->colour = from.colour();
    filled->lastUse = ++useCount;
    filled->rows.assign(static_cast<size_t>(surface.height()), {{0, surface.width()}, {}});
    filled->owedTop = surface.height();
    filled->owedBottom = 0;
    filled->deferred = false;
    filled->key = surface.cacheKey();
}

Span DrawnRows::drawnAt(int y) const {
    return filled->drawnAt(y);
}

void DrawnRows::redrawn(int y, Span drawn) {
    filled->drawnAt(y) = drawn;
}

void fillWhole(QImage& surface, QRgb pixel, bool defer) {
    FilledSurface* known = findFilled(surface);
    if (known != nullptr && known->colour == pixel) {
        for (int y = 0; y < surface.height(); ++y) {
            Span& drawn = known->drawnAt(y);
            OwedRow& owed = known->owedAt(y);
            if (!drawn.empty() || !owed.empty())
                owed.merge(drawn, pixel);
            drawn = {};
            if (!owed.empty()) {
                known->owedTop = std::min(known->owedTop, y);
                known->owedBottom = std::max(known->owedBottom, y + 1);
            }
        }
        if (!defer)
            writeAllOwed(surface, *known);
    } else {
        if (known == nullptr)
            known = &leastRecent();
        fillRows(surface, 0, 0, surface.width(), surface.height(), pixel);
        known->colour = pixel;
        known->rows.assign(static_cast<size_t>(surface.height()), {});
        known->owedTop = surface.height();
        known->owedBottom = 0;
    }
    known->deferred = defer;
    known->lastUse = ++useCount;
    known->key = surface.cacheKey();
}

KnownRows::KnownRows(const QImage& surface) : filled(findFilled(surface)) {
    if (filled != nullptr && filled->owedTop < filled->owedBottom)
        filled = nullptr; // not settled: its pixels are not yet what the record says
}

QRgb KnownRows::colour() const {
    return filled->colour;
}

Span KnownRows::drawnAt(int y) const {
    return filled->rows[static_cast<size_t>(y)].drawn;
}

void settle(QImage& surface) {
    FilledSurface* known = findFilled(surface);
    if (known == nullptr || known->owedTop >= known->owedBottom)
        return;
    writeAllOwed(surface, *known);
    known->key = surface.cacheKey();
}

} // namespace platform::gdi
