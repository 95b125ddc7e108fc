// Draws seeded random sequences of GDI calls on several memory surfaces and a window and prints,
// a line a case, a hash of every return value and every pixel read back with GetPixel. Built
// once against the layer and once against the real Win32, so two runs compare line by line.
//   gdi_differential FOLDER FAMILY FIRST COUNT   hashes of seeds FIRST .. FIRST + COUNT - 1
//   gdi_differential FOLDER fixed                hashes of the fixed cases
//   gdi_differential FOLDER dump FAMILY SEED     the calls and the pixels of one case
// FOLDER is where the bitmap files of the load cases are written.
#include "platform/win32.h"

#ifndef _WIN32
#include "layer_entry.h"
#endif

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int insideFramePen = 6;          // PS_INSIDEFRAME
constexpr DWORD popupWindow = 0x80000000u; // WS_POPUP: no caption, so no least width
// A COLORREF is 0x00BBGGRR, so 0x0000FF here is red and 0xFF0000 blue. Cases pick colours by index
// and a dump prints the index as one digit, so adding or reordering entries changes what a given
// seed draws, and an eleventh entry would no longer fit a digit.
constexpr COLORREF palette[] = {0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000,
                                0x808080, 0x00FFFF, 0x4080C0, 0xC0C0C0, 0x102030};
constexpr int windowWidth = 40, windowHeight = 32;

// Plain handles with no destructor, so a copy shares them; main deletes the memory DCs and bitmaps
// once all cases are done.
struct Surface {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr; // null for the window
    int width = 0, height = 0;
};

// The state of the whole program run, passed through every case. The window must be the last
// surface, since clearAll and the window-past-client case reach it with back(), and the fixed
// cases draw on surfaces[1].
struct Run {
    std::vector<Surface> surfaces;
    HWND window = nullptr;
    std::string folder;
    bool dumping = false;
    // runCase sets this same number again before each case, so that a case's hash does not depend
    // on the cases before it; the two must stay equal.
    uint64_t hash = 1469598103934665603ull;

    // Folds in all eight bytes, lowest first, by xor and a wrapping multiply, so the order of
    // values matters as well as the values. Shifting instead of reading memory keeps it free of
    // the machine's byte order. For 0x0102 it takes 02, 01, then six zeros, and each zero still
    // multiplies the hash.
    void mix(uint64_t value) {
        for (int i = 0; i < 8; ++i) {
            hash ^= (value >> (8 * i)) & 0xFF;
            hash *= 1099511628211ull;
        }
    }
    // The value is hashed as it came: a call that returns 1 in one build and another nonzero
    // number in the other gives different hashes. A negative value is sign-extended to 64 bits
    // first.
    void result(const char* call, long long value) {
        mix(static_cast<uint64_t>(value));
        if (dumping)
            std::printf("  -> %s %lld\n", call, value);
    }
    // The format is argument 2 because the hidden this counts as argument 1.
    void say(const char* format, ...) __attribute__((format(printf, 2, 3)));
};

void Run::say(const char* format, ...) {
    // Outside a dump nothing may reach stdout but the hash lines. The caller has already evaluated
    // the arguments by now, so a call inside them runs either way.
    if (!dumping)
        return;
    va_list arguments;
    va_start(arguments, format);
    std::vprintf(format, arguments);
    va_end(arguments);
}

// A dump shows a pixel as its colour's place in the palette, white as '.'.
char letter(COLORREF pixel) {
    // White is also palette entry 1, so it has to be caught before the loop; a dump therefore
    // never shows a '1'.
    if (pixel == 0xFFFFFF)
        return '.';
    for (size_t i = 0; i < sizeof palette / sizeof palette[0]; ++i)
        if (palette[i] == pixel)
            return static_cast<char>('0' + i);
    // A colour the palette lacks, or the CLR_INVALID that GetPixel gives for a point it cannot
    // read.
    return '?';
}

