#pragma once

// The clock the power tests drive and the reset of the application events'
// process-wide state between tests. The application-events library defines
// them; no production header declares them.

#include <cstdint>

namespace nMacAppEvents {

// The clock of the power-source cache; null puts the tick count back. Either
// way the power cache and the sleep query are forgotten.
void SetPowerClockForTesting(uint64_t (*clock)());

// Removes the handlers, the alert hooks and the capture, forgets the
// suspension and the pause depth, and makes the next
// InstallApplicationHandlers install again.
void ResetApplicationHandlersForTesting();

// Both of the above, the power clock put back.
inline void ResetApplicationEventsForTesting()
{
    ResetApplicationHandlersForTesting();
    SetPowerClockForTesting(nullptr);
}

} // namespace nMacAppEvents
