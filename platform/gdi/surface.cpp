#include "platform/gdi/surface.h"

#include "platform/gdi/pixels.h"

#include <algorithm>
#include <array>
#include <new>
#include <utility>
#include <vector>

namespace platform::gdi {

namespace {

// The parts of a row still owed the fill: a sprite drawn across a row splits what it owes in
// two, so a frame of sprites leaves a few pieces where they stood.
struct OwedRow {
    static constexpr int most = 4;
    std::array<Span, most> spans{};
    int count = 0;
    Pixel colour = 0; // of every part: the whole fill's, or that of a fill of the whole row since

    bool empty() const { return count == 0; }

    void write(const PixelRows& surface, int y, Span part) const {
        if (!part.empty())
            fillRow(surface[y] + part.first, static_cast<size_t>(part.last - part.first), colour);
    }

    void writeAll(const PixelRows& surface, int y) {
        for (int i = 0; i < count; ++i)
            write(surface, y, spans[static_cast<size_t>(i)]);
        count = 0;
    }

    // What is owed of [left, right) is written (`write`) or dropped; what lies beside stays
    // owed. A row cut into more pieces than that (the title's grid) is written out at once.
    void release(const PixelRows& surface, int y, int left, int right, bool write) {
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
    void merge(Span more, Pixel wholeColour) {
        colour = wholeColour;
        for (int i = 0; i < count; ++i)
            more.add(spans[static_cast<size_t>(i)].first, spans[static_cast<size_t>(i)].last);
        count = more.empty() ? 0 : 1;
        spans[0] = more;
    }
};

} // namespace

// A surface whose pixels all held `colour` after its last fill of the whole, but for each
// row's `drawn` span; and of those, the `owed` parts are to be the owed colour but not yet
// written.
struct FilledSurface {
    Pixel colour = 0;
    // Both of a row side by side: a tall narrow figure visits every row.
    struct Row {
        Span drawn;
        OwedRow owed;
    };
    std::vector<Row> rows;
    int owedTop = 0; // rows outside [owedTop, owedBottom) owe nothing
    int owedBottom = 0;
    bool deferred = false; // its fills may be put off

