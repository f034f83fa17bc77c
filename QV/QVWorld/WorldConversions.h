#pragma once

// Conversions between the coordinate forms of a lot: 3-D positions, world
// locations, tiles and vertices; the fixed-point tile points and byte tiles
// of the object behaviour language; the three direction conventions and
// angles and rotations; and the two forms of a wall (a directed segment and
// a tile with one of its six edges).
//
// Directions are counts of eighth turns:
// - world direction w: heading w * pi / 4 (0 points to +y, 2 to -x);
// - behaviour direction b = (2 - w) mod 8, the value objects store;
// - mirrored step count m = (8 - w) mod 8, heading -m * pi / 4, which
//   indexes the direction masks of object and slot data.
// Behaviour levels count from 1, world levels from 0.

#include "QV/QVWorld/WorldCoordinates.h"
#include "YXFrame/Math/Quaternion.h"

#include <cstdint>

namespace nQVWorld {

class cIWorldDB;
class cIPartitionManager;

typedef nYXNumerics::cVector<3, nYXNumerics::cTypeTraits<float>> tPosition;
typedef nYXNumerics::cVector<2, nYXNumerics::cTypeTraits<float>> tVector2;
typedef nYXNumerics::cQuaternion<nYXNumerics::cTypeTraits<float>> tQuaternion;

constexpr float kEighthTurn = 0.78539819f; // 0x3F490FDB
constexpr float kHalfTurn = 3.1415927f;
constexpr float kFullTurn = 6.2831855f; // 0x40C90FDB

// A point of the behaviour language in 16.16 fixed point: 65536 is a tile.
struct FTilePt {
    int32_t x = 0;
    int32_t y = 0;

