// Footprints: their placement on the eighth-tile grid, the circle and
// overlap tests, the push-out; and component-wise near equality.

#include "QV/QVWorld/WorldFootprints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace nQVWorld;

namespace {

// The float `steps` units in the last place above `value`.
float UlpsAbove(float value, int32_t steps)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    bits += static_cast<uint32_t>(steps);
    float result = 0.0f;
    std::memcpy(&result, &bits, sizeof result);
    return result;
}

void ExpectRect(const cAARect& rect, float x0, float y0, float x1, float y1)
{
    EXPECT_FLOAT_EQ(x0, rect.x0);
    EXPECT_FLOAT_EQ(y0, rect.y0);
    EXPECT_FLOAT_EQ(x1, rect.x1);
    EXPECT_FLOAT_EQ(y1, rect.y1);
}

} // namespace

TEST(WorldFootprints, ComponentsAreNearOneByOne)
{
    const float above = UlpsAbove(1.0f, 32);
    EXPECT_TRUE(IsNear(tPosition(1.0f, 2.0f, 0.0f), tPosition(above, 2.0f, -0.0f)));
    EXPECT_FALSE(IsNear(tPosition(above, 2.0f, 0.0f), tPosition(1.0f, 2.0f, 0.0f)));
    EXPECT_FALSE(IsNear(tVector4(1.0f, 2.0f, 3.0f, 4.0f), tVector4(1.0f, 2.0f, 3.0f, 4.5f)));
    EXPECT_TRUE(IsNear(tVector4(1.0f, 2.0f, 3.0f, 4.0f), tVector4(1.0f, 2.0f, 3.0f, UlpsAbove(4.0f, 31))));
    EXPECT_TRUE(IsNear(tQuaternion(0.0f, 0.0f, 0.5f, 1.0f), tQuaternion(0.0f, 0.0f, 0.5f, above)));
    EXPECT_FALSE(IsNear(tQuaternion(0.0f, 0.0f, 0.5f, 1.0f), tQuaternion(0.0f, 0.1f, 0.5f, 1.0f)));
}

TEST(WorldFootprints, ThinConstructors)
{
    cFloorTile tile;
    FloorTileCopy(tile, cFloorTile(1, 2, 3, 9));
    EXPECT_EQ(cFloorTile(1, 2, 3, 9), tile);
    cWallLocator wall;
    MakeWallLocator(wall, cLocation(1.0f, 2.0f, 0), cLocation(1.0f, 3.0f, 0));
    EXPECT_EQ(cWallLocator(cLocation(1.0f, 2.0f, 0), cLocation(1.0f, 3.0f, 0)), wall);
    tWallSide side;
    MakeWallSide(side, tWallLocatorTiled(4, 5, 1, 16), 2);
    EXPECT_EQ(tWallLocatorTiled(4, 5, 1, 16), side.wall);
    EXPECT_EQ(2, side.facing);
    tVector2 scaled;
    Scale2(scaled, tVector2(1.5f, -2.0f), 2.0f);
    EXPECT_EQ(3.0f, scaled[0]);
    EXPECT_EQ(-4.0f, scaled[1]);
}

TEST(WorldFootprints, PlacedRectanglesShrinkOntoTheEighthGrid)
{
    const std::vector<cAARect> shape = {cAARect(0.3f, 0.0f, 0.35f, 1.0f)};
    struct {
        int32_t facing;
        float x0, y0, x1, y1;
    } const cases[] = {
        // A short range keeps its ends and grows to an eighth less the insets.
        {0, 0.3f, 0.01f, 0.405f, 0.99f},
        {9, 0.3f, 0.01f, 0.405f, 0.99f},
        {2, -0.99f, 0.3f, -0.01f, 0.405f},
        {4, -0.35f, -0.99f, -0.245f, -0.01f},
        {-2, 0.01f, -0.35f, 0.99f, -0.245f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.facing);
        cFootprint placed;
        BuildFootprint(placed, shape, tVector2(0.0f, 0.0f), c.facing);
        ASSERT_EQ(1u, placed.rects.size());
        ExpectRect(placed.rects[0], c.x0, c.y0, c.x1, c.y1);
        ExpectRect(placed.bounds, c.x0, c.y0, c.x1, c.y1);
    }

    cFootprint moved;
    BuildFootprint(moved, {cAARect(0.0f, 0.0f, 1.0f, 1.0f), cAARect(1.0f, 0.0f, 2.0f, 0.5f)}, tVector2(3.0f, 4.0f), 0);
    ASSERT_EQ(2u, moved.rects.size());
    ExpectRect(moved.bounds, 3.01f, 4.01f, 4.99f, 4.99f);
    BuildFootprint(moved, {}, tVector2(0.0f, 0.0f), 0);
    EXPECT_TRUE(moved.rects.empty());
    EXPECT_TRUE(IsFootprintEmpty(moved));
}

