#include "QV/QVMirlD/PathPlanner/AStarSearch.h"
#include "QV/QVMirlD/PathPlanner/QuadTree.h"
#include "QV/QVMirlD/PathPlanner/tests/PathPlannerTestHooks.h"
#include "QV/QVMirlD/PathPlanner/tests/PathPlannerTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

using namespace nPathPlanner;
using namespace nPathPlannerTest;

namespace nAStarSearchTests {

// A 16 x 16 level of free floor with a wall across x = 8 from y = 0 to
// wallTop, a start at (2, 2) and a goal at (14, 2), each linked with its
// leaf.
class cWalledLevel {
public:
    explicit cWalledLevel(float wallTop) : mTree(MakeTree(16.0f, 16.0f, 0.5f))
    {
        mTree->AddRect(0.0f, 0.0f, 16.0f, 16.0f, 1.0f, 0, 2, 1, nullptr, nullptr, kRectFlagWalkable);
        mTree->AddRect(7.9f, 0.0f, 8.1f, wallTop, 1.0f, 15, 102, 2, nullptr, nullptr, 0);
        mTree->LinkCells();
        mStart = new cAStarStartNode(2.0f, 2.0f, 0);
        mGoal = new cAStarGoalNode(14.0f, 2.0f, 0, 0, 0.0f);
        cQuadTreeCell* const startCell = mTree->FindLeaf(2.0f, 2.0f);
        cQuadTreeCell* const goalCell = mTree->FindLeaf(14.0f, 2.0f);
        LinkBothWays(startCell, mStart);
        LinkBothWays(goalCell, mGoal);
        mStart->SetCell(startCell);
        mGoal->SetCell(goalCell);
        mUnlink.Add(mStart);
        mUnlink.Add(mGoal);
    }

    cQuadTree* Tree() const { return mTree; }
    cAStarStartNode* Start() const { return mStart; }
    cAStarGoalNode* Goal() const { return mGoal; }

private:
    cJBAutoRefCount<cQuadTree> mTree;
    cJBAutoRefCount<cAStarStartNode> mStart;
    cJBAutoRefCount<cAStarGoalNode> mGoal;
    cUnlinkAtEnd mUnlink;
};

float Distance(float x1, float y1, float x2, float y2)
{
    return std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
}

} // namespace nAStarSearchTests

using nAStarSearchTests::cWalledLevel;
using nAStarSearchTests::Distance;

TEST(AStarSearch, GoesAroundAWallThroughCellsThatAreNotBlocked)
{
    const cWalledLevel level(12.0f);
    ASSERT_EQ(level.Tree()->GetDepth(), 6);
    ASSERT_FLOAT_EQ(level.Tree()->GetRoot()->GetSize(), 16.0f);
    cDistancePathHeuristic heuristic;
    cPathSearchContext context = MakeContext(&heuristic);
    cAStarSearch search(kNoJitterSeed);

    ASSERT_TRUE(search.Search(&context, StartSet({level.Start()}), GoalAt(14.0f, 2.0f), 1));

    EXPECT_EQ(search.GetGoalIndex(), 0);
    const tNodePath& path = search.GetPath();
    ASSERT_GE(path.size(), 3u);
    EXPECT_EQ(path.front(), level.Start());
    EXPECT_EQ(path.back(), level.Goal());
    float highest = 0.0f;
    float length = 0.0f;
    for (size_t index = 0; index < path.size(); ++index) {
        cAStarGraphNode* const node = path[index];
        ASSERT_NE(node->GetCell(), nullptr);
        EXPECT_LE(node->GetCell()->GetEffectiveLevel(&context), 1u);
        highest = std::max(highest, node->GetY());
        if (index > 0) {
            length += Distance(path[index - 1]->GetX(), path[index - 1]->GetY(), node->GetX(), node->GetY());
        }
    }
    EXPECT_GE(highest, 12.0f);
    // Every cell costs 1, so after the tightening the goal's g is still the
    // length of the path as its nodes now stand.
    EXPECT_NEAR(level.Goal()->GetG(), length, 0.001f);
    const float around = Distance(2.0f, 2.0f, 8.0f, 12.0f) + Distance(8.0f, 12.0f, 14.0f, 2.0f);
    EXPECT_LT(length, around * 1.1f);
}

