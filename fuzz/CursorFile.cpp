// Cursor files (.cur, and .ani whose first frame is used) from any bytes,
// loaded through the Win32 call the game makes. A file that loads gives a
// cursor of its own, which is destroyed again so the next input is read
// afresh.

#include "mac/include/Win32Cursor.h"

#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <string>

using nFuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::ClearScratchFolder();
    const std::string path = nFuzz::ScratchFolder() + "/input.cur";
    Require(nFuzz::WriteWholeFile(path, data, size), "the input can be written to a file");
    const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    const HCURSOR cursor = LoadCursorFromFileA(path.c_str());
    Require(cursor != nullptr, "a cursor file always gives a cursor");
    if (cursor != arrow) {
        Require(DestroyCursor(cursor) != 0, "a cursor loaded from a file can be destroyed");
    }
    return 0;
}
