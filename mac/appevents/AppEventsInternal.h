#pragma once

// What the application and power handlers of this module use of each other,
// and what their tests ask, beyond the shell calls.

#include "mac/include/MacApplicationEvents.h"

namespace nMacAppEvents {

// The handler of the sleep notices (registered with the platform by
// InstallApplicationHandlers).
void RegisterSleepNotices();

// Whether full screen is given back because the application is in the
// background.
bool IsSuspendedForBackground();

} // namespace nMacAppEvents