TEST(AStarSearch, FailsWhenTheWallClosesTheWay)
{
    const cWalledLevel level(16.0f);
    cDistancePathHeuristic heuristic;
    cPathSearchContext context = MakeContext(&heuristic);
    cAStarSearch search(kFixedSeed);

    EXPECT_FALSE(search.Search(&context, StartSet({level.Start()}), GoalAt(14.0f, 2.0f), 1));

    EXPECT_EQ(search.GetGoalIndex(), -1);
    EXPECT_TRUE(search.GetPath().empty());
}

TEST(AStarSearch, AGoalGivenAsTheOnlyStartIsFoundAtOnce)
{
    cJBAutoRefCount<cAStarGoalNode> goal(new cAStarGoalNode(1.0f, 1.0f, 0, 0, 0.0f));
    cZeroHeuristic heuristic;
    cPathSearchContext context = MakeContext(&heuristic);
    cAStarSearch search(kNoJitterSeed);

    ASSERT_TRUE(search.Search(&context, StartSet({goal}), GoalAt(1.0f, 1.0f), 1));

    EXPECT_EQ(search.GetGoalIndex(), 0);
    EXPECT_EQ(goal->GetG(), 0.0f);
    ASSERT_EQ(search.GetPath().size(), 1u);
    EXPECT_EQ(search.GetPath()[0], goal);
}

TEST(AStarSearch, AnEmptyStartSetChangesNothing)
{
    cJBAutoRefCount<cAStarGoalNode> goal(new cAStarGoalNode(1.0f, 1.0f, 0, 3, 0.0f));
    cZeroHeuristic heuristic;
    cPathSearchContext context = MakeContext(&heuristic);
    cAStarSearch search(kNoJitterSeed);
    ASSERT_TRUE(search.Search(&context, StartSet({goal}), GoalAt(1.0f, 1.0f), 4));
    const uint32_t stamp = cAStarSearch::GetSearchStamp();

    EXPECT_FALSE(search.Search(&context, tStartNodeSet(), GoalAt(1.0f, 1.0f), 4));

    EXPECT_EQ(search.GetGoalIndex(), 3);
    ASSERT_EQ(search.GetPath().size(), 1u);
    EXPECT_EQ(cAStarSearch::GetSearchStamp(), stamp);
}

TEST(AStarSearch, AmongTheGoalsReachedTheHigherPriorityWinsThenTheSmallerCost)
{
    const struct {
        const char* name;
        float priority0;
        float priority1;
        int32_t chosen;
    } cases[] = {
        {"equal priorities: the cheaper goal", 0.0f, 0.0f, 0},
        {"the higher priority, though dearer", 0.0f, 1.0f, 1},
        {"the higher priority, cheaper too", 2.0f, 1.0f, 0},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        std::vector<const cAStarGraphNode*> expanded;
        cJBAutoRefCount<cTableNode> start(new cTableNode(0.0f, 0.0f, &expanded));
        cJBAutoRefCount<cTableNode> beyond(new cTableNode(9.0f, 0.0f, &expanded));
        // Goal 0 costs 3, goal 1 costs 5 and leads on; goal 2 is not linked.
        cJBAutoRefCount<cAStarGoalNode> goal0(new cAStarGoalNode(3.0f, 0.0f, 0, 0, entry.priority0));
        cJBAutoRefCount<cAStarGoalNode> goal1(new cAStarGoalNode(5.0f, 0.0f, 0, 1, entry.priority1));
        const cUnlinkAtEnd unlink{start, beyond, goal0, goal1};
        cJBAutoRefCount<cTableNode> step0(new cTableNode(3.0f, 0.0f, &expanded));
        cJBAutoRefCount<cTableNode> step1(new cTableNode(5.0f, 0.0f, &expanded));
        const cUnlinkAtEnd unlinkSteps{step0, step1};
        step0->SetCostFrom(start, 3.0f);
        step1->SetCostFrom(start, 5.0f);
        beyond->SetCostFrom(goal1, 1.0f);
        LinkOneWay(start, step0);
        LinkOneWay(start, step1);
        LinkOneWay(step0, goal0);
        LinkOneWay(step1, goal1);
        LinkOneWay(goal1, beyond);
        cZeroHeuristic heuristic;
        cPathSearchContext context = MakeContext(&heuristic);
        cAStarSearch search(kNoJitterSeed);

        ASSERT_TRUE(search.Search(&context, StartSet({start}), GoalAt(0.0f, 0.0f), 3));

        EXPECT_EQ(search.GetGoalIndex(), entry.chosen);
        cAStarGoalNode* const chosen =
            entry.chosen == 0 ? static_cast<cAStarGoalNode*>(goal0) : static_cast<cAStarGoalNode*>(goal1);
        EXPECT_EQ(search.GetPath().back(), chosen);
        // Not all goals were reached, so everything reachable expanded.
        EXPECT_NE(std::find(expanded.begin(), expanded.end(), beyond), expanded.end());
    }
}

