// Conversions between positions, locations, tiles, vertices and the
// behaviour language's forms; directions and angles; the two forms of a
// wall and the blocking-wall proximity test.

#include "QV/QVWorld/WorldConversions.h"

#include "QV/QVWorld/WorldManagers.h"
#include "QV/QVWorld/tests/WorldTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

using namespace nQVWorld;

namespace {

// Floors 3.0 apart on levels 0 ... 2, searched with the shared searches.
class cLevelHeights : public cWorldHeightSource {
public:
    float ElevationAtLocation(const cLocation& location) override { return location.level * 3.0f; }
    int32_t NearestLevelAtPosition(float, float, float z) override
    {
        return NearestLevelAtHeight(0, 2, z, [](int32_t level) { return level * 3.0f; });
    }
    int32_t LevelAtOrBelowPosition(float, float, float z) override
    {
        return LevelAtOrBelowHeight(0, 2, z, [](int32_t level) { return level * 3.0f; });
    }
};

class cInstalledHeights {
public:
    cInstalledHeights() { SetWorldHeightSource(&mHeights); }
    ~cInstalledHeights() { SetWorldHeightSource(nullptr); }

private:
    cLevelHeights mHeights;
};

void ExpectWall(const cWallLocator& wall, float x0, float y0, float x1, float y1, int32_t level)
{
    EXPECT_EQ(cLocation(x0, y0, level), wall.from);
    EXPECT_EQ(cLocation(x1, y1, level), wall.to);
}

} // namespace

TEST(WorldConversions, BehaviourFormsRoundTrip)
{
    const FTilePt half = LocationToFTilePt(cLocation(-0.5f, 2.25f, 3));
    EXPECT_EQ(-32768, half.x);
    EXPECT_EQ(147456, half.y);
    const FTilePt tiny = LocationToFTilePt(cLocation(1e-6f, 0.0f, 0));
    EXPECT_EQ(0, tiny.x);
    EXPECT_EQ(0, tiny.y);
    const FTilePt huge = LocationToFTilePt(cLocation(1e30f, std::nanf(""), 0));
    EXPECT_EQ(std::numeric_limits<int32_t>::max(), huge.x);
    EXPECT_EQ(0, huge.y);

    const cLocation back = FTilePtToLocation(FTilePt(-32768, 147456), 2);
    EXPECT_EQ(cLocation(-0.5f, 2.25f, 1), back);

    tBehaviorTile bytes;
    bytes.bytes[0] = 5;
    bytes.bytes[1] = 3;
    bytes.bytes[2] = 2;
    EXPECT_EQ(cTile(3, 5, 1), BehaviorTileToTile(bytes));
    EXPECT_EQ(cLocation(3.0f, 5.0f, 1), BehaviorTileToLocation(bytes));
    const tBehaviorTile again = TileToBehaviorTile(cTile(3, 5, 1));
    EXPECT_EQ(5, again.bytes[0]);
    EXPECT_EQ(3, again.bytes[1]);
    EXPECT_EQ(2, again.bytes[2]);
    // Each value is cut to its low eight bits.
    EXPECT_EQ(-1, TileToBehaviorTile(cTile(255, 0, 0)).bytes[1]);
}

TEST(WorldConversions, VerticesRoundHalvesToEven)
{
    EXPECT_EQ(cVertex(2, 4, 1), LocationToVertex(cLocation(2.5f, 3.5f, 1)));
    EXPECT_EQ(cVertex(-2, 0, 0), LocationToVertex(cLocation(-2.5f, -0.4f, 0)));
    EXPECT_EQ(cLocation(7.0f, -3.0f, 2), VertexToLocation(cVertex(7, -3, 2)));
    EXPECT_EQ(cVertex(0, 2, 0), TileCornerVertex(cTile(0, 1, 0), 1));
    EXPECT_EQ(cVertex(0, 1, 0), TileCornerVertex(cTile(0, 1, 0), 3));
    EXPECT_EQ(cVertex(1, 1, 0), TileCornerVertex(cTile(0, 1, 0), 5));
    EXPECT_EQ(cVertex(1, 2, 0), TileCornerVertex(cTile(0, 1, 0), 7));
    EXPECT_EQ(cVertex(0, 1, 0), TileCornerVertex(cTile(0, 1, 0), 2));
}

