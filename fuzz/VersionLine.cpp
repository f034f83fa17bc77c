// The data version from the first line of an installed product's version
// file, from any bytes. A version found is one line of 2 to 31 characters
// without trailing white space.

#include "mac/shell/StartupChecks.h"

#include "fuzz/FuzzSupport.h"

#include <cctype>
#include <cstdint>
#include <string>

using nFuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string version;
    if (!ParseProductVersionLine(reinterpret_cast<const char*>(data), size, version)) {
        return 0;
    }
    Require(version.size() >= 2 && version.size() <= 31, "a version is 2 to 31 characters long");
    Require(version.find_first_of("\r\n") == std::string::npos, "a version is one line");
    Require(!std::isspace(static_cast<unsigned char>(version.back())), "a version has no trailing white space");
    return 0;
}
