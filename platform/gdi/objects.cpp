// GDI objects: creation, selection into contexts and lifetime.
#include "platform/core/handles.h"
#include "platform/core/trace.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/records.h"

#include <cstring>
#include <unordered_map>
#include <utility>

namespace platform::gdi {

namespace {

// Owns each record by value under its handle's id. A pointer from findObject survives later
// insertions, since unordered_map never moves its elements, and ends when that entry is erased.
std::unordered_map<uintptr_t, Object> objects;
// Raised only while stockObjects builds its array, so liveObjectCount can leave the defaults out.
size_t stockCount = 0;

// Refuses surfaces whose pixels alone would take more than 256 MB.
constexpr long long maxBitmapPixels = 64LL * 1024 * 1024;
constexpr size_t faceNameMax = 31; // LF_FACESIZE less the terminating zero

// Built once, on first use. The array must follow the order of Kind, because stockObject indexes
// it by the kind's number.
const std::array<HGDIOBJ, kindCount>& stockObjects() {
    static const std::array<HGDIOBJ, kindCount> handles = [] {
        auto make = [](auto record) {
            Object object{std::move(record)};
            // Marked before the record moves into the table, so releaseObject and resetObjects
            // never free it.
            object.stock = true;
            ++stockCount;
            return addObject(std::move(object));
        };
        Font systemFont;
        // A Japanese system's default font: code page 932 text draws without a font selected.
        systemFont.height = 16;
        systemFont.charSet = SHIFTJIS_CHARSET;
        return std::array<HGDIOBJ, kindCount>{make(Pen{PS_SOLID, 1, 0x000000}),
                                              make(Brush{0xFFFFFF}), make(systemFont),
                                              make(Bitmap{Surface(1, 1, 0xFF000000u)})};
    }();
    return handles;
}

} // namespace

HGDIOBJ addObject(Object object) {
    uintptr_t id = newHandleId();
    objects.emplace(id, std::move(object));
    return toHandle<HGDIOBJ>(id);
}

Object* findObject(HGDIOBJ handle) {
    auto found = objects.find(handleId(handle));
    return found == objects.end() ? nullptr : &found->second;
}

HGDIOBJ stockObject(Kind kind) {
    return stockObjects()[static_cast<size_t>(kind)];
}

// A stock object's count rises here but never falls, as releaseObject returns early for it; code
// that reads selections has to test stock first.
void holdObject(HGDIOBJ handle) {
    if (Object* object = findObject(handle))
        ++object->selections;
}

// Reaching zero frees only an object already marked by DeleteObject. A pen selected once (count 1)
// and then deleted stays in the table until another pen replaces it: the count drops to 0 and the
// entry is erased.
void releaseObject(HGDIOBJ handle) {
    Object* object = findObject(handle);
    if (object == nullptr || object->stock)
        return;
    if (--object->selections == 0 && object->deleted)
        objects.erase(handleId(handle));
}

Surface* bitmapSurface(HBITMAP bitmap) {
    Object* object = findObject(bitmap);
    if (object == nullptr || object->kind() != Kind::Bitmap)
        return nullptr;
    return &std::get<Bitmap>(object->value).surface;
}

// Objects marked deleted but still selected are counted too, as they remain in the table.
size_t liveObjectCount() {
    return objects.size() - stockCount;
}

// Ignores selections, so contexts have to be freed first: selected() dereferences what findObject
// returns without a null check. Stock entries stay because stockObjects keeps their handles for
// good.
void resetObjects() {
    for (auto at = objects.begin(); at != objects.end();)
        at = at->second.stock ? std::next(at) : objects.erase(at);
}

} // namespace platform::gdi

using namespace platform;
using namespace platform::gdi;

// The context is only checked for being known, or null; its surface has no effect on the bitmap,
// which has the same pixel format for every context.
HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height) {
    trace::call("CreateCompatibleBitmap", dc, width, height);
    if ((dc != nullptr && findDc(dc) == nullptr) || width < 0 || height < 0)
        return nullptr;
    // A zero size gives a 1 x 1 bitmap, as documented.
    if (width == 0 || height == 0)
        width = height = 1;
    // Widened before multiplying, as 65536 x 65536 would overflow an int. 8192 x 8192 is exactly
    // the limit and passes.
    if (static_cast<long long>(width) * height > maxBitmapPixels)
        return nullptr;
    Surface surface(width, height, 0xFF000000u);
    if (surface.isNull())
        return nullptr;
    return static_cast<HBITMAP>(addObject(Object{Bitmap{std::move(surface)}}));
}

