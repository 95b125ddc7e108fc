/*
 * Keeps the installed backend without owning it; setBackend must run before backend().
 */
#include "platform/core/backend.h"

namespace platform {

namespace {
Backend* current = nullptr;
}

Backend& backend() {
    return *current;
}
void setBackend(Backend* backend) {
    current = backend;
}

} // namespace platform
