#include "QV/QVMirlD/PathPlanner/QuadTree.h"
#include "QV/QVMirlD/PathPlanner/tests/PathPlannerTestSupport.h"

#include "YXFrame/Dranny/Base/JBRefCount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace nPathPlanner;
using namespace nPathPlannerTest;

namespace nQuadTreeTests {

// The cells that stand as leaves: uniform cells whose ancestors are not.
void CollectLeaves(cQuadTreeCell* cell, std::vector<cQuadTreeCell*>& leaves)
{
    if (!cell->HasChildren() || cell->IsUniform()) {
        leaves.push_back(cell);
        return;
    }
    for (int32_t index = 0; index < 4; ++index) {
        CollectLeaves(cell->GetChild(index), leaves);
    }
}

void CollectBelow(cQuadTreeCell* cell, std::vector<cQuadTreeCell*>& below)
{
    for (int32_t index = 0; index < 4; ++index) {
        if (cQuadTreeCell* const child = cell->GetChild(index)) {
            below.push_back(child);
            CollectBelow(child, below);
        }
    }
}

bool ShareAnEdge(const cQuadTreeCell* a, const cQuadTreeCell* b)
{
    const float overlapX = std::min(a->GetRight(), b->GetRight()) - std::max(a->GetLeft(), b->GetLeft());
    const float overlapY = std::min(a->GetTop(), b->GetTop()) - std::max(a->GetBottom(), b->GetBottom());
    return (overlapX == 0.0f && overlapY > 0.0f) || (overlapY == 0.0f && overlapX > 0.0f);
}

// Every leaf lists exactly the leaves it shares an edge with, each once,
// and no cell below a leaf keeps a link.
void ExpectLinksFollowEdges(cQuadTree* tree)
{
    std::vector<cQuadTreeCell*> leaves;
    CollectLeaves(tree->GetRoot(), leaves);
    for (cQuadTreeCell* const leaf : leaves) {
        std::vector<const cAStarGraphNode*> expected;
        for (cQuadTreeCell* const other : leaves) {
            if (other != leaf && ShareAnEdge(leaf, other)) {
                expected.push_back(other);
            }
        }
        std::vector<const cAStarGraphNode*> actual(leaf->GetNeighbors().begin(), leaf->GetNeighbors().end());
        std::sort(expected.begin(), expected.end());
        std::sort(actual.begin(), actual.end());
        EXPECT_EQ(actual, expected) << "leaf at " << leaf->GetLeft() << ", " << leaf->GetBottom() << " size "
                                    << leaf->GetSize();
        std::vector<cQuadTreeCell*> below;
        CollectBelow(leaf, below);
        for (const cQuadTreeCell* const cell : below) {
            EXPECT_TRUE(cell->GetNeighbors().empty());
        }
    }
}

// The cell without children that holds the point, whether or not a parent
// on the way stands as one cell.
cQuadTreeCell* DeepestCellAt(cQuadTree* tree, float x, float y)
{
    cQuadTreeCell* cell = tree->GetRoot();
    while (cell->HasChildren()) {
        const float half = cell->GetSize() * 0.5f;
        cell = cell->GetChild(2 * (y >= cell->GetBottom() + half ? 1 : 0) + (x >= cell->GetLeft() + half ? 1 : 0));
    }
    return cell;
}

// A counted object to watch the references the tree holds.
cJBAutoRefCount<cJBUnknown> MakeUserObject()
{
    return cJBAutoRefCount<cJBUnknown>(new cJBUnknown);
}

} // namespace nQuadTreeTests

using namespace nQuadTreeTests;

