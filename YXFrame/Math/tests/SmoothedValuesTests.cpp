#include "YXFrame/Math/SmoothedValues.h"

#include <gtest/gtest.h>

#include <cmath>

using nYXNumerics::cSmoothedAngle;
using nYXNumerics::cSmoothedValue;
using nYXNumerics::cSmoothedVector3;
using nYXNumerics::cSmoothedVector4;

namespace nSmoothedValuesTests {

cSmoothedValue MakeValue(uint32_t rate, float threshold, float step, float current, float target)
{
    cSmoothedValue value;
    value.rate = rate;
    value.threshold = threshold;
    value.step = step;
    value.current = current;
    value.target = target;
    return value;
}

} // namespace nSmoothedValuesTests

using nSmoothedValuesTests::MakeValue;

TEST(SmoothedValue, EachUpdateCoversItsShareOfTheRemainingDistance)
{
    cSmoothedValue value;
    EXPECT_EQ(value.rate, 10u);
    value.target = 1.0f;
    value.Update(50);
    EXPECT_FLOAT_EQ(value.current, 0.1f);
    value.Update(50);
    EXPECT_FLOAT_EQ(value.current, 0.19f);
    value.Update(50);
    EXPECT_FLOAT_EQ(value.current, 0.271f);
}

TEST(SmoothedValue, StepsSnapsAndStopsByRateThresholdAndElapsedTime)
{
    const struct {
        const char* name;
        uint32_t rate;
        float threshold;
        float step;
        float current;
        float target;
        uint32_t elapsed;
        float expected;
    } cases[] = {
        {"a step past the target snaps to it", 1, 0.0f, 0.0f, 0.0f, 1.0f, 100, 1.0f},
        {"near the target the fixed step takes over", 10, 0.01f, 0.05f, 0.0f, 1.0f, 1, 0.05f},
        {"the fixed step goes the target's way", 10, 0.01f, 0.05f, 1.0f, 0.0f, 1, 0.95f},
        {"within the threshold it snaps", 10, 0.01f, 0.05f, 0.95f, 1.0f, 1, 1.0f},
        {"with no fixed step it stops short", 10, 0.01f, 0.0f, 0.0f, 1.0f, 1, 0.0f},
        {"no time, no threshold: no move", 10, 0.0f, 0.0f, 0.25f, 1.0f, 0, 0.25f},
        {"no time moves by the fixed step", 10, 0.01f, 0.05f, 0.5f, 1.0f, 0, 0.55f},
        {"no time snaps within the threshold", 10, 0.01f, 0.05f, 0.95f, 1.0f, 0, 1.0f},
        // Rate 0 would divide by zero and, at the target, leave NaN for good.
        {"rate 0 at the target stays", 0, 0.0f, 0.0f, 1.0f, 1.0f, 50, 1.0f},
        {"rate 0 with no time stays", 0, 0.0f, 0.0f, 1.0f, 1.0f, 0, 1.0f},
        {"rate 0 snaps to the target", 0, 0.0f, 0.0f, 0.0f, 1.0f, 50, 1.0f},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        cSmoothedValue value = MakeValue(entry.rate, entry.threshold, entry.step, entry.current, entry.target);
        value.Update(entry.elapsed);
        EXPECT_FLOAT_EQ(value.current, entry.expected);
    }
}

TEST(SmoothedValue, TheFirstTargetIsTakenOverAtOnce)
{
    cSmoothedValue value;
    EXPECT_FALSE(value.hasValue);
    value.SetTarget(3.0f);
    EXPECT_TRUE(value.hasValue);
    EXPECT_EQ(value.current, 3.0f);
    value.SetTarget(5.0f);
    EXPECT_EQ(value.current, 3.0f);
    EXPECT_EQ(value.target, 5.0f);
}

TEST(SmoothedAngle, GoesTheShorterWayRoundAndKeepsTheAngleInOneTurn)
{
    const struct {
        const char* name;
        uint32_t rate;
        float current;
        float target;
        uint32_t elapsed;
        float expected;
    } cases[] = {
        {"forwards across a full turn", 10, 6.2f, 0.1f, 50, 6.2f + 0.018318548f},
        {"backwards across a full turn", 10, 0.1f, 6.2f, 50, 0.1f - 0.018318548f},
        {"a negative angle is wrapped", 10, -0.5f, 5.7831855f, 0, 5.7831855f},
        {"an angle past a turn is wrapped", 10, 7.0f, 0.7168145f, 0, 0.7168145f},
        // The snap lands on the target as given, not on its wrapped form.
        {"a snap keeps the target as given", 1, 6.28f, 0.0f, 100, 0.0f},
        {"rate 0 snaps to the target as given", 0, 1.0f, 7.5f, 50, 7.5f},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        cSmoothedAngle angle;
        angle.rate = entry.rate;
        angle.current = entry.current;
        angle.target = entry.target;
        angle.Update(entry.elapsed);
        EXPECT_NEAR(angle.current, entry.expected, 1e-5f);
    }

    cSmoothedAngle wrapped;
    wrapped.current = -0.5f;
    wrapped.target = wrapped.current;
    wrapped.Update(0);
    EXPECT_EQ(wrapped.current, 5.7831855f);
}

TEST(SmoothedVector3, MovesProportionallyThenByTheFixedStepAlongTheDirection)
{
    typedef cSmoothedVector3::tValue V3;
    cSmoothedVector3 vector;
    EXPECT_FALSE(vector.hasValue);
    vector.SetTarget(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(vector.current, V3(1.0f, 2.0f, 3.0f));
    vector.SetTarget(11.0f, 2.0f, 3.0f);
    EXPECT_EQ(vector.current, V3(1.0f, 2.0f, 3.0f));
    vector.Update(50);
    EXPECT_FLOAT_EQ(vector.current[0], 2.0f);

    // A move of 0.01 is below the threshold of 1: a step of 0.5 towards
    // (3, 4, 0), along its direction (0.6, 0.8, 0).
    cSmoothedVector3 stepped;
    stepped.threshold = 1.0f;
    stepped.step = 0.5f;
    stepped.target = V3(3.0f, 4.0f, 0.0f);
    stepped.Update(1);
    EXPECT_FLOAT_EQ(stepped.current[0], 0.3f);
    EXPECT_FLOAT_EQ(stepped.current[1], 0.4f);
    EXPECT_FLOAT_EQ(stepped.current[2], 0.0f);
}

TEST(SmoothedVector4, SnapsWithinTheThresholdAndAtRateZero)
{
    typedef cSmoothedVector4::tValue V4;
    cSmoothedVector4 vector;
    vector.SetTarget(0.0f, 0.0f, 0.0f, 1.0f);
    vector.target = V4(0.0f, 0.0f, 0.05f, 1.0f);
    vector.threshold = 0.01f;
    vector.step = 0.001f;
    vector.Update(1);
    EXPECT_EQ(vector.current, vector.target);

    vector.rate = 0;
    vector.Update(50);
    EXPECT_EQ(vector.current, vector.target);
    vector.target = V4(1.0f, 2.0f, 3.0f, 4.0f);
    vector.Update(0);
    EXPECT_EQ(vector.current, vector.target);
}
