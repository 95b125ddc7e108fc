/*
 * Keeps the window timers in one list and turns a due one into a WM_TIMER message when
 * takeDueTimer is called; nothing here waits or calls a window procedure. Each call yields at most
 * one message, so several due timers take several calls, earliest first, and nextTimerDue tells
 * when the next one is worth making. Times are microseconds on the backend's clock.
 */
#include "platform/user/timers.h"

#include "platform/core/trace.h"
#include "platform/user/window.h"

#include <algorithm>
#include <vector>

namespace platform::user {

namespace {

struct Timer {
    HWND window;
    UINT_PTR id;
    Micros period;
    Micros due;
};

std::vector<Timer> timers;

constexpr UINT minimumElapse = 10;         // USER_TIMER_MINIMUM
constexpr UINT maximumElapse = 0x7FFFFFFF; // USER_TIMER_MAXIMUM

} // namespace

std::optional<MSG> takeDueTimer(Micros now) {
    auto earliest = std::min_element(timers.begin(), timers.end(),
                                     [](const Timer& a, const Timer& b) { return a.due < b.due; });
    if (earliest == timers.end() || earliest->due > now)
        return std::nullopt;
    MSG message{};
    message.hwnd = earliest->window;
    message.message = WM_TIMER;
    message.wParam = earliest->id;
    // Keep the phase of the period; a tick that is more than a period late is dropped.
    earliest->due += earliest->period;
    // With a 10 ms period due at 100 ms, a call at 105 ms moves the due time to 110, while a call
    // at 125 ms finds 110 already past and starts afresh at 135.
    if (earliest->due <= now)
        earliest->due = now + earliest->period;
    return message;
}

Micros nextTimerDue() {
    Micros next = -1;
    for (const Timer& timer : timers)
        if (next < 0 || timer.due < next)
            next = timer.due;
    return next;
}

void killWindowTimers(HWND window) {
    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                [window](const Timer& t) { return t.window == window; }),
                 timers.end());
}

void resetTimers() {
    timers.clear();
}

} // namespace platform::user

using namespace platform;
using namespace platform::user;

UINT_PTR WINAPI SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC timerProc) {
    trace::call("SetTimer", window, id, elapse, timerProc);
    // Window timers that tick as WM_TIMER are all there is: thread timers and timer procedures
    // are refused, as a failed call.
    if (findWindow(window) == nullptr || timerProc != nullptr)
        return 0;
    elapse = std::clamp(elapse, minimumElapse, maximumElapse);
    // Widened before multiplying, since the longest elapse times 1000 does not fit a 32-bit UINT.
    Micros period = static_cast<Micros>(elapse) * 1000;
    Micros due = backend().now() + period;
    for (Timer& timer : timers)
        if (timer.window == window && timer.id == id) {
            // Setting an existing timer replaces its period and restarts its wait, so a window and
            // id pair stays unique and KillTimer needs to remove only one entry.
            timer = {window, id, period, due};
            return 1;
        }
    timers.push_back({window, id, period, due});
    return 1;
}

BOOL WINAPI KillTimer(HWND window, UINT_PTR id) {
    trace::call("KillTimer", window, id);
    auto found = std::find_if(timers.begin(), timers.end(),
                              [&](const Timer& t) { return t.window == window && t.id == id; });
    if (found == timers.end())
        return FALSE;
    timers.erase(found);
    return TRUE;
}
