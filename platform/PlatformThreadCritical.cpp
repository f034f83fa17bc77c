#include "platform/PlatformThreadCritical.h"

#include <cstdint>
#include <mutex>

namespace {

std::recursive_mutex& CriticalRegion()
{
    // Never destroyed: code running after main may still enter the region.
    static std::recursive_mutex* const region = new std::recursive_mutex;
    return *region;
}

// How many times the calling thread has begun the region and not ended it,
// so that an unmatched end is refused instead of unlocking a mutex the
// thread does not own.
thread_local uint32_t tCriticalDepth = 0;

} // namespace

namespace nPlatform {

void ThreadBeginCritical()
{
    CriticalRegion().lock();
    ++tCriticalDepth;
}

void ThreadEndCritical()
{
    if (tCriticalDepth == 0)
        return;
    --tCriticalDepth;
    CriticalRegion().unlock();
}

} // namespace nPlatform