TEST(WorldFootprints, CirclesTouchGrownRectangles)
{
    const cAARect unit(0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_FALSE(CircleTouchesRect(unit, tVector2(0.5f, 0.5f), 0.0f, 0.0f));
    EXPECT_FALSE(CircleTouchesRect(unit, tVector2(0.5f, 0.5f), std::nanf(""), 0.0f));
    EXPECT_FALSE(CircleTouchesRect(cAARect(1.0f, 0.0f, 1.0f, 1.0f), tVector2(1.0f, 0.5f), 1.0f, 0.0f));
    EXPECT_TRUE(CircleTouchesRect(unit, tVector2(1.1f, 0.5f), 0.2f, 0.0f));
    EXPECT_FALSE(CircleTouchesRect(unit, tVector2(1.3f, 0.5f), 0.2f, 0.0f));
    EXPECT_TRUE(CircleTouchesRect(unit, tVector2(1.3f, 0.5f), 0.2f, 0.15f));
    // Beyond a corner only the true distance counts.
    EXPECT_TRUE(CircleTouchesRect(unit, tVector2(1.1f, 1.1f), 0.15f, 0.0f));
    EXPECT_FALSE(CircleTouchesRect(unit, tVector2(1.1f, 1.1f), 0.14f, 0.0f));

    cFootprint apart;
    apart.Add(cAARect(0.0f, 0.0f, 1.0f, 1.0f));
    apart.Add(cAARect(3.0f, 0.0f, 4.0f, 1.0f));
    EXPECT_FALSE(CircleTouchesFootprint(apart, tVector2(2.0f, 0.5f), 0.5f, 0.0f));
    EXPECT_TRUE(CircleTouchesFootprint(apart, tVector2(2.0f, 0.5f), 1.1f, 0.0f));
    cFootprint none;
    none.Clear();
    EXPECT_FALSE(CircleTouchesFootprint(none, tVector2(0.0f, 0.0f), 100.0f, 0.0f));
    EXPECT_TRUE(IsFootprintEmpty(none));
    none.Add(cAARect(2.0f, 2.0f, 2.0f, 3.0f));
    EXPECT_TRUE(IsFootprintEmpty(none));
    EXPECT_FALSE(IsFootprintEmpty(apart));
}

TEST(WorldFootprints, OverlapsNeedAPairOfRectangles)
{
    const cAARect left(0.0f, 0.0f, 1.0f, 1.0f);
    const cAARect right(1.0f, 0.0f, 2.0f, 1.0f);
    EXPECT_FALSE(RectsOverlap(left, right, 0.0f));
    EXPECT_TRUE(RectsOverlap(left, right, 0.01f));
    EXPECT_FALSE(RectsOverlap(left, cAARect(0.5f, 0.5f, 0.5f, 0.8f), 1.0f));

    cFootprint frame;
    frame.Add(cAARect(0.0f, 0.0f, 1.0f, 1.0f));
    frame.Add(cAARect(3.0f, 3.0f, 4.0f, 4.0f));
    cFootprint middle;
    middle.Add(cAARect(1.5f, 1.5f, 2.5f, 2.5f));
    EXPECT_FALSE(FootprintsOverlap(frame, middle, 0.0f));
    EXPECT_TRUE(FootprintsOverlap(frame, middle, 0.6f));
}

TEST(WorldFootprints, PushOutMovesAlongTheShorterWay)
{
    const std::vector<cAARect> rects = {cAARect(0.0f, 0.0f, 1.0f, 1.0f)};
    tVector2 outside(1.5f, 0.5f);
    EXPECT_FALSE(PushOutOfRects(rects, outside, 0.1f));
    EXPECT_EQ(1.5f, outside[0]);
    EXPECT_EQ(0.5f, outside[1]);

    tVector2 nearRight(0.9f, 0.5f);
    EXPECT_TRUE(PushOutOfRects(rects, nearRight, 0.1f));
    EXPECT_FLOAT_EQ(1.1001f, nearRight[0]);
    EXPECT_EQ(0.5f, nearRight[1]);

    tVector2 nearBottom(0.5f, 0.05f);
    EXPECT_TRUE(PushOutOfRects(rects, nearBottom, 0.1f));
    EXPECT_EQ(0.5f, nearBottom[0]);
    EXPECT_FLOAT_EQ(-0.1001f, nearBottom[1]);
}
