/*
 * Shows a surface in an X window without sending its pixels over the connection. The surface is
 * copied into a shared memory segment that the server sees as a pixmap, and RENDER composites from
 * there to the window, enlarging by a transform on the source picture. upload writes the copy and
 * show draws from it; as the server reads the memory later, each show leaves a request pending
 * whose reply upload awaits before writing again. Creation checks beforehand that server and
 * window can do this, and gives null otherwise.
 */
#include "platform/qt/x_presenter.h"

#include <QGuiApplication>
#include <QRect>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <vector>
#include <xcb/render.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

namespace platform::desktop {

namespace {

// Replies and errors from xcb are allocated with malloc and belong to the caller, hence free as
// the deleter.
template <class Reply> using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

template <class Reply> Owned<Reply> owned(Reply* reply) {
    return Owned<Reply>(reply, &std::free);
}

// RENDER's 16.16 fixed point: 0.5 becomes 32768.
xcb_render_fixed_t fixed(double value) {
    return static_cast<xcb_render_fixed_t>(std::lround(value * 65536));
}

// A 32-bit pixel in memory order blue, green, red, unused, as a QImage::Format_RGB32 pixel is.
bool sameLayoutAsSurface(const xcb_render_pictforminfo_t& info) {
    // The masks apply after the shift, so red at shift 16 with mask 0xFF is 0x00FF0000 of the
    // pixel.
    const xcb_render_directformat_t& d = info.direct;
    return info.type == XCB_RENDER_PICT_TYPE_DIRECT && (info.depth == 24 || info.depth == 32) &&
           d.red_shift == 16 && d.red_mask == 0xFF && d.green_shift == 8 && d.green_mask == 0xFF &&
           d.blue_shift == 0 && d.blue_mask == 0xFF;
}

bool pixelsOfFourBytes(xcb_connection_t* connection, uint8_t depth) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    // With the least significant byte first, blue at shift 0 comes first in memory.
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return false;
    // Depth counts only the bits in use; a server may pack depth 24 into 3 bytes, while the copy
    // is laid out with 4 per pixel.
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem > 0; xcb_format_next(&it))
        if (it.data->depth == depth)
            return it.data->bits_per_pixel == 32;
    return false;
}

// The picture format of a visual, from the server's list.
uint32_t formatOfVisual(const xcb_render_query_pict_formats_reply_t& formats,
                        xcb_visualid_t visual) {
    for (auto screen = xcb_render_query_pict_formats_screens_iterator(&formats); screen.rem > 0;
         xcb_render_pictscreen_next(&screen))
        for (auto depth = xcb_render_pictscreen_depths_iterator(screen.data); depth.rem > 0;
             xcb_render_pictdepth_next(&depth))
            for (auto entry = xcb_render_pictdepth_visuals_iterator(depth.data); entry.rem > 0;
                 xcb_render_pictvisual_next(&entry))
                if (entry.data->visual == visual)
                    return entry.data->format;
    // No picture format has the id 0, so create then finds no match and gives up.
    return 0;
}

// Rounds outward so that no device pixel touched by the part is missed. QRect's right and bottom
// are inclusive, hence the + 1. At ratio 1.5 a part with left 1 and width 1 covers 1.5 to 3, which
// gives x 1 and width 2.
xcb_rectangle_t deviceRect(const QRect& part, qreal ratio) {
    auto left = static_cast<int>(std::floor(part.left() * ratio));
    auto top = static_cast<int>(std::floor(part.top() * ratio));
    auto right = static_cast<int>(std::ceil((part.right() + 1) * ratio));
    auto bottom = static_cast<int>(std::ceil((part.bottom() + 1) * ratio));
    return {static_cast<int16_t>(left), static_cast<int16_t>(top),
            static_cast<uint16_t>(right - left), static_cast<uint16_t>(bottom - top)};
}

} // namespace

