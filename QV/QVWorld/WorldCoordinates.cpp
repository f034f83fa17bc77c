#include "QV/QVWorld/WorldCoordinates.h"

#include <cctype>
#include <cmath>
#include <cstring>

namespace nQVWorld {

namespace {

// The float's ordered integer key: its bits as a signed number when it is
// not negative, minus the bits of its magnitude when it is, so that keys
// grow with the values and +0 and -0 share the key 0. Kept in 64 bits: the
// difference of two keys does not fit 32.
int64_t OrderedKeyOf(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    if ((bits & 0x80000000u) == 0) {
        return static_cast<int64_t>(bits);
    }
    return -static_cast<int64_t>(bits & 0x7FFFFFFFu);
}

int FoldPatternChar(char c)
{
    return static_cast<signed char>(std::tolower(static_cast<unsigned char>(c)));
}

} // namespace

bool IsNear(float a, float b)
{
    const int64_t difference = OrderedKeyOf(a) - OrderedKeyOf(b);
    return difference >= -32 && difference <= 31;
}

bool operator==(const cLocation& a, const cLocation& b)
{
    return a.level == b.level && IsNear(a.x, b.x) && IsNear(a.y, b.y);
}

bool operator!=(const cLocation& a, const cLocation& b)
{
    return !(a == b);
}

bool cWorldLocationLessThan::operator()(const cLocation& a, const cLocation& b) const
{
    if (a.level != b.level) {
        return a.level < b.level;
    }
    if (a.x != b.x) {
        return a.x < b.x;
    }
    return a.y < b.y;
}

bool operator==(const cTile& a, const cTile& b)
{
    return a.x == b.x && a.y == b.y && a.level == b.level;
}

bool operator!=(const cTile& a, const cTile& b)
{
    return !(a == b);
}

bool operator<(const cTile& a, const cTile& b)
{
    if (a.x != b.x) {
        return a.x < b.x;
    }
    if (a.y != b.y) {
        return a.y < b.y;
    }
    return a.level < b.level;
}

bool cTileLessThan::operator()(const cTile& a, const cTile& b) const
{
    if (a.level != b.level) {
        return a.level < b.level;
    }
    if (a.x != b.x) {
        return a.x < b.x;
    }
    return a.y < b.y;
}

bool operator==(const cVertex& a, const cVertex& b)
{
    return a.x == b.x && a.y == b.y && a.level == b.level;
}

bool operator!=(const cVertex& a, const cVertex& b)
{
    return !(a == b);
}

bool operator==(const cFloorTile& a, const cFloorTile& b)
{
    return a.tile == b.tile && a.sections == b.sections;
}

bool operator!=(const cFloorTile& a, const cFloorTile& b)
{
    return !(a == b);
}

uint8_t LocationToSection(float x, float y)
{
    const float fx = x - std::floor(x);
    const float fy = y - std::floor(y);
    if (fx > fy) {
        return fy < 1.0f - fx ? 8 : 4;
    }
    return fy < 1.0f - fx ? 1 : 2;
}

bool operator==(const cWallLocator& a, const cWallLocator& b)
{
    return a.from == b.from && a.to == b.to;
}

bool operator!=(const cWallLocator& a, const cWallLocator& b)
{
    return !(a == b);
}

bool operator==(const tWallLocatorTiled& a, const tWallLocatorTiled& b)
{
    return a.x == b.x && a.y == b.y && a.level == b.level && a.side == b.side;
}

bool operator!=(const tWallLocatorTiled& a, const tWallLocatorTiled& b)
{
    return !(a == b);
}

cWallLocator OppositeWallLocator(const cWallLocator& wall)
{
    return cWallLocator(wall.to, wall.from);
}

tWallLocatorTiled WallLocatorTiledGetOpposite(const tWallLocatorTiled& wall)
{
    switch (wall.side) {
    case kWallSideLowY:
        return tWallLocatorTiled(wall.x, wall.y - 1, wall.level, kWallSideHighY);
    case kWallSideLowX:
        return tWallLocatorTiled(wall.x - 1, wall.y, wall.level, kWallSideHighX);
    case kWallSideHighY:
        return tWallLocatorTiled(wall.x, wall.y + 1, wall.level, kWallSideLowY);
    case kWallSideHighX:
        return tWallLocatorTiled(wall.x + 1, wall.y, wall.level, kWallSideLowX);
    case kWallSideDiagonalDown:
    case kWallSideDiagonalUp:
        return wall;
    default:
        return tWallLocatorTiled(wall.x, wall.y, wall.level, 0);
    }
}

tWallLocatorTiled WallLocatorTiledGetStandardSideA(const tWallLocatorTiled& wall)
{
    if (wall.side == kWallSideHighY || wall.side == kWallSideHighX) {
        return WallLocatorTiledGetOpposite(wall);
    }
    return wall;
}

tWallSide StandardWallSide(const tWallLocatorTiled& wall)
{
    int32_t facing = 0;
    if (wall.side == kWallSideDiagonalDown) {
        facing = 2;
    } else if (wall.side == kWallSideDiagonalUp) {
        facing = 3;
    }
    return tWallSide(WallLocatorTiledGetStandardSideA(wall), facing);
}

uint32_t WallSegmentRotate(uint32_t mask, int32_t quarterTurns)
{
    if (quarterTurns == 0) {
        return mask;
    }
    if (quarterTurns < 1 || quarterTurns > 3) {
        return 0;
    }
    const uint32_t straight = mask & 15u;
    uint32_t result = ((straight << quarterTurns) | (straight >> (4 - quarterTurns))) & 15u;
    const uint32_t diagonals = mask & (kWallSideDiagonalDown | kWallSideDiagonalUp);
    if (quarterTurns == 2) {
        result |= diagonals;
    } else {
        if (diagonals & kWallSideDiagonalDown) {
            result |= kWallSideDiagonalUp;
        }
        if (diagonals & kWallSideDiagonalUp) {
            result |= kWallSideDiagonalDown;
        }
    }
    return result;
}

int ComparePatternNames(const char* a, const char* b)
{
    if (!a || !b) {
        return (a ? 1 : 0) - (b ? 1 : 0);
    }
    for (size_t index = 0;; ++index) {
        const int left = FoldPatternChar(a[index]);
        const int right = FoldPatternChar(b[index]);
        if (left != right) {
            return left < right ? -1 : 1;
        }
        if (a[index] == 0) {
            return 0;
        }
    }
}

bool operator==(const cFloorPattern& a, const cFloorPattern& b)
{
    return ComparePatternNames(a.name, b.name) == 0;
}

bool operator!=(const cFloorPattern& a, const cFloorPattern& b)
{
    return !(a == b);
}

bool operator<(const cFloorPattern& a, const cFloorPattern& b)
{
    return ComparePatternNames(a.name, b.name) < 0;
}

bool operator==(const cWallPattern& a, const cWallPattern& b)
{
    return ComparePatternNames(a.name, b.name) == 0;
}

bool operator!=(const cWallPattern& a, const cWallPattern& b)
{
    return !(a == b);
}

bool operator==(const cAwningTile& a, const cAwningTile& b)
{
    return a.first == b.first && a.second == b.second;
}

namespace {

constexpr float kPi = 3.14159265358979323846f;

} // namespace

void SceneGraphHeadingToDirectionVector(float heading, tDirectionVector& vector)
{
    vector = tDirectionVector(-std::sin(heading), std::cos(heading), 0.0f);
}

void WorldDirectionToDirectionVector(tDirection direction, tDirectionVector& vector)
{
    const float quarterPi = kPi * 0.25f;
    SceneGraphHeadingToDirectionVector(static_cast<float>(direction) * quarterPi, vector);
}

float DirectionVectorToSceneGraphHeading(const tDirectionVector& vector)
{
    const double heading = std::atan2(static_cast<double>(vector[1]), static_cast<double>(vector[0])) -
                           3.14159265358979323846 / 2.0;
    return static_cast<float>(heading);
}

tDirection SceneGraphHeadingToCardinalWorldDirection(float heading)
{
    const float quotient = heading / (2.0f * kPi) * 4.0f;
    // Halves go to the even neighbour, as the default rounding mode does.
    const float rounded = std::nearbyint(quotient);
    if (!std::isfinite(rounded)) {
        return 0;
    }
    // The remainder of a whole float by 4 is exact, so no loop is needed to
    // bring even a huge heading into 0 ... 3.
    float quarter = std::fmod(rounded, 4.0f);
    if (quarter < 0.0f) {
        quarter += 4.0f;
    }
    return 2 * static_cast<tDirection>(quarter);
}

tDirection DirectionVectorToCardinalWorldDirection(const tDirectionVector& vector)
{
    return SceneGraphHeadingToCardinalWorldDirection(DirectionVectorToSceneGraphHeading(vector));
}

} // namespace nQVWorld
