#include "QV/QVMirlD/PathPlanner/Portal.h"
#include "QV/QVMirlD/PathPlanner/QuadTree.h"
#include "QV/QVMirlD/PathPlanner/QuadTreeCell.h"
#include "QV/QVMirlD/PathPlanner/tests/PathPlannerTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <utility>
#include <vector>

using namespace nPathPlanner;
using namespace nPathPlannerTest;

namespace nQuadTreeCellTests {

// A rectangle of the test's own, for cells made outside a tree.
cQTRect MakeRect(int32_t level, float cost, uint16_t kind, uint16_t flags, uint32_t id = 1)
{
    cQTRect rect;
    rect.left = -100.0f;
    rect.bottom = -100.0f;
    rect.right = 100.0f;
    rect.top = 100.0f;
    rect.level = level;
    rect.cost = cost;
    rect.kind = kind;
    rect.flags = flags;
    rect.id = id;
    return rect;
}

cJBAutoRefCount<cQuadTreeCell> MakeCell(int32_t column, int32_t row, float size)
{
    return cJBAutoRefCount<cQuadTreeCell>(new cQuadTreeCell(0, column, row, 0, size));
}

cJBAutoRefCount<cPortal> MakeAreaPortal(float x0, float y0, float x1, float y1)
{
    const sPortalUserData none;
    return cJBAutoRefCount<cPortal>(new cPortal(40, 1, x0, y0, 0, 0.0f, 0, none, x1, y1, 0, 0.0f, 0, none, 2.0f, 0,
                                                0, nullptr, nullptr));
}

// A 1 x 1 level whose root is its only cell, holding the rectangles given.
struct cRectSpec {
    int32_t level;
    float cost;
    uint16_t kind;
    uint16_t flags;
};

class cOneCellLevel {
public:
    cOneCellLevel(std::initializer_list<cRectSpec> rects, cIYXUnknown* user = nullptr)
        : mTree(MakeTree(1.0f, 1.0f, 1.0f))
    {
        uint32_t id = 1;
        for (const cRectSpec& rect : rects) {
            mTree->AddRect(0.0f, 0.0f, 1.0f, 1.0f, rect.cost, rect.level, rect.kind, id++, nullptr, user,
                           rect.flags);
        }
    }

    cQuadTreeCell* Cell() const { return mTree->GetRoot(); }
    cQuadTree* Tree() const { return mTree; }

private:
    cJBAutoRefCount<cQuadTree> mTree;
};

const cRectSpec kFloor = {0, 1.0f, 2, kRectFlagWalkable};

} // namespace nQuadTreeCellTests

using namespace nQuadTreeCellTests;

TEST(QuadTreeCell, LevelAndCostComeFromTheRectanglesOverTheCell)
{
    const cJBAutoRefCount<cPortal> portal = MakeAreaPortal(-1.0f, 0.5f, 3.0f, 0.5f);
    const cRectSpec portalArea = {0, 1.0f, kRectKindPortal, 0};
    const struct {
        const char* name;
        std::vector<cRectSpec> rects;
        uint32_t level;
        float cost;
    } cases[] = {
        {"no rectangle", {}, kBlockingLevelNone, kImpassableCost},
        {"only rectangles that are not floor", {{0, 1.0f, 101, 0}, {1, 2.0f, 101, 0}}, kBlockingLevelNone,
         kImpassableCost},
        {"floor", {kFloor}, 0, 1.0f},
        {"floor and a passable obstacle", {kFloor, {1, 3.0f, 101, 0}}, 1, 3.0f},
        {"floor and a blocking obstacle", {kFloor, {5, 3.0f, 101, 0}}, 5, kImpassableCost},
        {"the highest level and cost win", {kFloor, {1, 4.0f, 101, 0}, {0, 2.0f, 101, 0}}, 1, 4.0f},
        {"a portal area ignores the blocking obstacles",
         {kFloor, {5, 3.0f, 101, 0}, {1, 2.0f, 101, 0}, portalArea}, 1, 2.0f},
        {"wherever it stands in the list", {portalArea, {7, 3.0f, 101, 0}, kFloor}, 0, 1.0f},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        cJBAutoRefCount<cQuadTree> tree = MakeTree(1.0f, 1.0f, 1.0f);
        uint32_t id = 1;
        for (const cRectSpec& rect : entry.rects) {
            ASSERT_TRUE(tree->AddRect(0.0f, 0.0f, 1.0f, 1.0f, rect.cost, rect.level, rect.kind, id++, nullptr,
                                      rect.kind == kRectKindPortal ? static_cast<cIYXUnknown*>(portal) : nullptr,
                                      rect.flags));
        }
        EXPECT_EQ(tree->GetRoot()->GetBlockingLevel(nullptr), entry.level);
        EXPECT_EQ(tree->GetRoot()->GetCostMultiplier(nullptr), entry.cost);
    }
}