std::unique_ptr<XPresenter> XPresenter::create(WId window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || window == 0)
        return nullptr;
    xcb_connection_t* connection = x11->connection();
    const xcb_query_extension_reply_t* render = xcb_get_extension_data(connection, &xcb_render_id);
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(connection, &xcb_shm_id);
    if (render == nullptr || !render->present || shm == nullptr || !shm->present)
        return nullptr;
    auto shared =
        owned(xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection), nullptr));
    // The copy is a pixmap lying in the shared memory itself, which is more than the extension's
    // plain image transfer needs.
    if (!shared || !shared->shared_pixmaps || shared->pixmap_format != XCB_IMAGE_FORMAT_Z_PIXMAP)
        return nullptr;
    // Filters and transforms came with RENDER 0.6.
    auto version = owned(xcb_render_query_version_reply(
        connection, xcb_render_query_version(connection, 0, 11), nullptr));
    if (!version || (version->major_version == 0 && version->minor_version < 6))
        return nullptr;
    auto id = static_cast<xcb_window_t>(window);
    auto attributes = owned(xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, id), nullptr));
    auto formats = owned(xcb_render_query_pict_formats_reply(
        connection, xcb_render_query_pict_formats(connection), nullptr));
    if (!attributes || !formats)
        return nullptr;
    // Depth 0 stands for "no usable format" until the loop finds the window's own format with the
    // surface's pixel layout.
    Format format{formatOfVisual(*formats, attributes->visual), 0};
    for (auto info = xcb_render_query_pict_formats_formats_iterator(formats.get()); info.rem > 0;
         xcb_render_pictforminfo_next(&info))
        if (info.data->id == format.picture && sameLayoutAsSurface(*info.data))
            format.depth = info.data->depth;
    if (format.depth == 0 || !pixelsOfFourBytes(connection, format.depth))
        return nullptr;
    uint32_t target = xcb_generate_id(connection);
    // The checked form waits for the server's verdict, so a refusal, say for a window already
    // gone, ends in null here and not in an error event later.
    auto failed = owned(xcb_request_check(
        connection,
        xcb_render_create_picture_checked(connection, target, id, format.picture, 0, nullptr)));
    if (failed)
        return nullptr;
    return std::unique_ptr<XPresenter>(new XPresenter(connection, id, format, target));
}

XPresenter::XPresenter(xcb_connection_t* server, uint32_t id, Format pictureFormat,
                       uint32_t picture)
    : connection(server), window(id), format(pictureFormat), target(picture) {}

// The connection is Qt's and stays open. The flush sends the requests now, as they would otherwise
// wait in the buffer for someone else's.
XPresenter::~XPresenter() {
    freeCopy();
    xcb_render_free_picture(connection, target);
    xcb_flush(connection);
}

// Replaces the copy by one of the given size, its contents still to be filled. On failure there is
// no copy, and segment is 0.
bool XPresenter::makeCopy(QSize size) {
    freeCopy();
    size_t bytes = static_cast<size_t>(size.width()) * size.height() * 4;
    int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0)
        return false;
    void* attached = shmat(id, nullptr, 0);
    segment = xcb_generate_id(connection);
    // Waiting for the answer matters twice: it tells whether the server can reach the memory at
    // all, and it makes sure the server has attached before the segment is marked for removal.
    auto failed = owned(xcb_request_check(
        connection, xcb_shm_attach_checked(connection, segment, static_cast<uint32_t>(id), 0)));
    // Marked for removal at once: it goes when both sides have let it go, however this ends.
    shmctl(id, IPC_RMID, nullptr);
    if (attached == reinterpret_cast<void*>(-1) || failed) {
        if (attached != reinterpret_cast<void*>(-1))
            shmdt(attached);
        // Each side is undone only if it succeeded: the server may have attached where shmat
        // failed, or the other way round.
        if (!failed)
            xcb_shm_detach(connection, segment);
        segment = 0;
        return false;
    }
    memory = static_cast<uchar*>(attached);
    copy = xcb_generate_id(connection);
    xcb_shm_create_pixmap(connection, copy, window, static_cast<uint16_t>(size.width()),
                          static_cast<uint16_t>(size.height()), format.depth, segment, 0);
    source = xcb_generate_id(connection);
    xcb_render_create_picture(connection, source, copy, format.picture, 0, nullptr);
    // Device pixels take the nearest surface pixel: blocks, never blurred.
    static const char nearest[] = "nearest";
    xcb_render_set_picture_filter(connection, source, sizeof nearest - 1, nearest, 0, nullptr);
    copySize = size;
    // A new picture has no transform, so the remembered ratio must go back to 1; otherwise
    // setRatio could take the old one as still set.
    scale = 1;
    return true;
}

