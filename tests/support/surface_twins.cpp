/*
 * Builds pairs of equal surfaces, runs one randomly chosen drawing call at a time on both halves
 * of a pair, and in the end compares the halves pixel by pixel. The constructor makes the surfaces
 * and the brushes and pens that both halves share. A step turns bounded choices into a closure
 * that takes only the half to draw on, so the two calls cannot differ in anything else. Reads that
 * disagree along the way are counted at once and join the final count.
 */
#include "surface_twins.h"

#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/surface.h"
#include "platform/user/window_system.h"

#include <algorithm>
#include <array>
#include <sstream>

namespace twins {

namespace {

// Wide and narrow, tall and flat, one pixel, and the same size twice so copies line up.
constexpr std::array<std::pair<int, int>, 6> sizes{
    {{40, 30}, {40, 30}, {17, 9}, {1, 1}, {64, 48}, {5, 60}}};

// Few colours, so that fills often repeat the colour a surface was filled with.
constexpr std::array<COLORREF, 3> colours{0x000000, 0xFFFFFF, 0xDC7814}; // 0x00BBGGRR

constexpr std::array<DWORD, 3> patternRops{BLACKNESS, WHITENESS, PATCOPY};
// All but SRCCOPY combine the source with what the target already holds, so a stale pixel on
// either side shows in the result.
constexpr std::array<DWORD, 4> sourceRops{SRCCOPY, SRCPAINT, SRCAND, SRCINVERT};

HDC dcOf(HDC fast, HDC plain, bool isFast) {
    return isFast ? fast : plain;
}

// A coordinate from a little before the surface's start to a little past its end.
int around(const Choose& choose, int extent) {
    // The choice runs from 0 to extent + 7, so an extent of 40 gives -4 to 43. Clipping at both
    // edges is thereby exercised.
    return static_cast<int>(choose(static_cast<unsigned>(extent) + 8)) - 4;
}

} // namespace

SurfaceTwins::SurfaceTwins(int memorySurfaces, const std::vector<std::pair<HWND, HWND>>& windows) {
    for (int i = 0; i < memorySurfaces; ++i) {
        Twin twin;
        // The sizes repeat after six surfaces: numbers 0, 1 and 6 are all 40 by 30.
        std::tie(twin.width, twin.height) = sizes[static_cast<size_t>(i) % sizes.size()];
        twin.fast = CreateCompatibleDC(nullptr);
        twin.plain = CreateCompatibleDC(nullptr);
        twin.fastBitmap = CreateCompatibleBitmap(twin.fast, twin.width, twin.height);
        twin.plainBitmap = CreateCompatibleBitmap(twin.plain, twin.width, twin.height);
        SelectObject(twin.fast, twin.fastBitmap);
        SelectObject(twin.plain, twin.plainBitmap);
        surfaces.push_back(twin);
    }
    for (auto [fast, plain] : windows) {
        Twin twin;
        twin.fastWindow = fast;
        twin.plainWindow = plain;
        twin.fast = GetDC(fast);
        twin.plain = GetDC(plain);
        RECT client{};
        // Both windows of a pair have the same size, so the first one's client area serves for
        // both. A client rectangle starts at 0,0, which makes its right and bottom the width and
        // height.
        GetClientRect(fast, &client);
        twin.width = client.right;
        twin.height = client.bottom;
        surfaces.push_back(twin);
    }
    for (COLORREF colour : colours)
        brushes.push_back(CreateSolidBrush(colour));
    pens.push_back(CreatePen(PS_SOLID, 1, colours[2]));
    pens.push_back(CreatePen(PS_SOLID, 3, colours[0]));
    pens.push_back(CreatePen(PS_NULL, 1, 0));
}

SurfaceTwins::~SurfaceTwins() {
    for (const Twin& twin : surfaces) {
        // A window's context was borrowed with GetDC and is given back; a memory context was
        // created here and is deleted. The context goes before its bitmap, because GDI does not
        // delete a bitmap that is still selected into one.
        if (twin.fastWindow != nullptr) {
            ReleaseDC(twin.fastWindow, twin.fast);
            ReleaseDC(twin.plainWindow, twin.plain);
        } else {
            DeleteDC(twin.fast);
            DeleteDC(twin.plain);
            DeleteObject(twin.fastBitmap);
            DeleteObject(twin.plainBitmap);
        }
    }
    for (HBRUSH brush : brushes)
        DeleteObject(brush);
    for (HPEN pen : pens)
        DeleteObject(pen);
}

// Declares a write that may land anywhere on each plain surface. It covers them all, not just the
// next target, because a copy depends on its source's record too.
void SurfaceTwins::dropPlainRecords() {
    for (const Twin& twin : surfaces)
        platform::gdi::SurfaceWrite(*platform::gdi::dcSurface(twin.plain)).anywhere();
}

void SurfaceTwins::step(const Choose& choose) {
    // At least one surface must exist, since a choice needs a bound above zero. The brush and pen
    // are picked even for calls that use neither, and target and source may be the same surface,
    // which gives copies that overlap themselves.
    const Twin& target = surfaces[choose(static_cast<unsigned>(surfaces.size()))];
    const Twin& source = surfaces[choose(static_cast<unsigned>(surfaces.size()))];
    HBRUSH brush = brushes[choose(static_cast<unsigned>(brushes.size()))];
    HPEN pen = pens[choose(static_cast<unsigned>(pens.size()))];
    int w = target.width, h = target.height;
    std::ostringstream text;
    std::function<void(bool)> call;
    // Whole fills come most often: they are what the record is for.
    switch (choose(11)) {
    // Three choices in eleven fill a whole surface, two copy, and each of the other kinds gets
    // one.
    case 0:
    case 1:
    case 2: {
        DWORD rop = patternRops[choose(patternRops.size())];
        text << "PatBlt whole " << rop;
        call = [=](bool fast) { PatBlt(dcOf(target.fast, target.plain, fast), 0, 0, w, h, rop); };
        break;
    }
    case 3: {
        // The band spans the full width but may start above the surface, end below it or be empty:
        // with h = 30, top lies in -4 to 33 and rows in 0 to 33.
        int top = around(choose, h), rows = static_cast<int>(choose(static_cast<unsigned>(h) + 4));
        DWORD rop = patternRops[choose(patternRops.size())];
        text << "PatBlt rows " << top << " " << rows << " " << rop;
        call = [=](bool fast) {
            PatBlt(dcOf(target.fast, target.plain, fast), 0, top, w, rows, rop);
        };
        break;
    }
    case 4: {
        int x = around(choose, w), y = around(choose, h);
        int width = static_cast<int>(choose(static_cast<unsigned>(w) + 4));
        int height = static_cast<int>(choose(static_cast<unsigned>(h) + 4));
        DWORD rop = patternRops[choose(patternRops.size())];
        text << "PatBlt " << x << " " << y << " " << width << " " << height << " " << rop;
        call = [=](bool fast) {
            PatBlt(dcOf(target.fast, target.plain, fast), x, y, width, height, rop);
        };
        break;
    }
    case 5:
    case 6: {
        int x = around(choose, w), y = around(choose, h);
        int sourceX = around(choose, source.width), sourceY = around(choose, source.height);
        // The size is bounded by the larger of the two surfaces, so a copy can run past the edge
        // of either: a target 17 wide and a source 64 wide allow widths up to 67.
        int width = static_cast<int>(choose(static_cast<unsigned>(std::max(w, source.width)) + 4));
        int height =
            static_cast<int>(choose(static_cast<unsigned>(std::max(h, source.height)) + 4));
        DWORD rop = sourceRops[choose(sourceRops.size())];
        text << "BitBlt " << x << " " << y << " " << width << " " << height << " from " << sourceX
             << " " << sourceY << " " << rop;
        call = [=](bool fast) {
            BitBlt(dcOf(target.fast, target.plain, fast), x, y, width, height,
                   dcOf(source.fast, source.plain, fast), sourceX, sourceY, rop);
        };
        break;
    }
    case 7: {
        // The corners are picked independently, so right may lie left of left, and bottom above
        // top.
        int left = around(choose, w), top = around(choose, h);
        int right = around(choose, w), bottom = around(choose, h);
        bool ellipse = choose(2) == 0;
        text << (ellipse ? "Ellipse " : "Rectangle ") << left << " " << top << " " << right << " "
             << bottom;
        call = [=](bool fast) {
            HDC dc = dcOf(target.fast, target.plain, fast);
            HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, brush);
            if (ellipse)
                Ellipse(dc, left, top, right, bottom);
            else
                Rectangle(dc, left, top, right, bottom);
            // Putting the old objects back matters beyond this call: the PatBlt cases select no
            // brush and paint with the one the context holds, and the destructor can delete only
            // objects that are not selected.
            SelectObject(dc, oldPen);
            SelectObject(dc, oldBrush);
        };
        break;
    }
    case 8: {
        int x0 = around(choose, w), y0 = around(choose, h);
        int x1 = around(choose, w), y1 = around(choose, h);
        text << "LineTo " << x0 << " " << y0 << " " << x1 << " " << y1;
        call = [=](bool fast) {
            HDC dc = dcOf(target.fast, target.plain, fast);
            HGDIOBJ oldPen = SelectObject(dc, pen);
            MoveToEx(dc, x0, y0, nullptr);
            LineTo(dc, x1, y1);
            SelectObject(dc, oldPen);
        };
        break;
    }
    case 9: {
        int x = around(choose, w), y = around(choose, h);
        int mode = choose(2) == 0 ? OPAQUE : TRANSPARENT;
        text << "TextOutA " << x << " " << y << " " << mode;
        call = [=](bool fast) {
            HDC dc = dcOf(target.fast, target.plain, fast);
            SetBkMode(dc, mode);
            TextOutA(dc, x, y, "Wg", 2);
        };
        break;
    }
    default: {
        // A read writes out what is owed on the fast side; both must answer alike.
        int x = around(choose, w), y = around(choose, h);
        text << "GetPixel " << x << " " << y;
        COLORREF fastColour = GetPixel(target.fast, x, y);
        COLORREF plainColour = GetPixel(target.plain, x, y);
        // The colours are compared now, as later drawing could cover the difference. Both halves
        // have already been read, so this case returns without reaching the paired calls below.
        differentReads += fastColour != plainColour;
        calls += text.str() + "\n";
        return;
    }
    }
    call(true);
    // The records are dropped anew at every step, just before the plain call, so that nothing an
    // earlier step recorded can shorten it.
    dropPlainRecords();
    call(false);
    calls += text.str() + "\n";
}

// Zero means that the two sets agree everywhere. The count starts from the reads that differed
// during the steps, so a mismatch painted over since then still shows.
long long SurfaceTwins::stalePixels() {
    long long stale = differentReads;
    for (const Twin& twin : surfaces) {
        platform::gdi::PixelView fast = platform::gdi::dcSurface(twin.fast)->read();
        platform::gdi::PixelView plain = platform::gdi::dcSurface(twin.plain)->read();
        for (int y = 0; y < twin.height; ++y) {
            const platform::gdi::Pixel* fastRow = fast[y];
            const platform::gdi::Pixel* plainRow = plain[y];
            for (int x = 0; x < twin.width; ++x)
                stale += fastRow[x] != plainRow[x];
        }
    }
    return stale;
}

} // namespace twins
