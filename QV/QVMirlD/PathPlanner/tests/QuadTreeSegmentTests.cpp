#include "QV/QVMirlD/PathPlanner/QuadTree.h"
#include "QV/QVMirlD/PathPlanner/tests/PathPlannerTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace nPathPlanner;
using namespace nPathPlannerTest;

namespace nQuadTreeSegmentTests {

// An 8 x 8 level of cells of size 1: free floor with a level-5 obstacle on
// [2, 3] x [2, 3].
cJBAutoRefCount<cQuadTree> MakeObstacleLevel()
{
    cJBAutoRefCount<cQuadTree> tree = MakeTree(8.0f, 8.0f, 1.0f);
    AddFloor(tree, 0.0f, 0.0f, 8.0f, 8.0f);
    AddObstacle(tree, 2.0f, 2.0f, 3.0f, 3.0f, 5);
    return tree;
}

} // namespace nQuadTreeSegmentTests

using nQuadTreeSegmentTests::MakeObstacleLevel;

TEST(QuadTreeSegments, ASegmentIsBlockedWhenItPassesABlockedLeaf)
{
    cJBAutoRefCount<cQuadTree> tree = MakeObstacleLevel();
    cPathSearchContext context = MakeContext();
    const struct {
        const char* name;
        float x1, y1, x2, y2, margin;
        bool blocked;
    } cases[] = {
        {"through the obstacle", 2.5f, 0.5f, 2.5f, 3.5f, 0.0f, true},
        {"beside it", 3.5f, 0.5f, 3.5f, 3.5f, 0.0f, false},
        {"along its edge, without margin", 3.0f, 0.5f, 3.0f, 3.5f, 0.0f, false},
        {"along its edge, with margin", 3.0f, 0.5f, 3.0f, 3.5f, 0.01f, true},
        {"a point inside it", 2.5f, 2.5f, 2.5f, 2.5f, 0.0f, true},
        {"outside the tree", 9.0f, 9.0f, 10.0f, 10.0f, 0.0f, false},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(tree->IsSegmentBlocked(&context, entry.x1, entry.y1, entry.x2, entry.y2, entry.margin),
                  entry.blocked);
    }
    // The context may let the search through.
    cPathSearchContext passing = MakeContext(nullptr, 0, kSearchFlagPassLevels4To5);
    EXPECT_FALSE(tree->IsSegmentBlocked(&passing, 2.5f, 0.5f, 2.5f, 3.5f, 0.0f));
}

TEST(QuadTreeSegments, TheCostOfASegmentSumsEachLeafsShareWithALittleMargin)
{
    cJBAutoRefCount<cQuadTree> tree = MakeObstacleLevel();
    ASSERT_TRUE(tree->AddRect(5.0f, 0.0f, 6.0f, 1.0f, 3.0f, 1, 101, 3, nullptr, nullptr, 0));
    cPathSearchContext context = MakeContext();

    // Three leaves, each clipped 0.001 wider: 1.501 + 2.002 + 3.501.
    EXPECT_NEAR(tree->GetSegmentCost(&context, 0.5f, 0.5f, 0.5f, 7.5f), 7.004f, 1e-4f);
    // Through the dear cell [5, 6] x [0, 1] at three times the length.
    EXPECT_NEAR(tree->GetSegmentCost(&context, 5.25f, 0.5f, 5.75f, 0.5f), 1.5f, 1e-4f);
    EXPECT_EQ(tree->GetSegmentCost(&context, 2.5f, 0.5f, 2.5f, 3.5f), kImpassableCost);
    EXPECT_EQ(tree->GetSegmentCost(&context, 9.0f, 9.0f, 10.0f, 10.0f), 0.0f);
}

TEST(QuadTreeSegments, ASegmentIsUniformWhenEveryLeafItPassesOpensAtOneMultiplier)
{
    cJBAutoRefCount<cQuadTree> tree = MakeObstacleLevel();
    ASSERT_TRUE(tree->AddRect(5.0f, 0.0f, 6.0f, 1.0f, 1.0005f, 1, 101, 3, nullptr, nullptr, 0));
    ASSERT_TRUE(tree->AddRect(6.0f, 0.0f, 7.0f, 1.0f, 1.5f, 1, 101, 4, nullptr, nullptr, 0));
    cPathSearchContext context = MakeContext();
    const struct {
        const char* name;
        float x1, y1, x2, y2;
        bool uniform;
        float multiplier;
    } cases[] = {
        {"free floor only", 0.5f, 0.5f, 0.5f, 7.5f, true, 1.0f},
        {"within 0.001 of the first", 4.5f, 0.5f, 5.5f, 0.5f, true, 1.0f},
        {"a dearer leaf", 4.5f, 0.5f, 6.5f, 0.5f, false, 0.0f},
        {"a blocked leaf", 2.5f, 0.5f, 2.5f, 3.5f, false, 0.0f},
        {"no leaf at all", 9.0f, 9.0f, 10.0f, 10.0f, true, kImpassableCost},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        float multiplier = 0.0f;
        ASSERT_EQ(tree->GetSegmentUniformCost(&context, entry.x1, entry.y1, entry.x2, entry.y2, 0.0f, multiplier),
                  entry.uniform);
        if (entry.uniform) {
            EXPECT_EQ(multiplier, entry.multiplier);
        }
    }
}

