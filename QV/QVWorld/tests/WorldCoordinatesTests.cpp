// Coordinates: the tolerance of coordinate floats, sections of a location,
// wall forms and their rotation, and the direction conversions.

#include "QV/QVWorld/WorldCoordinates.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>

using namespace nQVWorld;

namespace {

float FloatOfBits(uint32_t bits)
{
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

uint32_t BitsOf(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

} // namespace

TEST(WorldCoordinates, IsNearAllowsAboutThirtyTwoUnitsInTheLastPlaceAndIsOneSided)
{
    const float one = 1.0f;
    const struct {
        const char* what;
        float a;
        float b;
        bool near;
    } cases[] = {
        {"next float", one, std::nextafter(one, 2.0f), true},
        {"1.0001", one, 1.0001f, false},
        {"signed zeros", 0.0f, -0.0f, true},
        {"smallest denormals", FloatOfBits(1), FloatOfBits(0x80000001u), true},
        {"32 units above", one, FloatOfBits(BitsOf(one) + 32), true},
        {"32 units above, swapped", FloatOfBits(BitsOf(one) + 32), one, false},
        {"31 units below", one, FloatOfBits(BitsOf(one) - 31), true},
        {"largest against its negative", FLT_MAX, -FLT_MAX, false},
        {"two NaNs of opposite sign", FloatOfBits(0x7FFFFFFFu), FloatOfBits(0xFFFFFFFFu), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.near, IsNear(c.a, c.b)) << c.what;
        EXPECT_EQ(c.near, cLocation::IsNear(c.a, c.b)) << c.what;
    }
}

TEST(WorldCoordinates, LocationsAreEqualUnderTheToleranceOnOneLevel)
{
    const cLocation at(2.0f, 3.0f, 1);
    EXPECT_EQ(at, cLocation(std::nextafter(2.0f, 3.0f), 3.0f, 1));
    EXPECT_NE(at, cLocation(2.0f, 3.0f, 0));
    EXPECT_NE(at, cLocation(2.001f, 3.0f, 1));
}

TEST(WorldCoordinates, SectionOfALocation)
{
    const struct {
        float x;
        float y;
        uint8_t section;
    } cases[] = {
        {0.9f, 0.05f, 8}, {0.9f, 0.5f, 4},  {0.1f, 0.5f, 1}, {0.5f, 0.9f, 2},
        {2.5f, 3.5f, 2},  {2.0f, 3.0f, 1},  {-0.1f, 0.5f, 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.section, LocationToSection(c.x, c.y)) << c.x << ", " << c.y;
    }
}

TEST(WorldCoordinates, WallLocatorsAreDirected)
{
    const cWallLocator wall(cLocation(0, 0, 0), cLocation(1, 0, 0));
    EXPECT_EQ(wall, wall);
    EXPECT_NE(wall, OppositeWallLocator(wall));
    EXPECT_EQ(wall, OppositeWallLocator(OppositeWallLocator(wall)));
    const cWallLocator unset;
    EXPECT_EQ(cLocation(-1.0f, -1.0f, 0), unset.from);
    const cFloorTile floorTile;
    EXPECT_EQ(cFloorTile(-1, -1, 0, 255), floorTile);
}

TEST(WorldCoordinates, TiledWallsSeenFromTheOtherSideAndInStandardForm)
{
    const struct {
        tWallLocatorTiled wall;
        tWallLocatorTiled opposite;
        tWallSide standard;
    } cases[] = {
        {{5, 5, 0, 8}, {6, 5, 0, 2}, {{6, 5, 0, 2}, 0}},
        {{5, 5, 0, 4}, {5, 6, 0, 1}, {{5, 6, 0, 1}, 0}},
        {{5, 5, 0, 1}, {5, 4, 0, 4}, {{5, 5, 0, 1}, 0}},
        {{5, 5, 0, 2}, {4, 5, 0, 8}, {{5, 5, 0, 2}, 0}},
        {{5, 5, 0, 16}, {5, 5, 0, 16}, {{5, 5, 0, 16}, 2}},
        {{5, 5, 0, 32}, {5, 5, 0, 32}, {{5, 5, 0, 32}, 3}},
        {{5, 5, 0, 64}, {5, 5, 0, 0}, {{5, 5, 0, 64}, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.opposite, WallLocatorTiledGetOpposite(c.wall)) << c.wall.side;
        const tWallSide standard = StandardWallSide(c.wall);
        EXPECT_EQ(c.standard.wall, standard.wall) << c.wall.side;
        EXPECT_EQ(c.standard.facing, standard.facing) << c.wall.side;
    }
}

TEST(WorldCoordinates, WallSegmentRotate)
{
    const struct {
        uint32_t mask;
        int32_t turns;
        uint32_t rotated;
    } cases[] = {
        {1 | 16, 1, 2 | 32}, {1 | 16, 2, 4 | 16}, {8, 3, 4},   {64, 0, 64},       {64, 1, 0},
        {15 | 48, 4, 0},     {1, -1, 0},          {32, 3, 16}, {0xFFFFFFFFu, 0, 0xFFFFFFFFu},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.rotated, WallSegmentRotate(c.mask, c.turns)) << c.mask << " by " << c.turns;
    }
}

TEST(WorldCoordinates, HeadingsToCardinalDirections)
{
    const float pi = 3.14159265f;
    const struct {
        float heading;
        tDirection direction;
    } cases[] = {
        {0.0f, 0}, {pi / 2, 2}, {-pi / 2, 6}, {pi, 4}, {-pi, 4}, {7 * pi / 2, 6}, {NAN, 0}, {INFINITY, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.direction, SceneGraphHeadingToCardinalWorldDirection(c.heading)) << c.heading;
    }
}

TEST(WorldCoordinates, DirectionVectorsAndHeadings)
{
    const float pi = 3.14159265f;
    EXPECT_FLOAT_EQ(-pi / 2, DirectionVectorToSceneGraphHeading(tDirectionVector(1.0f, 0.0f, 0.0f)));
    EXPECT_EQ(6, DirectionVectorToCardinalWorldDirection(tDirectionVector(1.0f, 0.0f, 0.0f)));
    EXPECT_FLOAT_EQ(-pi, DirectionVectorToSceneGraphHeading(tDirectionVector(0.0f, -1.0f, 5.0f)));
    EXPECT_EQ(4, DirectionVectorToCardinalWorldDirection(tDirectionVector(0.0f, -1.0f, 0.0f)));

    // Direction d points along heading d * pi / 4: 2 is -x, 6 is +x.
    tDirectionVector vector(nYXNumerics::kZero);
    WorldDirectionToDirectionVector(2, vector);
    EXPECT_NEAR(-1.0f, vector[0], 1e-6f);
    EXPECT_NEAR(0.0f, vector[1], 1e-6f);
    WorldDirectionToDirectionVector(6, vector);
    EXPECT_NEAR(1.0f, vector[0], 1e-6f);
    SceneGraphHeadingToDirectionVector(0.0f, vector);
    EXPECT_EQ(0.0f, vector[0]);
    EXPECT_EQ(1.0f, vector[1]);
    EXPECT_EQ(0.0f, vector[2]);
}

TEST(WorldCoordinates, PatternNamesCompareIgnoringCaseWithNullFirst)
{
    EXPECT_EQ(cFloorPattern("Wood"), cFloorPattern("wOOD"));
    EXPECT_NE(cFloorPattern("Wood"), cFloorPattern());
    EXPECT_EQ(cFloorPattern(), cFloorPattern());
    EXPECT_LT(cFloorPattern(), cFloorPattern(""));
    EXPECT_LT(cFloorPattern("tile"), cFloorPattern("Wood"));
    EXPECT_LT(cFloorPattern("Wood"), cFloorPattern("Woods"));
}
