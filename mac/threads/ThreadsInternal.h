#pragma once

// What the thread registry and the mutexes of this module tell each other,
// and the questions the module's tests ask of a mutex.

#include "mac/include/Win32Threads.h"

namespace nMacThreads {

// Called when a thread ends: every mutex it still owns is abandoned.
void AbandonMutexesOwnedBy(DWORD threadId);

// The thread id that owns the mutex, 0 when it is free.
DWORD MutexOwner(HANDLE mutex);
// How many threads are queued for the mutex.
DWORD MutexWaiterCount(HANDLE mutex);

// Milliseconds left until a deadline on the monotonic clock, 0 once reached.
uint64_t MillisecondsUntil(uint64_t deadline);
// The deadline of a finite timeout that starts now.
uint64_t DeadlineAfter(DWORD timeout);

} // namespace nMacThreads