// Hashes the pixels row by row from the top; the size goes to the dump but not into the hash.
void readPixels(Run& run, HDC dc, int width, int height, const char* name) {
    run.say("%s %dx%d\n", name, width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            COLORREF pixel = GetPixel(dc, x, y);
            run.mix(pixel);
            run.say("%c", letter(pixel));
        }
        run.say("\n");
    }
}

void readAll(Run& run) {
    for (size_t i = 0; i < run.surfaces.size(); ++i) {
        const Surface& surface = run.surfaces[i];
        // The null bitmap marks the window; the memory surfaces are named by their index.
        std::string name = surface.bitmap == nullptr ? "window" : "surface " + std::to_string(i);
        readPixels(run, surface.dc, surface.width, surface.height, name.c_str());
    }
}

// Surfaces live on from case to case, so without this the pixels of one seed would show in the
// hash of the next. WHITENESS needs no brush, so the selected one does not matter.
void clearAll(Run& run) {
    for (const Surface& surface : run.surfaces)
        PatBlt(surface.dc, 0, 0, surface.width, surface.height, WHITENESS);
    // The window's client may be larger than the compared part.
    RECT client{};
    GetClientRect(run.window, &client);
    PatBlt(run.surfaces.back().dc, 0, 0, client.right, client.bottom, WHITENESS);
}

// The same numbers on both builds: mt19937's sequence is fixed by the standard.
struct Dice {
    explicit Dice(uint32_t seed) : engine(seed) {}
    // A plain remainder, because std::uniform_int_distribution may turn the same engine output
    // into different numbers in different standard libraries. n must be above 0.
    int below(int n) { return static_cast<int>(engine() % static_cast<uint32_t>(n)); }
    // Both ends can come up: between(-6, 34) is -6 + below(41), so -6 to 34.
    int between(int low, int high) { return low + below(high - low + 1); }
    COLORREF colour() { return palette[below(sizeof palette / sizeof palette[0])]; }
    std::mt19937 engine;
};

// A pen and a brush made for one call and freed after it, as the game does.
struct Tools {
    // Creates both objects, selects them into the target and keeps what was selected before. The
    // target must outlive this object, whose destructor selects into it again.
    Tools(Run& run, HDC target, int style, int penWidth, COLORREF line, COLORREF fill)
        : dc(target), width(penWidth), pen(CreatePen(style, penWidth, line)),
          brush(CreateSolidBrush(fill)) {
        oldPen = SelectObject(dc, pen);
        oldBrush = SelectObject(dc, brush);
        run.say("pen style %d width %d colour %06X, brush %06X\n", style, penWidth,
                static_cast<unsigned>(line), static_cast<unsigned>(fill));
    }
    // The old objects go back first, because DeleteObject does not free a pen or brush that is
    // still selected into a DC.
    ~Tools() {
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(pen);
        DeleteObject(brush);
    }
    // A copy would restore and delete the same handles a second time. randomTools can still return
    // one by value, since its braces build the result directly in the caller's variable.
    Tools(const Tools&) = delete;
    Tools& operator=(const Tools&) = delete;
    HDC dc;
    // The width asked for, which lines() reads to tell wide pens from thin ones.
    int width;
    HGDIOBJ pen, brush, oldPen, oldBrush;
};

// Pens for a figure: one pixel wide or null; solid or null of any width; or any, with
// PS_INSIDEFRAME among them.
enum class Pens { thin, solid, any };

// Chances are set by repeated entries and by how much of each table is open to the dice, so the
// order of the entries matters. The first four styles leave out PS_INSIDEFRAME, and the first four
// widths are 0 and 1, both drawn one pixel wide. With Pens::solid a pen is PS_NULL one time in
// four.
Tools randomTools(Run& run, Dice& dice, HDC dc, Pens pens) {
    static const int styles[] = {PS_SOLID, PS_SOLID, PS_SOLID, PS_NULL, insideFramePen};
    static const int widths[] = {0, 1, 1, 1, 2, 2, 3, 4, 5, 6, 7, 9};
    int style = styles[dice.below(pens == Pens::any ? 5 : 4)];
    int width = widths[dice.below(pens == Pens::thin ? 4 : 12)];
    COLORREF line = dice.colour();
    return {run, dc, style, width, line, dice.colour()};
}

