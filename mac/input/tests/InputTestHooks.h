#pragma once

// The reset of the input translation's process-wide state between tests, the
// layout pass on demand, and the key tables as they stand. The input library
// defines them; no production header declares them.

#include <cstdint>

namespace nMacInput {

// Forgets every key and button state, the settings, the hidden-cursor offset,
// the input code page, the clip setting and the layout pass.
void ResetInputForTesting();
// Runs the layout pass now, as for the interface language given.
void RunLayoutPassForTesting(int interfaceLanguage);
// The virtual key and scan code a key code gives now.
uint8_t VirtualKeyOfMacKey(int macKey);
uint8_t ScanCodeOfMacKey(int macKey);

} // namespace nMacInput
