#pragma once

// The calendar clock of the network library: seconds since 1970, the time
// the cookie manager and the network file cache store and compare. Both take
// one, so that a test can hand in a clock it moves itself.

#include <cstdint>

class cJBNetClock {
public:
    // Seconds since 1 January 1970, UTC.
    virtual uint32_t SecondsSince1970() = 0;

protected:
    ~cJBNetClock() = default;
};

// The system's calendar clock. It lives as long as the process.
cJBNetClock& JBNetSystemClock();