// May give the window as well as a memory surface. The reference stays good because main adds no
// surfaces once the cases start.
const Surface& randomSurface(Run& run, Dice& dice) {
    return run.surfaces[dice.below(static_cast<int>(run.surfaces.size()))];
}

// A box reaching a little past the surface, small ones often, corners in either order.
RECT randomBox(Dice& dice, const Surface& surface) {
    int left = dice.between(-6, surface.width + 2);
    int top = dice.between(-6, surface.height + 2);
    // One time in three the sides are 0 to 4, otherwise 0 to 30. A side of 0 is possible, so empty
    // boxes are tested too.
    int most = dice.below(3) == 0 ? 4 : 30;
    int right = left + dice.between(0, most), bottom = top + dice.between(0, most);
    if (dice.below(6) == 0)
        std::swap(left, right);
    if (dice.below(6) == 0)
        std::swap(top, bottom);
    return {left, top, right, bottom};
}

// A box reaching a little past the surface, as randomBox, with equal sides.
RECT randomSquare(Dice& dice, const Surface& surface) {
    RECT box = randomBox(dice, surface);
    // The signed width is carried over, so a box with left and right swapped also ends up with
    // bottom above top: {10, 5, 4, 20} becomes {10, 5, 4, -1}.
    box.bottom = box.top + (box.right - box.left);
    return box;
}

// Wine leaves the top and bottom rows of a tall, narrow ellipse unwritten, so a run of many
// cases shows what lay in its memory there. These are the boxes of up to 30 pixels it does
// that to: 3 wide from 8 tall, 4 wide from 7, 6 wide from 20; they are made 7 wide.
bool endsUnwritten(const RECT& box) {
    // Absolute values, because the corners may come in either order.
    int width = std::abs(box.right - box.left), height = std::abs(box.bottom - box.top);
    return (width == 3 && height >= 8) || (width == 4 && height >= 7) ||
           (width == 6 && height >= 20);
}

// Shared by the ellipse and rectangle families. The statements draw from the dice in the order
// surface, tools, box, and changing that order gives every seed a different picture.
void figures(Run& run, Dice& dice, const char* name, BOOL(WINAPI* figure)(HDC, int, int, int, int),
             Pens pens, bool square) {
    for (int i = 0; i < 4; ++i) {
        const Surface& surface = randomSurface(run, dice);
        Tools tools = randomTools(run, dice, surface.dc, pens);
        RECT box = square ? randomSquare(dice, surface) : randomBox(dice, surface);
        // Moves the right edge to the side it was already on, so swapped corners stay swapped:
        // left 10, right 7 becomes right 3. No dice are used, so later figures of the seed stay as
        // they were.
        if (figure == Ellipse && endsUnwritten(box))
            box.right = box.left + (box.right > box.left ? 7 : -7);
        run.say("%s(%ld, %ld, %ld, %ld)\n", name, static_cast<long>(box.left),
                static_cast<long>(box.top), static_cast<long>(box.right),
                static_cast<long>(box.bottom));
        run.result(name, figure(surface.dc, box.left, box.top, box.right, box.bottom));
    }
}

void circles(Run& run, Dice& dice) {
    figures(run, dice, "Ellipse", Ellipse, Pens::thin, true);
}
void ellipses(Run& run, Dice& dice) {
    figures(run, dice, "Ellipse", Ellipse, Pens::thin, false);
}
void wideCircles(Run& run, Dice& dice) {
    figures(run, dice, "Ellipse", Ellipse, Pens::solid, true);
}
void wideEllipses(Run& run, Dice& dice) {
    figures(run, dice, "Ellipse", Ellipse, Pens::solid, false);
}
void rectangles(Run& run, Dice& dice) {
    figures(run, dice, "Rectangle", Rectangle, Pens::solid, false);
}
void framedRectangles(Run& run, Dice& dice) {
    figures(run, dice, "Rectangle", Rectangle, Pens::any, false);
}