TEST(QuadTree, InitGivesTheDepthAndRootSizeForTheArea)
{
    const struct {
        float width;
        float height;
        float minimumCellSize;
        int32_t depth;
        float rootSize;
    } cases[] = {
        {64.0f, 64.0f, 0.5f, 8, 64.0f}, {16.0f, 16.0f, 0.5f, 6, 16.0f}, {8.0f, 8.0f, 1.0f, 4, 8.0f},
        {10.0f, 10.0f, 1.0f, 5, 16.0f}, {8.0f, 20.0f, 1.0f, 6, 32.0f}, {1.0f, 1.0f, 1.0f, 1, 1.0f},
        {0.3f, 0.3f, 1.0f, 1, 1.0f},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(::testing::Message() << entry.width << " x " << entry.height << " by " << entry.minimumCellSize);
        cJBAutoRefCount<cQuadTree> tree(new cQuadTree);
        ASSERT_TRUE(tree->Init(0.0f, 0.0f, entry.width, entry.height, entry.minimumCellSize, 3));
        EXPECT_EQ(tree->GetDepth(), entry.depth);
        cQuadTreeCell* const root = tree->GetRoot();
        ASSERT_NE(root, nullptr);
        EXPECT_FLOAT_EQ(root->GetSize(), entry.rootSize);
        EXPECT_FALSE(root->HasChildren());
        EXPECT_EQ(root->GetLevel(), 3);
        // A fresh cell is blocked until a walkable rectangle covers it.
        EXPECT_EQ(root->GetBlockingLevel(nullptr), kBlockingLevelNone);
        EXPECT_EQ(root->GetCostMultiplier(nullptr), kImpassableCost);
    }
}

TEST(QuadTree, InitRefusesAnAreaItCannotHoldAndKeepsTheTreeItHad)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        float width;
        float height;
        float minimumCellSize;
    } cases[] = {
        {"no width", 0.0f, 8.0f, 1.0f},         {"negative height", 8.0f, -1.0f, 1.0f},
        {"no cell size", 8.0f, 8.0f, 0.0f},     {"width not a number", nan, 8.0f, 1.0f},
        {"cell size not a number", 8.0f, 8.0f, nan}, {"infinite height", 8.0f, infinity, 1.0f},
        {"too many cells across", 1e9f, 8.0f, 1.0f},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        cJBAutoRefCount<cQuadTree> tree = MakeTree(8.0f, 8.0f, 1.0f);
        cQuadTreeCell* const root = tree->GetRoot();

        EXPECT_FALSE(tree->Init(0.0f, 0.0f, entry.width, entry.height, entry.minimumCellSize, 0));

        EXPECT_EQ(tree->GetRoot(), root);
        EXPECT_EQ(tree->GetDepth(), 4);
        EXPECT_EQ(tree->GetRight(), 8.0f);
    }
}

TEST(QuadTree, TheInitThatNamesThePlannerKeepsItAndTheTreeValueOnly)
{
    cJBAutoRefCount<cJBUnknown> planner = MakeUserObject();
    cJBAutoRefCount<cQuadTree> tree(new cQuadTree);

    ASSERT_TRUE(tree->Init(planner, 0.0f, 0.0f, 64.0f, 64.0f, 0.5f, 1.0f, 2));

    EXPECT_EQ(tree->GetPlanner(), planner);
    EXPECT_EQ(tree->GetTreeValue(), 1.0f);
    EXPECT_EQ(tree->GetDepth(), 8);
    EXPECT_EQ(tree->GetLevel(), 2);
    // The planner owns the tree; the tree holds no reference back.
    EXPECT_EQ(planner->RefCount(), 1u);
}

TEST(QuadTree, ARectangleCoveringTheRootIsStoredThereWithoutSubdividing)
{
    cJBAutoRefCount<cQuadTree> tree = MakeTree(64.0f, 64.0f, 0.5f);

    ASSERT_TRUE(AddFloor(tree, 0.0f, 0.0f, 64.0f, 64.0f));

    EXPECT_FALSE(tree->GetRoot()->HasChildren());
    ASSERT_EQ(tree->GetRoot()->GetRects().size(), 1u);
    EXPECT_EQ(tree->GetRoot()->GetBlockingLevel(nullptr), 0u);
    EXPECT_EQ(tree->GetRoot()->GetCostMultiplier(nullptr), 1.0f);
}

