// Resource scripts: any text ends in a script that compiles to C++ or in a ScriptError on a
// line the text has; any other exception, or a crash, is a fault.
#include "fuzz/expect.h"
#include "tools/rc/cpp_writer.h"
#include "tools/rc/script_error.h"
#include "tools/rc/script_parser.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view source(reinterpret_cast<const char*>(data), size);
    try {
        rc::Script script = rc::parseScript(source);
        rc::writeCpp(script.resources, "fuzzed", "fuzzed.rc");
    } catch (const rc::ScriptError& error) {
        long lines = std::count(source.begin(), source.end(), '\n') + 1;
        fuzz::expect(error.line() >= 1 && error.line() <= lines);
    }
    return 0;
}