TEST(AStarSearch, OnlyTheFirstGoalNodeOfAnIndexCountsAndTheLastGoalIsNotExpanded)
{
    std::vector<const cAStarGraphNode*> expanded;
    cJBAutoRefCount<cTableNode> start(new cTableNode(0.0f, 0.0f, &expanded));
    cJBAutoRefCount<cTableNode> near(new cTableNode(1.0f, 0.0f, &expanded));
    cJBAutoRefCount<cTableNode> far(new cTableNode(2.0f, 0.0f, &expanded));
    cJBAutoRefCount<cTableNode> beyond(new cTableNode(9.0f, 0.0f, &expanded));
    // Two nodes for goal 0; the dearer one has the higher priority.
    cJBAutoRefCount<cAStarGoalNode> cheapGoal0(new cAStarGoalNode(1.0f, 0.0f, 0, 0, 0.0f));
    cJBAutoRefCount<cAStarGoalNode> dearGoal0(new cAStarGoalNode(2.0f, 0.0f, 0, 0, 5.0f));
    cJBAutoRefCount<cAStarGoalNode> goal1(new cAStarGoalNode(4.0f, 0.0f, 0, 1, 0.0f));
    const cUnlinkAtEnd unlink{start, near, far, beyond, cheapGoal0, dearGoal0, goal1};
    near->SetCostFrom(start, 1.0f);
    far->SetCostFrom(start, 2.0f);
    LinkOneWay(start, near);
    LinkOneWay(start, far);
    LinkOneWay(near, cheapGoal0);
    LinkOneWay(far, dearGoal0);
    // Goal 1 lies behind the dearer goal-0 node, which must expand like any
    // node; goal 1 is the last goal and leads nowhere further.
    LinkOneWay(dearGoal0, goal1);
    LinkOneWay(goal1, beyond);
    cZeroHeuristic heuristic;
    cPathSearchContext context = MakeContext(&heuristic);
    cAStarSearch search(kNoJitterSeed);

    ASSERT_TRUE(search.Search(&context, StartSet({start}), GoalAt(0.0f, 0.0f), 2));

    EXPECT_EQ(search.GetGoalIndex(), 0);
    EXPECT_EQ(search.GetPath().back(), cheapGoal0);
    EXPECT_EQ(goal1->GetState(), kNodeClosed);
    EXPECT_EQ(beyond->GetState(), kNodeNotReached);
}

TEST(AStarSearch, AStepOfTheImpassableCostOrMoreLeavesTheNodeUnreached)
{
    const float belowThreshold = std::nextafter(kImpassableThreshold, 0.0f);
    const struct {
        const char* name;
        float cost;
        bool reached;
    } cases[] = {
        {"just below the threshold", belowThreshold, true},
        {"exactly the threshold", kImpassableThreshold, false},
        {"the impassable cost", kImpassableCost, false},
        {"infinity", std::numeric_limits<float>::infinity(), false},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), false},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        cJBAutoRefCount<cTableNode> start(new cTableNode(0.0f, 0.0f));
        cJBAutoRefCount<cTableNode> other(new cTableNode(1.0f, 0.0f));
        cJBAutoRefCount<cTableNode> node(new cTableNode(2.0f, 0.0f));
        const cUnlinkAtEnd unlink{start, other, node};
        // First reached from the start; then offered again from another
        // parent at the same cost, which must change nothing either way.
        node->SetCostFrom(start, entry.cost);
        node->SetCostFrom(other, entry.cost);
        other->SetCostFrom(start, 1.0f);
        LinkOneWay(start, node);
        LinkOneWay(start, other);
        LinkOneWay(other, node);
        cZeroHeuristic heuristic;
        cPathSearchContext context = MakeContext(&heuristic);
        cAStarSearch search(kNoJitterSeed);

        EXPECT_FALSE(search.Search(&context, StartSet({start}), GoalAt(0.0f, 0.0f), 1));

        EXPECT_EQ(node->GetState() != kNodeNotReached, entry.reached);
        EXPECT_EQ(node->GetParent(), entry.reached ? static_cast<cTableNode*>(start) : nullptr);
    }
}

