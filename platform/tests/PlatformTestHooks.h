#pragma once

// What tests put in place of the machine: displays, keyboard and mouse
// state, the keyboard's layout and script, the power-supply folder, the
// system's information answers, and the
// resets of the state the platform keeps for the process. The platform
// library defines these; no production header declares them.

#include "platform/PlatformDisplay.h"
#include "platform/PlatformInputInternal.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nPlatform {

// ---- Displays -----------------------------------------------------------------------

// Replaces the machine's displays by the given list (nothing is asked of SDL
// afterwards), or, with an empty list, goes back to SDL's. Releases a
// capture, shows the menu bar and clears the beep count.
void SetDisplaysForTesting(const std::vector<DisplayDescription>& displays);

// ---- Keyboard and mouse -------------------------------------------------------------

// Null goes back to SDL's state.
void SetLiveInputForTesting(const LiveInputForTesting* state);
// The test's state as it is now (warps change it); false when none is set.
bool GetLiveInputForTesting(LiveInputForTesting* state);

// Null goes back to the player's layout.
void SetKeyboardLayoutForTesting(const KeyboardLayoutForTesting* layout);

// A test's script code page; 0 goes back to the player's locale.
void SetKeyboardScriptCodePageForTesting(uint32_t codePage);

// ---- Cursors ------------------------------------------------------------------------

// Unregisters every cursor and puts the arrow back, shown.
void ResetCursorsForTesting();

// ---- Application --------------------------------------------------------------------

// Forgets the changes not yet taken and makes the application active.
void ResetApplicationChangesForTesting();

// ---- Power --------------------------------------------------------------------------

// Reads the power sources from folder instead of /sys/class/power_supply;
// an empty path goes back to it.
void SetPowerSupplyFolderForTesting(const std::string& folder);

// ---- Machine answers ----------------------------------------------------------------

// A selector's answer (answered false: the selector fails) in place of the
// host's.
void SetGestaltAnswerForTesting(uint32_t selector, bool answered, int32_t value);
void SetMediaComponentForTesting(uint32_t type, uint32_t subtype, bool present);
void SetGraphicsCardIdsForTesting(uint32_t vendorId, uint32_t deviceId);
// The processor clock ReadProcessorClockMHz answers (0: none found); null
// goes back to the machine's.
void SetProcessorClockForTesting(const uint32_t* megahertz);
// The free bytes FreeBytesOnVolume answers for every path; null goes back
// to the volume's.
void SetFreeBytesForTesting(const uint64_t* bytes);
// Every answer above back to the machine's.
void ResetMachineAnswersForTesting();

} // namespace nPlatform