// Rectangle levels are 32-bit and come from callers; the cell keeps five
// bits. Stored as they were, 32 read as free and 33 as passable.
TEST(QuadTreeCell, ALevelBeyondWhatTheCellHoldsStaysBlockedAt31)
{
    const struct {
        int32_t level;
        uint32_t stored;
    } cases[] = {
        {31, 31}, {32, 31}, {33, 31}, {51, 31}, {INT32_MAX, 31}, {-3, 0},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.level);
        const cOneCellLevel level({kFloor, {entry.level, 1.0f, 101, 0}});
        EXPECT_EQ(level.Cell()->GetBlockingLevel(nullptr), entry.stored);
        EXPECT_EQ(level.Cell()->GetCostMultiplier(nullptr), entry.stored > 1 ? kImpassableCost : 1.0f);
    }
}

TEST(QuadTreeCell, APortalSideAreaCountsOnlyOnASideASearchUsed)
{
    // The portal runs from x -1 to x 3 along y 0.5; the cell's centre lies
    // on side 0.
    const cJBAutoRefCount<cPortal> portal = MakeAreaPortal(-1.0f, 0.5f, 3.0f, 0.5f);
    const cOneCellLevel level({kFloor, {5, 2.0f, kRectKindPortalSide, 0}}, portal);
    ASSERT_EQ(portal->GetSideOf(0.5f, 0.5f), 0);
    EXPECT_TRUE(level.Cell()->HasPortalSideRects());
    EXPECT_EQ(level.Cell()->GetBlockingLevel(nullptr), 0u);

    portal->SetSideUsed(1, true);
    level.Tree()->InvalidatePortalSideCells();
    EXPECT_EQ(level.Cell()->GetBlockingLevel(nullptr), 0u);

    portal->SetSideUsed(0, true);
    level.Tree()->InvalidatePortalSideCells();
    EXPECT_EQ(level.Cell()->GetBlockingLevel(nullptr), 5u);
}

TEST(QuadTreeCell, TheLevelAllowancePassesLowerBlockedCellsAndFallsAsTheyAreMet)
{
    const cOneCellLevel level5({kFloor, {5, 1.0f, 101, 0}});
    const cOneCellLevel level6({kFloor, {6, 1.0f, 101, 0}});
    const cOneCellLevel level0({kFloor});
    const struct {
        const char* name;
        uint32_t flags;
        float multiplier;
    } cases[] = {
        {"passed at the level's multiplier", 0, 1.0f},
        {"passed at 1000 with flag 0x80", kSearchFlagPassedCellsCostMost, 1000.0f},
        {"passed at 1 with flag 0x100", kSearchFlagPassedCellsCostOne, 1.0f},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        cPathSearchContext context = MakeContext(nullptr, 6, entry.flags);

        EXPECT_EQ(level5.Cell()->GetCostMultiplier(&context), entry.multiplier);
        EXPECT_EQ(level5.Cell()->GetEffectiveLevel(&context), 0u);
        EXPECT_EQ(context.levelAllowance, 5u);
        EXPECT_EQ(level6.Cell()->GetEffectiveLevel(&context), 6u);
        EXPECT_EQ(level6.Cell()->GetCostMultiplier(&context), kImpassableCost);
        // One free cell read through the context drops the allowance to 0.
        EXPECT_EQ(level0.Cell()->GetEffectiveLevel(&context), 0u);
        EXPECT_EQ(context.levelAllowance, 0u);
        EXPECT_EQ(level5.Cell()->GetEffectiveLevel(&context), 5u);
    }
}