TEST(QuadTree, ASmallRectangleSubdividesToTheFinestCellsAndItsRemovalMergesThemBack)
{
    cJBAutoRefCount<cQuadTree> tree = MakeTree(64.0f, 64.0f, 0.5f);

    ASSERT_TRUE(AddObstacle(tree, 10.1f, 10.1f, 10.2f, 10.2f, 5));

    cQuadTreeCell* const leaf = DeepestCellAt(tree, 10.15f, 10.15f);
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->GetDepth(), 7);
    EXPECT_EQ(leaf->GetSize(), 0.5f);
    EXPECT_EQ(leaf->GetRects().size(), 1u);
    EXPECT_EQ(tree->CountRects(101, 2), 1u);

    ASSERT_TRUE(tree->RemoveRects(101, 2));

    EXPECT_FALSE(tree->GetRoot()->HasChildren());
    EXPECT_EQ(tree->CountRects(101, 2), 0u);
    // Seven levels of four cells wait in the pool, and the next rectangle
    // takes them from there.
    EXPECT_EQ(tree->GetPooledCellCount(), 28u);
    ASSERT_TRUE(AddObstacle(tree, 50.1f, 50.1f, 50.2f, 50.2f, 5));
    EXPECT_EQ(tree->GetPooledCellCount(), 0u);
    EXPECT_EQ(DeepestCellAt(tree, 50.15f, 50.15f)->GetDepth(), 7);
}

TEST(QuadTree, ARectangleReachingIntoAllFourQuartersStopsOneLevelAboveTheFinest)
{
    cJBAutoRefCount<cQuadTree> tree = MakeTree(8.0f, 8.0f, 1.0f);

    ASSERT_TRUE(AddObstacle(tree, 2.4f, 2.4f, 3.6f, 3.6f, 5));

    cQuadTreeCell* const leaf = DeepestCellAt(tree, 3.0f, 3.0f);
    EXPECT_EQ(leaf->GetSize(), 2.0f);
    EXPECT_EQ(leaf->GetRects().size(), 1u);
}

TEST(QuadTree, AddingFailsWithoutARootForAWideKindAndForNoOverlap)
{
    cJBAutoRefCount<cJBUnknown> user = MakeUserObject();
    cJBAutoRefCount<cQuadTree> uninitialised(new cQuadTree);
    EXPECT_FALSE(uninitialised->AddRect(0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0, 2, 1, nullptr, user, 1));

    cJBAutoRefCount<cQuadTree> tree = MakeTree(8.0f, 8.0f, 1.0f);
    EXPECT_FALSE(tree->AddRect(0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0, 0x10000, 1, nullptr, user, 1));
    EXPECT_FALSE(tree->AddRect(20.0f, 20.0f, 21.0f, 21.0f, 1.0f, 0, 2, 1, nullptr, user, 1));
    // Touching the tree's edge is no overlap either.
    EXPECT_FALSE(tree->AddRect(8.0f, 0.0f, 9.0f, 1.0f, 1.0f, 0, 2, 1, nullptr, user, 1));
    EXPECT_EQ(tree->CountRects(2, 1), 0u);

    // Inside a batch it is taken on trust and dropped at the flush.
    tree->BeginBatch();
    EXPECT_TRUE(tree->AddRect(20.0f, 20.0f, 21.0f, 21.0f, 1.0f, 0, 2, 1, nullptr, user, 1));
    EXPECT_EQ(tree->CountRects(2, 1), 1u);
    tree->EndBatch();
    tree->BeginBatch();
    tree->EndBatch();
    EXPECT_EQ(tree->CountRects(2, 1), 0u);

    // Nothing kept a reference to the user object.
    EXPECT_EQ(user->RefCount(), 1u);
}

TEST(QuadTree, TheTreeHoldsAUserObjectWhileItsRectangleLives)
{
    cJBAutoRefCount<cJBUnknown> user = MakeUserObject();
    {
        cJBAutoRefCount<cQuadTree> tree = MakeTree(8.0f, 8.0f, 1.0f);
        ASSERT_TRUE(tree->AddRect(1.0f, 1.0f, 2.0f, 2.0f, 1.0f, 0, 2, 1, nullptr, user, 1));
        ASSERT_TRUE(tree->AddRect(3.0f, 3.0f, 4.0f, 4.0f, 1.0f, 0, 2, 2, nullptr, user, 1));
        EXPECT_EQ(user->RefCount(), 3u);
        ASSERT_TRUE(tree->RemoveRects(2, 1));
        EXPECT_EQ(user->RefCount(), 2u);
    }
    EXPECT_EQ(user->RefCount(), 1u);
}

