#include "QV/QVMirlD/PathPlanner/Portal.h"
#include "QV/QVMirlD/PathPlanner/QuadTree.h"
#include "QV/QVMirlD/PathPlanner/tests/PathPlannerTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace nPathPlanner;
using namespace nPathPlannerTest;

namespace nPortalTests {

constexpr float kPi = 3.1415927f;

sPortalUserData Words(uint32_t word1, uint32_t word2)
{
    sPortalUserData data;
    data.word1 = word1;
    data.word2 = word2;
    return data;
}

// What the blocked callback was last asked.
struct cBlockedCall {
    int calls = 0;
    uint32_t words[4] = {0, 0, 0, 0};
    void* owner = nullptr;
};
cBlockedCall gBlockedCall;

// Blocks the crossing that leaves from the side whose first word is 100 and
// raises the crossing cost to 7.
void BlockFromHundred(uint8_t* answer, float* crossingCost, uint32_t fromWord1, uint32_t fromWord2,
                      uint32_t toWord1, uint32_t toWord2, void* owner)
{
    ++gBlockedCall.calls;
    gBlockedCall.words[0] = fromWord1;
    gBlockedCall.words[1] = fromWord2;
    gBlockedCall.words[2] = toWord1;
    gBlockedCall.words[3] = toWord2;
    gBlockedCall.owner = owner;
    *answer = fromWord1 == 100 ? 1 : 0;
    *crossingCost = 7.0f;
}

void SumOfWords(uint32_t* result, uint32_t side0Word1, uint32_t side0Word2, uint32_t side1Word1,
                uint32_t side1Word2, void* owner)
{
    *result = side0Word1 * 1000 + side0Word2 * 100 + side1Word1 * 10 + side1Word2 + *static_cast<uint32_t*>(owner);
}

// A portal from (x0, y0) to (x1, y1) on level 0 with facings 0.5 and 1.5.
cJBAutoRefCount<cPortal> MakePortal(float x0, float y0, float x1, float y1, uint8_t defaultBlocked = 0,
                                    tPortalBlockedCallback blocked = nullptr, tPortalValueCallback value = nullptr)
{
    return cJBAutoRefCount<cPortal>(new cPortal(40, 3, x0, y0, 0, 0.5f, 0, Words(100, 101), x1, y1, 0, 1.5f, 0,
                                                Words(200, 201), 2.0f, defaultBlocked, 0, blocked, value));
}

uint32_t CountOf(cIYXUnknown* object)
{
    const uint32_t count = object->AddRef() - 1;
    object->Release();
    return count;
}

// A portal with its two end nodes linked both ways, as the planner joins it.
class cJoinedPortal {
public:
    explicit cJoinedPortal(cJBAutoRefCount<cPortal> portal) : mPortal(portal)
    {
        const cPortal::cSide& side0 = portal->GetSide(0);
        const cPortal::cSide& side1 = portal->GetSide(1);
        mEnds[0] = new cAStarPortalNode(side0.x, side0.y, side0.level, portal, 0);
        mEnds[1] = new cAStarPortalNode(side1.x, side1.y, side1.level, portal, 1);
        portal->SetSideNode(0, mEnds[0]);
        portal->SetSideNode(1, mEnds[1]);
        LinkBothWays(mEnds[0], mEnds[1]);
    }
    ~cJoinedPortal() { mPortal->DetachNodes(); }
    cJoinedPortal(const cJoinedPortal&) = delete;
    cJoinedPortal& operator=(const cJoinedPortal&) = delete;

    cPortal* Portal() const { return mPortal; }
    cAStarPortalNode* End(int32_t side) const { return mEnds[side]; }

private:
    cJBAutoRefCount<cPortal> mPortal;
    cJBAutoRefCount<cAStarPortalNode> mEnds[2];
};

} // namespace nPortalTests

using namespace nPortalTests;

TEST(Portal, TheSideOfAPointIsOneOnlyStrictlyBeyondTheMidpoint)
{
    const cJBAutoRefCount<cPortal> portal = MakePortal(0.0f, 0.0f, 2.0f, 0.0f);
    const struct {
        float x;
        float y;
        int32_t side;
    } cases[] = {
        {1.0f, 0.0f, 0}, {1.001f, 0.0f, 1}, {0.999f, 0.0f, 0}, {1.0f, 5.0f, 0},
        {1.5f, -5.0f, 1}, {3.0f, 0.0f, 1}, {-1.0f, 0.0f, 0},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(portal->GetSideOf(entry.x, entry.y), entry.side) << entry.x << ", " << entry.y;
    }
}

