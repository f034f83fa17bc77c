// Property lists (the preferences, the application's information file and
// its localized strings) from any text. A list that reads and can be
// written reads back equal from what was written.

#include "platform/PlatformPropertyList.h"

#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <string>

using nFuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const nPlatform::PropertyPtr root = nPlatform::ParsePropertyList(text);
    if (!root) {
        return 0;
    }
    std::string written;
    if (!nPlatform::WritePropertyList(*root, written)) {
        return 0;
    }
    const nPlatform::PropertyPtr again = nPlatform::ParsePropertyList(written);
    Require(again != nullptr, "what the writer wrote reads back");
    Require(again->Equals(*root), "a list read back equals the list written");
    return 0;
}
