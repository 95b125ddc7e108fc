// A window's client surface shown on X through the server's RENDER extension. What changed is
// copied once, into a pixmap in memory shared with the server that mirrors the surface, and
// the server puts it on the window from there, enlarged as blocks on a screen of more device
// pixels to a pixel. The client's cost of a frame is then the same at every ratio, and no
// backing store copies it.
//
// The server reads the shared copy when it carries out a composite, not when it is asked, so
// the copy is written again only once the server has answered a request sent after the last
// composite: it carries out one client's requests in order, so that answer means the
// composite is done. show() sends that request, and every write (upload(), and freeing the
// copy) first takes its answer.
#pragma once

#include <QColor>
#include <QImage>
#include <QRegion>
#include <QSize>
#include <QWidget>
#include <cstdint>
#include <memory>

struct xcb_connection_t;

namespace platform::desktop {

class XPresenter {
  public:
    // For a widget's native X window; null when Qt does not run on X, the server lacks RENDER or
    // shared pixmaps (as a server on another machine does), or the window's pixels are not laid
    // out as the surface's.
    static std::unique_ptr<XPresenter> create(WId window);
    ~XPresenter();
    XPresenter(const XPresenter&) = delete;
    XPresenter& operator=(const XPresenter&) = delete;

    // Brings the server's copy of the surface up to date: the changed parts, or all of it when
    // its size is new. False when no copy of that size could be shared with the server.
    bool upload(const QImage& surface, const QRegion& changed);
    // Shows `parts` (in the surface's pixels) at `ratio` device pixels to a pixel: the surface
    // where it reaches, the background beyond it.
    void show(const QRegion& parts, qreal ratio, QColor background);

  private:
    struct Format {
        uint32_t picture = 0; // the RENDER picture format of the window's visual
        uint8_t depth = 0;
    };
    XPresenter(xcb_connection_t* connection, uint32_t window, Format format, uint32_t target);
    // False when the server would not take the shared memory.
    bool makeCopy(QSize size);
    void freeCopy();
    void setRatio(qreal ratio);
    // Waits until the server has shown the copy as it was, before it is written again.
    void waitForServer();

    xcb_connection_t* connection;
    uint32_t window;
    Format format;
    uint32_t target;      // the window's picture
    uint32_t segment = 0; // the shared memory, as the server knows it
    uchar* memory = nullptr;
    uint32_t copy = 0;   // the pixmap in that memory mirroring the surface
    uint32_t source = 0; // its picture, scaled by `scale`
    QSize copySize;
    qreal scale = 1;
    bool showing = false;     // a show may still be reading the copy
    unsigned int shownAt = 0; // the sequence number of the request that tells when it is done
};

} // namespace platform::desktop