TEST(Portal, APortalAnswersItsInterfaceIdWithItself)
{
    const cJBAutoRefCount<cPortal> portal = MakePortal(0.0f, 0.0f, 2.0f, 0.0f);
    void* out = nullptr;
    ASSERT_TRUE(portal->QueryInterface(kIID_cPortal, &out));
    EXPECT_EQ(out, static_cast<cPortal*>(portal));
    portal->Release();
    ASSERT_TRUE(portal->QueryInterface(kIID_cIYXUnknown, &out));
    portal->Release();
    EXPECT_FALSE(portal->QueryInterface(kIID_cAStarPortalNode, &out));
}

TEST(Portal, TheBlockedCallbackIsAskedOncePerSideUntilTheAnswersGoStale)
{
    const cJBAutoRefCount<cPortal> portal = MakePortal(0.0f, 0.0f, 2.0f, 0.0f, 1, BlockFromHundred);
    int owner = 0;
    cPathSearchContext context = MakeContext(nullptr, 0, 0, &owner);
    cPathSearchContext ownerless = MakeContext();
    gBlockedCall = cBlockedCall();

    // Without an owner the default answer stands and nothing is asked.
    EXPECT_TRUE(portal->IsBlocked(&ownerless, 1));
    EXPECT_TRUE(portal->IsBlocked(nullptr, 1));
    EXPECT_EQ(gBlockedCall.calls, 0);

    EXPECT_FALSE(portal->IsBlocked(&context, 1));
    EXPECT_EQ(gBlockedCall.calls, 1);
    const uint32_t leavingSideOne[4] = {200, 201, 100, 101};
    EXPECT_TRUE(std::equal(leavingSideOne, leavingSideOne + 4, gBlockedCall.words));
    EXPECT_EQ(gBlockedCall.owner, &owner);
    EXPECT_EQ(portal->GetCrossingCost(), 7.0f);

    EXPECT_TRUE(portal->IsBlocked(&context, 0));
    EXPECT_FALSE(portal->IsBlocked(&context, 1));
    EXPECT_TRUE(portal->IsBlocked(&context, 0));
    EXPECT_EQ(gBlockedCall.calls, 2);

    portal->MarkBlockedStale();
    EXPECT_FALSE(portal->IsBlocked(&context, 1));
    EXPECT_EQ(gBlockedCall.calls, 3);
}

TEST(Portal, ASegmentAcrossThePortalCostsWhatTheCrossingCosts)
{
    const struct {
        const char* name;
        uint8_t blocked;
        uint32_t flags;
        float x1;
        float x2;
        bool crosses;
        float cost;
        int32_t side;
    } cases[] = {
        {"from side 0 to side 1", 0, 0, 0.5f, 1.5f, true, 2.0f, 0},
        {"from side 1 to side 0", 0, 0, 1.5f, 0.5f, true, 2.0f, 1},
        {"on one side", 0, 0, 1.2f, 1.5f, false, 0.0f, 0},
        {"blocked", 1, 0, 0.5f, 1.5f, true, kImpassableCost, 0},
        {"blocked, passable at a price", 1, kSearchFlagPassBlockedPortals, 0.5f, 1.5f, true, 5000.0f, 0},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        const cJBAutoRefCount<cPortal> portal = MakePortal(0.0f, 0.0f, 2.0f, 0.0f, entry.blocked);
        cPathSearchContext context = MakeContext(nullptr, 0, entry.flags);
        float cost = 0.0f;
        cJBAutoRefCount<cPortal> crossed;
        int32_t side = kNoPortalSide;

        ASSERT_EQ(portal->GetCrossing(&context, entry.x1, 0.3f, entry.x2, -0.3f, cost, crossed, side),
                  entry.crosses);

        if (entry.crosses) {
            EXPECT_EQ(cost, entry.cost);
            EXPECT_EQ(crossed, portal);
            EXPECT_EQ(side, entry.side);
        } else {
            EXPECT_FALSE(crossed);
        }
    }
}