HPEN WINAPI CreatePen(int style, int width, COLORREF colour) {
    trace::call("CreatePen", style, width, colour);
    if (style < PS_SOLID || style > PS_INSIDEFRAME)
        return nullptr;
    // Width 0 is documented as 1 pixel; a negative width is taken the same way.
    return static_cast<HPEN>(
        addObject(Object{Pen{style, width < 1 ? 1 : width, colour & 0xFFFFFF}}));
}

// The mask keeps the three colour bytes and drops the top one: 0x02FF8040 is stored as 0xFF8040.
HBRUSH WINAPI CreateSolidBrush(COLORREF colour) {
    trace::call("CreateSolidBrush", colour);
    return static_cast<HBRUSH>(addObject(Object{Brush{colour & 0xFFFFFF}}));
}

// Nothing is validated or matched to an installed face here; mapFont does the matching from the
// stored record.
HFONT WINAPI CreateFontA(int height, int width, int escapement, int orientation, int weight,
                         DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                         DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                         DWORD pitchAndFamily, LPCSTR faceName) {
    trace::call("CreateFontA", height, width, escapement, orientation, weight, italic, underline,
                strikeOut, charSet, outPrecision, clipPrecision, quality, pitchAndFamily, faceName);
    Font font;
    font.height = height;
    font.width = width;
    font.escapement = escapement;
    font.orientation = orientation;
    font.weight = weight;
    font.italic = italic != 0;
    font.underline = underline != 0;
    font.strikeOut = strikeOut != 0;
    // LOGFONT holds the character set in one byte, so higher bits are dropped before familyFor
    // compares it.
    font.charSet = charSet & 0xFF;
    font.outPrecision = outPrecision;
    font.clipPrecision = clipPrecision;
    font.quality = quality;
    font.pitchAndFamily = pitchAndFamily;
    // A null name leaves faceName empty. strnlen reads no further than 31 bytes, so a 40-byte name
    // keeps its first 31.
    if (faceName != nullptr)
        font.faceName.assign(faceName, strnlen(faceName, faceNameMax));
    return static_cast<HFONT>(addObject(Object{std::move(font)}));
}

HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ handle) {
    trace::call("SelectObject", dc, handle);
    DeviceContext* context = findDc(dc);
    Object* object = findObject(handle);
    // An object marked deleted cannot be selected anew, though contexts already holding it go on
    // using it.
    if (context == nullptr || object == nullptr || object->deleted)
        return nullptr;
    Kind kind = object->kind();
    HGDIOBJ& slot = context->selected[static_cast<size_t>(kind)];
    // Without this early return, reselecting a bitmap into its own context would fail the
    // selections test below.
    if (slot == handle)
        return handle;
    if (kind == Kind::Bitmap) {
        // Bitmaps go into memory contexts only, and into one context at a time.
        if (context->window != nullptr || (!object->stock && object->selections > 0))
            return nullptr;
    }
    // Copied out because slot is a reference and is overwritten before the release.
    HGDIOBJ previous = slot;
    holdObject(handle);
    slot = handle;
    // Comes last, when the slot no longer names the old object: this may erase it, and the handle
    // returned then finds nothing in the table.
    releaseObject(previous);
    return previous;
}

BOOL WINAPI DeleteObject(HGDIOBJ handle) {
    trace::call("DeleteObject", handle);
    Object* object = findObject(handle);
    if (object == nullptr || object->deleted)
        return FALSE;
    // Tested before selections, whose count means nothing for stock objects; success is reported
    // and the object stays.
    if (object->stock)
        return TRUE;
    // A selected object only gets marked: it stays usable where it is selected and is freed
    // when it is deselected or its context goes. Win32 documents the failure result.
    if (object->selections > 0) {
        // releaseObject completes the deletion. A second DeleteObject meanwhile stops at the
        // deleted test above.
        object->deleted = true;
        return FALSE;
    }
    objects.erase(handleId(handle));
    return TRUE;
}