// A segment of 0 means there is no copy, which makes a second call harmless.
void XPresenter::freeCopy() {
    if (segment == 0)
        return;
    waitForServer();
    xcb_render_free_picture(connection, source);
    xcb_free_pixmap(connection, copy);
    xcb_shm_detach(connection, segment);
    // The server lets go of the memory once it has taken the detach.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    shmdt(memory);
    segment = copy = source = 0;
    memory = nullptr;
    copySize = {};
}

void XPresenter::waitForServer() {
    if (!showing)
        return;
    // Blocks until the server has answered the request sent at the end of show. By then it has
    // finished the composites before it, and the memory is no longer being read.
    std::free(xcb_get_input_focus_reply(connection, {shownAt}, nullptr));
    showing = false;
}

bool XPresenter::upload(const QImage& surface, const QRegion& changed) {
    if (surface.isNull() || surface.format() != QImage::Format_RGB32)
        return false;
    QRegion parts = changed & surface.rect();
    // A new copy holds nothing of the surface yet, so the whole of it is written, whatever the
    // caller says has changed.
    if (surface.size() != copySize) {
        if (!makeCopy(surface.size()))
            return false;
        parts = QRegion(surface.rect());
    }
    // Writing while the server still composites could show half-updated pixels.
    waitForServer();
    // Rows of 4-byte pixels follow each other without padding: at width 300 the pixel (10, 2) lies
    // at 1200 * 2 + 40 = 2440.
    size_t stride = static_cast<size_t>(copySize.width()) * 4;
    for (const QRect& part : parts) {
        size_t rowBytes = static_cast<size_t>(part.width()) * 4;
        for (int y = part.top(); y <= part.bottom(); ++y)
            std::memcpy(memory + stride * y + part.left() * 4,
                        surface.constScanLine(y) + part.left() * 4, rowBytes);
    }
    return true;
}

// The source is read through the inverse of the enlargement: a device pixel at (x, y) shows
// the surface's pixel at (x / ratio, y / ratio).
void XPresenter::setRatio(qreal ratio) {
    if (ratio == scale)
        return;
    xcb_render_fixed_t inverse = fixed(1 / ratio);
    xcb_render_transform_t transform{inverse, 0, 0, 0, inverse, 0, 0, 0, fixed(1)};
    xcb_render_set_picture_transform(connection, source, transform);
    scale = ratio;
}

// Parts come in the widget's units and are drawn in device pixels. What lies within the surface
// comes from the copy, the rest gets the background.
void XPresenter::show(const QRegion& parts, qreal ratio, QColor background) {
    // Once a copy is freed its size is invalid and this rectangle empty, so the background fills
    // all the parts.
    QRect surfaceRect(QPoint(0, 0), copySize);
    if (copy != 0) {
        setRatio(ratio);
        for (const QRect& part : parts& surfaceRect) {
            // Source and target get the same coordinates, as the transform maps them back to the
            // surface: at ratio 2 a part at (10, 5) of 20 × 10 is drawn at (20, 10) as 40 × 20.
            xcb_rectangle_t to = deviceRect(part, ratio);
            xcb_render_composite(connection, XCB_RENDER_PICT_OP_SRC, source, XCB_NONE, target, to.x,
                                 to.y, 0, 0, to.x, to.y, to.width, to.height);
        }
    }
    std::vector<xcb_rectangle_t> beyond;
    for (const QRect& part : parts - QRegion(surfaceRect))
        beyond.push_back(deviceRect(part, ratio));
    if (!beyond.empty()) {
        // Widens 8 bits to 16 so that the ends meet: 255 * 257 = 65535.
        auto channel = [](int value) { return static_cast<uint16_t>(value * 257); };
        xcb_render_color_t colour{channel(background.red()), channel(background.green()),
                                  channel(background.blue()), 0xFFFF};
        xcb_render_fill_rectangles(connection, XCB_RENDER_PICT_OP_SRC, target, colour,
                                   static_cast<uint32_t>(beyond.size()), beyond.data());
    }
    if (copy != 0) {
        // The server answers requests in order: once this one's reply is in, it has composited
        // from the copy, which may then be written again.
        if (showing)
            xcb_discard_reply(connection, shownAt);
        // Only the newest request needs awaiting, since its reply comes after all earlier
        // composites are done.
        shownAt = xcb_get_input_focus(connection).sequence;
        showing = true;
    }
    xcb_flush(connection);
}

} // namespace platform::desktop
