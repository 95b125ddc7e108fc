/*
 * Flattens the global game record and a few process-wide readings into one text line, read afresh
 * on each call, so that states can be compared as text. The open-descriptor and memory figures
 * come from Linux's /proc through two helpers, which report 0 if it cannot be opened.
 */
#include "tools/replay/game_state.h"

#include "game/game.h"
#include "game/random.h"
#include "platform/diagnostics.h"
#include "sound/sound.h"

#include <dirent.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

std::string rect(const RECT& r) {
    std::ostringstream out;
    out << r.left << ',' << r.top << ',' << r.right << ',' << r.bottom;
    return out.str();
}

int openDescriptors() {
    int count = 0;
    if (DIR* folder = opendir("/proc/self/fd")) {
        while (readdir(folder) != nullptr)
            ++count;
        closedir(folder);
        // With only descriptors 0, 1 and 2 open, the listing holds ".", "..", 0, 1, 2 and 3, where
        // 3 is the listing itself: 6 - 3 = 3.
        count -= 3; // ".", ".." and the folder's own descriptor
    }
    return count;
}

long residentKilobytes() {
    std::ifstream status("/proc/self/statm");
    long pages = 0, resident = 0;
    status >> pages >> resident;
    // statm counts in pages, so 2500 resident pages of 4096 bytes give 2500 * 4 = 10000.
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

} // namespace

std::string gameStateLine() {
    std::ostringstream out;
    out << "screen=" << static_cast<int>(game.screen) << " animating=" << game.animating
        << " animStep=" << game.animStep << " mouseX=" << game.mouseX << " mouseY=" << game.mouseY
        << " button=" << rect(game.button) << " gridRect=" << rect(game.gridRect)
        << " resultShown=" << game.resultShown << " steerPhase=" << game.steerPhase
        << " anchorX=" << game.anchorX << " windowRect=" << rect(game.windowRect)
        << " playerX=" << game.playerX << " score=" << game.score << " level=" << game.level
        << " difficulty=" << game.difficulty << " fallSpeed=" << game.fallSpeed
        << " spawnPhase=" << game.spawnPhase << " nextSlot=" << game.nextSlot << " pieces=";
    // Every slot is written, active or not, so a piece's place in the list is its slot number.
    for (int i = 0; i < pieceSlots; ++i) {
        const Piece& piece = game.pieces[i];
        out << (i ? "," : "") << piece.active << ':' << piece.x << ':' << piece.y;
    }
    out << " pileTop=" << game.pileTop << " blastRadius=" << game.blastRadius
        << " flashRadius=" << game.flashRadius << " random=" << randomState()
        << " cursor=" << platform::diag::cursorDisplayCount() << " music=" << music.deviceId << ','
        << music.isOpen << " objects=" << platform::diag::liveGdiObjects()
        << " dcs=" << platform::diag::liveDcs() << " fds=" << openDescriptors()
        << " rssKb=" << residentKilobytes();
    return out.str();
}
