#pragma once

// A stopwatch that measures elapsed time in a chosen unit. A plain value
// object: no reference count, no virtual operations.
//
// All arithmetic is in whole milliseconds of the monotonic clock, so a
// stopwatch in microseconds advances in steps of 1000.

#include <cstdint>

namespace nPlatform {
class Clock;
}

class cJBStopwatch {
public:
    enum : int32_t {
        kMicroseconds = 3,
        kMilliseconds = 4,
        kSeconds = 5,
        kMinutes = 6,
    };

    // Null runs on the process clock; tests hand in their own. The clock must
    // outlive the stopwatch.
    explicit cJBStopwatch(int32_t unit, nPlatform::Clock* clock = nullptr);

    // Stopped, with nothing accumulated.
    void Reset();
    bool IsRunning() const;
    // Starts a run, keeping what earlier runs accumulated.
    void Start();
    // Starts a run with nothing accumulated.
    void Restart();
    // Ends the run and answers its length in milliseconds; 0 when stopped.
    uint32_t Stop();

    // The total in the unit, cut to 32 bits; 0 for an unknown unit.
    uint32_t GetElapsed() const;
    // The total in the unit; an unknown unit leaves out untouched.
    void GetElapsed64(uint64_t& out) const;
    // The total in the unit as a float; an unknown unit leaves out untouched.
    void GetElapsedFloat(float& out) const;
    // Replaces the accumulated time with value in the unit; an unknown unit
    // changes nothing.
    void SetElapsed(uint64_t value);

    // Waits until amount units have passed, checking after sleeps of
    // amount / 1000 milliseconds on the clock; answers the elapsed amount.
    uint32_t WaitFor(uint32_t amount) const;

private:
    uint64_t Now() const;
    uint64_t TotalMilliseconds() const;
    // False for an unknown unit.
    bool ToUnit(uint64_t milliseconds, uint64_t& out) const;

    int32_t mUnit;
    nPlatform::Clock* mClock;
    // A clock reading may itself be 0 right after the process starts, so
    // whether a run is going is its own flag rather than a start of 0.
    bool mRunning = false;
    uint64_t mStart = 0;
    uint64_t mAccumulated = 0;
};