TEST(QuadTree, InsideABatchRemovalsAndAdditionsOfAKeyTakeEffectAtTheNextFlush)
{
    // Two rectangles added under one key and the key removed, all in one
    // batch: nothing of the key is left.
    {
        cJBAutoRefCount<cQuadTree> tree = MakeTree(8.0f, 8.0f, 1.0f);
        tree->BeginBatch();
        EXPECT_TRUE(AddObstacle(tree, 1.0f, 1.0f, 2.0f, 2.0f, 5, 7));
        EXPECT_TRUE(AddObstacle(tree, 3.0f, 3.0f, 4.0f, 4.0f, 5, 7));
        EXPECT_EQ(tree->CountRects(101, 7), 2u);
        EXPECT_TRUE(tree->RemoveRects(101, 7));
        EXPECT_EQ(tree->CountRects(101, 7), 0u);
        tree->EndBatch();
        tree->BeginBatch();
        tree->EndBatch();
        EXPECT_EQ(tree->CountRects(101, 7), 0u);
        EXPECT_FALSE(tree->GetRoot()->HasChildren());
    }
    // A removal alone waits for the flush; until then the cells keep it.
    {
        cJBAutoRefCount<cQuadTree> tree = MakeTree(8.0f, 8.0f, 1.0f);
        ASSERT_TRUE(AddObstacle(tree, 1.0f, 1.0f, 2.0f, 2.0f, 5, 7));
        tree->BeginBatch();
        EXPECT_TRUE(tree->RemoveRects(101, 7));
        EXPECT_EQ(tree->CountRects(101, 7), 0u);
        tree->EndBatch();
        EXPECT_EQ(DeepestCellAt(tree, 1.5f, 1.5f)->GetRects().size(), 1u);
        tree->BeginBatch();
        tree->EndBatch();
        EXPECT_FALSE(tree->GetRoot()->HasChildren());
    }
    // An addition replaces every inserted rectangle of its key.
    {
        cJBAutoRefCount<cQuadTree> tree = MakeTree(8.0f, 8.0f, 1.0f);
        ASSERT_TRUE(AddObstacle(tree, 1.0f, 1.0f, 2.0f, 2.0f, 5, 7));
        ASSERT_TRUE(AddObstacle(tree, 3.0f, 3.0f, 4.0f, 4.0f, 5, 7));
        tree->BeginBatch();
        EXPECT_TRUE(AddObstacle(tree, 5.0f, 5.0f, 6.0f, 6.0f, 5, 7));
        EXPECT_EQ(tree->CountRects(101, 7), 3u);
        tree->EndBatch();
        tree->BeginBatch();
        tree->EndBatch();
        EXPECT_EQ(tree->CountRects(101, 7), 1u);
        EXPECT_TRUE(DeepestCellAt(tree, 1.5f, 1.5f)->GetRects().empty());
        EXPECT_EQ(DeepestCellAt(tree, 5.5f, 5.5f)->GetRects().size(), 1u);
    }
}

TEST(QuadTree, RemovingInsideABatchAnswersWhetherAnythingWillGo)
{
    cJBAutoRefCount<cQuadTree> tree = MakeTree(8.0f, 8.0f, 1.0f);
    ASSERT_TRUE(AddObstacle(tree, 1.0f, 1.0f, 2.0f, 2.0f, 5, 7));
    tree->BeginBatch();
    EXPECT_TRUE(tree->RemoveRects(101, 7));
    EXPECT_FALSE(tree->RemoveRects(101, 8));
    // The key is already on its way out.
    EXPECT_FALSE(tree->RemoveRects(101, 7));
    EXPECT_TRUE(AddObstacle(tree, 1.0f, 1.0f, 2.0f, 2.0f, 5, 8));
    EXPECT_TRUE(tree->RemoveRects(101, 8));
    tree->EndBatch();
    // Outside a batch the flush goes first: nothing of the key is left to
    // remove.
    EXPECT_FALSE(tree->RemoveRects(101, 7));
    EXPECT_EQ(tree->CountRects(101, 7), 0u);
}