TEST(Portal, QueryValueAsksTheValueCallbackForTheSearchOwner)
{
    uint32_t owner = 5;
    const cPathSearchContext context = MakeContext(nullptr, 0, 0, &owner);
    const cJBAutoRefCount<cPortal> withValue = MakePortal(0.0f, 0.0f, 2.0f, 0.0f, 0, nullptr, SumOfWords);
    const cJBAutoRefCount<cPortal> withoutValue = MakePortal(0.0f, 0.0f, 2.0f, 0.0f);

    EXPECT_EQ(withValue->QueryValue(&context), 100u * 1000 + 101u * 100 + 200u * 10 + 201u + 5u);
    EXPECT_EQ(withValue->QueryValue(nullptr), 0u);
    const cPathSearchContext ownerless = MakeContext();
    EXPECT_EQ(withValue->QueryValue(&ownerless), 0u);
    EXPECT_EQ(withoutValue->QueryValue(&context), 0u);
}

TEST(Portal, ASearchCrossesAnOpenPortalAndABlockedOneOnlyAtAPrice)
{
    const struct {
        const char* name;
        uint8_t blocked;
        uint32_t flags;
        bool found;
        float cost;
    } cases[] = {
        {"open", 0, 0, true, 2.0f},
        {"blocked", 1, 0, false, 0.0f},
        {"blocked, passable at a price", 1, kSearchFlagPassBlockedPortals, true, 5000.0f},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        const cJoinedPortal joined(MakePortal(1.0f, 0.0f, 1.0f, 3.0f, entry.blocked));
        cJBAutoRefCount<cTableNode> start(new cTableNode(0.0f, 0.0f));
        cJBAutoRefCount<cAStarGoalNode> goal(new cAStarGoalNode(1.0f, 3.0f, 0, 0, 0.0f));
        const cUnlinkAtEnd unlink{start, goal};
        LinkOneWay(start, joined.End(0));
        LinkOneWay(joined.End(1), goal);
        cZeroHeuristic heuristic;
        cPathSearchContext context = MakeContext(&heuristic, 0, entry.flags);
        cAStarSearch search(kNoJitterSeed);

        ASSERT_EQ(search.Search(&context, StartSet({start}), GoalAt(1.0f, 3.0f), 1), entry.found);

        if (entry.found) {
            // One step of 1 to the portal, the crossing, and the goal at once.
            EXPECT_FLOAT_EQ(goal->GetG(), 1.0f + entry.cost);
            ASSERT_EQ(search.GetPath().size(), 4u);
            EXPECT_EQ(search.GetPath()[1], joined.End(0));
            EXPECT_EQ(search.GetPath()[2], joined.End(1));
            // Reached by crossing, the far end faces the other way round.
            EXPECT_FLOAT_EQ(joined.End(1)->GetFacing(), 1.5f + kPi);
            EXPECT_FLOAT_EQ(joined.End(0)->GetFacing(), 0.5f);
        } else {
            EXPECT_EQ(joined.End(1)->GetState(), kNodeNotReached);
        }
    }
}

TEST(Portal, AStepThroughACellWithAPortalAreaPaysTheCrossingAndMarksTheSideReached)
{
    // The portal runs up the middle of a one-cell level; side 1 lies above
    // y 0.5.
    const cJBAutoRefCount<cPortal> portal = MakePortal(0.5f, 0.0f, 0.5f, 1.0f);
    cJBAutoRefCount<cQuadTree> tree = MakeTree(1.0f, 1.0f, 1.0f);
    ASSERT_TRUE(AddFloor(tree, 0.0f, 0.0f, 1.0f, 1.0f));
    ASSERT_TRUE(tree->AddRect(0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0, kRectKindPortal, 40, nullptr, portal, 0));
    cQuadTreeCell* const cell = tree->GetRoot();
    cJBAutoRefCount<cAStarStartNode> start(new cAStarStartNode(0.5f, 0.2f, 0));
    cJBAutoRefCount<cAStarGoalNode> goal(new cAStarGoalNode(0.5f, 0.8f, 0, 0, 0.0f));
    const cUnlinkAtEnd unlink{start, goal};
    LinkBothWays(cell, start);
    LinkBothWays(cell, goal);
    start->SetCell(cell);
    goal->SetCell(cell);
    cDistancePathHeuristic heuristic;
    cPathSearchContext context = MakeContext(&heuristic);
    cAStarSearch search(kNoJitterSeed);

    ASSERT_TRUE(search.Search(&context, StartSet({start}), GoalAt(0.5f, 0.8f), 1));

    EXPECT_FLOAT_EQ(goal->GetG(), 2.0f + 0.6f);
    EXPECT_TRUE(portal->IsSideUsed(1));
    EXPECT_FALSE(portal->IsSideUsed(0));
}

