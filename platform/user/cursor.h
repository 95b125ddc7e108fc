#pragma once

namespace platform::user {

// ShowCursor's display counter: the pointer is hidden while it is below 0.
int cursorDisplayCount();

} // namespace platform::user
