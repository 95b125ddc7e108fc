#include "platform/core/handles.h"

namespace platform {

namespace {
// Starts above the range of resource numbers and small integers, so a number passed by
// mistake is never a live handle.
uintptr_t lastId = 0x10000;
} // namespace

uintptr_t newHandleId() {
    return ++lastId;
}

} // namespace platform
