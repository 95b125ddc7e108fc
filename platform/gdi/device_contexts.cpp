// Device contexts: memory contexts over a selected bitmap, window contexts over a client
// surface, and the attributes they carry.
#include "platform/core/handles.h"
#include "platform/core/trace.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/pixels.h"
#include "platform/gdi/records.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace platform::gdi {

namespace {

// Keyed by the id inside the handle. An unordered_map leaves its elements in place when it grows,
// so a pointer from findDc survives the adding of other contexts and dies only when its own is
// erased.
std::unordered_map<uintptr_t, DeviceContext> contexts;

// Window and client come together, or both are null for a memory context; a null window is what
// marks a memory context from then on.
HDC addContext(HWND window, Surface* client) {
    DeviceContext context;
    context.window = window;
    context.client = client;
    for (Kind kind : {Kind::Pen, Kind::Brush, Kind::Font, Kind::Bitmap}) {
        // A window context draws on its client surface, so no bitmap is selected or held for it.
        if (kind == Kind::Bitmap && window != nullptr)
            continue;
        HGDIOBJ object = stockObject(kind);
        context.selected[static_cast<size_t>(kind)] = object;
        // Paired with the releaseObject in removeContext, one hold for each selected object.
        holdObject(object);
    }
    uintptr_t id = newHandleId();
    contexts.emplace(id, context);
    return toHandle<HDC>(id);
}

// Deselecting everything frees the objects deleted while they were selected here.
void removeContext(HDC dc) {
    auto found = contexts.find(handleId(dc));
    if (found == contexts.end())
        return;
    for (HGDIOBJ object : found->second.selected)
        releaseObject(object);
    contexts.erase(found);
}

} // namespace

DeviceContext* findDc(HDC dc) {
    auto found = contexts.find(handleId(dc));
    return found == contexts.end() ? nullptr : &found->second;
}

// Null means there is nothing to draw on: PatBlt and BitBlt then still report success, while
// GetPixel returns CLR_INVALID.
Surface* surfaceOf(const DeviceContext& context) {
    if (context.window != nullptr)
        return context.client->isNull() ? nullptr : context.client;
    return bitmapSurface(static_cast<HBITMAP>(context.selected[static_cast<size_t>(Kind::Bitmap)]));
}

Surface* dcSurface(HDC dc) {
    DeviceContext* context = findDc(dc);
    return context == nullptr ? nullptr : surfaceOf(*context);
}

// Only the address of the client is kept, so it must outlive the context.
HDC createWindowDc(HWND window, Surface& client) {
    if (window == nullptr || client.isNull())
        return nullptr;
    return addContext(window, &client);
}

// A memory context is refused even when the window passed is null too.
bool releaseWindowDc(HWND window, HDC dc) {
    DeviceContext* context = findDc(dc);
    if (context == nullptr || context->window == nullptr || context->window != window)
        return false;
    removeContext(dc);
    return true;
}

// The window must not be null, since every memory context would match it. Handles are gathered
// first because erasing inside the loop would invalidate its iterator.
void windowDestroyed(HWND window) {
    std::vector<HDC> owned;
    for (const auto& [id, context] : contexts)
        if (context.window == window)
            owned.push_back(toHandle<HDC>(id));
    for (HDC dc : owned)
        removeContext(dc);
}

size_t liveDcCount() {
    return contexts.size();
}

// Starts again from begin() each time, as each removal invalidates the iterator to the erased
// entry.
void resetContexts() {
    while (!contexts.empty())
        removeContext(toHandle<HDC>(contexts.begin()->first));
}

} // namespace platform::gdi

using namespace platform;
using namespace platform::gdi;

HDC WINAPI CreateCompatibleDC(HDC dc) {
    trace::call("CreateCompatibleDC", dc);
    // Every surface here has the one colour format, so any valid context (or none) will do.
    if (dc != nullptr && findDc(dc) == nullptr)
        return nullptr;
    // The new context takes nothing from dc: it starts with stock objects and default attributes.
    return addContext(nullptr, nullptr);
}

BOOL WINAPI DeleteDC(HDC dc) {
    trace::call("DeleteDC", dc);
    DeviceContext* context = findDc(dc);
    // Window contexts go back through ReleaseDC or EndPaint.
    if (context == nullptr || context->window != nullptr)
        return FALSE;
    removeContext(dc);
    return TRUE;
}

int WINAPI SetBkMode(HDC dc, int mode) {
    trace::call("SetBkMode", dc, mode);
    DeviceContext* context = findDc(dc);
    if (context == nullptr || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    // Both accepted modes are nonzero, so a returned 0 can stand for failure.
    int previous = context->backgroundMode;
    context->backgroundMode = mode;
    return previous;
}

COLORREF WINAPI SetTextColor(HDC dc, COLORREF colour) {
    trace::call("SetTextColor", dc, colour);
    DeviceContext* context = findDc(dc);
    if (context == nullptr)
        return CLR_INVALID;
    COLORREF previous = context->textColour;
    // The top byte is dropped, so 0x02FF8000 is kept as 0xFF8000 and a stored colour can't be
    // mistaken for CLR_INVALID.
    context->textColour = colour & 0xFFFFFF;
    return previous;
}

BOOL WINAPI MoveToEx(HDC dc, int x, int y, LPPOINT previous) {
    trace::call("MoveToEx", dc, x, y, std::string(previous == nullptr ? "NULL" : "&point"));
    DeviceContext* context = findDc(dc);
    if (context == nullptr)
        return FALSE;
    if (previous != nullptr)
        *previous = context->position;
    context->position = {x, y};
    return TRUE;
}

COLORREF WINAPI GetPixel(HDC dc, int x, int y) {
    trace::call("GetPixel", dc, x, y);
    Surface* surface = dcSurface(dc);
    if (surface == nullptr)
        return CLR_INVALID;
    PixelView pixels = surface->read();
    // Checked before indexing, so a negative or too large coordinate never reaches the rows.
    if (!pixels.contains(x, y))
        return CLR_INVALID;
    return toColorref(pixels[y][x]);
}
