// The C++ source that defines a compiled script's resources as a ModuleResources constant.
#pragma once

#include "platform/user/resources.h"

#include <string>

namespace rc {

// A C++ string literal of the bytes, exact for any byte, NUL included.
std::string cppStringLiteral(const std::string& bytes);

// Defines `const platform::res::ModuleResources <variable>`, declaring it first unless it is
// programResources, which resources.h declares.
std::string writeCpp(const platform::res::ModuleResources& resources, const std::string& variable,
                     const std::string& scriptName);

} // namespace rc
