// The .ico files that ICON statements name: the check that rc-compile makes before it embeds
// one must read nothing outside the file, whatever its directory claims.
#include "tools/rc/icon_files.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Exactly the input's bytes, so a read past the end is caught.
    std::vector<unsigned char> bytes(data, data + size);
    rc::icoFileProblem(bytes);
    return 0;
}