// Wide pens only level and upright, unless `slanted`.
void lines(Run& run, Dice& dice, bool slanted) {
    // Each round draws a chain of three joined segments with one pen, starting up to 8 pixels
    // outside the surface.
    for (int i = 0; i < 3; ++i) {
        const Surface& surface = randomSurface(run, dice);
        Tools tools = randomTools(run, dice, surface.dc, Pens::solid);
        int x = dice.between(-8, surface.width + 8), y = dice.between(-8, surface.height + 8);
        run.say("MoveToEx(%d, %d)\n", x, y);
        MoveToEx(surface.dc, x, y, nullptr);
        bool wide = tools.width > 1;
        for (int segment = 0; segment < 3; ++segment) {
            int toX = dice.between(-8, surface.width + 8),
                toY = dice.between(-8, surface.height + 8);
            // Both coordinates are drawn before one is dropped: half the time the segment is
            // upright, otherwise level. The extra draw happens only for a wide pen that must not
            // slant, so thin pens use fewer dice.
            if (wide && !slanted && dice.below(2) == 0)
                toX = x;
            else if (wide && !slanted)
                toY = y;
            // LineTo moves the DC's current position to the end point; x and y follow it so that
            // the next segment can be kept level or upright.
            x = toX, y = toY;
            run.say("LineTo(%d, %d)\n", x, y);
            run.result("LineTo", LineTo(surface.dc, x, y));
        }
    }
}
void straightLines(Run& run, Dice& dice) {
    lines(run, dice, false);
}
void slantedLines(Run& run, Dice& dice) {
    lines(run, dice, true);
}

DWORD randomPatternRop(Dice& dice) {
    static const DWORD rops[] = {BLACKNESS, WHITENESS, PATCOPY};
    return rops[dice.below(3)];
}

void patternBlits(Run& run, Dice& dice) {
    for (int i = 0; i < 5; ++i) {
        const Surface& surface = randomSurface(run, dice);
        // PatBlt paints with the brush alone; the pen is there because Tools makes both.
        Tools tools(run, surface.dc, PS_SOLID, 1, 0, dice.colour());
        int x = dice.between(-6, surface.width + 6), y = dice.between(-6, surface.height + 6);
        // Zero and negative sizes are meant to come up: a negative one extends left or up from x,
        // y.
        int width = dice.between(-20, 20), height = dice.between(-20, 20);
        DWORD rop = randomPatternRop(dice);
        run.say("PatBlt(%d, %d, %d, %d, %08lX)\n", x, y, width, height,
                static_cast<unsigned long>(rop));
        run.result("PatBlt", PatBlt(surface.dc, x, y, width, height, rop));
    }
}

// Patches of colour on every surface, so that copies show where they came from.
void paintPatches(Run& run, Dice& dice) {
    // The return values are not hashed, but the patches remain in the pixels that are read back at
    // the end.
    for (const Surface& surface : run.surfaces)
        for (int i = 0; i < 4; ++i) {
            Tools tools(run, surface.dc, PS_SOLID, 1, 0, dice.colour());
            int x = dice.below(surface.width), y = dice.below(surface.height);
            int width = dice.between(1, 16), height = dice.between(1, 16);
            run.say("PatBlt(%d, %d, %d, %d, PATCOPY) on %dx%d\n", x, y, width, height,
                    surface.width, surface.height);
            PatBlt(surface.dc, x, y, width, height, PATCOPY);
        }
}

