// The records behind GDI handles: pens, brushes, fonts, bitmaps and device contexts, kept in
// tables by handle so that a stale or foreign handle is found missing, never dereferenced.
#pragma once

#include "platform/gdi/surface.h"
#include "platform/win32.h"

#include <array>
#include <string>
#include <variant>

namespace platform::gdi {

// Not in the game's header: the game never asks for it.
constexpr int PS_INSIDEFRAME = 6;

struct Pen {
    int style = PS_SOLID; // dashed styles draw solid: the game draws no dashes
    int width = 1;
    COLORREF colour = 0;
};

struct Brush {
    COLORREF colour = 0xFFFFFF;
};

// The LOGFONT values as CreateFontA received them; mapped to an installed face when drawn.
struct Font {
    int height = 0;
    int width = 0;      // the face keeps its own proportions whatever is asked
    int escapement = 0; // rotated text is not needed by the game and is drawn upright
    int orientation = 0;
    int weight = FW_NORMAL;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    DWORD charSet = DEFAULT_CHARSET;
    DWORD outPrecision = OUT_DEFAULT_PRECIS;
    DWORD clipPrecision = CLIP_DEFAULT_PRECIS;
    DWORD quality = DEFAULT_QUALITY;
    DWORD pitchAndFamily = DEFAULT_PITCH;
    std::string faceName; // code page 932 bytes
};

// Always 32 bits a pixel; monochrome bitmaps are not needed by the game and do not exist here.
struct Bitmap {
    Surface surface;
};

// The order of the alternatives indexes a context's selected objects.
enum class Kind { Pen, Brush, Font, Bitmap };
constexpr size_t kindCount = 4;

struct Object {
    std::variant<Pen, Brush, Font, Bitmap> value;
    int selections = 0;   // contexts it is selected into
    bool deleted = false; // DeleteObject came while it was selected: freed once deselected
    bool stock = false;   // a context's default, never freed

    Kind kind() const { return static_cast<Kind>(value.index()); }
};

struct DeviceContext {
    HWND window = nullptr;     // null: a memory context
    Surface* client = nullptr; // a window context's: the window's client surface, USER's own
    std::array<HGDIOBJ, kindCount> selected{};
    COLORREF textColour = 0x000000;
    COLORREF backgroundColour = 0xFFFFFF;
    int backgroundMode = OPAQUE;
    POINT position{}; // MoveToEx / LineTo
};

// ---- objects.cpp ----
HGDIOBJ addObject(Object object);
// Any object still in the table, deleted-but-selected ones included; null when unknown.
Object* findObject(HGDIOBJ handle);
// The default a new context starts with, of each kind but bitmaps for window contexts.
HGDIOBJ stockObject(Kind kind);
// A bitmap's surface; null for other handles.
Surface* bitmapSurface(HBITMAP bitmap);
// Counts a context's hold on an object, or ends it (freeing a deleted object no longer held).
void holdObject(HGDIOBJ handle);
void releaseObject(HGDIOBJ handle);

// ---- device_contexts.cpp ----
DeviceContext* findDc(HDC dc);
// The surface a context draws on: its selected bitmap's, or its window's client surface.
Surface* surfaceOf(const DeviceContext& context);

// The selected object of a kind; a context always has one, alive while selected.
template <class Record> const Record& selected(const DeviceContext& context, Kind kind) {
    return std::get<Record>(findObject(context.selected[static_cast<size_t>(kind)])->value);
}
inline const Pen& selectedPen(const DeviceContext& context) {
    return selected<Pen>(context, Kind::Pen);
}
inline const Brush& selectedBrush(const DeviceContext& context) {
    return selected<Brush>(context, Kind::Brush);
}
inline const Font& selectedFont(const DeviceContext& context) {
    return selected<Font>(context, Kind::Font);
}

} // namespace platform::gdi