TEST(WorldConversions, HeightsComeFromTheInstalledSource)
{
    const cInstalledHeights heights;
    const tPosition position = LocationToPosition(cLocation(1.5f, 2.5f, 2));
    EXPECT_FLOAT_EQ(6.0f, position[2]);
    EXPECT_FLOAT_EQ(3.0f, HeightAt(9, 9, 2));
    EXPECT_FLOAT_EQ(3.0f, FTilePtToPosition(FTilePt(65536, 0), 2)[2]);

    // Just below a floor still stands on it; further below does not.
    EXPECT_EQ(1, PositionToLocationAtOrBelow(tPosition(0.0f, 0.0f, 3.0f - 0.005f)).level);
    EXPECT_EQ(0, PositionToLocationAtOrBelow(tPosition(0.0f, 0.0f, 3.0f - 0.02f)).level);
    EXPECT_EQ(1, PositionToLocationAbove(tPosition(0.0f, 0.0f, 3.0f - 0.02f)).level);
    // Nearest level: above the midpoint between two floors is the upper one.
    EXPECT_EQ(1, PositionToLocation(tPosition(0.0f, 0.0f, 4.4f)).level);
    EXPECT_EQ(2, PositionToLocation(tPosition(0.0f, 0.0f, 4.6f)).level);
    EXPECT_EQ(2, PositionToLocation(tPosition(0.0f, 0.0f, 1e30f)).level);
    EXPECT_EQ(0, PositionToLocation(tPosition(0.0f, 0.0f, -5.0f)).level);
}

TEST(WorldConversions, FloorAtLocationAsksTheDatabase)
{
    cJBAutoRefCount<cWorldDB> world = nWorldTest::MakeWorld(4, 4, true);
    EXPECT_FALSE(HasFloorAtLocation(nullptr, cLocation(1.5f, 1.5f, 0), false));
    EXPECT_TRUE(HasFloorAtLocation(world, cLocation(1.5f, 1.5f, 0), false));
    EXPECT_FALSE(HasFloorAtLocation(world, cLocation(-0.5f, 1.5f, 0), false));
    EXPECT_FALSE(HasFloorAtLocation(world, cLocation(4.5f, 1.5f, 0), false));
    EXPECT_FALSE(HasFloorAtLocation(world, cLocation(std::nanf(""), 1.5f, 0), false));

    world->SetLevelRange(0, 1);
    // (1.1, 1.5) lies in the low-x section of its tile.
    world->SetFloorPattern(cFloorPattern("Wood"), cFloorTile(1, 1, 1, 1));
    EXPECT_TRUE(HasFloorAtLocation(world, cLocation(1.1f, 1.5f, 1), false));
    EXPECT_FALSE(HasFloorAtLocation(world, cLocation(1.9f, 1.5f, 1), false));
    world->Shutdown();
}

