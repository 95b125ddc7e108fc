#include "platform/qt/native_window.h"

#include "platform/core/backend.h"
#include "platform/core/pixel.h"
#include "platform/core/win32_facts.h"
#include "platform/gdi/qt_image.h"
#include "platform/gdi/surface.h"
#include "platform/qt/dialog_controls.h"
#include "platform/qt/icons.h"
#include "platform/qt/key_codes.h"
#include "platform/qt/menu_bar.h"
#include "platform/user/window_system.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::desktop {

namespace {

// What USER erases with: COLOR_WINDOW for windows, COLOR_3DFACE for dialogs.
const QColor windowColour(toPixel(systemColour(COLOR_WINDOW)));
const QColor dialogColour(toPixel(systemColour(COLOR_3DFACE)));

bool isDialogKey(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

} // namespace

ClientView::ClientView(NativeWindow* owner, QColor fill, bool controls)
    : QWidget(owner), top(owner), background(fill) {
    setMouseTracking(true);
    // Every paint covers the whole widget, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (!controls && QGuiApplication::platformName() == QLatin1String("xcb")) {
        viaServer = true;
        setAttribute(Qt::WA_NativeWindow);
        // Set before the native window is made, as Qt wants it.
        setAttribute(Qt::WA_PaintOnScreen);
        followNativeWindow(winId());
    }
}

void ClientView::followNativeWindow(WId now) {
    if (presenter != nullptr && now == presentedWindow)
        return;
    presenter = now == 0 ? nullptr : XPresenter::create(now);
    presentedWindow = now;
    setAttribute(Qt::WA_PaintOnScreen, presenter != nullptr);
    stale = QRegion(rect());
    update();
}

// Qt makes the native window anew when the widget moves to another parent or screen; the old
// one's ids are then gone.
bool ClientView::event(QEvent* event) {
    if (event->type() == QEvent::WinIdChange && viaServer)
        followNativeWindow(internalWinId());
    return QWidget::event(event);
}

// Qt paints nothing of a view the X server shows.
QPaintEngine* ClientView::paintEngine() const {
    return presenter != nullptr ? nullptr : QWidget::paintEngine();
}

QRegion ClientView::takeChanges() {
    QRegion changes;
    if (gdi::Surface* surface = user::clientSurface(top->handle()))
        for (const RECT& part : surface->takeChanges())
            changes += QRect(part.left, part.top, part.right - part.left, part.bottom - part.top);
    return changes;
}

void ClientView::showChanges() {
    QRegion changes = takeChanges();
    stale += changes;
    if (!changes.isEmpty())
        update(changes);
}

const QImage* ClientView::enlarged(const QImage& surface) {
    qreal ratio = devicePixelRatioF();
    auto whole = static_cast<int>(ratio);
    if (whole != ratio || whole < 2 || whole > 3)
        return nullptr;
    stale += takeChanges();
    if (blocks.size() != surface.size() * whole) {
        blocks = QImage(surface.size() * whole, QImage::Format_RGB32);
        blocks.setDevicePixelRatio(whole);
        stale = QRegion(surface.rect());
    }
    for (const QRect& part : stale& surface.rect()) {
        for (int y = part.top(); y <= part.bottom(); ++y) {
            const auto* from = reinterpret_cast<const QRgb*>(surface.constScanLine(y));
            auto* first = reinterpret_cast<QRgb*>(blocks.scanLine(y * whole));
            for (int x = part.left(); x <= part.right(); ++x)
                std::fill_n(first + x * whole, whole, from[x]);
            size_t bytes = static_cast<size_t>(part.width() * whole) * sizeof(QRgb);
            for (int copy = 1; copy < whole; ++copy)
                std::memcpy(reinterpret_cast<QRgb*>(blocks.scanLine(y * whole + copy)) +
                                part.left() * whole,
                            first + part.left() * whole, bytes);
        }
    }
    stale = {};
    return &blocks;
}

void ClientView::paintEvent(QPaintEvent* event) {
    if (presenter != nullptr) {
        stale += takeChanges();
        gdi::Surface* client = user::clientSurface(top->handle());
        if (client != nullptr && !presenter->upload(gdi::imageToRead(client->read()), stale)) {
            // The server shares no memory with us after all: Qt paints from now on.
            viaServer = false;
            presenter.reset();
            setAttribute(Qt::WA_PaintOnScreen, false);
            stale = QRegion(rect());
            update();
            return;
        }
        stale = {};
        presenter->show(event->region(), devicePixelRatioF(), background);
        return;
    }
    QPainter painter(this);
    // On a screen of a fractional ratio Qt scales; the pixels grow as blocks, never blurred.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    QRegion beyond = event->region();
    if (gdi::Surface* client = user::clientSurface(top->handle())) {
        const QImage image = gdi::imageToRead(client->read());
        const QImage* surface = &image;
        const QImage* shown = enlarged(*surface);
        int scale = shown == nullptr ? 1 : static_cast<int>(shown->devicePixelRatio());
        for (const QRect& part : event->region() & surface->rect()) {
            if (shown != nullptr)
                painter.drawImage(part.topLeft(), *shown,
                                  QRect(part.topLeft() * scale, part.size() * scale));
            else
                painter.drawImage(part.topLeft(), *surface, part);
        }
        beyond -= QRegion(surface->rect());
    }
    for (const QRect& part : beyond)
        painter.fillRect(part, background);
}

