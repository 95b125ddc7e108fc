// Handles of loaded resources, for the rest of the layer.
#pragma once

#include "platform/user/resources.h"

namespace platform::user {

// The icon a HICON from LoadIconA stands for; null for a system icon or an unknown handle.
const res::Icon* iconResource(HICON icon);
// The table a HACCEL from LoadAcceleratorsA stands for; null for an unknown handle.
const res::AcceleratorTable* acceleratorTable(HACCEL table);

} // namespace platform::user
