// A fill of a whole surface must leave every pixel in its colour, whatever was drawn since the
// last one and however it was drawn: the layer's own calls, or pixels written behind its back.
#include "surface_fixture.h"

#include "platform/gdi/gdi_internal.h"

#include <QPainter>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

constexpr int width = 40;
constexpr int height = 30;

// Pixels of the surface that are not white.
int stray(HDC dc) {
    const QImage surface = imageOf(platform::gdi::dcSurface(dc));
    int count = 0;
    for (int y = 0; y < surface.height(); ++y)
        for (int x = 0; x < surface.width(); ++x)
            count += (surface.pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu;
    return count;
}

void withRedBrush(HDC dc, const std::function<void()>& draw) {
    HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ previous = SelectObject(dc, brush);
    draw();
    SelectObject(dc, previous);
    DeleteObject(brush);
}

struct Drawing {
    const char* name;
    std::function<void(HDC)> draw;
};

const Drawing drawings[] = {
    {"part fill", [](HDC dc) { PatBlt(dc, 3, 4, 10, 5, BLACKNESS); }},
    {"whole rows", [](HDC dc) { PatBlt(dc, 0, 8, width, 4, BLACKNESS); }},
    {"rectangle", [](HDC dc) { withRedBrush(dc, [&] { Rectangle(dc, -5, 20, 12, 40); }); }},
    {"ellipse past the edges",
     [](HDC dc) { withRedBrush(dc, [&] { Ellipse(dc, -20, -20, 60, 50); }); }},
    {"steep line",
     [](HDC dc) {
         MoveToEx(dc, 38, 1, nullptr);
         LineTo(dc, 2, 29);
     }},
    {"text", [](HDC dc) { TextOutA(dc, 30, 5, "Wg", 2); }},
    {"copy",
     [](HDC dc) {
         MemorySurface source(8, 8);
         PatBlt(source.dc, 0, 0, 8, 8, BLACKNESS);
         BitBlt(dc, 35, 25, 8, 8, source.dc, 0, 0, SRCCOPY);
     }},
    {"blue fill of the whole",
     [](HDC dc) {
         HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
         HGDIOBJ previous = SelectObject(dc, brush);
         PatBlt(dc, 0, 0, width, height, PATCOPY);
         SelectObject(dc, previous);
         DeleteObject(brush);
     }},
    {"painter on the pixels",
     [](HDC dc) {
         QImage image = writeAnywhere(platform::gdi::dcSurface(dc));
         QPainter(&image).fillRect(5, 5, 3, 3, Qt::green);
     }},
    {"pixels written straight",
     [](HDC dc) {
         reinterpret_cast<QRgb*>(writeAnywhere(platform::gdi::dcSurface(dc)).scanLine(17))[9] = 0;
     }},
    {"a copy of the image kept",
     [](HDC dc) {
         QImage kept = platform::gdi::imageToRead(platform::gdi::dcSurface(dc)->read());
         PatBlt(dc, 0, 0, 2, 2, BLACKNESS);
         kept.fill(Qt::black);
     }},
};

TEST(WholeFill, CoversWhateverWasDrawnSinceTheLastOne) {
    NoLeaks noLeaks;
    MemorySurface surface(width, height);
    for (int round = 0; round < 2; ++round) {
        for (const Drawing& drawing : drawings) {
            SCOPED_TRACE(drawing.name);
            drawing.draw(surface.dc);
            ASSERT_GT(stray(surface.dc), 0) << "the drawing left no mark";
            PatBlt(surface.dc, 0, 0, width, height, WHITENESS);
            ASSERT_EQ(stray(surface.dc), 0);
            // And again with nothing drawn between.
            PatBlt(surface.dc, 0, 0, width, height, WHITENESS);
            ASSERT_EQ(stray(surface.dc), 0);
        }
    }
}

// The pixels of a whole surface, to compare two surfaces.
QImage pixels(HDC dc) {
    return imageOf(platform::gdi::dcSurface(dc));
}

// A fill of the whole surface, or of whole rows, may be written only when something next draws
// there or reads it. Whatever comes after must find the pixels as if it had been written at
// once: each pair of drawings is run with the fill left owing, and on a plain surface: one
// whose fill was written out and whose record was dropped by a pixel written behind the
// layer's back, so that it writes everything at once.
TEST(WholeFill, WhatComesAfterFindsThePixelsFilled) {
    NoLeaks noLeaks;
    auto blackSquare = [](HDC dc) { PatBlt(dc, 4, 4, 20, 12, BLACKNESS); };
    auto copyBlack = [](DWORD rop) {
        return [rop](HDC dc) {
            MemorySurface source(10, 10);
            PatBlt(source.dc, 0, 0, 10, 10, BLACKNESS);
            BitBlt(dc, 8, 6, 10, 10, source.dc, 0, 0, rop);
        };
    };
    const Drawing afterwards[] = {
        {"or with black", copyBlack(SRCPAINT)},
        {"and with black", copyBlack(SRCAND)},
        {"exclusive or with black", copyBlack(SRCINVERT)},
        {"five copies across the same rows",
         [](HDC dc) {
             MemorySurface source(2, 2);
             PatBlt(source.dc, 0, 0, 2, 2, BLACKNESS);
             for (int x = 5; x < 25; x += 4)
                 BitBlt(dc, x, 6, 2, 2, source.dc, 0, 0, SRCPAINT);
             PatBlt(dc, 0, 7, 12, 1, BLACKNESS);
         }},
        {"copy within the surface", [](HDC dc) { BitBlt(dc, 0, 0, 30, 20, dc, 2, 3, SRCCOPY); }},
        {"part copied out and back elsewhere",
         [](HDC dc) {
             MemorySurface other(12, 12);
             BitBlt(other.dc, 0, 0, 12, 12, dc, 2, 2, SRCCOPY);
             BitBlt(dc, 22, 14, 12, 12, other.dc, 0, 0, SRCCOPY);
         }},
        {"fill inside what is owed", [](HDC dc) { PatBlt(dc, 8, 5, 4, 4, BLACKNESS); }},
        {"fill over its left end", [](HDC dc) { PatBlt(dc, 0, 5, 10, 4, BLACKNESS); }},
        {"fill over its right end", [](HDC dc) { PatBlt(dc, 15, 5, 25, 4, BLACKNESS); }},
        {"fill over all of it", [](HDC dc) { PatBlt(dc, 0, 0, 30, 18, BLACKNESS); }},
        {"whole rows, then drawn on in part",
         [](HDC dc) {
             PatBlt(dc, 0, 3, width, 8, BLACKNESS);
             PatBlt(dc, 5, 6, 4, 10, WHITENESS);
             TextOutA(dc, 6, 2, "Wg", 2);
         }},
        {"whole rows in two colours over each other, then an exclusive or",
         [](HDC dc) {
             HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
             HGDIOBJ previous = SelectObject(dc, brush);
             PatBlt(dc, 0, 2, width, 10, PATCOPY);
             SelectObject(dc, previous);
             DeleteObject(brush);
             PatBlt(dc, 0, 6, width, 2, BLACKNESS);
             MemorySurface source(10, 10);
             BitBlt(dc, 3, 1, 10, 10, source.dc, 0, 0, SRCINVERT);
         }},
        {"whole rows, then a whole fill and a part",
         [](HDC dc) {
             PatBlt(dc, 0, 4, width, 6, BLACKNESS);
             PatBlt(dc, 0, 0, width, height, WHITENESS);
             PatBlt(dc, 2, 5, 6, 3, BLACKNESS);
         }},
        {"an ellipse past both sides", [](HDC dc) { Ellipse(dc, -30, 2, 70, 26); }},
        {"ellipse", [](HDC dc) { Ellipse(dc, 2, 2, 26, 20); }},
        {"text", [](HDC dc) { TextOutA(dc, 6, 3, "Wg", 2); }},
        {"long line",
         [](HDC dc) {
             MoveToEx(dc, 0, 0, nullptr);
             LineTo(dc, 39, 29);
         }},
        {"wide line",
         [](HDC dc) {
             HPEN pen = CreatePen(PS_SOLID, 5, RGB(0, 0, 255));
             HGDIOBJ previous = SelectObject(dc, pen);
             MoveToEx(dc, 2, 10, nullptr);
             LineTo(dc, 30, 12);
             SelectObject(dc, previous);
             DeleteObject(pen);
         }},
    };
    for (const Drawing& drawing : afterwards) {
        SCOPED_TRACE(drawing.name);
        MemorySurface owing(width, height), written(width, height);
        for (HDC dc : {owing.dc, written.dc}) {
            // Two frames, so that the second fill has something drawn to put off.
            blackSquare(dc);
            PatBlt(dc, 0, 0, width, height, WHITENESS);
            blackSquare(dc);
            PatBlt(dc, 0, 0, width, height, WHITENESS);
        }
        QImage plain = writeAnywhere(platform::gdi::dcSurface(written.dc));
        plain.setPixel(0, 0, plain.pixel(0, 0));
        drawing.draw(owing.dc);
        drawing.draw(written.dc);
        ASSERT_EQ(pixels(owing.dc), pixels(written.dc));
    }
}

TEST(WholeFill, SurfacesKeepTheirOwnRecordOfWhatWasDrawn) {
    NoLeaks noLeaks;
    // More surfaces cleared in turn than the layer keeps records of.
    std::vector<std::unique_ptr<MemorySurface>> surfaces;
    for (int i = 0; i < 6; ++i)
        surfaces.push_back(std::make_unique<MemorySurface>(width, height));
    for (int round = 0; round < 3; ++round) {
        for (size_t i = 0; i < surfaces.size(); ++i) {
            HDC dc = surfaces[i]->dc;
            PatBlt(dc, static_cast<int>(i) * 5, round * 7, 4, 4, BLACKNESS);
            PatBlt(dc, 0, 0, width, height, WHITENESS);
            ASSERT_EQ(stray(dc), 0) << "surface " << i << ", round " << round;
        }
    }
}

// Every surface keeps its own record, however many owe a fill at once: nine is one more than a
// table of eight records would hold, sixty-four many more.
TEST(WholeFill, AnyNumberOfSurfacesOweTheirFillsAtOnce) {
    NoLeaks noLeaks;
    struct Case {
        const char* name;
        int surfaces;
        std::function<void(HDC)> owe; // leaves the surface owing a fill over a black square
    };
    auto square = [](HDC dc) { PatBlt(dc, 6, 5, 9, 7, BLACKNESS); };
    const Case cases[] = {
        {"nine owing a whole fill", 9,
         [&](HDC dc) {
             square(dc);
             PatBlt(dc, 0, 0, width, height, WHITENESS);
         }},
        {"sixty-four owing a whole fill", 64,
         [&](HDC dc) {
             square(dc);
             PatBlt(dc, 0, 0, width, height, WHITENESS);
         }},
        {"sixty-four owing a fill of whole rows", 64,
         [&](HDC dc) {
             square(dc);
             PatBlt(dc, 0, 4, width, 10, WHITENESS);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<MemorySurface>> surfaces;
        for (int i = 0; i < c.surfaces; ++i) {
            surfaces.push_back(std::make_unique<MemorySurface>(width, height));
            HDC dc = surfaces.back()->dc;
            // A first frame, so that the next fill has something to put off.
            square(dc);
            PatBlt(dc, 0, 0, width, height, WHITENESS);
            c.owe(dc);
        }
        // Read only once all of them owe.
        for (size_t i = 0; i < surfaces.size(); ++i)
            ASSERT_EQ(stray(surfaces[i]->dc), 0) << "surface " << i;
    }
}

} // namespace
