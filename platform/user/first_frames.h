// When the environment names a folder in POLMEKIA_FIRST_FRAMES, the first client area that each
// window presents is saved there as N.png, N counting the windows in the order they first
// present, so that a test sees what a window showed first without racing its screen.
#pragma once

class QImage;

namespace platform::user {

void firstFramePresented(const QImage& client);

} // namespace platform::user
