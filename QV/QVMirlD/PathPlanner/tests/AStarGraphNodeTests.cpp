#include "QV/QVMirlD/PathPlanner/AStarGraphNode.h"
#include "QV/QVMirlD/PathPlanner/Portal.h"
#include "QV/QVMirlD/PathPlanner/QuadTree.h"
#include "QV/QVMirlD/PathPlanner/tests/PathPlannerTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace nPathPlanner;
using namespace nPathPlannerTest;

namespace nAStarGraphNodeTests {

size_t CountIn(const cAStarGraphNode* list, const cAStarGraphNode* node)
{
    size_t count = 0;
    for (const cAStarGraphNode* const entry : list->GetNeighbors()) {
        count += entry == node ? 1 : 0;
    }
    return count;
}

cJBAutoRefCount<cPortal> MakeNodePortal()
{
    const sPortalUserData none;
    return cJBAutoRefCount<cPortal>(new cPortal(40, 1, 0.0f, 0.0f, 0, 0.0f, 0, none, 2.0f, 0.0f, 0, 0.0f, 0, none,
                                                2.0f, 0, 0, nullptr, nullptr));
}

} // namespace nAStarGraphNodeTests

using nAStarGraphNodeTests::CountIn;
using nAStarGraphNodeTests::MakeNodePortal;

TEST(AStarGraphNode, RemovingAllNeighboursTakesTheNodeOutOfEachListOnceAPass)
{
    cJBAutoRefCount<cTableNode> node(new cTableNode(0.0f, 0.0f));
    cJBAutoRefCount<cTableNode> single(new cTableNode(1.0f, 0.0f));
    cJBAutoRefCount<cTableNode> doubled(new cTableNode(2.0f, 0.0f));
    const cUnlinkAtEnd unlink{node, single, doubled};
    LinkBothWays(node, single);
    LinkBothWays(node, doubled);
    doubled->AddNeighbor(node);
    ASSERT_EQ(CountIn(doubled, node), 2u);

    node->RemoveAllNeighbors();

    EXPECT_TRUE(node->GetNeighbors().empty());
    EXPECT_EQ(CountIn(single, node), 0u);
    EXPECT_EQ(CountIn(doubled, node), 1u);

    // RemoveNeighbor drops the first entry only: [node, single, node].
    doubled->AddNeighbor(single);
    doubled->AddNeighbor(node);
    doubled->RemoveNeighbor(node);
    ASSERT_EQ(doubled->GetNeighbors().size(), 2u);
    EXPECT_EQ(doubled->GetNeighbors()[0], single);
    EXPECT_EQ(doubled->GetNeighbors()[1], node);
}

TEST(AStarGraphNode, ANodeKeptOnlyByItsNeighboursSurvivesRemovingThem)
{
    cJBAutoRefCount<cTableNode> neighbour(new cTableNode(1.0f, 0.0f));
    cAStarGraphNode* const node = new cTableNode(0.0f, 0.0f);
    LinkBothWays(node, neighbour);
    ASSERT_EQ(CountIn(neighbour, node), 1u);

    // The neighbour's entry is the node's only reference: the node must not
    // go before it has finished unlinking itself.
    node->RemoveAllNeighbors();

    EXPECT_TRUE(neighbour->GetNeighbors().empty());
}

TEST(AStarGraphNode, EachKindOfNodeAnswersItsOwnInterfaceIds)
{
    cJBAutoRefCount<cAStarStartNode> start(new cAStarStartNode(0.0f, 0.0f, 0));
    cJBAutoRefCount<cAStarGoalNode> goal(new cAStarGoalNode(0.0f, 0.0f, 0, 0, 0.0f));
    cJBAutoRefCount<cAStarPortalNode> portalNode(new cAStarPortalNode(0.0f, 0.0f, 0, nullptr, 0));
    cJBAutoRefCount<cQuadTreeCell> cell(new cQuadTreeCell(0, 0, 0, 0, 1.0f));
    const struct {
        const char* name;
        cAStarGraphNode* node;
        void* object;
        uint32_t ownId;
    } cases[] = {
        {"start", start, static_cast<cAStarStartNode*>(start), kIID_cAStarStartNode},
        {"goal", goal, static_cast<cAStarGoalNode*>(goal), kIID_cAStarGoalNode},
        {"portal node", portalNode, static_cast<cAStarPortalNode*>(portalNode), kIID_cAStarPortalNode},
        {"cell", cell, static_cast<cAStarGraphNode*>(cell), kIID_cAStarGraphNode},
    };
    const uint32_t nodeIds[] = {kIID_cAStarStartNode, kIID_cAStarGoalNode, kIID_cAStarPortalNode};
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        void* out = nullptr;
        ASSERT_TRUE(entry.node->QueryInterface(kIID_cAStarGraphNode, &out));
        EXPECT_EQ(out, static_cast<void*>(entry.node));
        entry.node->Release();
        ASSERT_TRUE(entry.node->QueryInterface(entry.ownId, &out));
        EXPECT_EQ(out, entry.object);
        entry.node->Release();
        ASSERT_TRUE(entry.node->QueryInterface(kIID_cIYXUnknown, &out));
        entry.node->Release();
        for (const uint32_t id : nodeIds) {
            if (id != entry.ownId) {
                void* untouched = &out;
                EXPECT_FALSE(entry.node->QueryInterface(id, &untouched)) << id;
                EXPECT_EQ(untouched, &out);
            }
        }
    }
}

