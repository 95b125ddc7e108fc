// The graphics stack without a display, for the headless run, the tests and the tools.
#include "platform/runner.h"

#include <QGuiApplication>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace platform {

namespace {

// Qt warns on every start without a runtime folder, and makes one in the temporary folder that
// it leaves there; the tests get a private one that goes when the process ends.
class RuntimeFolder {
  public:
    RuntimeFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "polmekia-runtime-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            path = pattern;
    }
    ~RuntimeFolder() {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
    RuntimeFolder(const RuntimeFolder&) = delete;
    RuntimeFolder& operator=(const RuntimeFolder&) = delete;

    std::string path;
};

} // namespace

void chooseOffscreenEnvironment() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (getenv("XDG_RUNTIME_DIR") == nullptr) {
        static RuntimeFolder runtime;
        if (!runtime.path.empty())
            setenv("XDG_RUNTIME_DIR", runtime.path.c_str(), 0);
    }
}

void startOffscreen() {
    chooseOffscreenEnvironment();
    if (QCoreApplication::instance() != nullptr)
        return;
    static int argc = 1;
    static char name[] = "polmekia";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv); // lives for the whole run, like the real program's
}

} // namespace platform
