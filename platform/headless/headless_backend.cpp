#include "platform/core/empty_backend.h"
#include "platform/core/handles.h"
#include "platform/core/trace.h"
#include "platform/core/win32_facts.h"
#include "platform/gdi/png_file.h"
#include "platform/gdi/surface.h"
#include "platform/headless/script.h"
#include "platform/runner.h"
#include "platform/user/resources.h"
#include "platform/user/window_system.h"
#include "platform/winmm/winmm_internal.h"

#include <iostream>

namespace platform::headless {

namespace {

// A virtual clock and a scripted pointer and keyboard. Events are taken from the script only
// when the program waits for input, so each one meets a settled program.
class HeadlessBackend : public EmptyBackend {
  public:
    HeadlessBackend(ScriptReader& reader, const HeadlessRun& options)
        : script(reader), run(options) {
        pointer = {640, 512};
    }

    Micros now() override { return clock; }

    void wait(Micros deadline) override {
        if (ended)
            return; // the quit is queued; the program takes it as soon as it looks
        for (;;) {
            if (waiting) {
                Micros target = deadline >= 0 && deadline < waitEnd ? deadline : waitEnd;
                if (target > clock)
                    clock = target;
                if (clock >= waitEnd)
                    waiting = false;
                return;
            }
            // Whoever writes the script may be waiting for what it has asked for so far.
            std::cout.flush();
            Command command;
            if (!script.next(command)) {
                if (!script.error().empty())
                    std::cerr << script.error() << std::endl;
                finish(script.error().empty() ? 0 : 2);
                return;
            }
            if (perform(command) || ended)
                return;
        }
    }

    // Set once the script has ended the run, with its exit code.
    bool finished() const { return ended; }
    int finishCode() const { return endCode; }

  private:
    static LPARAM position(POINT client) { return makeLParam(client.x, client.y); }

    // The replay is over: the program is asked to quit through its message loop, and what it
    // does on the way out is no longer part of the replay's output.
    void finish(int code) {
        ended = true;
        endCode = code;
        std::cout.flush();
        trace::setSink(nullptr);
        PostQuitMessage(code);
    }

    void failAt(const Command& command, const std::string& reason) {
        std::cerr << "line " << command.line << ": " << reason << std::endl;
        finish(2);
    }

    // The pointer moves to client pixels of the main window; the window under it gets the move,
    // then the press and release of a click.
    void movePointer(int x, int y, bool click) {
        POINT origin = user::clientOrigin(user::mainWindow());
        pointer = {origin.x + x, origin.y + y};
        POINT client;
        HWND window = user::clientWindowAt(pointer, &client);
        if (window == nullptr)
            return;
        user::postInput(window, WM_MOUSEMOVE, 0, position(client));
        if (click) {
            user::postInput(window, WM_LBUTTONDOWN, MK_LBUTTON, position(client));
            user::postInput(window, WM_LBUTTONUP, 0, position(client));
        }
    }

    bool saveShot(HWND window, const Command& command) {
        gdi::Surface* surface = user::clientSurface(window);
        if (surface == nullptr || !gdi::savePng(surface->read(), command.text))
            failAt(command, "cannot write " + command.text);
        return false;
    }

    // Returns true when the event gave the program something to handle.
    bool perform(const Command& command) {
        using Kind = Command::Kind;
        switch (command.kind) {
        case Kind::Wait:
            waiting = true;
            waitEnd = clock + static_cast<Micros>(command.a) * 1000;
            return false;
        case Kind::Move:
            movePointer(command.a, command.b, false);
            return true;
        case Kind::Click:
            movePointer(command.a, command.b, true);
            return true;
        case Kind::Menu:
            user::postCommand(user::mainWindow(), static_cast<WORD>(command.a), 0);
            return true;
        case Kind::Key:
            user::postKey(user::activeWindow(), command.alt, command.virtualKey, command.character);
            return true;
        case Kind::Close:
            user::postClose(user::activeWindow());
            return true;
        case Kind::Shot:
            return saveShot(user::mainWindow(), command);
        case Kind::AboutShot:
            if (user::openDialog() == nullptr) {
                failAt(command, "the About box is not open");
                return false;
            }
            return saveShot(user::openDialog(), command);
        case Kind::State:
            std::cout << (run.state ? run.state() : std::string()) << '\n';
            return false;
        }
        return false;
    }

    ScriptReader& script;
    const HeadlessRun& run;
    Micros clock = 0;
    bool waiting = false;
    Micros waitEnd = 0;
    bool ended = false;
    int endCode = 0;
};

} // namespace

} // namespace platform::headless

namespace platform {

int runHeadless(const HeadlessRun& run, const res::ModuleResources& resources) {
    if (run.script == nullptr)
        return 2;
    headless::ScriptReader script(*run.script);
    startOffscreen();
    res::setModule(&resources);
    headless::HeadlessBackend backend(script, run);
    setBackend(&backend);
    winmm::chooseSoundOutput(run.sound ? winmm::OutputChoice::device : winmm::OutputChoice::silent);
    if (run.trace)
        trace::setSink([](const std::string& line) { std::cout << line << '\n'; });
    static char commandLine[] = "";
    int code = WinMain(programInstance(), nullptr, commandLine, SW_SHOWNORMAL);
    trace::setSink(nullptr);
    // What the program left open goes with the run, as a process's handles go with it: the
    // next run in this process finds the layer as at start-up.
    endRun();
    setBackend(nullptr);
    // A run the script ended says nothing more; one the program ended says how.
    if (backend.finished())
        return backend.finishCode();
    std::cout << "exit " << code << std::endl;
    return code;
}

} // namespace platform