TEST(QuadTree, FindLeafTakesTheHigherChildOnAMidlineAndNothingOutsideTheBounds)
{
    cJBAutoRefCount<cQuadTree> tree = MakeTree(8.0f, 8.0f, 1.0f);
    ASSERT_TRUE(AddFloor(tree, 0.0f, 0.0f, 8.0f, 8.0f));
    // Cells of size 1 around (4, 4), level 5 so that they stay apart.
    ASSERT_TRUE(AddObstacle(tree, 3.5f, 3.5f, 4.5f, 4.5f, 5));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float x;
        float y;
        bool found;
        float left;
        float bottom;
    } cases[] = {
        {4.0f, 4.0f, true, 4.0f, 4.0f},  {3.99f, 4.0f, true, 3.0f, 4.0f}, {4.0f, 3.99f, true, 4.0f, 3.0f},
        {0.0f, 0.0f, true, 0.0f, 0.0f},  {8.0f, 8.0f, true, 4.0f, 4.0f},  {-0.01f, 1.0f, false, 0.0f, 0.0f},
        {1.0f, 8.01f, false, 0.0f, 0.0f}, {nan, 1.0f, false, 0.0f, 0.0f},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(::testing::Message() << entry.x << ", " << entry.y);
        cQuadTreeCell* const leaf = tree->FindLeaf(entry.x, entry.y);
        ASSERT_EQ(leaf != nullptr, entry.found);
        if (leaf && entry.x != 8.0f) {
            EXPECT_EQ(leaf->GetLeft(), entry.left);
            EXPECT_EQ(leaf->GetBottom(), entry.bottom);
        }
    }
}

TEST(QuadTree, LinkCellsJoinsTheLeavesThatShareAnEdgeAndNoOthers)
{
    cJBAutoRefCount<cQuadTree> tree = MakeTree(16.0f, 16.0f, 0.5f);
    ASSERT_TRUE(AddFloor(tree, 0.0f, 0.0f, 16.0f, 16.0f));
    ASSERT_TRUE(AddObstacle(tree, 7.9f, 0.0f, 8.1f, 12.0f, 15, 2));
    ASSERT_TRUE(AddObstacle(tree, 2.2f, 13.1f, 2.3f, 13.2f, 5, 3));
    tree->LinkCells();
    ExpectLinksFollowEdges(tree);

    // Changes relink only what they touched, and the links still follow the
    // edges: a removal that merges cells and an addition that splits others.
    ASSERT_TRUE(tree->RemoveRects(101, 3));
    ASSERT_TRUE(AddObstacle(tree, 12.2f, 3.1f, 12.3f, 3.2f, 5, 4));
    tree->LinkCells();
    ExpectLinksFollowEdges(tree);
}

TEST(QuadTree, AUniformParentStandsAsOneCellUntilAChildDiffers)
{
    cJBAutoRefCount<cQuadTree> tree = MakeTree(8.0f, 8.0f, 1.0f);
    ASSERT_TRUE(AddFloor(tree, 0.0f, 0.0f, 8.0f, 8.0f));
    // A second floor rectangle splits the lower left quarter down to its
    // finest cells, which all stay alike; an obstacle keeps the upper right
    // quarter apart.
    ASSERT_TRUE(AddFloor(tree, 0.2f, 0.2f, 0.8f, 0.8f, 5));
    ASSERT_TRUE(AddObstacle(tree, 6.2f, 6.2f, 6.8f, 6.8f, 5, 6));
    tree->LinkCells();

    cQuadTreeCell* const quarter = tree->FindLeaf(0.5f, 0.5f);
    ASSERT_EQ(quarter->GetSize(), 4.0f);
    EXPECT_TRUE(quarter->HasChildren());
    EXPECT_EQ(quarter->GetBlockingLevel(nullptr), 0u);
    ExpectLinksFollowEdges(tree);

    ASSERT_TRUE(AddObstacle(tree, 0.2f, 0.2f, 0.8f, 0.8f, 5, 7));
    tree->LinkCells();

    EXPECT_EQ(tree->FindLeaf(0.5f, 0.5f)->GetSize(), 1.0f);
    EXPECT_TRUE(quarter->GetNeighbors().empty());
    ExpectLinksFollowEdges(tree);
}

