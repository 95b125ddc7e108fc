// The entry code of a real run: the display, the backend, and WinMain.
#include "platform/core/backend.h"
#include "platform/core/handles.h"
#include "platform/core/trace.h"
#include "platform/qt/desktop_backend.h"
#include "platform/runner.h"
#include "platform/user/resources.h"
#include "platform/winmm/winmm_internal.h"

#include <QApplication>
#include <QByteArray>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace platform::desktop {

namespace {

struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

std::vector<HeldMessage> held;

// Qt ends the process with qFatal, an abort and a core dump, when no platform plugin can reach
// a display. While the display is being opened that becomes one line and an exit code; the
// rest of what Qt says on the way is held back and passed on once the opening has succeeded.
void openingHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        std::fputs("polmekia: cannot open a display (is DISPLAY set?)\n", stderr);
        std::_Exit(1);
    }
    held.push_back({type, context.category, text});
}

std::unique_ptr<QApplication> openDisplay(int& argc, char** argv) {
    // Native Wayland cannot warp the pointer, which the steering needs; XWayland can. Without an
    // X server the game still runs natively, only without the warp.
    if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY") &&
        !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb;wayland");
    QtMessageHandler previous = qInstallMessageHandler(openingHandler);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);
    for (const HeldMessage& message : held) {
        QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        if (previous != nullptr)
            previous(message.type, context, message.text);
    }
    held.clear();
    return application;
}

// With POLMEKIA_TRACE naming a file, the layer's trace goes there, each line flushed at once, so
// that a test in a real window can follow the program's calls while it runs. The whole trace
// slows a real run down; POLMEKIA_TRACE_CALLS, a comma-separated list of call names, keeps
// only those.
std::unique_ptr<std::FILE, int (*)(std::FILE*)> openTrace() {
    const char* path = std::getenv("POLMEKIA_TRACE");
    std::FILE* file = path != nullptr && *path != '\0' ? std::fopen(path, "w") : nullptr;
    if (file == nullptr)
        return {nullptr, std::fclose};
    std::set<std::string> only;
    std::istringstream names(qEnvironmentVariable("POLMEKIA_TRACE_CALLS").toStdString());
    for (std::string name; std::getline(names, name, ',');)
        only.insert(name);
    trace::setSink([file, only](const std::string& line) {
        if (!only.empty() && only.count(line.substr(0, line.find(' '))) == 0)
            return;
        std::fputs(line.c_str(), file);
        std::fputc('\n', file);
        std::fflush(file);
    });
    return {file, std::fclose};
}

} // namespace

} // namespace platform::desktop

namespace platform {

int runDesktop(int argc, char** argv, const res::ModuleResources& resources) {
    std::unique_ptr<QApplication> application = desktop::openDisplay(argc, argv);
    res::setModule(&resources);
    int code = 0;
    {
        auto traceFile = desktop::openTrace();
        desktop::DesktopBackend backend;
        setBackend(&backend);
        winmm::chooseSoundOutput(winmm::OutputChoice::device);
        static char commandLine[] = "";
        code = WinMain(programInstance(), nullptr, commandLine, SW_SHOWNORMAL);
        // As in a headless run: what the program left open (its music device among them) goes
        // with the run.
        endRun();
        setBackend(nullptr);
        trace::setSink(nullptr);
    }
    return code;
}

} // namespace platform
