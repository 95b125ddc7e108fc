#pragma once

namespace platform::user {

// ShowCursor's display counter: the pointer is hidden while it is below 0.
int cursorDisplayCount();
// The counter as at start-up.
void resetCursor();

} // namespace platform::user