void ClientView::postMouse(UINT message, WPARAM keys, const QMouseEvent& event) {
    QPoint point(static_cast<int>(std::floor(event.position().x())),
                 static_cast<int>(std::floor(event.position().y())));
    // Without a capture Win32 sends a window no pointer messages from outside its client area.
    if (!rect().contains(point))
        return;
    user::postInput(top->handle(), message, keys, makeLParam(point.x(), point.y()));
}

void ClientView::mouseMoveEvent(QMouseEvent* event) {
    postMouse(WM_MOUSEMOVE, (event->buttons() & Qt::LeftButton) ? MK_LBUTTON : 0, *event);
}

// A double click arrives here too (QWidget's default): the classes here want no WM_LBUTTONDBLCLK.
void ClientView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        postMouse(WM_LBUTTONDOWN, MK_LBUTTON, *event);
}

void ClientView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        postMouse(WM_LBUTTONUP, 0, *event);
}

void ClientView::resizeEvent(QResizeEvent*) {
    user::clientResized(top->handle(), width(), height());
}

// The menu bar may wrap to more lines and push the client area down.
void ClientView::moveEvent(QMoveEvent*) {
    top->reportClientOrigin();
}

NativeWindow::NativeWindow(const NativeWindowParams& params)
    : QWidget(nullptr, params.isDialog ? Qt::Dialog : Qt::Window), hwnd(params.window),
      ownerHandle(params.owner) {
    setWindowTitle(QString::fromStdString(params.title));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    clientView =
        new ClientView(this, params.isDialog ? dialogColour : windowColour, params.isDialog);
    layout->addWidget(clientView);
    int menuHeight = 0;
    if (params.menu) {
        bar = buildMenuBar(*params.menu, hwnd, this);
        layout->setMenuBar(bar);
        menuHeight = bar->heightForWidth(params.clientWidth);
        if (menuHeight < 0)
            menuHeight = bar->sizeHint().height();
    }

    if (params.isDialog) {
        controls = buildDialogControls(params, clientView);
        for (const auto& [id, widget] : controls)
            widget->installEventFilter(this);
        // A modal frame: the box keeps the size of its template.
        setFixedSize(params.clientWidth, params.clientHeight);
        setWindowModality(Qt::ApplicationModal);
    } else {
        resize(params.clientWidth, params.clientHeight + menuHeight);
        // The window can be made small; the client area then shows less of the surface.
        clientView->setMinimumSize(1, 1);
    }
    // The client area gets exactly the size USER computed, whatever the bar's real height.
    layout->activate();
    QSize error = QSize(params.clientWidth, params.clientHeight) - clientView->size();
    if (!params.isDialog && !error.isNull())
        resize(size() + error);

    QIcon icon = iconOf(params.icons);
    if (!icon.isNull())
        setWindowIcon(icon);
    move(params.outerPos.x, params.outerPos.y);
}

QWidget* NativeWindow::control(int id) const {
    auto found = controls.find(id);
    return found == controls.end() ? nullptr : found->second;
}

void NativeWindow::reportClientOrigin() {
    QPoint inside = clientView->mapTo(this, QPoint(0, 0));
    // The native window knows where it is before the widget is told.
    QPoint origin =
        windowHandle() != nullptr ? windowHandle()->mapToGlobal(inside) : mapToGlobal(inside);
    user::clientMoved(hwnd, POINT{origin.x(), origin.y()});
}

void NativeWindow::postKey(const QKeyEvent& event) {
    bool alt = (event.modifiers() & Qt::AltModifier) != 0;
    if (auto stroke = keyStroke(event.key(), alt, event.text()))
        user::postKey(hwnd, stroke->alt, stroke->virtualKey, stroke->character);
}

// Every key that no control took: the main window has no focusable child, and a dialog's
// button passes on what it does not use.
void NativeWindow::keyPressEvent(QKeyEvent* event) {
    postKey(*event);
}

// USER decides what closing means (DefWindowProcA destroys, a dialog cancels); it destroys
// this widget itself.
void NativeWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    user::postClose(hwnd);
}

void NativeWindow::moveEvent(QMoveEvent*) {
    reportClientOrigin();
}

void NativeWindow::showEvent(QShowEvent*) {
    // The window system may move the window without a move event for the widget, as when a
    // frame is put around it; the native window's own position is always told.
    if (!followingNativePosition && windowHandle() != nullptr) {
        connect(windowHandle(), &QWindow::xChanged, this, &NativeWindow::reportClientOrigin);
        connect(windowHandle(), &QWindow::yChanged, this, &NativeWindow::reportClientOrigin);
        followingNativePosition = true;
    }
    reportClientOrigin();
}

// Enter and Escape belong to the dialog, which turns them into its default button and IDCANCEL;
// a focused button must not also click itself.
bool NativeWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (isDialogKey(key->key())) {
            postKey(*key);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace platform::desktop
