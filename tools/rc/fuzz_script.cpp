// libFuzzer entry: any input must end in a ScriptError or a script, never in a crash.
#include "tools/rc/cpp_writer.h"
#include "tools/rc/script_error.h"
#include "tools/rc/script_parser.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        rc::Script script =
            rc::parseScript(std::string_view(reinterpret_cast<const char*>(data), size));
        rc::writeCpp(script.resources, "fuzzed", "fuzz.rc");
    } catch (const rc::ScriptError&) {
    }
    return 0;
}
