#include "QV/QVMirlD/PathPlanner/PathSearchContext.h"

#include <algorithm>
#include <cmath>

namespace nPathPlanner {

uint32_t PassFlagForLevel(uint32_t level)
{
    switch (level) {
    case 2:
    case 3:
        return kSearchFlagPassLevels2To3;
    case 4:
    case 5:
        return kSearchFlagPassLevels4To5;
    case 6:
    case 7:
        return kSearchFlagPassLevels6To7;
    case 8:
    case 9:
        return kSearchFlagPassLevels8To9;
    case 10:
    case 11:
        return kSearchFlagPassLevels10To11;
    case 12:
    case 13:
        return kSearchFlagPassLevels12To13;
    case 14:
    case 15:
        return kSearchFlagPassLevels14To15;
    case 16:
    case 17:
        return kSearchFlagPassLevels16To17;
    default:
        return 0;
    }
}

namespace {

float PlaneDistanceToGoal(float x, float y, const cGoalPoint* goal)
{
    const float dx = x - goal->x;
    const float dy = y - goal->y;
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

float cDistancePathHeuristic::Estimate(float x, float y, float, float, const cGoalPoint* goal)
{
    return PlaneDistanceToGoal(x, y, goal);
}

cNoisyDistancePathHeuristic::cNoisyDistancePathHeuristic(int32_t seed) : mRandom(seed) {}

float cNoisyDistancePathHeuristic::Estimate(float x, float y, float, float g, const cGoalPoint* goal)
{
    const float distance = PlaneDistanceToGoal(x, y, goal);
    if (distance < 3.0f) {
        return distance;
    }
    const double range = std::min(0.1 * static_cast<double>(g), 3.0);
    const double excess = mRandom.RandomDouble(0.0, range);
    if (distance >= 6.0f) {
        return static_cast<float>(distance + excess);
    }
    return static_cast<float>(distance + excess * (distance - 3.0) / 3.0);
}

} // namespace nPathPlanner
