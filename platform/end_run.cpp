// How a run lets go of what it started.
#include "platform/gdi/gdi_internal.h"
#include "platform/runner.h"
#include "platform/user/cursor.h"
#include "platform/user/messages.h"
#include "platform/user/timers.h"
#include "platform/user/window.h"
#include "platform/winmm/winmm_internal.h"

namespace platform {

// Windows, timers and the queue are reset first, then the contexts before the objects that can be
// selected into them.
void releaseProgram() {
    user::resetWindows();
    user::resetTimers();
    user::resetQueue();
    user::resetCursor();
    gdi::resetContexts();
    gdi::resetObjects();
    winmm::releaseWaves();
    winmm::releaseSequencers();
}

// Sound is closed before releaseProgram lets go of the waves and sequencers.
void endRun() {
    winmm::closeSound();
    releaseProgram();
}

} // namespace platform