void sourceBlits(Run& run, Dice& dice) {
    // Three of the nine entries are SRCCOPY, a third of the blits. BLACKNESS, PATCOPY and
    // WHITENESS ignore the source they are handed.
    static const DWORD rops[] = {SRCCOPY,   SRCCOPY,   SRCCOPY, SRCPAINT, SRCAND,
                                 SRCINVERT, BLACKNESS, PATCOPY, WHITENESS};
    paintPatches(run, dice);
    RECT client{};
    GetClientRect(run.window, &client);
    for (int i = 0; i < 4; ++i) {
        const Surface& target = randomSurface(run, dice);
        // Source and target may be the same surface, so overlapping copies are covered too.
        const Surface& source = randomSurface(run, dice);
        Tools tools(run, target.dc, PS_SOLID, 1, 0, dice.colour());
        int x = dice.between(-6, target.width), y = dice.between(-6, target.height);
        int width = dice.between(-16, 24), height = dice.between(-16, 24);
        // A window's source may reach past its client.
        int sourceWidth = source.bitmap == nullptr ? client.right : source.width;
        int sourceHeight = source.bitmap == nullptr ? client.bottom : source.height;
        int sourceX = dice.between(-8, sourceWidth + 4);
        int sourceY = dice.between(-8, sourceHeight + 4);
        DWORD rop = rops[dice.below(9)];
        run.say("BitBlt(%dx%d: %d, %d, %d, %d, %dx%d: %d, %d, %08lX)\n", target.width,
                target.height, x, y, width, height, source.width, source.height, sourceX, sourceY,
                static_cast<unsigned long>(rop));
        run.result("BitBlt",
                   BitBlt(target.dc, x, y, width, height, source.dc, sourceX, sourceY, rop));
    }
}

// Appends the lowest `size` bytes, low byte first; a size of 2 drops the upper half of the value.
void putLittleEndian(std::string& bytes, uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A bottom-up bitmap file of 24 or 8 bits a pixel; the 8-bit one has the palette as its table.
std::string bitmapFile(int width, int height, int bits, const std::vector<int>& indices) {
    int tableEntries = bits == 8 ? static_cast<int>(sizeof palette / sizeof palette[0]) : 0;
    // Rows of a bitmap file are padded to a multiple of four bytes: 5 pixels take 15 bytes at 24
    // bits and become 16, or 5 bytes at 8 bits and become 8.
    int rowBytes = (width * bits / 8 + 3) / 4 * 4;
    // The pixels follow the file header of 14 bytes, the info header of 40 and four bytes for each
    // colour: byte 54 at 24 bits, 94 at 8 bits with ten colours.
    uint32_t offset = 14 + 40 + 4 * tableEntries;
    std::string bytes = "BM";
    putLittleEndian(bytes, offset + rowBytes * height, 4);
    putLittleEndian(bytes, 0, 4);
    putLittleEndian(bytes, offset, 4);
    putLittleEndian(bytes, 40, 4);
    putLittleEndian(bytes, width, 4);
    // A positive height tells the reader that the bottom row comes first, which the loop over y
    // below must match.
    putLittleEndian(bytes, height, 4);
    putLittleEndian(bytes, 1, 2);
    putLittleEndian(bytes, bits, 2);
    // Compression, image size, two resolutions, colours used, colours important. Field 4 gives the
    // table's length, since 0 there would mean a full 256 entries at 8 bits.
    for (int field = 0; field < 6; ++field)
        putLittleEndian(bytes, field == 4 ? tableEntries : 0, 4);
    for (int i = 0; i < tableEntries; ++i) {
        COLORREF c = palette[i];
        // Table entries are stored blue, green, red, zero, so red and blue trade places: red,
        // 0x0000FF, becomes 0xFF0000 and is written as 00 00 FF 00.
        putLittleEndian(bytes, ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF), 4);
    }
    for (int y = height - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            int index = indices[y * width + x];
            if (bits == 8) {
                row += static_cast<char>(index);
            } else {
                COLORREF c = palette[index];
                // Pixels of 24 bits are stored blue, green, red, and blue is the top byte of a
                // COLORREF.
                row += static_cast<char>((c >> 16) & 0xFF);
                row += static_cast<char>((c >> 8) & 0xFF);
                row += static_cast<char>(c & 0xFF);
            }
        }
        row.resize(rowBytes, '\0');
        bytes += row;
    }
    return bytes;
}