TEST(QuadTreeCell, APassedCellCostsMoreTheHigherItsLevel)
{
    const struct {
        int32_t level;
        float multiplier;
    } cases[] = {
        {2, 1.0f}, {5, 1.0f}, {6, 2.0f}, {7, 2.0f}, {8, 3.0f}, {11, 3.0f}, {12, 4.0f}, {17, 4.0f}, {31, 4.0f},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.level);
        const cOneCellLevel level({kFloor, {entry.level, 1.0f, 101, 0}});
        cPathSearchContext context = MakeContext(nullptr, 31);
        EXPECT_EQ(level.Cell()->GetCostMultiplier(&context), entry.multiplier);
    }
}

TEST(QuadTreeCell, EachSearchFlagPassesItsOwnPairOfLevels)
{
    const uint32_t flagOfLevel[20] = {0,     0,     0x1,   0x1,   0x2,   0x2,   0x4, 0x4, 0x8, 0x8,
                                      0x10,  0x10,  0x400, 0x400, 0x20,  0x20,  0x800, 0x800, 0, 0};
    const uint32_t flags[] = {0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x400, 0x800};
    for (int32_t cellLevel = 0; cellLevel < 20; ++cellLevel) {
        const cOneCellLevel level({kFloor, {cellLevel, 1.0f, 101, 0}});
        const uint32_t stored = static_cast<uint32_t>(cellLevel);
        for (const uint32_t flag : flags) {
            cPathSearchContext context = MakeContext(nullptr, 0, flag);
            const bool passes = flagOfLevel[cellLevel] == flag;
            EXPECT_EQ(level.Cell()->GetEffectiveLevel(&context), passes ? 0u : stored)
                << "level " << cellLevel << " flag " << flag;
            EXPECT_EQ(level.Cell()->GetBlockingLevel(&context), stored);
        }
    }
}

TEST(QuadTreeCell, FlagFortyMakesFreeCellsCostOne)
{
    const cOneCellLevel dearFloor({{0, 3.0f, 2, kRectFlagWalkable}});
    const cOneCellLevel dearPassable({kFloor, {1, 3.0f, 101, 0}});
    cPathSearchContext context = MakeContext(nullptr, 0, kSearchFlagFreeCellsCostOne);
    EXPECT_EQ(dearFloor.Cell()->GetCostMultiplier(nullptr), 3.0f);
    EXPECT_EQ(dearFloor.Cell()->GetCostMultiplier(&context), 1.0f);
    EXPECT_EQ(dearPassable.Cell()->GetCostMultiplier(&context), 3.0f);
}

TEST(QuadTreeCell, FourAlikeChildrenMakeAUniformParent)
{
    const struct {
        const char* name;
        float costs[4];
        int32_t levels[4];
        bool uniform;
    } cases[] = {
        {"multipliers within 0.01", {1.0f, 1.005f, 1.0f, 1.0f}, {1, 1, 1, 1}, true},
        {"a multiplier 0.02 off", {1.0f, 1.02f, 1.0f, 1.0f}, {1, 1, 1, 1}, false},
        {"a level that differs", {1.0f, 1.0f, 1.0f, 1.0f}, {1, 1, 0, 1}, false},
        {"blocked alike", {1.0f, 1.0f, 1.0f, 1.0f}, {5, 5, 5, 5}, true},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        cJBAutoRefCount<cQuadTree> tree = MakeTree(2.0f, 2.0f, 1.0f);
        ASSERT_TRUE(AddFloor(tree, 0.0f, 0.0f, 2.0f, 2.0f));
        for (int32_t child = 0; child < 4; ++child) {
            const float x = static_cast<float>(child % 2);
            const float y = static_cast<float>(child / 2);
            ASSERT_TRUE(tree->AddRect(x, y, x + 1.0f, y + 1.0f, entry.costs[child], entry.levels[child], 101,
                                      10 + child, nullptr, nullptr, 0));
        }
        cQuadTreeCell* const root = tree->GetRoot();
        ASSERT_TRUE(root->HasChildren());

        EXPECT_EQ(root->IsUniform(), entry.uniform);
        EXPECT_EQ(tree->FindLeaf(1.5f, 1.5f) == root, entry.uniform);
        if (entry.uniform) {
            EXPECT_EQ(root->GetBlockingLevel(nullptr), static_cast<uint32_t>(entry.levels[0]));
            EXPECT_EQ(root->GetCostMultiplier(nullptr), root->GetChild(0)->GetCostMultiplier(nullptr));
        } else {
            EXPECT_EQ(root->GetBlockingLevel(nullptr), kBlockingLevelNone);
        }
    }
}

