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

// A monotonic clock and the sleeps measured on it. Code that waits or times
// something takes one, so that a test can hand in a clock it moves itself
// (platform/tests/PlatformTestClock.h) instead of waiting for real time.
class Clock {
public:
    // Microseconds since the clock's start; never goes back.
    virtual uint64_t Microseconds() = 0;
    // Returns once the clock has moved on by at least the microseconds.
    virtual void SleepMicroseconds(uint64_t microseconds) = 0;

protected:
    ~Clock() = default;
};

// The process's clock: MicrosecondsSinceStart, and sleeps that really sleep.
// It lives as long as the process.
Clock& ProcessClock();

} // namespace nPlatform