// At the file's own size (asked for as 0 or as that size), or (`resized`) at any.
void loadedBitmaps(Run& run, Dice& dice, bool resized) {
    int width = dice.between(1, 12), height = dice.between(1, 12);
    int bits = dice.below(2) == 0 ? 8 : 24;
    std::vector<int> indices(width * height);
    for (int& index : indices)
        index = dice.below(sizeof palette / sizeof palette[0]);
    // Every load case overwrites this one file, so two runs at the same time need different
    // folders.
    std::string path = run.folder + "/load.bmp";
    std::string bytes = bitmapFile(width, height, bits, indices);
    FILE* file = std::fopen(path.c_str(), "wb");
    // A missing or short file would make the hash say nothing about the loader, so the whole
    // program stops.
    if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(2);
    }
    std::fclose(file);
    int wanted[2];
    for (int& side : wanted)
        side = dice.below(4) == 0 ? 0 : dice.between(1, 24);
    if (!resized) {
        // Reuses the sides already drawn, so both load families take the same dice. An even number
        // asks for 0, an odd one for the file's size: with 6 and 13 drawn, a 5x9 file is asked for
        // as 0x9.
        wanted[0] = wanted[0] % 2 == 0 ? 0 : width;
        wanted[1] = wanted[1] % 2 == 0 ? 0 : height;
    }
    run.say("LoadImageA(%dx%d, %d bits, to %dx%d)\n", width, height, bits, wanted[0], wanted[1]);
    HANDLE image = LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, wanted[0], wanted[1],
                              LR_LOADFROMFILE | LR_CREATEDIBSECTION);
    // Handles differ from run to run, so only whether there is one goes into the hash.
    run.result("LoadImageA", image != nullptr);
    if (image == nullptr)
        return;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, image);
    // A side asked for as 0 loads at the file's own size, so that is the size to read back.
    readPixels(run, dc, wanted[0] == 0 ? width : wanted[0], wanted[1] == 0 ? height : wanted[1],
               "loaded");
    // The bitmap must be out of the DC before DeleteObject can free it.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(image);
}

void nativeBitmaps(Run& run, Dice& dice) {
    loadedBitmaps(run, dice, false);
}
void resizedBitmaps(Run& run, Dice& dice) {
    loadedBitmaps(run, dice, true);
}

using Family = void (*)(Run&, Dice&);
struct NamedFamily {
    // Both the word given on the command line and the label at the start of each hash line.
    const char* name;
    Family draw;
};
// The families the layer draws as Windows does, then those it knowingly draws otherwise.
const NamedFamily families[] = {{"circle", circles},
                                {"rectangle", rectangles},
                                {"wide-circle", wideCircles},
                                {"line", straightLines},
                                {"slanted-wide-line", slantedLines},
                                {"patblt", patternBlits},
                                {"bitblt", sourceBlits},
                                {"load", nativeBitmaps},
                                {"ellipse", ellipses},
                                {"wide-ellipse", wideEllipses},
                                {"inside-frame", framedRectangles},
                                {"resized-load", resizedBitmaps}};

// The cases that first showed each difference, on the second memory surface (40 x 30).
struct FixedCase {
    // Printed with the case's place in the list as its seed. That place is also the number `dump
    // fixed` takes, so a case put in the middle renumbers those after it.
    const char* name;
    std::function<void(Run&, HDC)> draw;
};

void shape(Run& run, HDC dc, int style, int width, const char* what, RECT box) {
    Tools tools(run, dc, style, width, 0x0000FF, 0x00FF00);
    // Any name but "Ellipse" draws a rectangle.
    auto call = std::string(what) == "Ellipse" ? Ellipse : Rectangle;
    run.result(what, call(dc, box.left, box.top, box.right, box.bottom));
}

void line(Run& run, HDC dc, int width, POINT from, POINT to) {
    Tools tools(run, dc, PS_SOLID, width, 0xFF0000, 0xFFFFFF);
    MoveToEx(dc, from.x, from.y, nullptr);
    run.result("LineTo", LineTo(dc, to.x, to.y));
}

