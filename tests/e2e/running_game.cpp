/*
 * Starts an X server and then the game on it, sends input through xdotool, and reads the outcome
 * back as pixels, new windows and trace lines. The constructor finds the main window's frame and
 * derives from it the origin of the client area, on which later clicks and captures rest. When it
 * stops early it leaves the reason in problem, so failure() has to be checked before anything else
 * is used. All polling goes through waitFor, which stretches its limit by patience.
 */
#include "running_game.h"

#include "data_files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace e2e {

namespace fs = std::filesystem;

const std::vector<std::string>& dataFiles() {
    static const std::vector<std::string> names(std::begin(polmekia::dataFiles),
                                                std::end(polmekia::dataFiles));
    return names;
}

namespace {

std::string newFolder() {
    // mkdtemp writes the final name over the X's in place, so it needs this writable string, which
    // afterwards holds the folder's path.
    std::string pattern = (fs::temp_directory_path() / "polmekia-e2e-XXXXXX").string();
    return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

std::string testName() {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    if (info == nullptr)
        return "outside-a-test";
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    // Parameterised tests have slashes in their names, which would turn the picture names in
    // report() into paths through folders that do not exist.
    for (char& c : name)
        if (c == '/')
            c = '-';
    return name;
}

// The last lines of what the game printed, for a failure message.
std::string tail(const std::string& text, size_t lines) {
    // Walks back from the end, counting line feeds other than the final one. For "a\nb\n" and one
    // line, the feed at index 3 is passed over, the one at index 1 counts, and "b\n" is returned.
    // A text with fewer lines comes back whole.
    size_t start = text.size();
    size_t found = 0;
    // The final line feed ends the last line; it starts none.
    while (start > 0) {
        if (text[start - 1] == '\n' && start != text.size() && ++found == lines)
            break;
        --start;
    }
    return text.substr(start);
}

} // namespace

RunningGame::RunningGame(const GameOptions& options)
    : server(std::make_unique<XServer>(options.screen)), area(options.clientArea) {
    if (server->display().empty()) {
        problem = server->failure();
        return;
    }
    home = newFolder();
    if (home.empty()) {
        problem = "cannot make a temporary folder";
        return;
    }
    std::string data = options.dataFolder.empty() ? POLMEKIA_GAME_DIR : options.dataFolder;
    if (options.linkDataFiles)
        for (const std::string& name : dataFiles())
            fs::create_symlink(fs::path(data) / name, fs::path(home) / name);
    // Qt wants a private runtime folder and says so on every start without one.
    fs::path runtime = fs::path(home) / ".runtime";
    fs::create_directory(runtime);
    // The mode create_directory gives depends on the umask; a runtime folder must be open to its
    // owner alone.
    chmod(runtime.c_str(), 0700);
    fs::create_directory(fs::path(home) / ".frames");

    Launch launch;
    launch.argv =
        options.command.empty() ? std::vector<std::string>{POLMEKIA_GAME} : options.command;
    // The bare WAYLAND_DISPLAY removes that variable, so that together with DISPLAY and the xcb
    // platform the game's window opens on the private server and not on the desktop of whoever
    // runs the tests.
    launch.environment = {"DISPLAY=" + server->display(),
                          "QT_QPA_PLATFORM=xcb",
                          "SDL_AUDIODRIVER=dummy",
                          "XDG_RUNTIME_DIR=" + runtime.string(),
                          "WAYLAND_DISPLAY",
                          "POLMEKIA_FIRST_FRAMES=" + home + "/.frames"};
    if (!options.traceCalls.empty()) {
        traceFile = home + "/.trace";
        std::string calls;
        for (const std::string& call : options.traceCalls)
            calls += (calls.empty() ? "" : ",") + call;
        launch.environment.push_back("POLMEKIA_TRACE=" + traceFile);
        launch.environment.push_back("POLMEKIA_TRACE_CALLS=" + calls);
    }
    launch.environment.insert(launch.environment.end(), options.environment.begin(),
                              options.environment.end());
    launch.workDir = home;
    log = home + "/.output";
    launch.outputFile = log;
    game = std::make_unique<ChildProcess>(launch);

    std::optional<QRect> window;
    // The wait also ends when the game exits, so a crash at the start is reported at once and not
    // after the full limit. That leaves two failures to tell apart: up is false when time ran out,
    // and up is true without a window when the game ended.
    bool up = waitFor(
        [&] {
            window = server->window(mainTitle);
            return window.has_value() || !game->running();
        },
        30s);
    if (!up || !window) {
        problem = !up ? "the main window did not appear in time"
                      : "the game ended before its window appeared";
        problem += "; the game printed:\n" + tail(readFile(log), 20);
        return;
    }
    frame = *window;
    // The X window holds the menu bar above the client area, and any frame drawn around both.
    int border = (frame.width() - options.clientArea.width()) / 2;
    // Measured from the bottom, because the height of the menu bar is not known here; the frame is
    // taken to be as thick below as at the sides. With a frame of 550 by 600 at (100, 50) and a
    // client area of 534 by 541, border is 8 and the origin is (108, 101). The + 1 is there
    // because QRect::bottom() is the last row inside.
    origin =
        QPoint(frame.left() + border, frame.bottom() + 1 - border - options.clientArea.height());
}

RunningGame::~RunningGame() {
    // Members are destroyed only after this body, so both programs are ended here by hand: the
    // game first, while its display still exists, and both before the folder the game works and
    // writes in is removed.
    game.reset();
    server.reset();
    if (!home.empty()) {
        std::error_code ignored;
        fs::remove_all(home, ignored);
    }
}

void RunningGame::xdotool(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "xdotool");
    Launch launch;
    launch.argv = arguments;
    launch.environment = {"DISPLAY=" + server->display()};
    ToolResult result = runTool(launch, 10s);
    // A failure is recorded without ending the test, so the caller carries on as if the input had
    // been made.
    EXPECT_EQ(result.exitCode, 0) << "xdotool failed: " << result.output;
}

