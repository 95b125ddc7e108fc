// Handles are small numbers cast to the handle types: a stale or foreign handle is looked up
// and refused, never dereferenced.
#pragma once

#include "platform/win32.h"

#include <cstdint>

namespace platform {

uintptr_t newHandleId();

template <class Handle> uintptr_t handleId(Handle handle) {
    return reinterpret_cast<uintptr_t>(handle);
}

template <class Handle> Handle toHandle(uintptr_t id) {
    return reinterpret_cast<Handle>(id);
}

// The program's one module, whose resources LoadStringA and friends read.
inline HINSTANCE programInstance() {
    return toHandle<HINSTANCE>(0x400000);
}

} // namespace platform