const FixedCase fixedCases[] = {
    {"thin-ellipse",
     [](Run& r, HDC dc) {
         shape(r, dc, PS_SOLID, 1, "Ellipse", {2, 2, 23, 25});
     }},
    {"null-pen-ellipse",
     [](Run& r, HDC dc) {
         shape(r, dc, PS_NULL, 1, "Ellipse", {2, 2, 23, 25});
     }},
    {"wide-ellipse",
     [](Run& r, HDC dc) {
         shape(r, dc, PS_SOLID, 2, "Ellipse", {3, 3, 30, 24});
     }},
    {"rectangle-pen-3",
     [](Run& r, HDC dc) {
         shape(r, dc, PS_SOLID, 3, "Rectangle", {4, 4, 20, 14});
     }},
    {"rectangle-pen-4",
     [](Run& r, HDC dc) {
         shape(r, dc, PS_SOLID, 4, "Rectangle", {4, 4, 20, 14});
     }},
    {"rectangle-1x1",
     [](Run& r, HDC dc) {
         // The right and bottom edges are exclusive, so this box covers a single pixel.
         shape(r, dc, PS_SOLID, 1, "Rectangle", {2, 2, 3, 3});
     }},
    {"slanted-line",
     [](Run& r, HDC dc) {
         // Ends 5 pixels above the surface, so the slope has to survive clipping at the top edge.
         line(r, dc, 1, {6, 15}, {25, -5});
     }},
    {"wide-level-line",
     [](Run& r, HDC dc) {
         line(r, dc, 4, {5, 5}, {30, 5});
     }},
    {"wide-slanted-line",
     [](Run& r, HDC dc) {
         line(r, dc, 4, {5, 5}, {30, 18});
     }},
    {"about-circle",
     [](Run& r, HDC dc) {
         shape(r, dc, PS_SOLID, 2, "Ellipse", {2, 2, 22, 22});
     }},
    // The About box's circles piling up over each other and over the edges, in its colours.
    {"about-circles",
     [](Run& r, HDC dc) {
         for (POINT at : {POINT{-7, 3}, {11, 14}, {5, -9}, {25, 1}, {19, 12}, {13, 4}}) {
             // Made anew for every circle; the white outlines and green fills cut into the circles
             // already there, so the order of the points shows in the pixels.
             Tools tools(r, dc, PS_SOLID, 2, 0xFFFFFF, 0x00FF00);
             r.result("Ellipse", Ellipse(dc, at.x, at.y, at.x + 20, at.y + 20));
         }
     }},
    {"patblt-negative",
     [](Run& r, HDC dc) {
         Tools tools(r, dc, PS_SOLID, 1, 0, 0xFF0000);
         r.result("PatBlt", PatBlt(dc, 10, 10, -4, -3, PATCOPY));
     }},
    {"bitblt-negative",
     [](Run& r, HDC dc) {
         // Gives the copy below something other than white to move.
         PatBlt(dc, 0, 0, 5, 5, BLACKNESS);
         // The source runs 4 left and 3 up from (2, 2), so it passes the surface's top left
         // corner, and it lies in the same DC as the target.
         r.result("BitBlt", BitBlt(dc, 12, 12, -4, -3, dc, 2, 2, SRCCOPY));
     }},
    {"window-past-client",
     [](Run& r, HDC dc) {
         HDC window = r.surfaces.back().dc;
         // Starts 10 pixels before the client's right edge and asks for 20, so the right half of
         // the source lies outside the window.
         r.result("BitBlt", BitBlt(dc, 0, 0, 20, 10, window, windowWidth - 10, 0, SRCCOPY));
     }},
};

// The path of every case: reset the hash, whiten the surfaces, draw, then read everything back.
// Return values thus enter the hash before the pixels. In a dump the calls and pixels are printed
// as they happen and the hash line is left out.
void runCase(Run& run, const std::function<void(Run&)>& draw, const char* family, long seed) {
    run.hash = 1469598103934665603ull;
    clearAll(run);
    draw(run);
    readAll(run);
    if (!run.dumping)
        std::printf("%s %ld %016llX\n", family, seed, static_cast<unsigned long long>(run.hash));
}

