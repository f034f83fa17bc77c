// The roof record and its extents, the walls under gable ends, the roof
// rectangles and the half-tile triangles.

#include "QV/QVWorld/QVWorldRoofSupport.h"

#include "QV/QVWorld/tests/WorldTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <list>
#include <vector>

using namespace nQVWorld;
using namespace nWorldTest;

namespace {

cWallLocator Segment(float x0, float y0, float x1, float y1, int32_t level = 0)
{
    return cWallLocator(cLocation(x0, y0, level), cLocation(x1, y1, level));
}

std::vector<cWallLocator> Listed(const tWallLocatorSet& walls)
{
    return std::vector<cWallLocator>(walls.begin(), walls.end());
}

// Fixed corners A, B and C for any diagonal kind.
class cFixedDiagonalCorners : public cDiagonalRoofCorners {
public:
    bool GetCorners(int32_t kind, const tRoofObject&, tVector2& a, tVector2& b, tVector2& c) override
    {
        kinds.push_back(kind);
        a = tVector2(4.0f, 2.0f);
        b = tVector2(2.0f, 4.0f);
        c = tVector2(6.0f, 4.0f);
        return true;
    }
    std::vector<int32_t> kinds;
};

// An 8 by 8 lot whose roof manager holds the test's roofs and whose
// partition manager has a wall of type 3 on every segment.
class RoofGableWalls : public ::testing::Test {
protected:
    RoofGableWalls() { ManagerAnswers().wallType = 3; }
    ~RoofGableWalls() override
    {
        SetDiagonalRoofCorners(nullptr);
        ManagerAnswers() = sManagerAnswers();
        mWorld->Shutdown();
    }

    tWallLocatorSet Collect(const tRoofObject& roof)
    {
        mRoofs.push_back(roof);
        ManagerAnswers().roofs[roof.roofId] = &mRoofs.back();
        tWallLocatorSet walls;
        cAppendWallLocator collector(walls, mWorld);
        CollectGableWalls(collector, roof.roofId);
        return walls;
    }

    cJBAutoRefCount<cWorldDB> mWorld = MakeWorld(8, 8, true);
    // A list: the doubles keep pointers to the records.
    std::list<tRoofObject> mRoofs;
};

} // namespace

TEST(RoofRecord, DefaultsAndExtents)
{
    const tRoofObject blank;
    EXPECT_EQ(-1, blank.roofId);
    EXPECT_EQ(cLocation(-1.0f, -1.0f, 0), blank.corner1);
    EXPECT_EQ(cLocation(-1.0f, -1.0f, 0), blank.corner2);
    EXPECT_EQ(0, blank.roofType);
    EXPECT_EQ(0.5f, blank.pitch);

    const tRoofObject backwards(7, cLocation(5.0f, 6.0f, 1), cLocation(2.0f, 8.0f, 1), kRoofGable, true, false, 1.0f);
    EXPECT_FALSE(backwards.xAscending);
    EXPECT_TRUE(backwards.yAscending);

    // Corners ascending on both axes: a half roof whose open end faces the
    // ascending side has no overhang there.
    struct {
        int32_t kind;
        bool ridgeAlongX;
        float extentX;
        float extentY;
    } const cases[] = {
        {kRoofGable, false, 5.5f, 8.5f},    {kRoofHalfGable, false, 5.0f, 8.5f},
        {kRoofHalfGable, true, 5.5f, 8.0f}, {kRoofHalfHipped, false, 5.5f, 8.0f},
        {kRoofHalfHipped, true, 5.0f, 8.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind * 10 + c.ridgeAlongX);
        const tRoofObject ascending(1, cLocation(2.0f, 6.0f, 0), cLocation(5.0f, 8.0f, 0), c.kind, true,
                                    c.ridgeAlongX, 0.5f);
        EXPECT_EQ(c.extentX, RoofExtentX(ascending));
        EXPECT_EQ(c.extentY, RoofExtentY(ascending));
    }
    const tRoofObject plain(1, cLocation(2.0f, 6.0f, 0), cLocation(5.0f, 8.0f, 0), kRoofGable, false, false, 0.5f);
    EXPECT_EQ(5.0f, RoofExtentX(plain));
    EXPECT_EQ(8.0f, RoofExtentY(plain));
}