TEST(QuadTree, ARemovalVisitsTheCellsTheRectangleOnlyTouches)
{
    cJBAutoRefCount<cQuadTree> tree = MakeTree(8.0f, 8.0f, 1.0f);
    ASSERT_TRUE(AddFloor(tree, 0.0f, 0.0f, 8.0f, 8.0f));
    ASSERT_TRUE(AddObstacle(tree, 0.0f, 0.0f, 4.0f, 4.0f, 5, 2));
    // Keeps the root split after the removal.
    ASSERT_TRUE(AddObstacle(tree, 6.2f, 6.2f, 6.8f, 6.8f, 5, 3));
    cQuadTreeCell* const beside = tree->FindLeaf(5.0f, 1.0f);
    ASSERT_EQ(beside->GetSize(), 4.0f);
    EXPECT_EQ(beside->GetRects().size(), 1u);
    tree->LinkCells();
    ASSERT_FALSE(beside->IsChanged());

    ASSERT_TRUE(tree->RemoveRects(101, 2));

    EXPECT_TRUE(beside->IsChanged());
    tree->LinkCells();
    ExpectLinksFollowEdges(tree);
}

TEST(QuadTree, LinkNodeToCellsLinksEveryCellWithinASixteenthDiagonally)
{
    cJBAutoRefCount<cQuadTree> tree = MakeTree(8.0f, 8.0f, 1.0f);
    ASSERT_TRUE(AddFloor(tree, 0.0f, 0.0f, 8.0f, 8.0f));
    ASSERT_TRUE(AddObstacle(tree, 6.2f, 6.2f, 6.8f, 6.8f, 5, 3));
    const struct {
        float x;
        float y;
        size_t cells;
    } cases[] = {
        {2.0f, 2.0f, 1},  // inside a quarter
        {4.0f, 2.0f, 2},  // on an edge between two
        {4.0f, 4.0f, 4},  // on the corner of four of them
        {9.0f, 9.0f, 0},  // outside the tree
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(::testing::Message() << entry.x << ", " << entry.y);
        cJBAutoRefCount<cAStarStartNode> node(new cAStarStartNode(entry.x, entry.y, 0));
        const cUnlinkAtEnd unlink{node};

        EXPECT_EQ(tree->LinkNodeToCells(node), entry.cells > 0);
        EXPECT_FALSE(tree->LinkNodeToCells(node));

        EXPECT_EQ(node->GetNeighbors().size(), entry.cells);
        for (cAStarGraphNode* const cell : node->GetNeighbors()) {
            EXPECT_TRUE(cell->HasNeighbor(node));
        }
    }
}

namespace nQuadTreeTests {

int gCallbackCalls = 0;

// Answers level 6 for the owner 1, else leaves the rectangle's own values.
void CountingLevelCallback(int32_t* level, float* cost, cIYXUnknown*, void* owner)
{
    ++gCallbackCalls;
    if (*static_cast<int*>(owner) == 1) {
        *level = 6;
        *cost = 2.0f;
    }
}

} // namespace nQuadTreeTests

TEST(QuadTree, ACallbackRectangleIsAskedAgainOnlyAfterTheTreeInvalidatesIt)
{
    cJBAutoRefCount<cQuadTree> tree = MakeTree(8.0f, 8.0f, 1.0f);
    ASSERT_TRUE(AddFloor(tree, 0.0f, 0.0f, 8.0f, 8.0f));
    ASSERT_TRUE(tree->AddRect(1.0f, 1.0f, 2.0f, 2.0f, 1.0f, 0, 101, 9, CountingLevelCallback, nullptr, 0));
    int blockingOwner = 1;
    int freeOwner = 2;
    cPathSearchContext blocking = MakeContext(nullptr, 0, 0, &blockingOwner);
    cPathSearchContext free = MakeContext(nullptr, 0, 0, &freeOwner);
    cQuadTreeCell* const cell = tree->FindLeaf(1.5f, 1.5f);
    gCallbackCalls = 0;

    EXPECT_EQ(cell->GetEffectiveLevel(&blocking), 6u);
    EXPECT_EQ(cell->GetEffectiveLevel(&free), 6u);
    EXPECT_EQ(gCallbackCalls, 1);

    tree->InvalidateDynamicRects();
    EXPECT_EQ(cell->GetEffectiveLevel(&free), 0u);
    EXPECT_EQ(gCallbackCalls, 2);
    EXPECT_TRUE(cell->HasDynamicRects());
}