namespace nPortalTests {

// Moves side 0's point half a unit along x and marks the words it was
// handed.
class cShiftSideZero : public cPortalPointFilter {
public:
    void Prepare(void*) override {}
    void AdjustPoint(float* x, float*, float facing, sPortalUserData* userData) override
    {
        ++calls;
        if (facing == 0.5f) {
            *x += 0.5f;
        }
        userData->word2 = 999;
    }

    int calls = 0;
};

} // namespace nPortalTests

TEST(Portal, UpdatePositionsMovesTheEndNodesAndUnlinksThemFromTheirCellsOnlyWhenTheyMove)
{
    const cJoinedPortal joined(MakePortal(1.0f, 1.0f, 3.0f, 1.0f));
    cJBAutoRefCount<cTableNode> cell(new cTableNode(0.0f, 0.0f));
    const cUnlinkAtEnd unlink{cell};
    LinkBothWays(cell, joined.End(0));
    LinkBothWays(cell, joined.End(1));
    joined.Portal()->SetChanged(false);
    cShiftSideZero filter;

    joined.Portal()->UpdatePositions(&filter);

    EXPECT_EQ(filter.calls, 2);
    EXPECT_EQ(joined.Portal()->GetUserData(0)->word2, 999u);
    EXPECT_EQ(joined.End(0)->GetX(), 1.5f);
    EXPECT_EQ(joined.End(1)->GetX(), 3.0f);
    EXPECT_TRUE(joined.Portal()->IsChanged());
    EXPECT_TRUE(cell->GetNeighbors().empty());
    // The two ends keep each other.
    EXPECT_TRUE(joined.End(0)->HasNeighbor(joined.End(1)));
    EXPECT_TRUE(joined.End(1)->HasNeighbor(joined.End(0)));

    // Where they already stand, nothing moves and nothing is unlinked.
    LinkBothWays(cell, joined.End(0));
    joined.Portal()->SetChanged(false);
    joined.Portal()->UpdatePositions(&filter);
    EXPECT_FALSE(joined.Portal()->IsChanged());
    EXPECT_TRUE(cell->HasNeighbor(joined.End(0)));

    // Without a filter the nodes return to the side points; a fixed node
    // stays, but its move still counts.
    joined.End(0)->SetPositionFixed(true);
    joined.Portal()->UpdatePositions(nullptr);
    EXPECT_EQ(joined.End(0)->GetX(), 1.5f);
    EXPECT_TRUE(joined.Portal()->IsChanged());
    EXPECT_FALSE(cell->HasNeighbor(joined.End(0)));
}

TEST(Portal, DetachNodesBreaksTheLinksThatKeepThePortalAndItsNodesAlive)
{
    const cJBAutoRefCount<cPortal> portal = MakePortal(1.0f, 1.0f, 3.0f, 1.0f);
    cJBAutoRefCount<cAStarPortalNode> end0;
    cJBAutoRefCount<cAStarPortalNode> end1;
    cJBAutoRefCount<cTableNode> cell(new cTableNode(0.0f, 0.0f));
    {
        const cJoinedPortal joined(portal);
        end0 = joined.End(0);
        end1 = joined.End(1);
        LinkBothWays(cell, end0);
        EXPECT_EQ(CountOf(portal), 4u);
    }
    EXPECT_EQ(CountOf(portal), 1u);
    EXPECT_TRUE(end0->IsDetached());
    EXPECT_EQ(end0->GetPortal(), nullptr);
    EXPECT_EQ(end0->GetUserData(), nullptr);
    EXPECT_EQ(end0->GetFacing(), kNoFacing);
    EXPECT_TRUE(end0->GetNeighbors().empty());
    EXPECT_TRUE(end1->GetNeighbors().empty());
    EXPECT_TRUE(cell->GetNeighbors().empty());
    EXPECT_EQ(portal->GetSideNode(0), nullptr);
}
