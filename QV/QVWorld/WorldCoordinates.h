#pragma once

// The value types every part of the game uses to place things on a lot, and
// the pure functions over them.
//
// Axes: x and y span the ground plane, one tile is 1.0 wide; levels are
// signed, level 0 is the ground floor and one level is 3.0 high. A heading
// is measured in radians counter-clockwise from +y: heading h points along
// (-sin h, cos h, 0).
//
// The four triangular sections of a tile, each between one edge and the
// centre: 1 the low-x edge, 2 the high-y edge, 4 the high-x edge, 8 the
// low-y edge; 15 is the whole tile.

#include "YXFrame/Math/Numerics/NumericsScalar.h"
#include "YXFrame/Math/Numerics/VectorMatrix.h"

#include <cstdint>

namespace nQVWorld {

constexpr float kTileSize = 1.0f;
constexpr float kLevelHeight = 3.0f;

// Near-equality of coordinates: about 32 units in the last place, whatever
// the magnitude (see IsNear).
bool IsNear(float a, float b);

// A point on a floor. (-1, -1) is the invalid location.
struct cLocation {
    float x = -1.0f;
    float y = -1.0f;
    int32_t level = 0;

    cLocation() = default;
    cLocation(float x, float y, int32_t level) : x(x), y(y), level(level) {}

    // True when first minus second, in the floats' ordered integer keys,
    // lies in -32 ... 31. The test is not symmetric.
    static bool IsNear(float a, float b) { return nQVWorld::IsNear(a, b); }
};

// Equal levels, and x and y equal under IsNear.
bool operator==(const cLocation& a, const cLocation& b);
bool operator!=(const cLocation& a, const cLocation& b);

// Orders locations exactly, without tolerance: level, then x, then y.
struct cWorldLocationLessThan {
    bool operator()(const cLocation& a, const cLocation& b) const;
};

// One square of the grid: covers x <= X < x + 1, y <= Y < y + 1.
struct cTile {
    int32_t x = 0;
    int32_t y = 0;
    int32_t level = 0;

    cTile() = default;
    cTile(int32_t x, int32_t y, int32_t level) : x(x), y(y), level(level) {}
};

bool operator==(const cTile& a, const cTile& b);
bool operator!=(const cTile& a, const cTile& b);
// The ordinary tile order: x, then y, then level.
bool operator<(const cTile& a, const cTile& b);

// The other tile order: level, then x, then y.
struct cTileLessThan {
    bool operator()(const cTile& a, const cTile& b) const;
};

// One grid point; tile (x, y) has the corners (x, y) ... (x + 1, y + 1).
struct cVertex {
    int32_t x = 0;
    int32_t y = 0;
    int32_t level = 0;

    cVertex() = default;
    cVertex(int32_t x, int32_t y, int32_t level) : x(x), y(y), level(level) {}
};

bool operator==(const cVertex& a, const cVertex& b);
bool operator!=(const cVertex& a, const cVertex& b);

// A tile narrowed to some of its sections. The default (-1, -1, 0, 255) is
// the invalid floor tile.
struct cFloorTile {
    cTile tile{-1, -1, 0};
    uint8_t sections = 255;

    cFloorTile() = default;
    cFloorTile(int32_t x, int32_t y, int32_t level, uint8_t sections) : tile(x, y, level), sections(sections) {}
    cFloorTile(const cTile& tile, uint8_t sections) : tile(tile), sections(sections) {}
};

bool operator==(const cFloorTile& a, const cFloorTile& b);
bool operator!=(const cFloorTile& a, const cFloorTile& b);

// The section of the point inside its tile: with fx, fy the fractional
// parts, 8 when fx > fy and fy < 1 - fx, 4 when fx > fy otherwise, 1 when
// fx <= fy and fy < 1 - fx, else 2. Points on the diagonal fx = fy belong
// to 1 or 2, points on fx + fy = 1 to 4 or 2.
uint8_t LocationToSection(float x, float y);

// A directed wall segment between two grid points. The default has both
// ends at the invalid location.
struct cWallLocator {
    cLocation from;
    cLocation to;

    cWallLocator() = default;
    cWallLocator(const cLocation& from, const cLocation& to) : from(from), to(to) {}
};

// Both ends equal as locations: a wall and its opposite are not equal.
bool operator==(const cWallLocator& a, const cWallLocator& b);
bool operator!=(const cWallLocator& a, const cWallLocator& b);

// Sides of a tile for a wall given by tile and side.
enum : uint32_t {
    kWallSideLowY = 1,
    kWallSideLowX = 2,
    kWallSideHighY = 4,
    kWallSideHighX = 8,
    // From (x, y + 1) to (x + 1, y).
    kWallSideDiagonalDown = 16,
    // From (x, y) to (x + 1, y + 1).
    kWallSideDiagonalUp = 32,
};

// The same wall given by a tile and a side; the default (-1, -1, 0, side 0)
// is invalid.
struct tWallLocatorTiled {
    int32_t x = -1;
    int32_t y = -1;
    int32_t level = 0;
    uint32_t side = 0;

