#include "platform/PlatformClock.h"

#include <cerrno>
#include <ctime>

namespace nPlatform {

namespace {

uint64_t MonotonicMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000u + static_cast<uint64_t>(now.tv_nsec) / 1000u;
}

// Taken during static initialisation, before main, so "since start" means
// since the process began.
const uint64_t gStartMicroseconds = MonotonicMicroseconds();

} // namespace

uint64_t MicrosecondsSinceStart()
{
    return MonotonicMicroseconds() - gStartMicroseconds;
}

uint64_t MillisecondsSinceStart()
{
    return MicrosecondsSinceStart() / 1000u;
}

void SleepMilliseconds(uint32_t milliseconds)
{
    ProcessClock().SleepMicroseconds(static_cast<uint64_t>(milliseconds) * 1000u);
}

namespace {

class MonotonicClock : public Clock {
public:
    uint64_t Microseconds() override { return MicrosecondsSinceStart(); }

    void SleepMicroseconds(uint64_t microseconds) override
    {
        timespec remaining{static_cast<time_t>(microseconds / 1000000u),
                           static_cast<long>(microseconds % 1000000u) * 1000L};
        while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
        }
    }
};

} // namespace

Clock& ProcessClock()
{
    // Stateless and never torn down, so threads still running while the
    // process ends may go on using it.
    static MonotonicClock clock;
    return clock;
}

} // namespace nPlatform