HWND makeWindow() {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "GDIDIFF";
    RegisterClassExA(&windowClass);
    // Made again with the frame added, so that the client has the same size on both systems.
    int width = windowWidth, height = windowHeight;
    // The second attempt adds what the first one's client lacked: if asking for 40 gave a client
    // of 34, it asks for 46. If that still misses, the result is null and main gives up.
    for (int attempt = 0; attempt < 2; ++attempt) {
        HWND window = CreateWindowExA(0, "GDIDIFF", "gdi", popupWindow | WS_VISIBLE, 0, 0, width,
                                      height, nullptr, nullptr, nullptr, nullptr);
        RECT client{};
        GetClientRect(window, &client);
        if (client.right == windowWidth && client.bottom == windowHeight)
            return window;
        DestroyWindow(window);
        width += windowWidth - client.right;
        height += windowHeight - client.bottom;
    }
    return nullptr;
}

int usage() {
    std::fprintf(stderr, "usage: gdi_differential FOLDER (FAMILY FIRST COUNT | fixed | dump "
                         "FAMILY SEED)\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return usage();
#ifndef _WIN32
    // Has to come before makeWindow, the first call into the layer.
    startLayer();
#endif
    Run run;
    run.folder = argv[1];
    run.window = makeWindow();
    if (run.window == nullptr) {
        std::fprintf(stderr, "no window of %dx%d client pixels\n", windowWidth, windowHeight);
        return 1;
    }
    // Held until the end, as it is both the window's surface and the model for the memory
    // surfaces.
    HDC windowDc = GetDC(run.window);
    for (auto [width, height] : {std::pair{32, 24}, {40, 30}, {20, 44}}) {
        // The bitmap is made to match the window's DC, not the new memory DC, which starts with a
        // monochrome bitmap and would give a monochrome surface.
        Surface surface{CreateCompatibleDC(windowDc),
                        CreateCompatibleBitmap(windowDc, width, height), width, height};
        SelectObject(surface.dc, surface.bitmap);
        run.surfaces.push_back(surface);
    }
    // Must be added last, and its null bitmap marks it as the window for readAll, sourceBlits and
    // the cleanup below.
    run.surfaces.push_back({windowDc, nullptr, windowWidth, windowHeight});

    std::string what = argv[2];
    bool dump = what == "dump";
    if (dump) {
        if (argc < 5)
            return usage();
        // `dump` comes before the family, so every later argument sits one place further on.
        what = argv[3];
        run.dumping = true;
    }
    if (what == "fixed") {
        // -1 stands for all cases. `dump fixed 6` draws slanted-line alone, counting from 0; a
        // number past the end of the list draws nothing.
        long wanted = dump ? std::atol(argv[4]) : -1;
        long index = 0;
        for (const FixedCase& fixed : fixedCases) {
            if (wanted < 0 || wanted == index) {
                HDC dc = run.surfaces[1].dc;
                auto draw = [&](Run& r) { fixed.draw(r, dc); };
                runCase(run, draw, fixed.name, index);
            }
            // Counts skipped cases too, so a case keeps its number when it is dumped alone.
            ++index;
        }
    } else {
        const NamedFamily* family = nullptr;
        for (const NamedFamily& candidate : families)
            if (what == candidate.name)
                family = &candidate;
        if (family == nullptr || (!dump && argc < 5))
            return usage();
        long first = std::atol(argv[dump ? 4 : 3]), count = dump ? 1 : std::atol(argv[4]);
        for (long seed = first; seed < first + count; ++seed) {
            // New dice for each seed, so a case comes out the same alone in a dump as in the
            // middle of a long range.
            Dice dice(static_cast<uint32_t>(seed));
            runCase(
                run, [&](Run& r) { family->draw(r, dice); }, family->name, seed);
        }
    }
    for (const Surface& surface : run.surfaces)
        if (surface.bitmap != nullptr) {
            // The bitmap is still selected into its DC, so the DC goes first; otherwise
            // DeleteObject could not free the bitmap.
            DeleteDC(surface.dc);
            DeleteObject(surface.bitmap);
        }
    // A DC from GetDC is released, not deleted, and before its window goes.
    ReleaseDC(run.window, windowDc);
    DestroyWindow(run.window);
    std::fflush(stdout);
    return 0;
}
