// The native side of one Win32 window: a Qt top-level with the menu bar, the client area that
// shows the window's client surface, and for a dialog the template's controls.
#pragma once

#include "platform/qt/x_presenter.h"
#include "platform/win32.h"

#include <QColor>
#include <QImage>
#include <QRegion>
#include <QWidget>
#include <cstdint>
#include <map>
#include <memory>

class QKeyEvent;
class QMenuBar;

namespace platform::desktop {
class NativeWindow;
}

namespace platform {
struct NativeWindowParams;
}

namespace platform::desktop {

// Shows the client surface at 1:1 and turns the pointer into WM_MOUSEMOVE and button messages.
// On X, a window without controls shows it straight through the X server, which enlarges it
// for a screen of more device pixels to a pixel. Elsewhere Qt paints it: on a screen of 2 or 3
// device pixels to one the view keeps the surface enlarged, pixels as blocks, and enlarges
// again only what changed, so that Qt copies it without scaling.
class ClientView : public QWidget {
  public:
    // `controls`: the client area holds a dialog's controls, which Qt paints over it.
    ClientView(NativeWindow* owner, QColor fill, bool controls);
    // Asks for a repaint of what changed on the client surface since it was last shown.
    void showChanges();
    // Whether the X server shows the surface, without Qt's painting.
    bool shownByServer() const { return presenter != nullptr; }
    QPaintEngine* paintEngine() const override;

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

  private:
    void postMouse(UINT message, WPARAM keys, const QMouseEvent& event);
    // Shows the surface through the X server on the widget's native window `now` (0: none).
    void followNativeWindow(WId now);
    // What changed on the client surface since this was last asked.
    QRegion takeChanges();
    // The enlarged surface, brought up to date; null when the ratio is 1 or not whole.
    const QImage* enlarged(const QImage& surface);

    NativeWindow* top;
    QColor background; // the class background, where the widget outgrows the surface
    QImage blocks;     // the surface enlarged
    QRegion stale; // parts of the surface that changed since blocks or the server's copy was made
                   // from it
    bool viaServer = false; // the X server is to show the surface where it can
    std::unique_ptr<XPresenter> presenter;
    WId presentedWindow = 0; // the native window the presenter shows on
};

class NativeWindow : public QWidget {
  public:
    explicit NativeWindow(const NativeWindowParams& params);

    HWND handle() const { return hwnd; }
    HWND owner() const { return ownerHandle; }
    ClientView* client() const { return clientView; }
    QMenuBar* menuBar() const { return bar; }
    // A dialog control; null for an unknown id.
    QWidget* control(int id) const;
    // Tells USER where the client area is on the screen.
    void reportClientOrigin();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void postKey(const QKeyEvent& event);

    HWND hwnd;
    HWND ownerHandle;
    QMenuBar* bar = nullptr;
    ClientView* clientView = nullptr;
    std::multimap<int, QWidget*> controls;
    bool followingNativePosition = false;
};

} // namespace platform::desktop