TEST_F(RoofGableWalls, GableRoofsHaveWallsUnderBothEnds)
{
    const tWallLocatorSet alongX =
        Collect(tRoofObject(1, cLocation(5.0f, 5.0f, 0), cLocation(2.0f, 3.0f, 0), kRoofGable, true, true, 0.5f));
    const std::vector<cWallLocator> expected = {Segment(2, 3, 2, 4), Segment(2, 4, 2, 5), Segment(5, 3, 5, 4),
                                                Segment(5, 4, 5, 5)};
    EXPECT_EQ(expected, Listed(alongX));

    const tWallLocatorSet alongY =
        Collect(tRoofObject(2, cLocation(2.0f, 3.0f, 1), cLocation(4.0f, 4.0f, 1), kRoofTallGable, true, false, 0.5f));
    const std::vector<cWallLocator> ends = {Segment(2, 3, 3, 3, 1), Segment(2, 4, 3, 4, 1), Segment(3, 3, 4, 3, 1),
                                            Segment(3, 4, 4, 4, 1)};
    EXPECT_EQ(ends, Listed(alongY));

    // A half hipped roof with its ridge along x has one end, at the low x
    // side when the corners descend on x.
    const tWallLocatorSet half =
        Collect(tRoofObject(3, cLocation(4.0f, 1.0f, 0), cLocation(2.0f, 2.0f, 0), kRoofHalfHipped, true, true, 0.5f));
    EXPECT_EQ(std::vector<cWallLocator>{Segment(2, 1, 2, 2)}, Listed(half));
}

TEST_F(RoofGableWalls, OtherRoofsAndOtherWallsAddNothing)
{
    EXPECT_TRUE(Collect(tRoofObject(1, cLocation(2.0f, 3.0f, 0), cLocation(5.0f, 5.0f, 0), kRoofHipped, true, true,
                                    0.5f))
                    .empty());
    EXPECT_TRUE(Collect(tRoofObject(2, cLocation(2.0f, 3.0f, 0), cLocation(5.0f, 5.0f, 0), kRoofGlassGable, true,
                                    true, 0.5f))
                    .empty());
    tWallLocatorSet walls;
    cAppendWallLocator collector(walls, mWorld);
    CollectGableWalls(collector, 99);
    EXPECT_TRUE(walls.empty());
    ManagerAnswers().wallType = 1;
    EXPECT_TRUE(Collect(tRoofObject(3, cLocation(2.0f, 3.0f, 0), cLocation(5.0f, 5.0f, 0), kRoofGable, true, true,
                                    0.5f))
                    .empty());
    EXPECT_FALSE(ManagerAnswers().askedWalls.empty());
}

TEST_F(RoofGableWalls, DamagedCornersWalkOnlyTheLot)
{
    const tWallLocatorSet walls =
        Collect(tRoofObject(1, cLocation(1.0f, 1.0f, 0), cLocation(1e9f, 1e9f, 0), kRoofGable, true, true, 0.5f));
    // One end lies in the lot: its segments from y 1 up to the lot's edge.
    EXPECT_EQ(7u, walls.size());
    EXPECT_EQ(7u, ManagerAnswers().askedWalls.size());
    for (const cWallLocator& asked : ManagerAnswers().askedWalls) {
        EXPECT_GE(std::min(asked.from.y, asked.to.y), 0.0f);
        EXPECT_LE(std::max(asked.from.y, asked.to.y), 8.0f);
    }
    EXPECT_TRUE(Collect(tRoofObject(2, cLocation(-1e9f, std::nanf(""), 0), cLocation(1e9f, 3.0f, 0), kRoofGable,
                                    true, false, 0.5f))
                    .empty());
}

TEST_F(RoofGableWalls, DiagonalRoofsUseTheirLaidOutCorners)
{
    const tRoofObject diagonal(1, cLocation(1.0f, 1.0f, 0), cLocation(5.0f, 5.0f, 0), kRoofDiagonalGable, true, true,
                               0.5f);
    EXPECT_TRUE(Collect(diagonal).empty());

    cFixedDiagonalCorners corners;
    SetDiagonalRoofCorners(&corners);
    const std::vector<cWallLocator> bothEnds = {Segment(3, 3, 2, 4), Segment(4, 2, 3, 3), Segment(5, 5, 4, 6),
                                                Segment(6, 4, 5, 5)};
    EXPECT_EQ(bothEnds, Listed(Collect(diagonal)));
    EXPECT_EQ(std::vector<int32_t>{kRoofDiagonalGable}, corners.kinds);

    // A diagonal half hipped roof without its ridge along x: one run in
    // direction 7 from B (ascending on y).
    corners.kinds.clear();
    const tRoofObject half(2, cLocation(1.0f, 1.0f, 0), cLocation(5.0f, 5.0f, 0), kRoofDiagonalHalfHipped, true,
                           false, 0.5f);
    const std::vector<cWallLocator> oneEnd = {Segment(2, 4, 3, 5), Segment(3, 5, 4, 6)};
    EXPECT_EQ(oneEnd, Listed(Collect(half)));
    EXPECT_EQ(std::vector<int32_t>{kRoofDiagonalHalfHipped}, corners.kinds);
}