    bool owes() const { return owedTop < owedBottom; }
    OwedRow& owedAt(int y) { return rows[static_cast<size_t>(y)].owed; }
    Span& drawnAt(int y) { return rows[static_cast<size_t>(y)].drawn; }
    Span drawnAt(int y) const { return rows[static_cast<size_t>(y)].drawn; }
};

namespace {

struct Clipped {
    int left, top, right, bottom;
    bool empty() const { return left >= right || top >= bottom; }
};

Clipped clip(int width, int height, long long left, long long top, long long right,
             long long bottom) {
    return {static_cast<int>(std::max(left, 0LL)), static_cast<int>(std::max(top, 0LL)),
            static_cast<int>(std::min<long long>(right, width)),
            static_cast<int>(std::min<long long>(bottom, height))};
}

void writeAllOwed(const PixelRows& surface, FilledSurface& known) {
    for (int y = known.owedTop; y < known.owedBottom; ++y)
        known.owedAt(y).writeAll(surface, y);
    known.owedTop = surface.height();
    known.owedBottom = 0;
}

// Past this many parts, a shown surface's changes are kept as the one rectangle around them.
constexpr size_t changesKept = 64;

} // namespace

Surface::Surface() = default;

Surface::Surface(int width, int height, Pixel colour, Use used) : use(used) {
    if (width <= 0 || height <= 0)
        return;
    try {
        pixels = std::make_shared<std::vector<Pixel>>(
            static_cast<size_t>(width) * static_cast<size_t>(height), colour);
    } catch (const std::bad_alloc&) {
        return;
    }
    surfaceWidth = width;
    surfaceHeight = height;
    changed(0, 0, width, height);
}

Surface::Surface(std::shared_ptr<std::vector<Pixel>> decoded, int width, int height)
    : pixels(std::move(decoded)), surfaceWidth(width), surfaceHeight(height) {}

Surface::~Surface() = default;
Surface::Surface(Surface&&) noexcept = default;
Surface& Surface::operator=(Surface&&) noexcept = default;

PixelView Surface::read() {
    if (isNull())
        return {};
    if (filled != nullptr && filled->owes())
        writeAllOwed(writable(), *filled);
    return {pixels->data(), surfaceWidth, surfaceHeight};
}

PixelRows Surface::writable() {
    if (pixels.use_count() > 1)
        pixels = std::make_shared<std::vector<Pixel>>(*pixels);
    return {pixels->data(), surfaceWidth, surfaceHeight};
}

std::vector<RECT> Surface::takeChanges() {
    return std::exchange(changes, {});
}

void Surface::changed(int left, int top, int right, int bottom) {
    if (use != Use::Shown || left >= right || top >= bottom)
        return;
    if (changes.size() < changesKept) {
        changes.push_back({left, top, right, bottom});
        return;
    }
    RECT around = {left, top, right, bottom};
    for (const RECT& part : changes)
        around = {std::min(around.left, part.left), std::min(around.top, part.top),
                  std::max(around.right, part.right), std::max(around.bottom, part.bottom)};
    changes.assign(1, around);
}

void SurfaceWrite::release(long long left, long long top, long long right, long long bottom,
                           bool write) {
    Clipped area = clip(width(), height(), left, top, right, bottom);
    if (area.empty())
        return;
    surface.changed(area.left, area.top, area.right, area.bottom);
    FilledSurface* filled = surface.filled.get();
    if (filled == nullptr)
        return;
    PixelRows pixels = surface.writable();
    for (int y = area.top; y < area.bottom; ++y) {
        FilledSurface::Row& row = filled->rows[static_cast<size_t>(y)];
        if (!row.owed.empty())
            row.owed.release(pixels, y, area.left, area.right, write);
        row.drawn.add(area.left, area.right);
    }
}

void SurfaceWrite::cover(long long left, long long top, long long right, long long bottom) {
    release(left, top, right, bottom, true);
}

void SurfaceWrite::coverByFill(long long left, long long top, long long right, long long bottom) {
    release(left, top, right, bottom, false);
}

bool SurfaceWrite::fillLater(long long left, long long top, long long right, long long bottom,
                             Pixel pixel) {
    Clipped area = clip(width(), height(), left, top, right, bottom);
    FilledSurface* filled = surface.filled.get();
    if (filled == nullptr || !filled->deferred || area.left != 0 || area.right != width())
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
    surface.changed(area.left, area.top, area.right, area.bottom);
    return true;
}

PixelRows SurfaceWrite::anywhere() {
    surface.read();
    surface.filled.reset();
    surface.changed(0, 0, width(), height());
    return surface.writable();
}

bool SurfaceWrite::knownAgainst(Pixel colour) const {
    const FilledSurface* filled = surface.filled.get();
    return filled != nullptr && filled->colour == colour && !filled->owes();
}

void SurfaceWrite::restart(const KnownRows& from) {
    if (surface.filled == nullptr)
        surface.filled = std::make_unique<FilledSurface>();
    FilledSurface& filled = *surface.filled;
    filled.colour = from.colour();
    filled.rows.assign(static_cast<size_t>(height()), {{0, width()}, {}});
    filled.owedTop = height();
    filled.owedBottom = 0;
    filled.deferred = false;
}

Span SurfaceWrite::drawnAt(int y) const {
    return surface.filled->drawnAt(y);
}

void SurfaceWrite::redrawn(int y, Span drawn) {
    surface.filled->drawnAt(y) = drawn;
}

void fillWhole(Surface& surface, Pixel pixel, bool defer) {
    FilledSurface* known = surface.filled.get();
    int height = surface.height();
    if (known != nullptr && known->colour == pixel) {
        for (int y = 0; y < height; ++y) {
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
            writeAllOwed(surface.writable(), *known);
    } else {
        if (known == nullptr) {
            surface.filled = std::make_unique<FilledSurface>();
            known = surface.filled.get();
        }
        fillRows(surface.writable(), 0, 0, surface.width(), height, pixel);
        known->colour = pixel;
        known->rows.assign(static_cast<size_t>(height), {});
        known->owedTop = height;
        known->owedBottom = 0;
    }
    known->deferred = defer;
    surface.changed(0, 0, surface.width(), height);
}

KnownRows::KnownRows(const Surface& surface) : filled(surface.filled.get()) {
    if (filled != nullptr && filled->owes())
        filled = nullptr; // not settled: its pixels are not yet what the record says
}

Pixel KnownRows::colour() const {
    return filled->colour;
}

Span KnownRows::drawnAt(int y) const {
    return filled->rows[static_cast<size_t>(y)].drawn;
}

} // namespace platform::gdi
