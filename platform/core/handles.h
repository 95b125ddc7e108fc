// Handles are small numbers cast to the handle types: a stale or foreign handle is looked up
// and refused, never dereferenced.
#pragma once

#include <cstdint>

namespace platform {

uintptr_t newHandleId();

template <class Handle> uintptr_t handleId(Handle handle) {
    return reinterpret_cast<uintptr_t>(handle);
}

template <class Handle> Handle toHandle(uintptr_t id) { return reinterpret_cast<Handle>(id); }

} // namespace platform