void RunningGame::moveTo(QPoint client) {
    QPoint screen = origin + client;
    xdotool({"mousemove", std::to_string(screen.x()), std::to_string(screen.y())});
}

void RunningGame::moveBy(int dx, int dy) {
    // The "--" ends the options, so a negative offset such as -5 is not read as one.
    xdotool({"mousemove_relative", "--", std::to_string(dx), std::to_string(dy)});
}

void RunningGame::click(QPoint client) {
    moveTo(client);
    clickHere();
}

void RunningGame::clickHere() {
    xdotool({"click", "1"});
}

void RunningGame::clickScreen(QPoint screen) {
    xdotool({"mousemove", std::to_string(screen.x()), std::to_string(screen.y())});
    clickHere();
}

void RunningGame::key(const std::string& keys) {
    xdotool({"key", keys});
}

QRect RunningGame::menuBar() {
    // The bar lies right above the client area, a light ground.
    QImage screen = server->capture();
    // Climbs from the client area's first row while the pixel above is light, for 40 rows at most.
    // With light rows 81 to 100 above an origin at y = 101, top ends at 81 and the bar is 20 high.
    // A dark row right above gives an empty bar, and so no titles.
    int top = origin.y();
    while (top > 0 && origin.y() - top < 40 && qGray(screen.pixel(origin.x() + 2, top - 1)) > 160)
        --top;
    return QRect(origin.x(), top, clientSize.width(), origin.y() - top);
}

std::vector<QRect> RunningGame::menuTitles() {
    // Titles are dark text on the bar's light ground.
    QRect bar = menuBar();
    QImage pixels = server->capture(bar);
    auto dark = [&](int x) {
        for (int y = 0; y < pixels.height(); ++y)
            if (qGray(pixels.pixel(x, y)) < 100)
                return true;
        return false;
    };
    // Letters of one title are a few pixels apart; titles are further apart.
    constexpr int titleGap = 8;
    std::vector<QRect> titles;
    // Far enough back that a dark column at x = 0 already starts a title, so titles.back() is
    // never called on an empty list.
    int last = -titleGap - 1;
    for (int x = 0; x < pixels.width(); ++x) {
        if (!dark(x))
            continue;
        // After a dark column at 10, one at 18 still widens the same title, while one at 19 starts
        // the next.
        if (x - last > titleGap)
            titles.emplace_back(bar.left() + x, bar.top(), 1, bar.height());
        else
            titles.back().setRight(bar.left() + x);
        last = x;
    }
    return titles;
}

