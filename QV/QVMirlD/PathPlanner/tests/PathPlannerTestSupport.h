#pragma once

// Small helpers the path planner's tests share: trees and contexts made in a
// line, a node whose step costs come from a table, and a guard that unlinks
// the nodes a test made, since linked nodes keep each other alive.

#include "QV/QVMirlD/PathPlanner/AStarGraphNode.h"
#include "QV/QVMirlD/PathPlanner/AStarSearch.h"
#include "QV/QVMirlD/PathPlanner/PathSearchContext.h"
#include "QV/QVMirlD/PathPlanner/QuadTree.h"

#include <climits>
#include <cmath>
#include <initializer_list>
#include <map>
#include <vector>

namespace nPathPlannerTest {

using namespace nPathPlanner;

// With this seed the jitter generator's state stays 0x80000000 (an odd
// multiplier keeps only the top bit), which draws exactly 0: step costs in
// the tests are then exact.
constexpr int32_t kNoJitterSeed = INT32_MIN;

// Any other fixed, non-zero seed: repeatable jitter.
constexpr int32_t kFixedSeed = 12345;

inline cJBAutoRefCount<cQuadTree> MakeTree(float width, float height, float minimumCellSize, int32_t level = 0)
{
    cJBAutoRefCount<cQuadTree> tree(new cQuadTree);
    tree->Init(0.0f, 0.0f, width, height, minimumCellSize, level);
    return tree;
}

// A walkable rectangle of level 0 and cost 1.
inline bool AddFloor(cQuadTree* tree, float left, float bottom, float right, float top, uint32_t id = 1,
                     float cost = 1.0f)
{
    return tree->AddRect(left, bottom, right, top, cost, 0, 2, id, nullptr, nullptr, kRectFlagWalkable);
}

// A rectangle that blocks at the level (kind 101, not walkable).
inline bool AddObstacle(cQuadTree* tree, float left, float bottom, float right, float top, int32_t level,
                        uint32_t id = 2, float cost = 1.0f)
{
    return tree->AddRect(left, bottom, right, top, cost, level, 101, id, nullptr, nullptr, 0);
}

inline cPathSearchContext MakeContext(cPathHeuristic* heuristic = nullptr, uint32_t allowance = 0,
                                      uint32_t flags = 0, void* owner = nullptr)
{
    cPathSearchContext context;
    context.owner = owner;
    context.heuristic = heuristic;
    context.levelAllowance = allowance;
    context.flags = flags;
    return context;
}

// An estimate of 0 everywhere: the search becomes a plain cheapest-path
// search, so the order of expansion follows g alone.
class cZeroHeuristic : public cPathHeuristic {
public:
    float Estimate(float, float, float, float, const cGoalPoint*) override { return 0.0f; }
};

// A plain node whose step costs come from a table keyed by the node stepped
// from (the straight distance for nodes not in it), and which records the
// order in which nodes expand.
class cTableNode : public cAStarGraphNode {
public:
    cTableNode(float x, float y, std::vector<const cAStarGraphNode*>* expanded = nullptr)
        : cAStarGraphNode(x, y, 0), mExpanded(expanded)
    {
        SetPositionFixed(true);
    }

    void SetCostFrom(const cAStarGraphNode* from, float cost) { mCosts[from] = cost; }

    float GetStepCost(cPathSearchContext* context, cAStarGraphNode* from, const cGoalPoint* reference, float fromX,
                      float fromY, float& outX, float& outY, cJBAutoRefCount<cPortal>& outPortal, int32_t& outSide,
                      bool fixed) override
    {
        const auto entry = mCosts.find(from);
        if (entry == mCosts.end()) {
            return cAStarGraphNode::GetStepCost(context, from, reference, fromX, fromY, outX, outY, outPortal,
                                                outSide, fixed);
        }
        outX = GetX();
        outY = GetY();
        return entry->second;
    }

    void Expand(cPathSearchContext* context, cAStarSearch* search) override
    {
        if (mExpanded) {
            mExpanded->push_back(this);
        }
        cAStarGraphNode::Expand(context, search);
    }

private:
    std::map<const cAStarGraphNode*, float> mCosts;
    std::vector<const cAStarGraphNode*>* mExpanded;
};

// from lists to: a search may step from `from` to `to`.
inline void LinkOneWay(cAStarGraphNode* from, cAStarGraphNode* to)
{
    from->AddNeighbor(to);
}

inline void LinkBothWays(cAStarGraphNode* a, cAStarGraphNode* b)
{
    a->AddNeighbor(b);
    b->AddNeighbor(a);
}

// Removes the links of the nodes it was given when the test ends, and drops
// their parents, so the nodes can go.
class cUnlinkAtEnd {
public:
    cUnlinkAtEnd() = default;
    cUnlinkAtEnd(std::initializer_list<cAStarGraphNode*> nodes)
    {
        for (cAStarGraphNode* const node : nodes) {
            Add(node);
        }
    }
    cUnlinkAtEnd(const cUnlinkAtEnd&) = delete;
    cUnlinkAtEnd& operator=(const cUnlinkAtEnd&) = delete;

    ~cUnlinkAtEnd()
    {
        for (cAStarGraphNode* const node : mNodes) {
            node->RemoveAllNeighbors();
            node->DropParent();
        }
    }

    void Add(cAStarGraphNode* node) { mNodes.push_back(node); }

private:
    std::vector<cJBAutoRefCount<cAStarGraphNode>> mNodes;
};

// The start set of one node.
inline tStartNodeSet StartSet(std::initializer_list<cAStarGraphNode*> nodes)
{
    tStartNodeSet set;
    for (cAStarGraphNode* const node : nodes) {
        set.insert(node);
    }
    return set;
}

inline cGoalPoint GoalAt(float x, float y, int32_t level = 0)
{
    cGoalPoint goal;
    goal.x = x;
    goal.y = y;
    goal.level = level;
    return goal;
}

} // namespace nPathPlannerTest
