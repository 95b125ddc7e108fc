// The Win32 names a resource script may use in place of numbers, with their documented values,
// so that scripts compile without <windows.h>.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace rc {

// Case-sensitive, as the C names are.
std::optional<int64_t> win32Constant(std::string_view name);

} // namespace rc