TEST(WorldConversions, DirectionsReduceIntoEightTurns)
{
    struct {
        int32_t input;
        int16_t fromBehavior;
        int16_t mirrored;
    } const cases[] = {
        {0, 2, 0}, {1, 1, 7}, {2, 0, 6}, {3, 7, 5}, {4, 6, 4}, {5, 5, 3}, {6, 4, 2}, {7, 3, 1},
        // Out of range values from object data still index eight entries.
        {9, 1, 7}, {11, 7, 5}, {-1, 3, 1}, {32767, 3, 1}, {-32768, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(c.fromBehavior, DirectionFromBehaviorCode(c.input));
        EXPECT_EQ(c.mirrored, MirrorDirection(c.input));
        EXPECT_EQ(c.fromBehavior, DirectionFromBehavior(static_cast<int16_t>(c.input)));
        EXPECT_EQ(c.mirrored, MirrorDirectionShort(static_cast<int16_t>(c.input)));
    }
    EXPECT_EQ(2, DirectionFromBehaviorCode(std::numeric_limits<int32_t>::min()));
    EXPECT_EQ(0, MirrorDirection(std::numeric_limits<int32_t>::min()));
}

TEST(WorldConversions, AnglesAndDirections)
{
    EXPECT_EQ(2, AngleToBehaviorDirection(0.0f));
    EXPECT_EQ(0, AngleToBehaviorDirection(1.5707964f));
    EXPECT_EQ(0.0f, DirectionToAngle(2));
    EXPECT_EQ(-3, AngleToNegatedStep(2.3561945f));
    EXPECT_EQ(4, AngleToNegatedStep(-kHalfTurn));
    EXPECT_FLOAT_EQ(-2.0f * kEighthTurn, MirroredStepToAngle(2));
    for (int16_t direction = 0; direction < 8; ++direction) {
        SCOPED_TRACE(direction);
        EXPECT_EQ(direction, AngleToBehaviorDirection(DirectionToAngle(direction)));
        // Negated step then mirrored gives the world direction of the heading.
        const int16_t world = DirectionFromBehavior(direction);
        EXPECT_EQ(world, MirrorDirectionShort(AngleToNegatedStep(DirectionToAngle(direction))));
    }

    // Headings the wrapping loops cannot reduce answer at once.
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(2, AngleToBehaviorDirection(inf));
    EXPECT_EQ(2, AngleToBehaviorDirection(-inf));
    EXPECT_EQ(2, AngleToBehaviorDirection(std::nanf("")));
    EXPECT_EQ(0, AngleToNegatedStep(inf));
    EXPECT_EQ(0, AngleToNegatedStep(std::nanf("")));
    for (const float huge : {1e30f, -1e30f, 3e8f, -3.0e38f}) {
        SCOPED_TRACE(huge);
        const int16_t direction = AngleToBehaviorDirection(huge);
        EXPECT_GE(direction, 0);
        EXPECT_LE(direction, 7);
        const int16_t step = AngleToNegatedStep(huge);
        EXPECT_GE(step, -4);
        EXPECT_LE(step, 4);
    }
    // A quarter turn plus whole turns is a quarter turn, whether the loops
    // or the reduction above two turns take the turns off.
    EXPECT_EQ(0, AngleToBehaviorDirection(1.5707964f + kFullTurn));
    EXPECT_EQ(0, AngleToBehaviorDirection(1.5707964f + 5.0f * kFullTurn));
}

TEST(WorldConversions, RotationsAboutTheVertical)
{
    const tQuaternion turn = RadiansToQuaternion(-1.5707964f);
    // 3 pi / 2 about +z: half angle 3 pi / 4.
    EXPECT_NEAR(0.0f, turn.x, 1e-6f);
    EXPECT_NEAR(0.0f, turn.y, 1e-6f);
    EXPECT_NEAR(0.70710678f, turn.z, 1e-6f);
    EXPECT_NEAR(-0.70710678f, turn.w, 1e-6f);
    const tQuaternion none = DirectionToQuaternion(2);
    EXPECT_NEAR(1.0f, none.w, 1e-6f);
    const tQuaternion back = MirroredStepToQuaternion(2);
    EXPECT_NEAR(turn.z, back.z, 1e-6f);
    EXPECT_NEAR(turn.w, back.w, 1e-6f);
}

TEST(WorldWallLocators, StraightWallsConvertBothWays)
{
    const cWallLocator up(cLocation(3.0f, 4.0f, 1), cLocation(3.0f, 5.0f, 1));
    const tWallSide side = WallLocatorToTiled(up);
    EXPECT_EQ(tWallLocatorTiled(3, 4, 1, 2), side.wall);
    EXPECT_EQ(0, side.facing);
    ExpectWall(TiledToWallLocator(side), 3, 4, 3, 5, 1);
    EXPECT_EQ(cFloorTile(3, 4, 1, 1), FloorTileBesideWall(up));
    EXPECT_EQ(cFloorTile(2, 4, 1, 4), FloorTileBehindWall(up));

    const cWallLocator down(cLocation(3.0f, 5.0f, 0), cLocation(3.0f, 4.0f, 0));
    EXPECT_EQ(tWallLocatorTiled(2, 4, 0, 8), WallLocatorToTiled(down).wall);
    ExpectWall(StandardWallLocator(down), 3, 4, 3, 5, 0);

    // Each side code gives back its own locator.
    for (const uint32_t code : {1u, 2u, 4u, 8u}) {
        SCOPED_TRACE(code);
        const tWallSide tiled(tWallLocatorTiled(5, 6, 0, code), 0);
        EXPECT_EQ(tiled.wall, WallLocatorToTiled(TiledToWallLocator(tiled)).wall);
    }
    const cWallLocator invalid = TiledToWallLocator(tWallSide(tWallLocatorTiled(5, 6, 2, 64), 0));
    ExpectWall(invalid, -1, -1, -1, -1, 0);
    EXPECT_EQ(0, FloorTileOfWallSide(tWallSide(tWallLocatorTiled(5, 6, 2, 64), 0)).sections);

    // Fractional ends truncate toward zero.
    EXPECT_EQ(2, WallLocatorToTiled(cWallLocator(cLocation(2.7f, 4.0f, 0), cLocation(2.7f, 5.0f, 0))).wall.x);
}

TEST(WorldWallLocators, DiagonalsFaceTheirHalves)
{
    const cWallLocator forward(cLocation(2.0f, 3.0f, 0), cLocation(3.0f, 2.0f, 0));
    const tWallSide side = WallLocatorToTiled(forward);
    EXPECT_EQ(tWallLocatorTiled(2, 2, 0, 16), side.wall);
    EXPECT_EQ(2, side.facing);
    EXPECT_EQ(9, FloorTileOfWallSide(side).sections);

    const tWallSide reverse = WallLocatorToTiled(OppositeWallLocator(forward));
    EXPECT_EQ(tWallLocatorTiled(2, 2, 0, 16), reverse.wall);
    EXPECT_EQ(4, reverse.facing);
    EXPECT_EQ(6, FloorTileOfWallSide(reverse).sections);
    ExpectWall(StandardWallLocator(forward), 2, 3, 3, 2, 0);
    ExpectWall(StandardWallLocator(OppositeWallLocator(forward)), 2, 3, 3, 2, 0);

    const cWallLocator rising(cLocation(2.0f, 2.0f, 0), cLocation(3.0f, 3.0f, 0));
    EXPECT_EQ(1, WallLocatorToTiled(rising).facing);
    EXPECT_EQ(12, FloorTileBesideWall(rising).sections);
    EXPECT_EQ(3, FloorTileBehindWall(rising).sections);
    ExpectWall(TiledToWallLocator(WallLocatorToTiled(OppositeWallLocator(rising))), 3, 3, 2, 2, 0);
    EXPECT_TRUE(IsDiagonalWallLocator(rising));
    EXPECT_FALSE(IsDiagonalWallLocator(cWallLocator(cLocation(2.0f, 2.0f, 0), cLocation(2.0f, 3.0f, 0))));
}

TEST(WorldWallLocators, PiecesMoveAndTurn)
{
    const cWallLocator piece(cLocation(1.0f, 2.0f, 0), cLocation(1.0f, 3.0f, 1));
    for (const tDirection unchanged : {1, 2, 3, 5, 7}) {
        SCOPED_TRACE(unchanged);
        EXPECT_EQ(piece, RotateWallLocator(piece, unchanged));
    }
    const cWallLocator turned = RotateWallLocator(piece, 4);
    EXPECT_EQ(cLocation(-2.0f, 1.0f, 0), turned.from);
    EXPECT_EQ(cLocation(-3.0f, 1.0f, 1), turned.to);
    EXPECT_EQ(cLocation(-1.0f, -2.0f, 0), RotateWallLocator(piece, 6).from);
    EXPECT_EQ(cLocation(2.0f, -1.0f, 0), RotateWallLocator(piece, 0).from);

    const cWallLocator moved = OffsetWallLocator(piece, cLocation(10.0f, 20.0f, 2));
    EXPECT_EQ(cLocation(11.0f, 22.0f, 2), moved.from);
    EXPECT_EQ(cLocation(11.0f, 23.0f, 3), moved.to);
}

namespace {

// Answers one blocking wall on one side of one tile, with or without a door.
class cBlockingWallPartitions : public cJBUnknownT<cJBCountMT, cIPartitionManager> {
public:
    bool Init() override { return true; }
    bool Shutdown() override { return true; }
    bool Save(cIYXPersistDBSegment*) override { return true; }
    bool Load(cIYXPersistDBSegment*) override { return true; }
    bool Reset() override { return true; }
    void SetBounds(int32_t, int32_t, int32_t, int32_t) override {}
    void SetLevelRange(int32_t, int32_t) override {}
    void AddLevels(int32_t, bool) override {}
    void SetTopLevel(int32_t) override {}
    void Resize() override {}
    int32_t GetWallType(const cWallLocator&) override { return 1; }
    bool HasWallOrFenceAtTiled(const tWallLocatorTiled& wall) override { return wall == mWall; }
    bool IsBlockingPartition(const tWallLocatorTiled& wall) override { return mBlocking && wall == mWall; }
    bool HasDoorAt(const tWallLocatorTiled& wall) override { return mDoor && wall == mWall; }

    tWallLocatorTiled mWall;
    bool mBlocking = true;
    bool mDoor = false;
};

} // namespace

TEST(WorldWallLocators, BlockingWallsNearALocation)
{
    cJBAutoRefCount<cBlockingWallPartitions> partitions(new cBlockingWallPartitions());
    partitions->mWall = tWallLocatorTiled(2, 3, 0, 2);
    const cLocation beside(2.1f, 3.5f, 0);
    EXPECT_TRUE(IsNearBlockingWall(partitions, beside, 0.2f, true, false));
    EXPECT_FALSE(IsNearBlockingWall(partitions, beside, 0.05f, true, false));
    EXPECT_FALSE(IsNearBlockingWall(partitions, beside, 0.2f, false, true));

    partitions->mDoor = true;
    EXPECT_FALSE(IsNearBlockingWall(partitions, beside, 0.2f, true, false));
    EXPECT_TRUE(IsNearBlockingWall(partitions, beside, 0.2f, false, true));
    // Not asked about its kind, a wall still counts at its end corners.
    EXPECT_TRUE(IsNearBlockingWall(partitions, cLocation(2.1f, 3.05f, 0), 0.2f, true, false));

    partitions->mBlocking = false;
    EXPECT_FALSE(IsNearBlockingWall(partitions, beside, 0.2f, false, true));

    // The diagonals measure across.
    partitions->mBlocking = true;
    partitions->mDoor = false;
    partitions->mWall = tWallLocatorTiled(2, 3, 0, 32);
    EXPECT_TRUE(IsNearBlockingWall(partitions, cLocation(2.5f, 3.6f, 0), 0.1f, true, false));
    EXPECT_FALSE(IsNearBlockingWall(partitions, cLocation(2.5f, 3.7f, 0), 0.1f, true, false));
    EXPECT_FALSE(IsNearBlockingWall(nullptr, beside, 0.2f, true, true));
}