    FTilePt() = default;
    FTilePt(int32_t x, int32_t y) : x(x), y(y) {}
};

// A tile of the behaviour language: y, x and the level counted from 1.
struct tBehaviorTile {
    int8_t bytes[3] = {0, 0, 0};
};

// Where the heights of floors come from. The world model's elevation
// service installs the interpolated heights when it lands; until then the
// default answers the stored elevation of the vertex nearest the location
// (0 without a world database) and searches the world's levels over it.
class cWorldHeightSource {
public:
    virtual ~cWorldHeightSource() = default;
    virtual float ElevationAtLocation(const cLocation& location) = 0;
    // From the highest level down, the first level whose floor height e is
    // at or below z, or the level above when z lies above the midpoint
    // between e and that level's floor; the lowest level when none is.
    virtual int32_t NearestLevelAtPosition(float x, float y, float z) = 0;
    // The highest level whose floor height is below z + 0.01; the lowest
    // level when none is.
    virtual int32_t LevelAtOrBelowPosition(float x, float y, float z) = 0;
};

// Installs a height source (not owned); null brings the default back.
void SetWorldHeightSource(cWorldHeightSource* source);
cWorldHeightSource& WorldHeightSource();

// The two level searches over any floor height function and level range:
// the default source and the elevation service share them.
template <class HeightOfLevel>
int32_t NearestLevelAtHeight(int32_t lowestLevel, int32_t topLevel, float z, HeightOfLevel heightOfLevel);
template <class HeightOfLevel>
int32_t LevelAtOrBelowHeight(int32_t lowestLevel, int32_t topLevel, float z, HeightOfLevel heightOfLevel);

// Positions, locations, tiles and vertices.
float ElevationAt(const cLocation& location);
tPosition LocationToPosition(const cLocation& location);
cLocation PositionToLocation(const tPosition& position);
cLocation PositionToLocationAtOrBelow(const tPosition& position);
cLocation PositionToLocationAbove(const tPosition& position);
cLocation VertexToLocation(const cVertex& vertex);
// x and y to the nearest integer, halves to even; NaN gives 0 and values
// beyond the 32-bit range the nearest end of it.
cVertex LocationToVertex(const cLocation& location);
// False without a world database or outside the world's tile range; level
// 0 always has floor.
bool HasFloorAtLocation(const cLocation& location, bool visibleOnly);
bool HasFloorAtLocation(cIWorldDB* database, const cLocation& location, bool visibleOnly);

// The corners of a tile by the world direction from its centre: 1 is
// (x, y + 1), 5 (x + 1, y), 7 (x + 1, y + 1), any other code (x, y).
cVertex TileCornerVertex(const cTile& tile, int32_t corner);
cLocation TileCornerLocation(const cTile& tile, int32_t corner);

// Behaviour-language forms.
cLocation FTilePtToLocation(const FTilePt& point, int32_t behaviorLevel);
tVector2 FTilePtToVector(const FTilePt& point);
tPosition FTilePtToPosition(const FTilePt& point, int32_t behaviorLevel);
// Each coordinate times 65536, truncated toward zero (saturated at the
// 32-bit range, NaN gives 0); the level is dropped.
FTilePt LocationToFTilePt(const cLocation& location);
cTile BehaviorTileToTile(const tBehaviorTile& tile);
tBehaviorTile TileToBehaviorTile(const cTile& tile);
cLocation BehaviorTileToLocation(const tBehaviorTile& tile);
tPosition BehaviorTileToPosition(const tBehaviorTile& tile);
// The height at (x, y) on behaviour level `level`: y comes first.
float HeightAt(int32_t y, int32_t x, int32_t behaviorLevel);

// Directions. Stored directions come from object data that behaviour code
// and saved lots write, and the results index eight-entry tables: every
// input is reduced into 0 ... 7.
int16_t DirectionFromBehavior(int16_t behaviorDirection);
int16_t DirectionFromBehaviorCode(int32_t behaviorDirection);
int16_t MirrorDirection(int32_t value);
int16_t MirrorDirectionShort(int16_t value);
float DirectionToAngle(int16_t behaviorDirection);
float MirroredStepToAngle(int16_t step);
// The behaviour direction nearest the heading; a non-finite heading counts
// as heading 0.
int16_t AngleToBehaviorDirection(float heading);
// Minus the eighth turns of the heading wrapped into [-pi, pi), -4 ... 4;
// a non-finite heading counts as heading 0.
int16_t AngleToNegatedStep(float heading);
tQuaternion DirectionToQuaternion(int16_t behaviorDirection);
tQuaternion MirroredStepToQuaternion(int16_t step);
// The rotation about (0, 0, 1) by fmod(2 pi + angle, 2 pi).
tQuaternion RadiansToQuaternion(float angle);

// Wall locators. The tiled form names the tile on the right-hand side of
// the segment's direction.
tWallSide WallLocatorToTiled(const cWallLocator& wall);
// Side codes other than the six give the invalid locator.
cWallLocator TiledToWallLocator(const tWallSide& wall);
cFloorTile FloorTileOfWallSide(const tWallSide& wall);
cFloorTile FloorTileBesideWall(const cWallLocator& wall);
cFloorTile FloorTileBehindWall(const cWallLocator& wall);
cWallLocator StandardWallLocator(const cWallLocator& wall);
cWallLocator OffsetWallLocator(const cWallLocator& wall, const cLocation& offset);
bool IsDiagonalWallLocator(const cWallLocator& wall);
// Turns an object's wall piece by the object's world direction: 4 maps
// (x, y) to (-y, x), 6 to (-x, -y), 0 to (y, -x); others leave it.
cWallLocator RotateWallLocator(const cWallLocator& piece, tDirection direction);
// Whether a wall that blocks movement lies within `radius` of the location
// on the sides of its tile; plain walls and walls holding a door are asked
// apart.
bool IsNearBlockingWall(const cLocation& location, float radius, bool nearPlainWalls, bool nearDoorWalls);
bool IsNearBlockingWall(cIPartitionManager* partitions, const cLocation& location, float radius,
                        bool nearPlainWalls, bool nearDoorWalls);

template <class HeightOfLevel>
int32_t NearestLevelAtHeight(int32_t lowestLevel, int32_t topLevel, float z, HeightOfLevel heightOfLevel)
{
    for (int32_t level = topLevel; level >= lowestLevel; --level) {
        const float floor = heightOfLevel(level);
        if (floor <= z) {
            const float above = level == topLevel ? 3.4028235e38f : heightOfLevel(level + 1);
            // Halfway up to the next floor belongs to the next floor.
            if (z > floor + (above - floor) * 0.5f) {
                return level + 1;
            }
            return level;
        }
    }
    return lowestLevel;
}

template <class HeightOfLevel>
int32_t LevelAtOrBelowHeight(int32_t lowestLevel, int32_t topLevel, float z, HeightOfLevel heightOfLevel)
{
    for (int32_t level = topLevel; level >= lowestLevel; --level) {
        if (heightOfLevel(level) < z + 0.01f) {
            return level;
        }
    }
    return lowestLevel;
}

} // namespace nQVWorld
