#include "QV/QVWorld/WorldConversions.h"

#include "QV/QVWorld/WorldDBInterface.h"
#include "QV/QVWorld/WorldManagers.h"

#include <cmath>
#include <limits>

namespace nQVWorld {

namespace {

// A whole number as int32_t without undefined behaviour: NaN gives 0,
// values beyond the range its nearest end.
int32_t ConversionSaturatedInt32(double value)
{
    if (std::isnan(value)) {
        return 0;
    }
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(value);
}

// Reduces into 0 ... 7 for every input (the C remainder goes negative for
// negative dividends).
int16_t ConversionEighthTurns(int64_t value)
{
    return static_cast<int16_t>(((value % 8) + 8) % 8);
}

// Above this magnitude a turn subtracted from a float may round back to the
// same float, so the wrapping loops would never end.
constexpr float kConversionWrapLimit = 2.0f * kFullTurn;

float ConversionFiniteHeading(float heading)
{
    if (!std::isfinite(heading)) {
        return 0.0f;
    }
    if (std::fabs(heading) > kConversionWrapLimit) {
        return std::fmod(heading, kFullTurn);
    }
    return heading;
}

// Stored floor elevations at the nearest vertex, over the world's levels.
class cStoredHeightSource : public cWorldHeightSource {
public:
    float ElevationAtLocation(const cLocation& location) override
    {
        cIWorldDB* const database = WorldDB();
        return database ? database->GetFloorElevation(LocationToVertex(location)) : 0.0f;
    }

    int32_t NearestLevelAtPosition(float x, float y, float z) override
    {
        int32_t lowest = 0;
        int32_t top = 0;
        LevelRange(lowest, top);
        return NearestLevelAtHeight(lowest, top, z, [&](int32_t level) { return ElevationAtLocation(cLocation(x, y, level)); });
    }

