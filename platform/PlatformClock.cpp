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
    timespec remaining{static_cast<time_t>(milliseconds / 1000u),
                       static_cast<long>(milliseconds % 1000u) * 1000000L};
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

} // namespace nPlatform
