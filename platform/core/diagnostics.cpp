/*
 * Supports tests of the platform layer: it prepares an environment without display or sound,
 * creates the Qt application once, resets the layer's state between tests, and exposes counts,
 * images and hashes to check. The environment has to be set before the application is created,
 * because Qt picks its platform plugin at that point.
 */
#include "platform/diagnostics.h"

#include "platform/gdi/gdi_internal.h"
#include "platform/user/cursor.h"
#include "platform/user/messages.h"
#include "platform/user/timers.h"
#include "platform/user/window.h"
#include "platform/winmm/winmm_internal.h"

#include <QGuiApplication>
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace platform::diag {

namespace {

// Qt warns on every start without a runtime folder, and makes one in the temporary folder that
// it leaves there; the tests get a private one that goes when the process ends.
class RuntimeFolder {
  public:
    RuntimeFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "polmekia-runtime-XXXXXX").string();
        // mkdtemp writes the unique name into pattern itself. On failure path stays empty, and the
        // environment variable is then left unset.
        if (mkdtemp(pattern.data()) != nullptr)
            path = pattern;
    }
    ~RuntimeFolder() {
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
    // A copy would remove the folder while the other object still names it.
    RuntimeFolder(const RuntimeFolder&) = delete;
    RuntimeFolder& operator=(const RuntimeFolder&) = delete;

    std::string path;
};

} // namespace

void setTestEnvironment() {
    // The final 0 means do not overwrite, so a value already in the environment wins.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (getenv("XDG_RUNTIME_DIR") == nullptr) {
        // Static, so the folder lasts until the process exits and is then removed.
        static RuntimeFolder runtime;
        if (!runtime.path.empty())
            setenv("XDG_RUNTIME_DIR", runtime.path.c_str(), 0);
    }
}

void initForTests() {
    setTestEnvironment();
    if (QCoreApplication::instance() != nullptr)
        return;
    // Qt keeps a reference to argc and uses argv later, so both must outlive this call.
    static int argc = 1;
    static char name[] = "polmekia-test";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv); // lives for the whole run, like the real program's
}

void resetLayer() {
    user::resetWindows();
    user::resetTimers();
    user::resetQueue();
    user::resetCursor();
    gdi::resetContexts();
    gdi::resetObjects();
    winmm::releaseWaves();
    winmm::releaseSequencers();
}

size_t liveGdiObjects() {
    return gdi::liveObjectCount();
}
size_t liveDcs() {
    return gdi::liveDcCount();
}

int cursorDisplayCount() {
    return user::cursorDisplayCount();
}

bool saveDcPng(HDC dc, const std::string& path) {
    QImage* image = gdi::dcSurface(dc);
    return image != nullptr && image->save(QString::fromStdString(path), "PNG");
}

bool saveBitmapPng(HBITMAP bitmap, const std::string& path) {
    QImage* image = gdi::bitmapSurface(bitmap);
    return image != nullptr && image->save(QString::fromStdString(path), "PNG");
}

// Hashes whole 32-bit pixels row by row, which needs a surface with 32-bit pixels. Width and
// height are not mixed in, so a 2 by 3 and a 3 by 2 image with the same pixel sequence hash alike.
// 0 stands for a DC without a surface.
uint64_t dcPixelHash(HDC dc) {
    const QImage* image = gdi::dcSurface(dc);
    if (image == nullptr)
        return 0;
    uint64_t hash = 0xcbf29ce484222325u;
    for (int y = 0; y < image->height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image->constScanLine(y));
        for (int x = 0; x < image->width(); ++x)
            hash = (hash ^ row[x]) * 0x100000001b3u;
    }
    return hash;
}

} // namespace platform::diag