TEST(QuadTreeSegments, APointIsPushedOutOfTheBlockedLeavesWithinReach)
{
    cJBAutoRefCount<cQuadTree> tree = MakeObstacleLevel();
    cPathSearchContext context = MakeContext();
    const struct {
        const char* name;
        float x, y;
        bool pushed;
        float outX, outY;
    } cases[] = {
        {"right of the centre: out along x", 3.0f, 2.6f, true, 3.0625f, 2.6f},
        {"above it: out along y", 2.6f, 3.0f, true, 2.6f, 3.0625f},
        {"left of it: back along x", 1.95f, 2.5f, true, 1.9375f, 2.5f},
        {"below it: down along y", 2.5f, 1.95f, true, 2.5f, 1.9375f},
        {"out of reach", 3.1f, 2.5f, false, 3.1f, 2.5f},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        float x = 0.0f;
        float y = 0.0f;
        EXPECT_EQ(tree->PushOutOfBlockedCells(&context, entry.x, entry.y, x, y, 0.0625f), entry.pushed);
        EXPECT_FLOAT_EQ(x, entry.outX);
        EXPECT_FLOAT_EQ(y, entry.outY);
    }
}

TEST(QuadTreeSegments, BetweenTwoBlockedLeavesTheLaterOpposingPushWins)
{
    cJBAutoRefCount<cQuadTree> tree = MakeObstacleLevel();
    ASSERT_TRUE(AddObstacle(tree, 4.0f, 2.0f, 5.0f, 3.0f, 5, 3));
    cPathSearchContext context = MakeContext();
    float x = 0.0f;
    float y = 0.0f;

    // (3.5, 2.5) lies within reach (0.5 + 0.6) of [2, 3] and [4, 5]: the
    // first pushes it right by 0.1, the second, met later in the walk, left.
    ASSERT_TRUE(tree->PushOutOfBlockedCells(&context, 3.5f, 2.5f, x, y, 0.6f));

    EXPECT_FLOAT_EQ(x, 3.4f);
    EXPECT_FLOAT_EQ(y, 2.5f);
}

// A root without children is the one leaf of its tree: the queries see its
// level, blocked on a fresh tree until floor covers it.
TEST(QuadTreeSegments, ARootWithoutChildrenIsTheLeafTheQueriesRead)
{
    cJBAutoRefCount<cQuadTree> tree = MakeTree(8.0f, 8.0f, 1.0f);
    cPathSearchContext context = MakeContext();
    float multiplier = 0.0f;

    EXPECT_TRUE(tree->IsSegmentBlocked(&context, 1.0f, 1.0f, 5.0f, 4.0f, 0.0f));
    EXPECT_EQ(tree->GetSegmentCost(&context, 1.0f, 1.0f, 5.0f, 4.0f), kImpassableCost);
    EXPECT_FALSE(tree->GetSegmentUniformCost(&context, 1.0f, 1.0f, 5.0f, 4.0f, 0.0f, multiplier));
    // Beside the root, no leaf is touched.
    EXPECT_FALSE(tree->IsSegmentBlocked(&context, 9.0f, 1.0f, 9.0f, 4.0f, 0.0f));
    EXPECT_EQ(tree->GetSegmentCost(&context, 9.0f, 1.0f, 9.0f, 4.0f), 0.0f);

    ASSERT_TRUE(AddFloor(tree, 0.0f, 0.0f, 8.0f, 8.0f));
    ASSERT_FALSE(tree->GetRoot()->HasChildren());

    EXPECT_FALSE(tree->IsSegmentBlocked(&context, 1.0f, 1.0f, 5.0f, 4.0f, 0.0f));
    EXPECT_FLOAT_EQ(tree->GetSegmentCost(&context, 1.0f, 1.0f, 5.0f, 4.0f), 5.0f);
    ASSERT_TRUE(tree->GetSegmentUniformCost(&context, 1.0f, 1.0f, 5.0f, 4.0f, 0.0f, multiplier));
    EXPECT_EQ(multiplier, 1.0f);
    // Pushing out still looks at the root's children only.
    float x = 0.0f;
    float y = 0.0f;
    cJBAutoRefCount<cQuadTree> fresh = MakeTree(8.0f, 8.0f, 1.0f);
    EXPECT_FALSE(fresh->PushOutOfBlockedCells(&context, 1.0f, 1.0f, x, y, 0.0625f));
}

