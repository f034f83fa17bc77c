#pragma once

#include <cstdint>

namespace nPlatform {

// Milliseconds since the process started, on the monotonic clock. 64-bit, so
// it never wraps within the life of a process and never steps with the
// calendar clock.
uint64_t MillisecondsSinceStart();

// Microseconds since the process started, on the same clock.
uint64_t MicrosecondsSinceStart();

// Really sleeps the calling thread for at least the given milliseconds.
void SleepMilliseconds(uint32_t milliseconds);

} // namespace nPlatform
