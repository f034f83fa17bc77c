#pragma once

// The clock the tests drive and the resets of the windows' and timers'
// process-wide state between tests. The user-interface library defines them;
// no production header declares them.

#include <cstdint>

namespace nMacUser {

// Replaces the clock of messages and timers; null puts the tick count back.
void SetClockForTesting(uint64_t (*clock)());
// Frees every timer.
void KillAllTimersForTesting();
// Destroys every window, the desktop window too, and forgets the focus, the
// capture, a paint in progress and the registered classes and message names.
void ResetWindowsForTesting();

} // namespace nMacUser