    int32_t LevelAtOrBelowPosition(float x, float y, float z) override
    {
        int32_t lowest = 0;
        int32_t top = 0;
        LevelRange(lowest, top);
        return LevelAtOrBelowHeight(lowest, top, z, [&](int32_t level) { return ElevationAtLocation(cLocation(x, y, level)); });
    }

private:
    static void LevelRange(int32_t& lowest, int32_t& top)
    {
        cIWorldDB* const database = WorldDB();
        if (database && database->GetMinLevel() <= database->GetMaxLevel()) {
            lowest = database->GetMinLevel();
            top = database->GetMaxLevel();
        }
    }
};

cStoredHeightSource gStoredHeights;
cWorldHeightSource* gHeightSource = &gStoredHeights;

// The distance from a tile-local point to the line of a side, and the side's
// two end corners.
struct sConversionSideGeometry {
    uint32_t side;
    float cornerAX, cornerAY, cornerBX, cornerBY;
};

constexpr sConversionSideGeometry kConversionSides[] = {
    {kWallSideLowY, 0, 0, 1, 0},
    {kWallSideLowX, 0, 0, 0, 1},
    {kWallSideHighY, 0, 1, 1, 1},
    {kWallSideHighX, 1, 1, 1, 0},
    {kWallSideDiagonalDown, 1, 0, 0, 1},
    {kWallSideDiagonalUp, 0, 0, 1, 1},
};

float ConversionDistanceToSide(uint32_t side, float fx, float fy)
{
    switch (side) {
    case kWallSideLowY:
        return fy;
    case kWallSideLowX:
        return fx;
    case kWallSideHighY:
        return 1.0f - fy;
    case kWallSideHighX:
        return 1.0f - fx;
    case kWallSideDiagonalDown:
        return std::fabs(fx + fy - 1.0f) / std::sqrt(2.0f);
    default:
        return std::fabs(fy - fx) / std::sqrt(2.0f);
    }
}

} // namespace

void SetWorldHeightSource(cWorldHeightSource* source)
{
    gHeightSource = source ? source : &gStoredHeights;
}

cWorldHeightSource& WorldHeightSource()
{
    return *gHeightSource;
}

float ElevationAt(const cLocation& location)
{
    return WorldHeightSource().ElevationAtLocation(location);
}

tPosition LocationToPosition(const cLocation& location)
{
    return tPosition(location.x, location.y, ElevationAt(location));
}

cLocation PositionToLocation(const tPosition& position)
{
    return cLocation(position[0], position[1],
                     WorldHeightSource().NearestLevelAtPosition(position[0], position[1], position[2]));
}

cLocation PositionToLocationAtOrBelow(const tPosition& position)
{
    return cLocation(position[0], position[1],
                     WorldHeightSource().LevelAtOrBelowPosition(position[0], position[1], position[2]));
}

cLocation PositionToLocationAbove(const tPosition& position)
{
    cLocation location = PositionToLocationAtOrBelow(position);
    location.level += 1;
    return location;
}

cLocation VertexToLocation(const cVertex& vertex)
{
    return cLocation(static_cast<float>(vertex.x), static_cast<float>(vertex.y), vertex.level);
}

cVertex LocationToVertex(const cLocation& location)
{
    return cVertex(ConversionSaturatedInt32(std::nearbyint(location.x)),
                   ConversionSaturatedInt32(std::nearbyint(location.y)), location.level);
}

bool HasFloorAtLocation(const cLocation& location, bool visibleOnly)
{
    return HasFloorAtLocation(WorldDB(), location, visibleOnly);
}

bool HasFloorAtLocation(cIWorldDB* database, const cLocation& location, bool visibleOnly)
{
    if (!database) {
        return false;
    }
    const int32_t tileX = ConversionSaturatedInt32(std::floor(static_cast<double>(location.x)));
    const int32_t tileY = ConversionSaturatedInt32(std::floor(static_cast<double>(location.y)));
    if (std::isnan(location.x) || std::isnan(location.y) || tileX < database->GetMinTileX() ||
        tileX > database->GetMaxTileX() || tileY < database->GetMinTileY() || tileY > database->GetMaxTileY()) {
        return false;
    }
    const uint8_t section = LocationToSection(location.x, location.y);
    return database->HasFloorAllOrGround(cFloorTile(tileX, tileY, location.level, section), section, visibleOnly);
}

cVertex TileCornerVertex(const cTile& tile, int32_t corner)
{
    switch (corner) {
    case 1:
        return cVertex(tile.x, tile.y + 1, tile.level);
    case 5:
        return cVertex(tile.x + 1, tile.y, tile.level);
    case 7:
        return cVertex(tile.x + 1, tile.y + 1, tile.level);
    default:
        return cVertex(tile.x, tile.y, tile.level);
    }
}

cLocation TileCornerLocation(const cTile& tile, int32_t corner)
{
    // In double: tile + 1 may pass the 32-bit range.
    const double x = static_cast<double>(tile.x) + ((corner == 5 || corner == 7) ? 1 : 0);
    const double y = static_cast<double>(tile.y) + ((corner == 1 || corner == 7) ? 1 : 0);
    return cLocation(static_cast<float>(x), static_cast<float>(y), tile.level);
}

cLocation FTilePtToLocation(const FTilePt& point, int32_t behaviorLevel)
{
    return cLocation(static_cast<float>(point.x) / 65536.0f, static_cast<float>(point.y) / 65536.0f,
                     static_cast<int32_t>(static_cast<int64_t>(behaviorLevel) - 1));
}

tVector2 FTilePtToVector(const FTilePt& point)
{
    return tVector2(static_cast<float>(point.x) / 65536.0f, static_cast<float>(point.y) / 65536.0f);
}

tPosition FTilePtToPosition(const FTilePt& point, int32_t behaviorLevel)
{
    return LocationToPosition(FTilePtToLocation(point, behaviorLevel));
}

FTilePt LocationToFTilePt(const cLocation& location)
{
    return FTilePt(ConversionSaturatedInt32(std::trunc(static_cast<double>(location.x * 65536.0f))),
                   ConversionSaturatedInt32(std::trunc(static_cast<double>(location.y * 65536.0f))));
}

cTile BehaviorTileToTile(const tBehaviorTile& tile)
{
    return cTile(tile.bytes[1], tile.bytes[0], tile.bytes[2] - 1);
}

tBehaviorTile TileToBehaviorTile(const cTile& tile)
{
    tBehaviorTile bytes;
    bytes.bytes[0] = static_cast<int8_t>(static_cast<uint8_t>(tile.y));
    bytes.bytes[1] = static_cast<int8_t>(static_cast<uint8_t>(tile.x));
    bytes.bytes[2] = static_cast<int8_t>(static_cast<uint8_t>(static_cast<uint32_t>(tile.level) + 1u));
    return bytes;
}

cLocation BehaviorTileToLocation(const tBehaviorTile& tile)
{
    return cLocation(tile.bytes[1], tile.bytes[0], tile.bytes[2] - 1);
}

tPosition BehaviorTileToPosition(const tBehaviorTile& tile)
{
    return LocationToPosition(BehaviorTileToLocation(tile));
}

float HeightAt(int32_t y, int32_t x, int32_t behaviorLevel)
{
    return ElevationAt(cLocation(static_cast<float>(x), static_cast<float>(y),
                                 static_cast<int32_t>(static_cast<int64_t>(behaviorLevel) - 1)));
}

int16_t DirectionFromBehavior(int16_t behaviorDirection)
{
    return ConversionEighthTurns(10 - static_cast<int64_t>(behaviorDirection));
}

int16_t DirectionFromBehaviorCode(int32_t behaviorDirection)
{
    return ConversionEighthTurns(10 - static_cast<int64_t>(behaviorDirection));
}

int16_t MirrorDirection(int32_t value)
{
    return ConversionEighthTurns(8 - static_cast<int64_t>(value));
}

int16_t MirrorDirectionShort(int16_t value)
{
    return ConversionEighthTurns(8 - static_cast<int64_t>(value));
}

float DirectionToAngle(int16_t behaviorDirection)
{
    return static_cast<float>(2 - behaviorDirection) * kEighthTurn;
}

float MirroredStepToAngle(int16_t step)
{
    return static_cast<float>(-step) * kEighthTurn;
}

int16_t AngleToBehaviorDirection(float heading)
{
    float h = ConversionFiniteHeading(heading);
    while (h < -kFullTurn) {
        h += kFullTurn;
    }
    while (h >= 0.0f) {
        h -= kFullTurn;
    }
    const float eighths = std::floor(2.5f - h / kEighthTurn);
    return ConversionEighthTurns(static_cast<int64_t>(eighths));
}

int16_t AngleToNegatedStep(float heading)
{
    float h = ConversionFiniteHeading(heading);
    while (h < -kHalfTurn) {
        h += kFullTurn;
    }
    while (h >= kHalfTurn) {
        h -= kFullTurn;
    }
    return static_cast<int16_t>(std::floor(0.5f - h / kEighthTurn));
}

tQuaternion RadiansToQuaternion(float angle)
{
    const nYXNumerics::cVector<3, nYXNumerics::cTypeTraits<float>> up(0.0f, 0.0f, 1.0f);
    return tQuaternion::FromAngleAxis(up, std::fmod(kFullTurn + angle, kFullTurn));
}

tQuaternion DirectionToQuaternion(int16_t behaviorDirection)
{
    return RadiansToQuaternion(DirectionToAngle(behaviorDirection));
}

tQuaternion MirroredStepToQuaternion(int16_t step)
{
    return RadiansToQuaternion(MirroredStepToAngle(step));
}

tWallSide WallLocatorToTiled(const cWallLocator& wall)
{
    const float x0 = wall.from.x;
    const float y0 = wall.from.y;
    const float x1 = wall.to.x;
    const float y1 = wall.to.y;
    const int32_t level = wall.from.level;
    // Truncated toward zero, as the tiles of stored walls always were.
    auto whole = [](float value) { return ConversionSaturatedInt32(std::trunc(static_cast<double>(value))); };
    auto tiled = [&](int32_t x, int32_t y, uint32_t side, int32_t facing) {
        return tWallSide(tWallLocatorTiled(x, y, level, side), facing);
    };
    if (x0 < x1) {
        if (y0 < y1) {
            return tiled(whole(x0), whole(y0), kWallSideDiagonalUp, 1);
        }
        if (y0 > y1) {
            return tiled(whole(x0), whole(y1), kWallSideDiagonalDown, 2);
        }
        return tiled(whole(x0), whole(y0 - 1.0f), kWallSideHighY, 0);
    }
    if (x0 > x1) {
        if (y0 > y1) {
            return tiled(whole(x1), whole(y1), kWallSideDiagonalUp, 3);
        }
        if (y0 < y1) {
            return tiled(whole(x1), whole(y0), kWallSideDiagonalDown, 4);
        }
        return tiled(whole(x1), whole(y1), kWallSideLowY, 0);
    }
    if (y0 < y1) {
        return tiled(whole(x0), whole(y0), kWallSideLowX, 0);
    }
    return tiled(whole(x1 - 1.0f), whole(y1), kWallSideHighX, 0);
}

cWallLocator TiledToWallLocator(const tWallSide& wall)
{
    int32_t first = 0;
    int32_t second = 0;
    switch (wall.wall.side) {
    case kWallSideLowY:
        first = 5, second = 3;
        break;
    case kWallSideLowX:
        first = 3, second = 1;
        break;
    case kWallSideHighY:
        first = 1, second = 7;
        break;
    case kWallSideHighX:
        first = 7, second = 5;
        break;
    case kWallSideDiagonalDown:
        first = wall.facing == 4 ? 5 : 1;
        second = wall.facing == 4 ? 1 : 5;
        break;
    case kWallSideDiagonalUp:
        first = wall.facing == 3 ? 7 : 3;
        second = wall.facing == 3 ? 3 : 7;
        break;
    default:
        return cWallLocator(cLocation(-1.0f, -1.0f, 0), cLocation(-1.0f, -1.0f, 0));
    }
    const cTile tile(wall.wall.x, wall.wall.y, wall.wall.level);
    return cWallLocator(TileCornerLocation(tile, first), TileCornerLocation(tile, second));
}

cFloorTile FloorTileOfWallSide(const tWallSide& wall)
{
    uint8_t sections = 0;
    switch (wall.wall.side) {
    case kWallSideLowY:
        sections = 8;
        break;
    case kWallSideLowX:
        sections = 1;
        break;
    case kWallSideHighY:
        sections = 2;
        break;
    case kWallSideHighX:
        sections = 4;
        break;
    case kWallSideDiagonalDown:
        sections = wall.facing == 2 ? 9 : 6;
        break;
    case kWallSideDiagonalUp:
        sections = wall.facing == 1 ? 12 : 3;
        break;
    default:
        break;
    }
    return cFloorTile(wall.wall.x, wall.wall.y, wall.wall.level, sections);
}

cFloorTile FloorTileBesideWall(const cWallLocator& wall)
{
    return FloorTileOfWallSide(WallLocatorToTiled(wall));
}

cFloorTile FloorTileBehindWall(const cWallLocator& wall)
{
    return FloorTileBesideWall(OppositeWallLocator(wall));
}

cWallLocator StandardWallLocator(const cWallLocator& wall)
{
    return TiledToWallLocator(StandardWallSide(WallLocatorToTiled(wall).wall));
}

cWallLocator OffsetWallLocator(const cWallLocator& wall, const cLocation& offset)
{
    auto moved = [&](const cLocation& end) {
        return cLocation(end.x + offset.x, end.y + offset.y,
                         static_cast<int32_t>(static_cast<uint32_t>(end.level) + static_cast<uint32_t>(offset.level)));
    };
    return cWallLocator(moved(wall.from), moved(wall.to));
}

bool IsDiagonalWallLocator(const cWallLocator& wall)
{
    return IsNear(std::fabs(wall.to.x - wall.from.x), 1.0f) && IsNear(std::fabs(wall.to.y - wall.from.y), 1.0f);
}

cWallLocator RotateWallLocator(const cWallLocator& piece, tDirection direction)
{
    auto turned = [direction](const cLocation& end) {
        switch (direction) {
        case 4:
            return cLocation(-end.y, end.x, end.level);
        case 6:
            return cLocation(-end.x, -end.y, end.level);
        case 0:
            return cLocation(end.y, -end.x, end.level);
        default:
            return end;
        }
    };
    return cWallLocator(turned(piece.from), turned(piece.to));
}

bool IsNearBlockingWall(const cLocation& location, float radius, bool nearPlainWalls, bool nearDoorWalls)
{
    cIWorldDB* const database = WorldDB();
    return IsNearBlockingWall(database ? database->GetPartitionManager() : nullptr, location, radius, nearPlainWalls,
                              nearDoorWalls);
}

bool IsNearBlockingWall(cIPartitionManager* partitions, const cLocation& location, float radius,
                        bool nearPlainWalls, bool nearDoorWalls)
{
    if (!partitions || std::isnan(location.x) || std::isnan(location.y)) {
        return false;
    }
    const double floorX = std::floor(static_cast<double>(location.x));
    const double floorY = std::floor(static_cast<double>(location.y));
    const float fx = static_cast<float>(static_cast<double>(location.x) - floorX);
    const float fy = static_cast<float>(static_cast<double>(location.y) - floorY);
    const int32_t tileX = ConversionSaturatedInt32(floorX);
    const int32_t tileY = ConversionSaturatedInt32(floorY);
    const float radiusSquared = radius * radius;
    for (const sConversionSideGeometry& geometry : kConversionSides) {
        const tWallLocatorTiled side(tileX, tileY, location.level, geometry.side);
        if (!partitions->HasWallOrFenceAtTiled(side) || !partitions->IsBlockingPartition(side)) {
            continue;
        }
        const bool hasDoor = partitions->HasDoorAt(side);
        if ((nearPlainWalls && !hasDoor) || (nearDoorWalls && hasDoor)) {
            if (ConversionDistanceToSide(geometry.side, fx, fy) < radius) {
                return true;
            }
            continue;
        }
        const float ax = fx - geometry.cornerAX;
        const float ay = fy - geometry.cornerAY;
        const float bx = fx - geometry.cornerBX;
        const float by = fy - geometry.cornerBY;
        if (radiusSquared > ax * ax + ay * ay || radiusSquared > bx * bx + by * by) {
            return true;
        }
    }
    return false;
}

} // namespace nQVWorld
