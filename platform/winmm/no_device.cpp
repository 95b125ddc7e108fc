// A build without a sound device of its own, as the browser's is so far: asked for the device,
// the run plays silently, as on a machine without a sound card.
#include "platform/winmm/sound_output.h"

namespace platform::winmm {

std::unique_ptr<SoundOutput> openDevice(std::string& why) {
    why = "this build has no sound device";
    return nullptr;
}

} // namespace platform::winmm
