#pragma once

// What the application handlers' tests reach beyond the shell calls.

#include "mac/include/MacApplicationEvents.h"

#include <cstdint>

namespace nPlatform {
struct Event;
} // namespace nPlatform

namespace nMacAppEvents {

// The handler of the sleep notices (registered with the platform by
// InstallApplicationHandlers).
void RegisterSleepNotices();

// Whether full screen is given back because the application is in the
// background.
bool IsSuspendedForBackground();

// The clock of the power-source cache; null puts the tick count back.
void SetPowerClockForTesting(uint64_t (*clock)());

// Removes the handlers, the alert hooks and the capture, forgets the
// suspension, the sleep query, the power cache and the pause depth, and
// makes the next InstallApplicationHandlers install again.
void ResetApplicationEventsForTesting();

} // namespace nMacAppEvents
