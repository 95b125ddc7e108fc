// The real game in a real window: its own X server, a folder of its own with links to the data
// files, real pointer and key input through xdotool, and the window's pixels read back.
#pragma once

#include "child_process.h"
#include "x_server.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

using namespace std::chrono_literals;

// The main window as Win32 lays it out: outer rectangle and client size.
inline const QRect outerRect(100, 50, 550, 600);
inline const QSize clientSize(534, 541);
inline const std::string mainTitle = "ポルメキア";
inline const std::string aboutTitle = "ﾊﾞｰｼﾞｮﾝ情報";

// The files the game reads from its working directory.
const std::vector<std::string>& dataFiles();

struct GameOptions {
    std::vector<std::string> command;     // empty: the game built beside the tests
    std::vector<std::string> environment; // over the defaults, as Launch::environment
    bool linkDataFiles = true;            // into the new working folder
    std::string dataFolder;               // where those are; empty: beside the built game
    std::vector<std::string> traceCalls;  // the calls that trace() shows; empty: no trace
    QSize clientArea = clientSize;        // the whole client area, as the windowing lays it out
    QSize screen = QSize(1280, 1024);     // the X server's
};

class RunningGame {
  public:
    explicit RunningGame(const GameOptions& options = {});
    ~RunningGame();
    RunningGame(const RunningGame&) = delete;
    RunningGame& operator=(const RunningGame&) = delete;

    // Empty when the main window is up; otherwise why it is not.
    const std::string& failure() const { return problem; }
    XServer& x() { return *server; }
    ChildProcess& process() { return *game; }
    // A private folder: the game's working directory unless a command of its own changes it.
    const std::string& folder() const { return home; }
    // Where the main window's client area starts on the screen, as found when it appeared.
    QPoint clientOrigin() const { return origin; }
    QRect mainWindow() const { return frame; }

    void moveTo(QPoint client);
    void moveBy(int dx, int dy);
    void click(QPoint client);
    void clickHere();
    void clickScreen(QPoint screen);
    void key(const std::string& keys); // xdotool's syntax: "alt+question", "Escape"
    // The menu bar above the client area, and the titles on it, left to right, in screen pixels.
    QRect menuBar();
    std::vector<QRect> menuTitles();
    // A window of more than a few pixels that is not among `before`, as a popup menu is.
    std::optional<QRect> newPopup(const std::vector<XServer::TopLevel>& before) const;
    // Clicks menu title `menu` (0 first) and then the one item of its popup; an empty string
    // when both clicks were made, else the failure report.
    std::string chooseFromMenu(size_t menu);

    QImage client(); // the main window's client area now
    const QImage& lastShot() const { return shot; }
    // Polls the client area until `seen` holds; false when `limit` passes first.
    bool waitForClient(const std::function<bool(const QImage&)>& seen,
                       std::chrono::milliseconds limit);
    // Polls until the pointer shows no pixel (a hidden Win32 cursor), or shows again.
    bool waitForPointer(bool invisible, std::chrono::milliseconds limit = 10s);
    // Polls anything the same way.
    static bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit);

    // The layer's trace so far, one call a line, of the calls GameOptions::traceCalls names.
    const std::vector<std::string>& trace();
    // Polls the trace until a line at or after `from` matches; its index, or nothing.
    std::optional<size_t> waitForTraceLine(const std::function<bool(const std::string&)>& match,
                                           size_t from, std::chrono::milliseconds limit);
    // Frame `number` (1 to 6) that window N presented, N counting windows in the order they first
    // presented (1: the main window); null until it has.
    QImage firstFrame(int window, int number) const;
    // A failure message: what was awaited, where the last shot is kept, the game's output.
    std::string report(const std::string& expectation);
    // With POLMEKIA_E2E_SHOTS set to a folder, the main window as it is now goes there as NAME.png.
    void keepShot(const std::string& name);

  private:
    void xdotool(std::vector<std::string> arguments);

    std::unique_ptr<XServer> server;
    std::unique_ptr<ChildProcess> game;
    std::string home;
    std::string log;
    std::string traceFile;
    size_t traceRead = 0; // bytes of traceFile taken into traceLines
    std::vector<std::string> traceLines;
    std::string problem;
    QPoint origin;
    QRect frame;
    QSize area; // the client area's, in screen pixels
    QImage shot;
};

} // namespace e2e
