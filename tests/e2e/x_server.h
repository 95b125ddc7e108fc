// A private X server for one test, and what the test reads back from it: the screen's pixels,
// where the pointer is, what it looks like, and where the top-level windows are.
#pragma once

#include "child_process.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct _XDisplay;

namespace e2e {

using support::ChildProcess;
using support::environmentWith;
using support::Launch;
using support::patience;
using support::readFile;
using support::runTool;
using support::ToolResult;

class XServer {
  public:
    // Starts Xvfb on a display number it finds free itself, with no window manager.
    explicit XServer(QSize screen = QSize(1280, 1024));
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // Empty when the server could not be started; why is in failure().
    const std::string& display() const { return name; }
    const std::string& failure() const { return problem; }

    // The screen as it is now, or the part of it in `area`.
    QImage capture(const QRect& area = {}) const;
    QPoint pointer() const;
    // True when the pointer shows no pixel at all, as a hidden Win32 cursor.
    bool pointerInvisible() const;
    struct TopLevel {
        std::string title; // UTF-8
        QRect frame;       // screen pixels
    };
    // The mapped top-level windows, bottom first.
    std::vector<TopLevel> topLevels() const;
    std::optional<QRect> window(const std::string& title) const;

  private:
    std::unique_ptr<ChildProcess> server;
    _XDisplay* connection = nullptr;
    std::string name;
    std::string problem;
};

} // namespace e2e