// A uniform parent caches what it reads of child 0. Were that the child's
// answer for the context, a search allowed to pass the children's level
// would leave the parent free for every search after it.
TEST(QuadTreeCell, AUniformParentOfBlockedCellsStaysBlockedAfterASearchPassedIt)
{
    cJBAutoRefCount<cQuadTree> tree = MakeTree(2.0f, 2.0f, 1.0f);
    ASSERT_TRUE(AddFloor(tree, 0.0f, 0.0f, 2.0f, 2.0f));
    for (int32_t child = 0; child < 4; ++child) {
        const float x = static_cast<float>(child % 2);
        const float y = static_cast<float>(child / 2);
        ASSERT_TRUE(AddObstacle(tree, x, y, x + 1.0f, y + 1.0f, 5, 2));
    }
    cQuadTreeCell* const root = tree->GetRoot();
    ASSERT_TRUE(root->IsUniform());
    cPathSearchContext escaping = MakeContext(nullptr, 6);

    EXPECT_EQ(root->GetEffectiveLevel(&escaping), 0u);
    EXPECT_EQ(root->GetCostMultiplier(&escaping), 1.0f);
    EXPECT_EQ(escaping.levelAllowance, 5u);

    cPathSearchContext plain = MakeContext();
    EXPECT_EQ(root->GetEffectiveLevel(&plain), 5u);
    EXPECT_EQ(root->GetCostMultiplier(nullptr), kImpassableCost);
}

TEST(QuadTreeCell, EnteringFromANeighbourAimsAtTheReferenceAndKeepsInsideTheSharedEdge)
{
    // The cell [1, 2] x [1, 2], entered from each side.
    cJBAutoRefCount<cQuadTreeCell> cell = MakeCell(1, 1, 1.0f);
    cJBAutoRefCount<cQuadTreeCell> below = MakeCell(1, 0, 1.0f);
    cJBAutoRefCount<cQuadTreeCell> aboveWide = MakeCell(0, 1, 2.0f);
    cJBAutoRefCount<cQuadTreeCell> left = MakeCell(0, 1, 1.0f);
    const struct {
        const char* name;
        cQuadTreeCell* from;
        float fromX;
        float fromY;
        float referenceX;
        float referenceY;
        float entryX;
        float entryY;
    } cases[] = {
        {"from below, on the line to the reference", below, 1.5f, 0.5f, 1.5f + 0.5f * 9.5f, 10.0f,
         1.5f + 0.5f * 0.51f, 1.01f},
        {"from below, the line crossing beyond the edge", below, 1.5f, 0.5f, 30.0f, 2.0f, 1.99f, 1.01f},
        {"from below, the reference behind: its own x", below, 1.5f, 0.5f, 1.7f, -5.0f, 1.7f, 1.01f},
        {"from below, the line crossing before the edge", below, 1.5f, 0.5f, -30.0f, 2.0f, 1.01f, 1.01f},
        {"from a wider cell above", aboveWide, 0.5f, 3.0f, 0.5f, 0.0f, 1.01f, 1.99f},
        {"from the left", left, 0.5f, 1.5f, 10.0f, 1.5f, 1.01f, 1.5f},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        const cGoalPoint reference = GoalAt(entry.referenceX, entry.referenceY);
        float x = 0.0f;
        float y = 0.0f;
        cJBAutoRefCount<cPortal> portal;
        int32_t side = kNoPortalSide;
        cell->GetStepCost(nullptr, entry.from, &reference, entry.fromX, entry.fromY, x, y, portal, side, false);
        EXPECT_NEAR(x, entry.entryX, 1e-5f);
        EXPECT_NEAR(y, entry.entryY, 1e-5f);
    }
}

