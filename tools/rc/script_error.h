// The one kind of failure a resource script can cause: a message tied to a line of the script.
#pragma once

#include <stdexcept>
#include <string>

namespace rc {

class ScriptError : public std::runtime_error {
  public:
    ScriptError(int line, const std::string& message) : std::runtime_error(message), line_(line) {}

    int line() const { return line_; }

  private:
    int line_;
};

} // namespace rc
