#include "platform/PlatformClock.h"

#include <gtest/gtest.h>

TEST(PlatformClock, CountsFromProcessStartAndNeverGoesBack)
{
    const uint64_t first = nPlatform::MillisecondsSinceStart();
    // A test process is far younger than a day: the clock is not the host's uptime.
    EXPECT_LT(first, 24u * 60u * 60u * 1000u);
    uint64_t previous = nPlatform::MicrosecondsSinceStart();
    for (int i = 0; i < 1000; ++i) {
        const uint64_t now = nPlatform::MicrosecondsSinceStart();
        ASSERT_GE(now, previous);
        previous = now;
    }
}

TEST(PlatformClock, SleepReallySleeps)
{
    const uint64_t before = nPlatform::MicrosecondsSinceStart();
    nPlatform::SleepMilliseconds(2);
    EXPECT_GE(nPlatform::MicrosecondsSinceStart() - before, 2000u);
}
