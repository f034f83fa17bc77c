#include "YXFrame/Dranny/Base/JBStopwatch.h"

#include "platform/tests/PlatformTestClock.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Every reading moves the clock on by 100 ms; sleeps leave it alone.
class SteppingClock : public nPlatform::Clock {
public:
    uint64_t Microseconds() override
    {
        ++reads;
        now += 100000;
        return now;
    }
    void SleepMicroseconds(uint64_t microseconds) override { slept += microseconds; }

    uint64_t now = 0;
    uint32_t reads = 0;
    uint64_t slept = 0;
};

class JBStopwatchTest : public testing::Test {
protected:
    void SetUp() override { clock.AdvanceMilliseconds(5000); }

    nPlatformTest::ManualClock clock;
};

} // namespace

TEST_F(JBStopwatchTest, AccumulatesRuns)
{
    cJBStopwatch watch(cJBStopwatch::kMilliseconds, &clock);
    EXPECT_FALSE(watch.IsRunning());
    EXPECT_EQ(watch.GetElapsed(), 0u);
    watch.Start();
    EXPECT_TRUE(watch.IsRunning());
    clock.AdvanceMilliseconds(120);
    EXPECT_EQ(watch.Stop(), 120u);
    EXPECT_FALSE(watch.IsRunning());
    clock.AdvanceMilliseconds(1000);
    EXPECT_EQ(watch.GetElapsed(), 120u);
    watch.Start();
    clock.AdvanceMilliseconds(30);
    EXPECT_EQ(watch.GetElapsed(), 150u);
    watch.Restart();
    clock.AdvanceMilliseconds(7);
    EXPECT_EQ(watch.GetElapsed(), 7u);
    watch.Reset();
    EXPECT_FALSE(watch.IsRunning());
    EXPECT_EQ(watch.GetElapsed(), 0u);
}

TEST_F(JBStopwatchTest, StopWhileStoppedChangesNothing)
{
    cJBStopwatch watch(cJBStopwatch::kMilliseconds, &clock);
    watch.SetElapsed(40);
    EXPECT_EQ(watch.Stop(), 0u);
    EXPECT_EQ(watch.GetElapsed(), 40u);
}

TEST_F(JBStopwatchTest, StartsAtClockReadingZero)
{
    nPlatformTest::ManualClock fromZero;
    cJBStopwatch watch(cJBStopwatch::kMilliseconds, &fromZero);
    watch.Start();
    EXPECT_TRUE(watch.IsRunning());
    fromZero.AdvanceMilliseconds(25);
    EXPECT_EQ(watch.Stop(), 25u);
}

TEST_F(JBStopwatchTest, ConvertsToItsUnit)
{
    const struct {
        int32_t unit;
        uint64_t milliseconds;
        uint32_t elapsed;
        float elapsedFloat;
    } cases[] = {
        {cJBStopwatch::kMicroseconds, 3, 3000, 3000.0f},
        {cJBStopwatch::kMilliseconds, 1999, 1999, 1999.0f},
        {cJBStopwatch::kSeconds, 999, 0, 0.999f},
        {cJBStopwatch::kSeconds, 2500, 2, 2.5f},
        {cJBStopwatch::kMinutes, 90000, 1, 1.5f},
    };
    for (const auto& entry : cases) {
        cJBStopwatch watch(entry.unit, &clock);
        watch.Start();
        clock.AdvanceMilliseconds(entry.milliseconds);
        EXPECT_EQ(watch.GetElapsed(), entry.elapsed) << entry.unit;
        uint64_t elapsed64 = 0;
        watch.GetElapsed64(elapsed64);
        EXPECT_EQ(elapsed64, entry.elapsed) << entry.unit;
        float elapsedFloat = 0.0f;
        watch.GetElapsedFloat(elapsedFloat);
        EXPECT_FLOAT_EQ(elapsedFloat, entry.elapsedFloat) << entry.unit;
    }
}

TEST_F(JBStopwatchTest, ElapsedCutsTo32BitsButNot64)
{
    cJBStopwatch watch(cJBStopwatch::kMicroseconds, &clock);
    watch.SetElapsed(5000000000000ull);
    uint64_t elapsed64 = 0;
    watch.GetElapsed64(elapsed64);
    EXPECT_EQ(elapsed64, 5000000000000ull);
    EXPECT_EQ(watch.GetElapsed(), static_cast<uint32_t>(5000000000000ull));
}

TEST_F(JBStopwatchTest, SetElapsedTakesTheUnit)
{
    cJBStopwatch minutes(cJBStopwatch::kMinutes, &clock);
    minutes.SetElapsed(2);
    EXPECT_EQ(minutes.GetElapsed(), 2u);
    cJBStopwatch milliseconds(cJBStopwatch::kMilliseconds, &clock);
    milliseconds.SetElapsed(2);
    EXPECT_EQ(milliseconds.GetElapsed(), 2u);

    // Microseconds below a whole millisecond are lost.
    cJBStopwatch micro(cJBStopwatch::kMicroseconds, &clock);
    micro.SetElapsed(2999);
    EXPECT_EQ(micro.GetElapsed(), 2000u);
}

TEST_F(JBStopwatchTest, UnknownUnitReadsZeroAndLeavesOutputsAlone)
{
    cJBStopwatch watch(9, &clock);
    watch.SetElapsed(5);
    watch.Start();
    clock.AdvanceMilliseconds(500);
    EXPECT_EQ(watch.GetElapsed(), 0u);
    uint64_t elapsed64 = 77;
    watch.GetElapsed64(elapsed64);
    EXPECT_EQ(elapsed64, 77u);
    float elapsedFloat = 1.5f;
    watch.GetElapsedFloat(elapsedFloat);
    EXPECT_EQ(elapsedFloat, 1.5f);
    EXPECT_EQ(watch.Stop(), 500u);
    EXPECT_EQ(watch.WaitFor(10), 0u);
}

TEST_F(JBStopwatchTest, WaitForChecksUntilTheAmountHasPassed)
{
    SteppingClock stepping;
    const cJBStopwatch watch(cJBStopwatch::kMilliseconds, &stepping);
    // Start reads once, then every check reads once more: 100 ms a check,
    // and a sleep of a thousandth of the amount between two checks.
    EXPECT_EQ(watch.WaitFor(1000), 1000u);
    EXPECT_EQ(stepping.reads, 11u);
    EXPECT_EQ(stepping.slept, 9u * 1000u);
}

TEST(JBStopwatch, RealClockAdvances)
{
    cJBStopwatch watch(cJBStopwatch::kMilliseconds);
    watch.Start();
    EXPECT_GE(watch.WaitFor(3), 3u);
    EXPECT_GE(watch.GetElapsed(), 3u);
}
