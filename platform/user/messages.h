// The message queue as the rest of USER sees it.
#pragma once

#include "platform/win32.h"

namespace platform::user {

// GetMessageA without the trace: blocks until a message is there; FALSE for WM_QUIT.
BOOL nextMessage(MSG* message);
// Makes the quit message pending again (a modal loop that ended on it).
void repostQuit(int exitCode);
// TranslateMessage and DispatchMessageA without the trace, for the layer's own loops.
BOOL translateMessage(const MSG* message);
LRESULT dispatchMessage(const MSG* message);
// Empties the queue and forgets a pending quit and the last key.
void resetQueue();

} // namespace platform::user
