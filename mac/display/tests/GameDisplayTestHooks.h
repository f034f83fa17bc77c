#pragma once

// The reset of the game display's process-wide state between tests. The
// display library defines it; no production header declares it.

namespace nMacDisplay {

// Puts the live state back as it is at start (no game display, nothing
// saved, capture-all on), giving back any capture first.
void ResetGameDisplayForTesting();

} // namespace nMacDisplay