TEST(QuadTree, TheCellRectangleMapFollowsTheLeaves)
{
    cJBAutoRefCount<cQuadTree> tree = MakeTree(8.0f, 8.0f, 1.0f);
    ASSERT_TRUE(AddFloor(tree, 0.0f, 0.0f, 8.0f, 8.0f));
    // The lower left quarter splits into alike cells and stands as one;
    // an obstacle splits the upper right one for good.
    ASSERT_TRUE(AddFloor(tree, 0.2f, 0.2f, 0.8f, 0.8f, 5));
    ASSERT_TRUE(AddObstacle(tree, 6.2f, 6.2f, 6.8f, 6.8f, 5, 6));
    const auto keys = [&tree]() {
        std::vector<cQuadTreeCell*> cells;
        for (const auto& entry : tree->GetCellRects()) {
            cells.push_back(entry.first);
        }
        std::sort(cells.begin(), cells.end());
        return cells;
    };
    // The cells without children, or the cells that stand as leaves.
    const auto cellsWithoutChildren = [&tree]() {
        std::vector<cQuadTreeCell*> cells;
        CollectBelow(tree->GetRoot(), cells);
        cells.erase(std::remove_if(cells.begin(), cells.end(), [](cQuadTreeCell* cell) { return cell->HasChildren(); }),
                    cells.end());
        std::sort(cells.begin(), cells.end());
        return cells;
    };
    std::vector<cQuadTreeCell*> standing;
    CollectLeaves(tree->GetRoot(), standing);
    std::sort(standing.begin(), standing.end());

    tree->SetCellRectMode(true, true);
    EXPECT_EQ(keys(), cellsWithoutChildren());
    for (const auto& entry : tree->GetCellRects()) {
        EXPECT_EQ(entry.second.left, entry.first->GetLeft());
        EXPECT_EQ(entry.second.bottom, entry.first->GetBottom());
        EXPECT_EQ(entry.second.right, entry.first->GetRight());
        EXPECT_EQ(entry.second.top, entry.first->GetTop());
        const bool blocked = entry.first->GetBlockingLevel(nullptr) > 1;
        EXPECT_EQ(entry.second.level, blocked ? 5 : 0);
        EXPECT_EQ(entry.second.cost, blocked ? kImpassableCost : 1.0f);
    }

    tree->SetCellRectMode(true, false);
    EXPECT_EQ(keys(), standing);

    // Entries follow later splits and merges.
    tree->SetCellRectMode(true, true);
    ASSERT_TRUE(AddObstacle(tree, 2.2f, 6.2f, 2.8f, 6.8f, 5, 7));
    EXPECT_EQ(keys(), cellsWithoutChildren());
    ASSERT_TRUE(tree->RemoveRects(101, 6));
    EXPECT_EQ(keys(), cellsWithoutChildren());
}

TEST(QuadTree, ChangingTheCellRectangleModeDropsThePendingChanges)
{
    cJBAutoRefCount<cQuadTree> tree = MakeTree(8.0f, 8.0f, 1.0f);
    ASSERT_TRUE(AddObstacle(tree, 1.0f, 1.0f, 2.0f, 2.0f, 5, 7));
    tree->BeginBatch();
    ASSERT_TRUE(AddObstacle(tree, 3.0f, 3.0f, 4.0f, 4.0f, 5, 8));
    ASSERT_TRUE(tree->RemoveRects(101, 7));

    tree->SetCellRectMode(true, true);
    tree->EndBatch();
    tree->BeginBatch();
    tree->EndBatch();

    EXPECT_EQ(tree->CountRects(101, 7), 1u);
    EXPECT_EQ(tree->CountRects(101, 8), 0u);
}

TEST(QuadTree, TheTreeAnswersItsInterfaceIdsWithItself)
{
    cJBAutoRefCount<cQuadTree> tree = MakeTree(8.0f, 8.0f, 1.0f);
    for (const uint32_t id : {kIID_cIYXUnknown, kIID_cIQuadTree, kIID_cPathPlannerObject}) {
        void* out = nullptr;
        ASSERT_TRUE(tree->QueryInterface(id, &out)) << id;
        EXPECT_EQ(out, static_cast<cIQuadTree*>(tree));
        tree->Release();
    }
    void* untouched = &tree;
    EXPECT_FALSE(tree->QueryInterface(kIID_cPortal, &untouched));
    EXPECT_EQ(untouched, &tree);
}
