// When the environment names a file in POLMEKIA_TIMING_LOG, the layer appends one line to it
// for every main-window timer tick taken from the queue ("tick <monotonic microseconds>") and
// one for the first frame presented ("first-paint <microseconds since the process started>"),
// so that a run in a real window can be measured from outside.
#pragma once

namespace platform::timing {

// A WM_TIMER of the main window was taken from the queue.
void mainWindowTick();
// A window's client area went to the backend to be shown; only the first time is logged.
void framePresented();

} // namespace platform::timing