TEST(AStarSearch, AGoalNodeLeftLinkedIsUnreachableInTheNextSearch)
{
    cJBAutoRefCount<cTableNode> start(new cTableNode(0.0f, 0.0f));
    cJBAutoRefCount<cAStarGoalNode> oldGoal(new cAStarGoalNode(1.0f, 0.0f, 0, 0, 0.0f));
    const cUnlinkAtEnd unlink{start, oldGoal};
    LinkOneWay(start, oldGoal);
    cZeroHeuristic heuristic;
    cPathSearchContext context = MakeContext(&heuristic);
    cAStarSearch search(kNoJitterSeed);
    ASSERT_TRUE(search.Search(&context, StartSet({start}), GoalAt(1.0f, 0.0f), 1));

    EXPECT_FALSE(search.Search(&context, StartSet({start}), GoalAt(1.0f, 0.0f), 1));
    EXPECT_TRUE(oldGoal->IsStale());

    // A fresh goal node of the same index is found past it.
    cJBAutoRefCount<cAStarGoalNode> newGoal(new cAStarGoalNode(2.0f, 0.0f, 0, 0, 0.0f));
    const cUnlinkAtEnd unlinkNew{newGoal};
    LinkOneWay(start, newGoal);
    ASSERT_TRUE(search.Search(&context, StartSet({start}), GoalAt(2.0f, 0.0f), 1));
    EXPECT_EQ(search.GetPath().back(), newGoal);
}

// A node left open by one search carries that search's stamp. Whenever the
// counter comes round to a value the node still carries, the node escapes its
// reset and keeps the old search's state and links: the counter must not
// come round within any realistic number of searches, and its own wrap to 0
// must reset nodes like any other step.
TEST(AStarSearch, NodesLeftOpenAreResetWhateverTheCounterPassedThrough)
{
    const struct {
        const char* name;
        uint32_t firstStamp;
        uint32_t secondStamp;
    } cases[] = {
        {"a whole cycle of a 16-bit counter later", 0xFFFFu, 0x1FFFFu},
        {"across the wrap to 0", 0xFFFFFFFFu, 0u},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        cJBAutoRefCount<cTableNode> firstStart(new cTableNode(0.0f, 0.0f));
        cJBAutoRefCount<cTableNode> secondStart(new cTableNode(0.0f, 5.0f));
        cJBAutoRefCount<cTableNode> middle(new cTableNode(1.0f, 0.0f));
        cJBAutoRefCount<cAStarGoalNode> firstGoal(new cAStarGoalNode(0.0f, 1.0f, 0, 0, 0.0f));
        cJBAutoRefCount<cAStarGoalNode> secondGoal(new cAStarGoalNode(3.0f, 0.0f, 0, 0, 0.0f));
        const cUnlinkAtEnd unlink{firstStart, secondStart, middle, firstGoal, secondGoal};
        cZeroHeuristic heuristic;
        cPathSearchContext context = MakeContext(&heuristic);
        cAStarSearch search(kNoJitterSeed);

        // The first search reaches its goal (free, cost 0) and leaves the middle
        // node open at f 1.
        middle->SetCostFrom(firstStart, 1.0f);
        LinkOneWay(firstStart, firstGoal);
        LinkOneWay(firstStart, middle);
        SetSearchStampForTesting(entry.firstStamp - 1);
        ASSERT_TRUE(search.Search(&context, StartSet({firstStart}), GoalAt(0.0f, 1.0f), 1));
        ASSERT_EQ(middle->GetState(), kNodeOpen);
        ASSERT_EQ(middle->GetSearchStamp(), entry.firstStamp);

        // The second reaches its goal only through the middle node, at a
        // higher cost than the stale f the node still carries.
        middle->SetCostFrom(secondStart, 5.0f);
        LinkOneWay(secondStart, middle);
        LinkOneWay(middle, secondGoal);
        SetSearchStampForTesting(entry.secondStamp - 1);
        ASSERT_TRUE(search.Search(&context, StartSet({secondStart}), GoalAt(3.0f, 0.0f), 1));

        EXPECT_EQ(cAStarSearch::GetSearchStamp(), entry.secondStamp);
        EXPECT_EQ(search.GetPath().back(), secondGoal);
        EXPECT_EQ(middle->GetParent(), secondStart);
        EXPECT_FLOAT_EQ(secondGoal->GetG(), 5.0f);
    }
}