TEST(QuadTreeSegments, ClippingTakesTheSegmentPartInsideTheGrownSquare)
{
    cJBAutoRefCount<cQuadTreeCell> cell(new cQuadTreeCell(0, 1, 1, 0, 1.0f));
    const struct {
        const char* name;
        float x1, y1, x2, y2, margin;
        bool inside;
        float length;
    } cases[] = {
        {"across", 0.0f, 1.5f, 3.0f, 1.5f, 0.0f, true, 1.0f},
        {"across, grown by the margin", 0.0f, 1.5f, 3.0f, 1.5f, 0.25f, true, 1.5f},
        {"diagonally through a corner", 0.5f, 1.0f, 2.5f, 3.0f, 0.0f, true, std::sqrt(0.5f)},
        {"on the left edge's line", 1.0f, 0.0f, 1.0f, 3.0f, 0.0f, false, 0.0f},
        {"on the right edge's line", 2.0f, 0.0f, 2.0f, 3.0f, 0.0f, false, 0.0f},
        {"a point inside", 1.5f, 1.5f, 1.5f, 1.5f, 0.0f, true, 0.0f},
        {"a point on an edge", 1.0f, 1.5f, 1.0f, 1.5f, 0.0f, false, 0.0f},
        {"ending at the edge", 0.0f, 1.5f, 1.0f, 1.5f, 0.0f, false, 0.0f},
        {"too short a stretch", 0.0f, 1.5f, 1.000001f, 1.5f, 0.0f, false, 0.0f},
        {"missing", 0.0f, 0.0f, 0.5f, 3.0f, 0.0f, false, 0.0f},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        float length = -1.0f;
        ASSERT_EQ(cell->ClipSegment(entry.x1, entry.y1, entry.x2, entry.y2, entry.margin, length), entry.inside);
        if (entry.inside) {
            EXPECT_NEAR(length, entry.length, 1e-5f);
        }
    }
}

TEST(QuadTreeSegments, QueriesApplyPendingChangesOutsideABatchOnly)
{
    cJBAutoRefCount<cQuadTree> tree = MakeTree(8.0f, 8.0f, 1.0f);
    ASSERT_TRUE(AddFloor(tree, 0.0f, 0.0f, 8.0f, 8.0f));
    cPathSearchContext context = MakeContext();
    tree->BeginBatch();
    ASSERT_TRUE(AddObstacle(tree, 2.0f, 2.0f, 3.0f, 3.0f, 5));

    EXPECT_FALSE(tree->IsSegmentBlocked(&context, 2.5f, 0.5f, 2.5f, 3.5f, 0.0f));
    EXPECT_EQ(tree->GetBatchDepth(), 1);

    tree->EndBatch();
    EXPECT_TRUE(tree->IsSegmentBlocked(&context, 2.5f, 0.5f, 2.5f, 3.5f, 0.0f));
    EXPECT_EQ(tree->GetBatchDepth(), 0);
}

TEST(QuadTreeSegments, AWalkDeeperThanSixteenLevelsEndsAsEachQuerySays)
{
    // 2^17 minimum cells across: eighteen levels of cells. A sliver of extra
    // floor splits one corner down to the finest cells, all of them free.
    cJBAutoRefCount<cQuadTree> tree = MakeTree(131072.0f, 131072.0f, 1.0f);
    ASSERT_EQ(tree->GetDepth(), 18);
    ASSERT_TRUE(AddFloor(tree, 0.0f, 0.0f, 131072.0f, 131072.0f));
    ASSERT_TRUE(AddFloor(tree, 0.2f, 0.2f, 0.3f, 0.3f, 5));
    cPathSearchContext context = MakeContext();
    float multiplier = 0.0f;
    float x = 0.0f;
    float y = 0.0f;

    EXPECT_TRUE(tree->IsSegmentBlocked(&context, 0.25f, 0.1f, 0.25f, 0.9f, 0.0f));
    EXPECT_FALSE(tree->GetSegmentUniformCost(&context, 0.25f, 0.1f, 0.25f, 0.9f, 0.0f, multiplier));
    EXPECT_TRUE(tree->PushOutOfBlockedCells(&context, 0.25f, 0.5f, x, y, 0.0f));
    EXPECT_EQ(x, 0.25f);
    EXPECT_EQ(y, 0.5f);
    // The cost walk has a frame for every level and the free corner stands
    // as one cell.
    EXPECT_NEAR(tree->GetSegmentCost(&context, 0.25f, 0.1f, 0.25f, 0.9f), 0.8f, 1e-4f);
    // Far from the corner the walks stay shallow.
    EXPECT_FALSE(tree->IsSegmentBlocked(&context, 100000.0f, 1.0f, 100000.0f, 9.0f, 0.0f));
}
