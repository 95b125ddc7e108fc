/*
 * Counts the client areas a window presents and saves the first six as PNG files. The folder is
 * looked up once per process, and without one nothing is counted.
 */
#include "platform/user/first_frames.h"

#include "platform/gdi/png_file.h"
#include "platform/user/window.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace platform::user {

namespace {
constexpr int framesKept = 6;
}

void logFirstFrames(Window& window) {
    static const char* folder = std::getenv("POLMEKIA_FIRST_FRAMES");
    static int windowsSeen = 0;
    if (folder == nullptr || *folder == '\0' || window.framesLogged >= framesKept)
        return;
    // The number is taken at the window's first counted frame, and the counts move before the
    // save: if 2-1 cannot be written, the next file is still 2-2.
    if (window.framesLogged == 0)
        window.frameLogNumber = ++windowsSeen;
    ++window.framesLogged;
    std::string path = std::string(folder) + "/" + std::to_string(window.frameLogNumber) + "-" +
                       std::to_string(window.framesLogged) + ".png";
    // Written aside and renamed, so that a reader never finds half a file.
    std::string partial = path + ".part";
    if (gdi::savePng(window.client.read(), partial))
        std::rename(partial.c_str(), path.c_str());
}

} // namespace platform::user
