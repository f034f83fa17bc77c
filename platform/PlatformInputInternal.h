#pragma once

// The keyboard and mouse a test puts in place of the hardware's. The live
// queries answer from them while they are set; only the tests set them
// (through platform/tests/PlatformTestHooks.h), so the layers above never
// see these types.

#include "platform/PlatformInput.h"

#include <cstdint>

namespace nPlatform {

// What a test says the hardware holds. While it is in place every live query
// answers from it; a warp moves its mouse only when warpMovesMouse is set.
struct LiveInputForTesting {
    KeyMap keys;
    bool capsLock = false;
    uint32_t buttons = 0;
    int32_t mouseX = 0;
    int32_t mouseY = 0;
    bool warpMovesMouse = true;
};

// A test's layout: the characters of each key code.
struct KeyboardLayoutForTesting {
    KeyCharacters keys[128];
};

} // namespace nPlatform
