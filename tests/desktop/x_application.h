// The desktop tests' application on a private X server instead of Qt's offscreen platform.
#pragma once

#include "x_server.h"

#include <string>
#include <vector>

namespace desktop_x_test {

// Empty when the X server runs; else why it does not.
const std::string& serverFailure();
// The X errors Qt has reported so far, as it logged them.
std::vector<std::string>& xErrors();

} // namespace desktop_x_test