TEST(AStarSearch, TighteningShortensTheFoundPath)
{
    // Links one way only, so that the search must take the long way and the
    // tightening, which looks for links from the nodes back towards the
    // start, finds the short one.
    struct cCase {
        const char* name;
        std::function<void(cAStarStartNode* start, const std::vector<cTableNode*>& nodes, cAStarGoalNode* goal)>
            link;
        // Node positions; the path is start, the nodes named in `path` by
        // index, goal.
        std::vector<std::pair<float, float>> positions;
        std::vector<int> path;
        float cost;
    };
    const cCase cases[] = {
        {"skipping g2: b lists the start",
         [](cAStarStartNode* s, const std::vector<cTableNode*>& n, cAStarGoalNode* g) {
             LinkOneWay(s, n[0]);
             LinkOneWay(n[0], n[1]);
             LinkOneWay(n[1], g);
             LinkOneWay(n[1], s);
         },
         {{5.0f, 5.0f}, {10.0f, 0.0f}},
         {1},
         10.0f},
        {"skipping g2 and t: c lists the start",
         [](cAStarStartNode* s, const std::vector<cTableNode*>& n, cAStarGoalNode* g) {
             LinkOneWay(s, n[0]);
             LinkOneWay(n[0], n[1]);
             LinkOneWay(n[1], n[2]);
             LinkOneWay(n[2], g);
             LinkOneWay(n[2], s);
         },
         {{0.0f, 5.0f}, {5.0f, 5.0f}, {5.0f, 0.0f}},
         {2},
         5.0f},
        {"replacing g2 by a neighbour of cur that lists t",
         [](cAStarStartNode* s, const std::vector<cTableNode*>& n, cAStarGoalNode* g) {
             LinkOneWay(s, n[0]);
             LinkOneWay(n[0], n[1]);
             LinkOneWay(n[1], g);
             LinkOneWay(n[1], n[2]);
             LinkOneWay(n[2], s);
         },
         {{0.0f, 10.0f}, {10.0f, 10.0f}, {5.0f, 5.0f}},
         {2, 1},
         2.0f * std::sqrt(50.0f)},
        {"inserting a neighbour of cur that lists g2",
         [](cAStarStartNode* s, const std::vector<cTableNode*>& n, cAStarGoalNode* g) {
             n[0]->SetCostFrom(s, 10.0f);
             n[1]->SetCostFrom(s, 1.0f);
             n[0]->SetCostFrom(n[1], 1.0f);
             LinkOneWay(s, n[0]);
             LinkOneWay(n[0], g);
             LinkOneWay(n[0], n[1]);
             LinkOneWay(n[1], s);
         },
         {{1.0f, 0.0f}, {0.5f, 0.5f}},
         {1, 0},
         2.0f},
    };
    for (const cCase& entry : cases) {
        SCOPED_TRACE(entry.name);
        cJBAutoRefCount<cAStarStartNode> start(new cAStarStartNode(0.0f, 0.0f, 0));
        cJBAutoRefCount<cAStarGoalNode> goal(
            new cAStarGoalNode(entry.positions.back().first, entry.positions.back().second, 0, 0, 0.0f));
        cUnlinkAtEnd unlink{start, goal};
        std::vector<cJBAutoRefCount<cTableNode>> held;
        std::vector<cTableNode*> nodes;
        for (const auto& position : entry.positions) {
            held.push_back(new cTableNode(position.first, position.second));
            nodes.push_back(held.back());
            unlink.Add(held.back());
        }
        entry.link(start, nodes, goal);
        cZeroHeuristic heuristic;
        cPathSearchContext context = MakeContext(&heuristic);
        cAStarSearch search(kNoJitterSeed);

        ASSERT_TRUE(search.Search(&context, StartSet({start}), GoalAt(0.0f, 0.0f), 1));

        tNodePath expected;
        expected.push_back(static_cast<cAStarStartNode*>(start));
        for (const int index : entry.path) {
            expected.push_back(nodes[index]);
        }
        expected.push_back(static_cast<cAStarGoalNode*>(goal));
        ASSERT_EQ(search.GetPath().size(), expected.size());
        for (size_t index = 0; index < expected.size(); ++index) {
            EXPECT_EQ(search.GetPath()[index], expected[index]) << "node " << index;
        }
        EXPECT_FLOAT_EQ(goal->GetG(), entry.cost);
    }
}
