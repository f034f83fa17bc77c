#include "QV/QVMirlD/PathPlanner/PathSearchContext.h"
#include "QV/QVMirlD/PathPlanner/tests/PathPlannerTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace nPathPlanner;
using nPathPlannerTest::GoalAt;
using nPathPlannerTest::kFixedSeed;

TEST(PathHeuristic, DistanceIsTheStraightLineInThePlaneWhateverTheLevelAndG)
{
    cDistancePathHeuristic heuristic;
    const cGoalPoint goal = GoalAt(3.0f, 4.0f, 2);
    EXPECT_FLOAT_EQ(heuristic.Estimate(0.0f, 0.0f, 0.0f, 0.0f, &goal), 5.0f);
    EXPECT_FLOAT_EQ(heuristic.Estimate(0.0f, 0.0f, 7.0f, 1000.0f, &goal), 5.0f);
    EXPECT_FLOAT_EQ(heuristic.Estimate(3.0f, 4.0f, 0.0f, 0.0f, &goal), 0.0f);
}

TEST(PathHeuristic, NoisyDistanceIsExactBelowThreeAndAddsABoundedExcessBeyond)
{
    cNoisyDistancePathHeuristic heuristic(kFixedSeed);
    const cGoalPoint goal = GoalAt(0.0f, 0.0f);
    const struct {
        const char* name;
        float distance;
        float g;
        // The largest excess the estimate may carry.
        float excess;
    } cases[] = {
        {"below 3 exact, however large g", 2.99f, 1000.0f, 0.0f},
        {"no excess when g is 0", 10.0f, 0.0f, 0.0f},
        {"from 6 on up to a tenth of g", 8.0f, 5.0f, 0.5f},
        {"the excess stops short of 3", 8.0f, 500.0f, 3.0f},
        {"between 3 and 6 scaled down", 4.5f, 500.0f, 3.0f * (4.5f - 3.0f) / 3.0f},
        {"at 3 still exact", 3.0f, 500.0f, 0.0f},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        float largest = 0.0f;
        for (int draw = 0; draw < 200; ++draw) {
            const float estimate = heuristic.Estimate(entry.distance, 0.0f, 0.0f, entry.g, &goal);
            EXPECT_GE(estimate, entry.distance);
            EXPECT_LT(estimate, entry.distance + entry.excess + 1e-5f);
            largest = std::max(largest, estimate - entry.distance);
        }
        if (entry.excess > 0.0f) {
            // The draws spread over the range rather than sticking at one end.
            EXPECT_GT(largest, entry.excess * 0.5f);
        }
    }
}

TEST(PathHeuristic, NoisyDistanceRepeatsForOneSeed)
{
    cNoisyDistancePathHeuristic first(kFixedSeed);
    cNoisyDistancePathHeuristic second(kFixedSeed);
    cNoisyDistancePathHeuristic other(kFixedSeed + 1);
    const cGoalPoint goal = GoalAt(0.0f, 0.0f);
    bool differs = false;
    for (int draw = 0; draw < 20; ++draw) {
        const float estimate = first.Estimate(10.0f, 0.0f, 0.0f, 20.0f, &goal);
        EXPECT_EQ(estimate, second.Estimate(10.0f, 0.0f, 0.0f, 20.0f, &goal));
        differs = differs || estimate != other.Estimate(10.0f, 0.0f, 0.0f, 20.0f, &goal);
    }
    EXPECT_TRUE(differs);
}
