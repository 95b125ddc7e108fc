// The headless run in a build whose layer draws everything itself: no graphics stack to start.
#include "platform/runner.h"

namespace platform {

void startOffscreen() {}

} // namespace platform
