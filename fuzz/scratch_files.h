// The files a fuzz target hands to code that reads from disk: a folder of the process's own
// under the system's temporary folder, removed at exit, or by the next run if the process died.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// The folder's path; made on first use.
const std::string& scratchFolder();

// Writes the bytes to the file of that name in the folder, replacing it; returns its path.
std::string writeScratchFile(const std::string& name, const uint8_t* data, size_t size);

} // namespace fuzz
