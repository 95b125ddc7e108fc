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
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::diag {

void initForTests() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Qt warns on every start without a runtime folder; give it a private one.
    if (getenv("XDG_RUNTIME_DIR") == nullptr) {
        std::string folder = "/tmp/polmekia-runtime-" + std::to_string(getuid());
        mkdir(folder.c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 0);
    }
    if (QCoreApplication::instance() != nullptr)
        return;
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