TEST_F(RoofGableWalls, ValidCollectorTakesOnlyRememberedWalls)
{
    mRoofs.push_back(tRoofObject(4, cLocation(2.0f, 3.0f, 1), cLocation(5.0f, 5.0f, 1), kRoofGable, true, true, 0.5f));
    ManagerAnswers().roofs[4] = &mRoofs.back();
    const std::vector<tRoofWallCandidate> candidates = {
        {4, Segment(2, 4, 2, 5, 1)}, {5, Segment(5, 3, 5, 4, 1)}, {4, Segment(5, 3, 5, 4, 0)}};
    tWallLocatorSet walls;
    cAppendValidWallLocator collector(walls, mWorld, 1, candidates);
    CollectGableWalls(collector, 4);
    EXPECT_EQ(std::vector<cWallLocator>{Segment(2, 4, 2, 5, 1)}, Listed(walls));
    // The valid collector does not ask the partition manager.
    EXPECT_TRUE(ManagerAnswers().askedWalls.empty());
}

TEST(RoofShapes, RectanglesAndVectors)
{
    EXPECT_EQ(4.0f, RoofRectAspect(cAARect(0.0f, 0.0f, 0.5f, 4.0f)));
    EXPECT_EQ(2.0f, RoofRectAspect(cAARect(1.0f, 1.0f, 5.0f, 3.0f)));
    cAARect rect(5.0f, 1.0f, 2.0f, -3.0f);
    NormalizeRect(rect);
    EXPECT_EQ(2.0f, rect.x0);
    EXPECT_EQ(-3.0f, rect.y0);
    EXPECT_EQ(5.0f, rect.x1);
    EXPECT_EQ(1.0f, rect.y1);
    const tVector2 perp = Perp(tVector2(1.0f, 2.0f));
    EXPECT_EQ(2.0f, perp[0]);
    EXPECT_EQ(-1.0f, perp[1]);
}

TEST(RoofShapes, PointsInHalfTileTriangles)
{
    cRoofTriangle triangle;
    ASSERT_TRUE(triangle.SetUpHalfTile(0));
    EXPECT_FALSE(triangle.SetUpHalfTile(4));
    EXPECT_TRUE(PointInTriangle(triangle, tVector2(0.0f, 0.25f), false));
    EXPECT_TRUE(PointInTriangle(triangle, tVector2(0.25f, 0.25f), false));
    EXPECT_FALSE(PointInTriangle(triangle, tVector2(0.4f, 0.1f), false));

    ASSERT_TRUE(PointInTriangle(triangle, tVector2(0.5f, 0.5f), true));
    EXPECT_FLOAT_EQ(0.0f, triangle.weights[0]);
    EXPECT_FLOAT_EQ(1.0f, triangle.weights[1]);
    EXPECT_FLOAT_EQ(0.0f, triangle.weights[2]);
    ASSERT_TRUE(PointInTriangle(triangle, tVector2(0.1f, 0.3f), true));
    EXPECT_NEAR(1.0f, triangle.weights[0] + triangle.weights[1] + triangle.weights[2], 1e-6f);

    for (int32_t index = 1; index < 4; ++index) {
        SCOPED_TRACE(index);
        ASSERT_TRUE(triangle.SetUpHalfTile(index));
        const tVector2 centre((triangle.corners[0][0] + triangle.corners[1][0] + triangle.corners[2][0]) / 3.0f,
                              (triangle.corners[0][1] + triangle.corners[1][1] + triangle.corners[2][1]) / 3.0f);
        EXPECT_TRUE(PointInTriangle(triangle, centre, false));
        EXPECT_FALSE(PointInTriangle(triangle, tVector2(0.6f, 0.6f), false));
    }
}

TEST(RoofShapes, FlatTrianglesContainNothing)
{
    cRoofTriangle line;
    line.SetUp(tVector2(0.0f, 0.0f), tVector2(1.0f, 1.0f), tVector2(2.0f, 2.0f));
    for (const tVector2& point : {tVector2(1.0f, 1.0f), tVector2(0.5f, 0.5f), tVector2(3.0f, 0.0f)}) {
        EXPECT_FALSE(PointInTriangle(line, point, true));
    }
    cRoofTriangle repeated;
    repeated.SetUp(tVector2(1.0f, 1.0f), tVector2(1.0f, 1.0f), tVector2(2.0f, 0.0f));
    EXPECT_FALSE(PointInTriangle(repeated, tVector2(1.0f, 1.0f), true));
    for (const float weight : line.weights) {
        EXPECT_TRUE(std::isfinite(weight));
    }
}
