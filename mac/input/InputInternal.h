#pragma once

// What the key and mouse translation of this module use of each other beyond
// what the other modules see.

#include "mac/input/InputTranslation.h"

#include <cstdint>

namespace nMacInput {

// Turns a keyboard or mouse event into a message record (the record's time
// is left as the caller set it); true when a message resulted. Typed text
// gives none here: it goes through PostTypedText.
bool TranslateInputEvent(const nPlatform::Event& event, MSG* msg);

bool IsTextInputActive();

// Keeps a desktop point on the game display while the mouse is clipped to it
// (moving the cursor there when the point was outside).
void ClipGlobalPoint(int32_t* x, int32_t* y);

} // namespace nMacInput
