// When the environment names a folder in POLMEKIA_FIRST_FRAMES, the first client areas that each
// window presents are saved there as N-K.png: frame K of window N, N counting the windows in the
// order they first present. A test sees what a window showed first without racing its screen.
#pragma once

namespace platform::user {

struct Window;

// The window's client area has just been presented.
void logFirstFrames(Window& window);

} // namespace platform::user
