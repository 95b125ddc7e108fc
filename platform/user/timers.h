// Window timers: one WM_TIMER pending per timer at most, late ticks dropped, never a burst.
#pragma once

#include "platform/core/backend.h"
#include "platform/win32.h"

#include <optional>

namespace platform::user {

// The earliest timer due at `now`, rescheduled; nothing when none is due.
std::optional<MSG> takeDueTimer(Micros now);
// When the next timer falls due; -1 when there is none.
Micros nextTimerDue();
void killWindowTimers(HWND window);
// Kills every timer and starts the thread timers' ids again.
void resetTimers();

} // namespace platform::user