TEST(QuadTreeCell, AStepChargesEachCellForItsShareOfTheSegment)
{
    cQTRect cheap = MakeRect(0, 1.0f, 2, kRectFlagWalkable);
    cQTRect dear = MakeRect(0, 3.0f, 2, kRectFlagWalkable);
    cJBAutoRefCount<cQuadTreeCell> cell = MakeCell(0, 0, 1.0f);
    cJBAutoRefCount<cQuadTreeCell> right = MakeCell(1, 0, 1.0f);
    cell->AddRectToList(&cheap);
    right->AddRectToList(&dear);
    cJBAutoRefCount<cPortal> portal;
    int32_t side = kNoPortalSide;

    // A quarter of the way in this cell, three quarters in the dear one.
    EXPECT_FLOAT_EQ(cell->GetCostToPointInCell(nullptr, 0.75f, 0.5f, 1.75f, 0.5f, right, portal, side),
                    0.25f * 1.0f + 0.75f * 3.0f);
    // The other way round the shares swap.
    EXPECT_FLOAT_EQ(right->GetCostToPointInCell(nullptr, 1.25f, 0.5f, 0.25f, 0.5f, cell, portal, side),
                    0.25f * 3.0f + 0.75f * 1.0f);
    // Within one cell: its own multiplier throughout.
    EXPECT_FLOAT_EQ(right->GetCostToPointInCell(nullptr, 1.25f, 0.5f, 1.75f, 0.5f, right, portal, side), 1.5f);
    EXPECT_FALSE(portal);
}

namespace nQuadTreeCellTests {

class cKeyCollector : public cBlockingRectCollector {
public:
    void AddBlockingRect(int32_t kind, int32_t id) override { keys.emplace_back(kind, id); }

    std::vector<std::pair<int32_t, int32_t>> keys;
};

} // namespace nQuadTreeCellTests

TEST(QuadTreeCell, CollectBlockingRectsReportsTheKeysOfBlockingRectanglesOnly)
{
    cJBAutoRefCount<cQuadTree> tree = MakeTree(2.0f, 2.0f, 1.0f);
    ASSERT_TRUE(AddFloor(tree, 0.0f, 0.0f, 2.0f, 2.0f));
    ASSERT_TRUE(AddObstacle(tree, 0.0f, 0.0f, 1.0f, 1.0f, 5, 7));
    ASSERT_TRUE(AddObstacle(tree, 0.0f, 0.0f, 1.0f, 1.0f, 1, 8));
    ASSERT_TRUE(AddObstacle(tree, 0.0f, 0.0f, 1.0f, 1.0f, 2, 9));
    cKeyCollector collector;

    tree->FindLeaf(0.5f, 0.5f)->CollectBlockingRects(nullptr, &collector);

    const std::vector<std::pair<int32_t, int32_t>> expected = {{101, 7}, {101, 9}};
    EXPECT_EQ(collector.keys, expected);

    // A cell a portal area covers reports nothing: the portal decides there.
    const cJBAutoRefCount<cPortal> portal = MakeAreaPortal(0.0f, 0.0f, 1.0f, 1.0f);
    ASSERT_TRUE(tree->AddRect(0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0, kRectKindPortal, 40, nullptr, portal, 0));
    collector.keys.clear();
    tree->FindLeaf(0.5f, 0.5f)->CollectBlockingRects(nullptr, &collector);
    EXPECT_TRUE(collector.keys.empty());
}