TEST(AStarGraphNode, AGoalNodeCostsNothingWithoutACellAndNothingAtAllOnceStale)
{
    cQTRect floor;
    floor.left = -10.0f;
    floor.bottom = -10.0f;
    floor.right = 10.0f;
    floor.top = 10.0f;
    floor.cost = 2.0f;
    floor.kind = 2;
    floor.flags = kRectFlagWalkable;
    cJBAutoRefCount<cQuadTreeCell> cell(new cQuadTreeCell(0, 0, 0, 0, 4.0f));
    cell->AddRectToList(&floor);
    cJBAutoRefCount<cTableNode> from(new cTableNode(0.0f, 0.0f));
    cJBAutoRefCount<cAStarGoalNode> free(new cAStarGoalNode(3.0f, 4.0f, 0, 0, 0.0f));
    cJBAutoRefCount<cAStarGoalNode> inCell(new cAStarGoalNode(3.0f, 4.0f, 0, 0, 0.0f));
    inCell->SetCell(cell);
    float x = 0.0f;
    float y = 0.0f;
    cJBAutoRefCount<cPortal> portal;
    int32_t side = kNoPortalSide;

    EXPECT_TRUE(free->IsFreeGoal());
    EXPECT_EQ(free->GetStepCost(nullptr, from, nullptr, 0.0f, 0.0f, x, y, portal, side, false), 0.0f);
    EXPECT_EQ(x, 3.0f);
    EXPECT_EQ(y, 4.0f);
    EXPECT_FALSE(inCell->IsFreeGoal());
    EXPECT_EQ(inCell->GetStepCost(nullptr, from, nullptr, 0.0f, 0.0f, x, y, portal, side, false), 2.0f * 5.0f);
    EXPECT_EQ(inCell->GetStepCost(nullptr, nullptr, nullptr, 0.0f, 0.0f, x, y, portal, side, false), 0.0f);

    // The first reset records the stamp; a reset under any other one makes
    // the goal stale.
    inCell->ResetForSearch();
    EXPECT_FALSE(inCell->IsStale());
    inCell->ResetForSearch();
    EXPECT_FALSE(inCell->IsStale());
    cZeroHeuristic heuristic;
    cPathSearchContext context = MakeContext(&heuristic);
    cAStarSearch search(kNoJitterSeed);
    search.Search(&context, StartSet({inCell}), GoalAt(3.0f, 4.0f), 1);
    search.Search(&context, StartSet({inCell}), GoalAt(3.0f, 4.0f), 1);
    EXPECT_TRUE(inCell->IsStale());
    EXPECT_EQ(inCell->GetStepCost(nullptr, from, nullptr, 0.0f, 0.0f, x, y, portal, side, false), kImpassableCost);
}

TEST(AStarGraphNode, GetCostToIsACellMoveToANeighbourAndImpassableOtherwise)
{
    cQTRect floor;
    floor.left = -10.0f;
    floor.bottom = -10.0f;
    floor.right = 10.0f;
    floor.top = 10.0f;
    floor.kind = 2;
    floor.flags = kRectFlagWalkable;
    cJBAutoRefCount<cQuadTreeCell> cell(new cQuadTreeCell(0, 0, 0, 0, 1.0f));
    cJBAutoRefCount<cQuadTreeCell> right(new cQuadTreeCell(0, 1, 0, 0, 1.0f));
    cell->AddRectToList(&floor);
    right->AddRectToList(&floor);
    cJBAutoRefCount<cTableNode> plain(new cTableNode(0.0f, 0.0f));
    const cUnlinkAtEnd unlink{cell, right, plain};

    EXPECT_EQ(cell->GetCostTo(nullptr, right), kImpassableCost);
    LinkBothWays(cell, right);
    LinkBothWays(cell, plain);
    EXPECT_FLOAT_EQ(cell->GetCostTo(nullptr, right), 1.0f);
    // A node without a cell of its own has nothing to cost the move by.
    EXPECT_EQ(cell->GetCostTo(nullptr, plain), kImpassableCost);
    EXPECT_EQ(plain->GetCostTo(nullptr, cell), kImpassableCost);
}

TEST(AStarGraphNode, APortalNodeUnlinksFromCellsButKeepsItsPortalsEnds)
{
    const cJBAutoRefCount<cPortal> portal = MakeNodePortal();
    cJBAutoRefCount<cAStarPortalNode> end0(new cAStarPortalNode(0.0f, 0.0f, 0, portal, 0));
    cJBAutoRefCount<cAStarPortalNode> end1(new cAStarPortalNode(2.0f, 0.0f, 0, portal, 1));
    cJBAutoRefCount<cAStarPortalNode> anchor(new cAStarPortalNode(0.0f, 0.0f, 0, nullptr, 0));
    cJBAutoRefCount<cTableNode> cell(new cTableNode(0.0f, 1.0f));
    cJBAutoRefCount<cTableNode> otherCell(new cTableNode(0.0f, -1.0f));
    portal->SetSideNode(0, end0);
    portal->SetSideNode(1, end1);
    const cUnlinkAtEnd unlink{cell, otherCell, anchor};
    LinkBothWays(end0, end1);
    LinkBothWays(end0, anchor);
    LinkBothWays(end0, cell);
    LinkBothWays(end0, otherCell);
    end0->AddNeighbor(nullptr);
    portal->SetChanged(false);

    end0->UnlinkFromCells();

    std::vector<const cAStarGraphNode*> kept(end0->GetNeighbors().begin(), end0->GetNeighbors().end());
    EXPECT_EQ(kept, (std::vector<const cAStarGraphNode*>{end1, anchor, nullptr}));
    EXPECT_FALSE(cell->HasNeighbor(end0));
    EXPECT_FALSE(otherCell->HasNeighbor(end0));
    EXPECT_TRUE(anchor->HasNeighbor(end0));
    EXPECT_TRUE(portal->IsChanged());
    portal->DetachNodes();
}
