#include "platform/qt/desktop_backend.h"

#include "platform/qt/native_window.h"

#include <QCursor>
#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <climits>
#include <thread>

namespace platform::desktop {

DesktopBackend::DesktopBackend() {
    // A coarse timer may fire up to 5 % early or late; the game's 30-ms tick wants the millisecond.
    wakeUp.setTimerType(Qt::PreciseTimer);
    wakeUp.setSingleShot(true);
}

DesktopBackend::~DesktopBackend() {
    if (cursorHidden)
        QGuiApplication::restoreOverrideCursor();
}

Micros DesktopBackend::now() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void DesktopBackend::wait(Micros deadline) {
    if (deadline < 0) {
        loop.processEvents(QEventLoop::WaitForMoreEvents);
        return;
    }
    // Qt's timers count whole milliseconds: sleep the whole ones with Qt, and the last fraction
    // without it, so that a tick is never late by a rounding and no core spins meanwhile.
    Micros remaining = deadline - now();
    if (remaining < 1000) {
        loop.processEvents(QEventLoop::AllEvents);
        remaining = deadline - now();
        if (remaining > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(remaining));
        return;
    }
    wakeUp.start(static_cast<int>(std::min<Micros>(remaining / 1000, INT_MAX)));
    loop.processEvents(QEventLoop::WaitForMoreEvents);
    wakeUp.stop();
}

void DesktopBackend::createWindow(const NativeWindowParams& params) {
    auto native = std::make_unique<NativeWindow>(params);
    if (NativeWindow* owner = nativeWindow(params.owner)) {
        // Not a Qt child: a disabled owner would disable the box with it.
        native->winId();
        native->windowHandle()->setTransientParent(owner->windowHandle());
    }
    windows[params.window] = std::move(native);
}

// Showing activates, as ShowWindow(SW_SHOWNORMAL) and a dialog box do: Qt's menu mnemonics
// work only in the active window. Hiding an owned window gives the activation back.
void DesktopBackend::showWindow(HWND window, bool visible) {
    NativeWindow* native = nativeWindow(window);
    if (native == nullptr)
        return;
    native->setVisible(visible);
    NativeWindow* activated = visible ? native : nativeWindow(native->owner());
    if (activated != nullptr && activated->isVisible())
        activated->activateWindow();
}

void DesktopBackend::destroyWindow(HWND window) {
    windows.erase(window);
}

void DesktopBackend::presentWindow(HWND window) {
    if (NativeWindow* native = nativeWindow(window))
        native->client()->showChanges();
}

void DesktopBackend::enableWindow(HWND window, bool enabled) {
    if (NativeWindow* native = nativeWindow(window))
        native->setEnabled(enabled);
}

void DesktopBackend::setFocusControl(HWND dialog, int controlId) {
    if (NativeWindow* native = nativeWindow(dialog))
        if (QWidget* control = native->control(controlId))
            control->setFocus(Qt::OtherFocusReason);
}

void DesktopBackend::setCursorHidden(bool hidden) {
    if (hidden == cursorHidden)
        return;
    cursorHidden = hidden;
    // One override for the whole program, the menu bar and the dialog included, as Win32 hides
    // the pointer everywhere.
    if (hidden)
        QGuiApplication::setOverrideCursor(Qt::BlankCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

bool DesktopBackend::setCursorPos(POINT screen) {
    QPoint target(screen.x, screen.y);
    // No motion comes for a jump to where the pointer already is.
    if (QCursor::pos() == target)
        return false;
    // The window system reports the jump as an ordinary motion, which the client widget turns
    // into WM_MOUSEMOVE.
    QCursor::setPos(target);
    return true;
}

POINT DesktopBackend::cursorPos() {
    QPoint position = QCursor::pos();
    return POINT{position.x(), position.y()};
}

NativeWindow* DesktopBackend::nativeWindow(HWND window) const {
    auto found = windows.find(window);
    return found == windows.end() ? nullptr : found->second.get();
}

} // namespace platform::desktop
