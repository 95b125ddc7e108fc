// The backend of a real run: the steady clock, Qt's event loop as the wait for input, Qt
// top-level windows and the real pointer.
#pragma once

#include "platform/core/backend.h"

#include <QEventLoop>
#include <QTimer>
#include <map>
#include <memory>

namespace platform::desktop {

class NativeWindow;

// Needs a QApplication, which must outlive it.
class DesktopBackend : public Backend {
  public:
    DesktopBackend();
    ~DesktopBackend() override;

    Micros now() override;
    void wait(Micros deadline) override;
    void createWindow(const NativeWindowParams& params) override;
    void showWindow(HWND window, bool visible) override;
    void destroyWindow(HWND window) override;
    void presentWindow(HWND window) override;
    void enableWindow(HWND window, bool enabled) override;
    void setFocusControl(HWND dialog, int controlId) override;
    void setCursorHidden(bool hidden) override;
    bool setCursorPos(POINT screen) override;
    POINT cursorPos() override;

    // The native window of a HWND; null for an unknown one.
    NativeWindow* nativeWindow(HWND window) const;

  private:
    std::map<HWND, std::unique_ptr<NativeWindow>> windows;
    QEventLoop loop;
    QTimer wakeUp;
    bool cursorHidden = false;
};

} // namespace platform::desktop
