#include "platform/PlatformClock.h"

#include "platform/tests/PlatformTestClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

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

TEST(PlatformClock, TheProcessClockIsTheProcessTimeAndReallySleeps)
{
    nPlatform::Clock& clock = nPlatform::ProcessClock();
    const uint64_t before = nPlatform::MicrosecondsSinceStart();
    const uint64_t reading = clock.Microseconds();
    EXPECT_GE(reading, before);
    EXPECT_LE(reading, nPlatform::MicrosecondsSinceStart());
    clock.SleepMicroseconds(2000);
    EXPECT_GE(clock.Microseconds() - reading, 2000u);
}

TEST(PlatformTestClock, OtherThreadsSleepUntilTheTestMovesTheClockOrItsOwnSleepSetsItFree)
{
    nPlatformTest::ManualClock clock;
    std::atomic<uint64_t> wokeAt{0};
    std::thread sleeper([&] {
        clock.SleepMicroseconds(30000);
        wokeAt = clock.Microseconds();
        clock.SleepMicroseconds(5000000);
    });
    EXPECT_TRUE(clock.WaitForSleepers());
    clock.AdvanceMilliseconds(29);
    EXPECT_TRUE(clock.WaitForSleepers());
    EXPECT_EQ(wokeAt.load(), 0u);
    clock.AdvanceMilliseconds(1);
    // Asleep again, in its second sleep.
    EXPECT_TRUE(clock.WaitForSleepers());
    EXPECT_EQ(wokeAt.load(), 30000u);

    // The test's own sleep moves the clock and ends the wait of the other.
    clock.SleepMicroseconds(1000);
    sleeper.join();
    EXPECT_GE(clock.Microseconds(), 30000u + 5000000u);
}
