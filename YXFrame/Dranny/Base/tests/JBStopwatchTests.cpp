#include "YXFrame/Dranny/Base/JBStopwatch.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

uint64_t gFakeNow = 0;

uint64_t FakeClock()
{
    return gFakeNow;
}

// Every reading moves the clock on by 100 ms.
uint64_t gSteppingNow = 0;
uint32_t gSteppingReads = 0;

uint64_t SteppingClock()
{
    ++gSteppingReads;
    gSteppingNow += 100;
    return gSteppingNow;
}

class JBStopwatchTest : public testing::Test {
protected:
    void SetUp() override { gFakeNow = 5000; }
};

} // namespace

TEST_F(JBStopwatchTest, AccumulatesRuns)
{
    cJBStopwatch watch(cJBStopwatch::kMilliseconds, FakeClock);
    EXPECT_FALSE(watch.IsRunning());
    EXPECT_EQ(watch.GetElapsed(), 0u);
    watch.Start();
    EXPECT_TRUE(watch.IsRunning());
    gFakeNow += 120;
    EXPECT_EQ(watch.Stop(), 120u);
    EXPECT_FALSE(watch.IsRunning());
    gFakeNow += 1000;
    EXPECT_EQ(watch.GetElapsed(), 120u);
    watch.Start();
    gFakeNow += 30;
    EXPECT_EQ(watch.GetElapsed(), 150u);
    watch.Restart();
    gFakeNow += 7;
    EXPECT_EQ(watch.GetElapsed(), 7u);
    watch.Reset();
    EXPECT_FALSE(watch.IsRunning());
    EXPECT_EQ(watch.GetElapsed(), 0u);
}

TEST_F(JBStopwatchTest, StopWhileStoppedChangesNothing)
{
    cJBStopwatch watch(cJBStopwatch::kMilliseconds, FakeClock);
    watch.SetElapsed(40);
    EXPECT_EQ(watch.Stop(), 0u);
    EXPECT_EQ(watch.GetElapsed(), 40u);
}

TEST_F(JBStopwatchTest, StartsAtClockReadingZero)
{
    gFakeNow = 0;
    cJBStopwatch watch(cJBStopwatch::kMilliseconds, FakeClock);
    watch.Start();
    EXPECT_TRUE(watch.IsRunning());
    gFakeNow = 25;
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
        cJBStopwatch watch(entry.unit, FakeClock);
        watch.Start();
        gFakeNow += entry.milliseconds;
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
    cJBStopwatch watch(cJBStopwatch::kMicroseconds, FakeClock);
    watch.SetElapsed(5000000000000ull);
    uint64_t elapsed64 = 0;
    watch.GetElapsed64(elapsed64);
    EXPECT_EQ(elapsed64, 5000000000000ull);
    EXPECT_EQ(watch.GetElapsed(), static_cast<uint32_t>(5000000000000ull));
}

TEST_F(JBStopwatchTest, SetElapsedTakesTheUnit)
{
    cJBStopwatch minutes(cJBStopwatch::kMinutes, FakeClock);
    minutes.SetElapsed(2);
    EXPECT_EQ(minutes.GetElapsed(), 2u);
    cJBStopwatch milliseconds(cJBStopwatch::kMilliseconds, FakeClock);
    milliseconds.SetElapsed(2);
    EXPECT_EQ(milliseconds.GetElapsed(), 2u);

    // Microseconds below a whole millisecond are lost.
    cJBStopwatch micro(cJBStopwatch::kMicroseconds, FakeClock);
    micro.SetElapsed(2999);
    EXPECT_EQ(micro.GetElapsed(), 2000u);
}

TEST_F(JBStopwatchTest, UnknownUnitReadsZeroAndLeavesOutputsAlone)
{
    cJBStopwatch watch(9, FakeClock);
    watch.SetElapsed(5);
    watch.Start();
    gFakeNow += 500;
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
    gSteppingNow = 0;
    gSteppingReads = 0;
    const cJBStopwatch watch(cJBStopwatch::kMilliseconds, SteppingClock);
    // Start reads once, then every check reads once more: 100 ms a check.
    EXPECT_EQ(watch.WaitFor(1000), 1000u);
    EXPECT_EQ(gSteppingReads, 11u);
}

TEST(JBStopwatch, RealClockAdvances)
{
    cJBStopwatch watch(cJBStopwatch::kMilliseconds);
    watch.Start();
    EXPECT_GE(watch.WaitFor(3), 3u);
    EXPECT_GE(watch.GetElapsed(), 3u);
}
