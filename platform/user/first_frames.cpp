#include "platform/user/first_frames.h"

#include <QImage>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace platform::user {

void firstFramePresented(const QImage& client) {
    static const char* folder = std::getenv("POLMEKIA_FIRST_FRAMES");
    static int windowsSeen = 0;
    if (folder == nullptr || *folder == '\0')
        return;
    std::string path = std::string(folder) + "/" + std::to_string(++windowsSeen) + ".png";
    // Written aside and renamed, so that a reader never finds half a file.
    std::string partial = path + ".part";
    if (client.save(QString::fromStdString(partial), "PNG"))
        std::rename(partial.c_str(), path.c_str());
}

} // namespace platform::user
