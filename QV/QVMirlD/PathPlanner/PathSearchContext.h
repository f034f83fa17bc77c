#pragma once

// What one planning call hands to the search, the graph nodes and the quad
// tree cells: the costs that mean "impassable", the goal point, the search
// flags and the context record, and the heuristics that estimate the cost
// still to go.

#include "YXFrame/Dranny/Base/JBRandom.h"

#include <cstdint>

namespace nPathPlanner {

// ---- Costs -------------------------------------------------------------------------

// The largest float: the cost of a step, cell or portal that cannot be passed.
constexpr float kImpassableCost = 3.4028235e38f;

// The float just below 2^127. A step cost of this or more (or NaN) is a step
// the search may not take; the cell rules treat multipliers and crossing
// costs strictly above it as impassable.
constexpr float kImpassableThreshold = 1.7014117e38f;

// True when the search may not take a step of this cost; NaN included.
inline bool IsImpassableStep(float cost)
{
    return !(cost < kImpassableThreshold);
}

// What a search asks of a blocked portal when flag kSearchFlagPassBlockedPortals
// lets it through.
constexpr float kBlockedPortalCost = 5000.0f;

// The facing a node or location has when it has none.
constexpr float kNoFacing = -999.0f;

// ---- Search flags ------------------------------------------------------------------

// Blocked cells of a pair of levels may be passed. The bits do not follow the
// levels in order (12-13 is 0x400, 14-15 is 0x20, 16-17 is 0x800); callers
// pass these exact bits.
constexpr uint32_t kSearchFlagPassLevels2To3 = 0x1;
constexpr uint32_t kSearchFlagPassLevels4To5 = 0x2;
constexpr uint32_t kSearchFlagPassLevels6To7 = 0x4;
constexpr uint32_t kSearchFlagPassLevels8To9 = 0x8;
constexpr uint32_t kSearchFlagPassLevels10To11 = 0x10;
constexpr uint32_t kSearchFlagPassLevels14To15 = 0x20;
constexpr uint32_t kSearchFlagPassLevels12To13 = 0x400;
constexpr uint32_t kSearchFlagPassLevels16To17 = 0x800;
constexpr uint32_t kSearchFlagsPassLevels = 0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x400 | 0x800;

// Free cells (level 0) cost 1 whatever their rectangles say.
constexpr uint32_t kSearchFlagFreeCellsCostOne = 0x40;
// A blocked cell passed by exception costs 1000.
constexpr uint32_t kSearchFlagPassedCellsCostMost = 0x80;
// A blocked cell passed by exception costs 1.
constexpr uint32_t kSearchFlagPassedCellsCostOne = 0x100;
// A blocked portal costs kBlockedPortalCost instead of being impassable.
constexpr uint32_t kSearchFlagPassBlockedPortals = 0x200;

// The flag that lets a search pass a blocked cell of this level; 0 for the
// levels no flag covers.
uint32_t PassFlagForLevel(uint32_t level);

// ---- The goal point and the context ------------------------------------------------

// Where the search is heading: the heuristics measure from it, and cells
// entered on the way aim their entry points at it.
struct cGoalPoint {
    float x = 0.0f;
    float y = 0.0f;
    int32_t level = 0;
};

class cPathHeuristic;

// The record one planning call builds and hands to the search, the nodes and
// the cells. Reading a cell through it may lower the level allowance.
struct cPathSearchContext {
    // Handed unchanged to the rectangle and portal callbacks; a null owner
    // means the callbacks are not asked.
    void* owner = nullptr;
    cPathHeuristic* heuristic = nullptr;
    // Blocked cells of this level or lower may be passed (above 1 only);
    // each such cell met lowers it to that cell's level.
    uint32_t levelAllowance = 0;
    uint32_t flags = 0;
};

// ---- Heuristics --------------------------------------------------------------------

// Estimates the cost still to go from a node to the goal point. The search
// multiplies the estimate by the node's cell cost multiplier.
class cPathHeuristic {
public:
    virtual float Estimate(float x, float y, float level, float g, const cGoalPoint* goal) = 0;
    virtual ~cPathHeuristic() = default;
};

// The straight-line distance in the plane; level and g are ignored.
class cDistancePathHeuristic : public cPathHeuristic {
public:
    float Estimate(float x, float y, float level, float g, const cGoalPoint* goal) override;
};

// The straight-line distance with a random excess that grows with g, so that
// searches for the same trip do not always take the same path. Below a
// distance of 3 the estimate is exact; from 6 on the excess is drawn from
// [0, min(0.1 g, 3)); in between it is scaled down linearly.
class cNoisyDistancePathHeuristic : public cPathHeuristic {
public:
    // The generator's seed; -1 takes one from the clocks. A seed of 0 would
    // also read the clock, at the first draw.
    explicit cNoisyDistancePathHeuristic(int32_t seed = -1);

    float Estimate(float x, float y, float level, float g, const cGoalPoint* goal) override;

private:
    cJBRandom mRandom;
};

} // namespace nPathPlanner