    tWallLocatorTiled() = default;
    tWallLocatorTiled(int32_t x, int32_t y, int32_t level, uint32_t side) : x(x), y(y), level(level), side(side) {}
};

bool operator==(const tWallLocatorTiled& a, const tWallLocatorTiled& b);
bool operator!=(const tWallLocatorTiled& a, const tWallLocatorTiled& b);

// A tiled wall with a facing code: 0 for the straight sides; for a diagonal
// it tells which way the wall runs and so which half of the tile lies on its
// right-hand side: side 32 facing 1 runs (x, y) to (x + 1, y + 1), half 12;
// side 16 facing 2 runs (x, y + 1) to (x + 1, y), half 9; side 32 facing 3
// runs back, half 3; side 16 facing 4 runs back, half 6.
struct tWallSide {
    tWallLocatorTiled wall;
    int32_t facing = 0;

    tWallSide() = default;
    tWallSide(const tWallLocatorTiled& wall, int32_t facing) : wall(wall), facing(facing) {}
};

// The same segment with from and to swapped.
cWallLocator OppositeWallLocator(const cWallLocator& wall);
// The same wall seen from the tile across it: side 1 gives (x, y - 1) side
// 4, 2 gives (x - 1, y) side 8, 4 gives (x, y + 1) side 1, 8 gives
// (x + 1, y) side 2; diagonals keep tile and side; any other side value
// keeps the tile and gives side 0.
tWallLocatorTiled WallLocatorTiledGetOpposite(const tWallLocatorTiled& wall);
// Every straight wall named by side 1 or 2 of some tile: sides 4 and 8 are
// replaced by their opposite, everything else stays.
tWallLocatorTiled WallLocatorTiledGetStandardSideA(const tWallLocatorTiled& wall);
// The standard form with facing 2 for side 16, 3 for side 32, else 0.
tWallSide StandardWallSide(const tWallLocatorTiled& wall);
// Rotates a mask of wall sides by quarter turns: 0 keeps it whole; 1 to 3
// rotate the four straight bits left within four bits and exchange 16 and
// 32 for odd counts, dropping bits above 32; any other count gives 0.
uint32_t WallSegmentRotate(uint32_t mask, int32_t quarterTurns);

// A pattern handle: a pointer to a pattern name owned elsewhere, or null for
// no pattern. Names compare ignoring case.
struct cFloorPattern {
    const char* name = nullptr;

    cFloorPattern() = default;
    explicit cFloorPattern(const char* name) : name(name) {}
};

struct cWallPattern {
    const char* name = nullptr;

    cWallPattern() = default;
    explicit cWallPattern(const char* name) : name(name) {}
};

// Compares two names ignoring case: each character folded with the C
// library's lower-case mapping and compared as a signed 8-bit value; the
// comparison stops after the first name's terminator. Null sorts first.
int ComparePatternNames(const char* a, const char* b);

// Both null, or both named and equal ignoring case.
bool operator==(const cFloorPattern& a, const cFloorPattern& b);
bool operator!=(const cFloorPattern& a, const cFloorPattern& b);
bool operator<(const cFloorPattern& a, const cFloorPattern& b);
bool operator==(const cWallPattern& a, const cWallPattern& b);
bool operator!=(const cWallPattern& a, const cWallPattern& b);

// Two values per tile for the awning tools; (-1, -1) means no awning piece.
struct cAwningTile {
    int32_t first = -1;
    int32_t second = -1;

    cAwningTile() = default;
    cAwningTile(int32_t first, int32_t second) : first(first), second(second) {}
};

bool operator==(const cAwningTile& a, const cAwningTile& b);

// An axis-aligned rectangle on the ground plane.
struct cAARect {
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;

    cAARect() = default;
    cAARect(float x0, float y0, float x1, float y1) : x0(x0), y0(y0), x1(x1), y1(y1) {}
};

typedef nYXNumerics::cVector<3, nYXNumerics::cTypeTraits<float>> tDirectionVector;

// One of the eight world directions: direction d has heading d * pi / 4,
// so 0 points along +y, 2 along -x, 4 along -y and 6 along +x.
typedef int32_t tDirection;

// (-sin h, cos h, 0).
void SceneGraphHeadingToDirectionVector(float heading, tDirectionVector& vector);
// The vector of heading direction * pi / 4.
void WorldDirectionToDirectionVector(tDirection direction, tDirectionVector& vector);
// atan2(y, x) - pi / 2, in -3 pi / 2 ... pi / 2; z is ignored.
float DirectionVectorToSceneGraphHeading(const tDirectionVector& vector);
// The cardinal direction (0, 2, 4 or 6) nearest the heading.
tDirection SceneGraphHeadingToCardinalWorldDirection(float heading);
tDirection DirectionVectorToCardinalWorldDirection(const tDirectionVector& vector);

} // namespace nQVWorld