std::string RunningGame::chooseFromMenu(size_t menu) {
    std::vector<QRect> titles = menuTitles();
    if (titles.size() <= menu)
        return report("the menu bar shows " + std::to_string(titles.size()) + " titles");
    // Taken before the click, since the popup is recognised only as a window that this list lacks.
    std::vector<XServer::TopLevel> before = server->topLevels();
    clickScreen(titles[menu].center());
    std::optional<QRect> popup;
    bool opened = waitFor([&] { return (popup = newPopup(before)).has_value(); }, 10s);
    if (!opened)
        return report("no menu popped up under title " + std::to_string(menu));
    // The popup has a single item, so its centre lies on that item.
    clickScreen(popup->center());
    return {};
}

std::optional<QRect> RunningGame::newPopup(const std::vector<XServer::TopLevel>& before) const {
    std::optional<QRect> popup;
    for (const XServer::TopLevel& window : server->topLevels()) {
        // Windows are told apart by their frames alone, so one that has moved or changed size
        // since counts as new. If several are new, the last one listed is returned.
        bool known = false;
        for (const XServer::TopLevel& old : before)
            known = known || old.frame == window.frame;
        if (!known && window.frame.width() > 10 && window.frame.height() > 10)
            popup = window.frame;
    }
    return popup;
}

QImage RunningGame::client() {
    // Kept so that lastShot() and report() show the very picture a wait judged last, not a later
    // one.
    shot = server->capture(QRect(origin, area));
    return shot;
}

bool RunningGame::waitForClient(const std::function<bool(const QImage&)>& seen,
                                std::chrono::milliseconds limit) {
    return waitFor([&] { return seen(client()); }, limit);
}

bool RunningGame::waitForPointer(bool invisible, std::chrono::milliseconds limit) {
    return waitFor([&] { return server->pointerInvisible() == invisible; }, limit);
}

bool RunningGame::waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    // The steady clock keeps the deadline unaffected by changes to the system time. The condition
    // is tried before the deadline is looked at, so it runs at least once even with a limit of
    // zero, and once more after the last sleep.
    auto deadline = std::chrono::steady_clock::now() + patience(limit);
    for (;;) {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(15ms);
    }
}

const std::vector<std::string>& RunningGame::trace() {
    // Opened anew on each call and read on from where the last one stopped. Before the game has
    // created the file the reads fail, and the lines known so far are returned.
    std::ifstream in(traceFile, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(traceRead));
    // A line still being written has no line feed yet; it is taken on a later call.
    for (std::string line; std::getline(in, line) && !in.eof();) {
        traceLines.push_back(line);
        // The one added is the line feed that getline drops: "ab" moves the offset by 3. An
        // unfinished line does not move it and is read again from its start.
        traceRead += line.size() + 1;
    }
    return traceLines;
}

std::optional<size_t>
RunningGame::waitForTraceLine(const std::function<bool(const std::string&)>& match, size_t from,
                              std::chrono::milliseconds limit) {
    std::optional<size_t> found;
    waitFor(
        [&] {
            const std::vector<std::string>& lines = trace();
            for (size_t i = from; i < lines.size() && !found; ++i)
                if (match(lines[i]))
                    found = i;
            // Lines already tried are skipped on the next poll, so match sees each line once. The
            // max keeps a from that lies beyond the present end. The index found counts from the
            // start of the whole trace.
            from = std::max(from, lines.size());
            return found.has_value();
        },
        limit);
    return found;
}

QImage RunningGame::firstFrame(int window, int number) const {
    return QImage(QString::fromStdString(home + "/.frames/" + std::to_string(window) + "-" +
                                         std::to_string(number) + ".png"));
}

std::string RunningGame::report(const std::string& expectation) {
    fs::path folder(POLMEKIA_E2E_FAILURES);
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    // The pictures are named after the test alone, so a second report in one test overwrites the
    // first one's.
    std::string name = testName();
    std::string screen = (folder / (name + ".screen.png")).string();
    std::string last = (folder / (name + ".client.png")).string();
    server->capture().save(QString::fromStdString(screen));
    if (!shot.isNull())
        shot.save(QString::fromStdString(last));
    return expectation + "\n  the screen now: " + screen + "\n  the last client shot: " + last +
           "\n  the game printed:\n" + tail(readFile(log), 20);
}

void RunningGame::keepShot(const std::string& name) {
    const char* folder = std::getenv("POLMEKIA_E2E_SHOTS");
    if (folder == nullptr || *folder == '\0')
        return;
    // Cut out by the frame found at the start, menu bar included; the frame is not looked up
    // again.
    QImage window = server->capture().copy(frame);
    window.save(QString::fromStdString((fs::path(folder) / (name + ".png")).string()));
}

} // namespace e2e
