/*
 * Starts a private Xvfb, learns its display number through a pipe and opens one Xlib connection
 * that all later queries share. A failed start leaves a reason in problem and the connection null,
 * and the queries then give an empty, zero or false answer instead of calling Xlib. Pixels,
 * pointer and windows are asked for relative to the root window, so their coordinates are screen
 * pixels. window() is a title search over what topLevels() returns at that moment.
 */
#include "x_server.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace e2e {

namespace {

// A window can go between listing it and asking about it; Xlib's default handler would then
// end the test process.
int ignoreError(Display*, XErrorEvent*) {
    // Xlib ignores this value; callers notice a failed request by its zero status or null result.
    return 0;
}

// The deadline is fixed before the loop, so a number arriving in pieces gets no extra time: "9"
// and then "9\n" give "99" within the one limit. A timeout, a failed poll or read, or the end of
// the pipe before a newline gives an empty string.
std::string readDisplayNumber(int fd, std::chrono::milliseconds limit) {
    std::string text;
    auto deadline = std::chrono::steady_clock::now() + patience(limit);
    while (text.find('\n') == std::string::npos) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0)
            return {};
        char chunk[16];
        ssize_t got = read(fd, chunk, sizeof chunk);
        if (got <= 0)
            return {};
        text.append(chunk, static_cast<size_t>(got));
    }
    return text.substr(0, text.find('\n'));
}

std::string titleOf(Display* display, Window window) {
    Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    // The length 1024 counts 32-bit units, so up to 4096 bytes are read. A window without this
    // property, or with another type under it, ends up with an empty title.
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr) {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    return title;
}

} // namespace

XServer::XServer(QSize screen) {
    int channel[2];
    if (pipe2(channel, O_CLOEXEC) != 0) {
        problem = "no pipe for Xvfb";
        return;
    }
    Launch launch;
    std::string size =
        std::to_string(screen.width()) + "x" + std::to_string(screen.height()) + "x24";
    // With -displayfd, Xvfb picks a free display and writes its number and a newline to the given
    // descriptor, so tests running side by side do not compete for a fixed one.
    launch.argv = {"Xvfb",      "-displayfd", std::to_string(channel[1]), "-screen", "0", size,
                   "-nolisten", "tcp"};
    launch.inheritedFd = channel[1];
    server = std::make_unique<ChildProcess>(launch);
    // With this copy of the writing end open, the pipe would never report its end if Xvfb died,
    // and the read below would wait out its whole limit.
    close(channel[1]);
    std::string number = readDisplayNumber(channel[0], std::chrono::seconds(20));
    close(channel[0]);
    if (number.empty()) {
        problem = "Xvfb did not start (is it installed? scripts/install-deps.sh installs it)";
        return;
    }
    XSetErrorHandler(ignoreError);
    connection = XOpenDisplay((":" + number).c_str());
    if (connection == nullptr) {
        problem = "cannot connect to Xvfb on :" + number;
        return;
    }
    name = ":" + number;
}

// The server member is destroyed after this body, so the connection closes before its process
// object goes.
XServer::~XServer() {
    if (connection != nullptr)
        XCloseDisplay(connection);
}

QImage XServer::capture(const QRect& area) const {
    if (connection == nullptr)
        return {};
    Window root = DefaultRootWindow(connection);
    XWindowAttributes attributes;
    XGetWindowAttributes(connection, root, &attributes);
    QRect screen(0, 0, attributes.width, attributes.height);
    // XGetImage fails for an area reaching outside the root window, hence the clipping: 20 columns
    // from x = 1270 on a 1280-pixel screen become 10.
    QRect wanted = area.isNull() ? screen : area.intersected(screen);
    if (wanted.isEmpty())
        return {};
    XImage* pixels =
        XGetImage(connection, root, wanted.x(), wanted.y(), static_cast<unsigned>(wanted.width()),
                  static_cast<unsigned>(wanted.height()), AllPlanes, ZPixmap);
    if (pixels == nullptr)
        return {};
    QImage image(wanted.size(), QImage::Format_RGB32);
    // A 24-bit screen keeps 0x00RRGGBB words, the layout of Format_RGB32.
    bool sameLayout = pixels->bits_per_pixel == 32 && pixels->red_mask == 0xFF0000 &&
                      pixels->green_mask == 0xFF00 && pixels->blue_mask == 0xFF;
    for (int y = 0; y < wanted.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        if (sameLayout) {
            // Rows are copied one by one because each X row may be padded to bytes_per_line.
            std::memcpy(row, pixels->data + y * pixels->bytes_per_line,
                        static_cast<size_t>(wanted.width()) * 4);
            // Format_RGB32 needs 0xFF in the top byte: 0x00102030 becomes 0xFF102030, just as qRgb
            // makes it on the slower path.
            for (int x = 0; x < wanted.width(); ++x)
                row[x] |= 0xFF000000u;
            continue;
        }
        for (int x = 0; x < wanted.width(); ++x) {
            unsigned long p = XGetPixel(pixels, x, y);
            row[x] = qRgb(static_cast<int>((p & pixels->red_mask) >> 16),
                          static_cast<int>((p & pixels->green_mask) >> 8),
                          static_cast<int>(p & pixels->blue_mask));
        }
    }
    XDestroyImage(pixels);
    return image;
}

QPoint XServer::pointer() const {
    if (connection == nullptr)
        return {};
    Window rootBack = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned mask = 0;
    XQueryPointer(connection, DefaultRootWindow(connection), &rootBack, &child, &rootX, &rootY, &x,
                  &y, &mask);
    return {rootX, rootY};
}

bool XServer::pointerInvisible() const {
    int event = 0, error = 0;
    if (connection == nullptr || !XFixesQueryExtension(connection, &event, &error))
        return false;
    XFixesCursorImage* cursor = XFixesGetCursorImage(connection);
    if (cursor == nullptr)
        return false;
    bool invisible = true;
    // Each element holds one ARGB pixel with alpha in its top byte, so a single pixel with nonzero
    // alpha makes the pointer visible.
    for (int i = 0; i < cursor->width * cursor->height; ++i)
        invisible = invisible && (cursor->pixels[i] >> 24) == 0;
    XFree(cursor);
    return invisible;
}

std::vector<XServer::TopLevel> XServer::topLevels() const {
    std::vector<TopLevel> found;
    if (connection == nullptr)
        return found;
    Window rootBack = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(connection, DefaultRootWindow(connection), &rootBack, &parent, &children,
                    &count))
        return found;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        // Unmapped windows are skipped, and so are those already gone, for which the call returns
        // zero. XQueryTree lists children bottom first, and that order is kept.
        if (XGetWindowAttributes(connection, children[i], &attributes) &&
            attributes.map_state == IsViewable)
            found.push_back(
                {titleOf(connection, children[i]),
                 QRect(attributes.x, attributes.y, attributes.width, attributes.height)});
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

// Titles must match exactly; when several windows share one, the lowest in the stacking order is
// returned.
std::optional<QRect> XServer::window(const std::string& title) const {
    for (const TopLevel& window : topLevels())
        if (window.title == title)
            return window.frame;
    return std::nullopt;
}

} // namespace e2e
