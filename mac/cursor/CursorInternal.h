#pragma once

// What the cursor calls and their tests use of the cursor-file reader.

#include "mac/include/Win32Cursor.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nMacCursor {

// Registers with the platform, under name, the cursor held in the bytes of a
// .cur file or of an .ani file (whose first frame is used). A name that is
// registered already counts as done. A cursor file without images registers
// nothing and counts as done too. False for data that is not a cursor or
// whose sizes and offsets do not fit in it.
bool RegisterCursorData(const std::vector<uint8_t>& data, const std::string& name);

// The same for the file at a host path; false when it cannot be read.
bool RegisterCursorFile(const std::string& path, const std::string& name);

} // namespace nMacCursor
