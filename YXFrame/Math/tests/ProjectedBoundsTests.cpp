#include "YXFrame/Math/ProjectedBounds.h"

#include <gtest/gtest.h>

using nYXCompGeom::cProjectedBounds;
using nYXCompGeom::tProjectedBox;
using nYXCompGeom::tProjectedPoint;
using nYXCompGeom::tProjectionMatrix;

namespace nProjectedBoundsTests {

typedef nYXCompGeom::cPoint<3, nYXNumerics::cTypeTraits<float>> tCorner;

tProjectedBox MakeBox(float minX, float minY, float minZ, float maxX, float maxY, float maxZ)
{
    return tProjectedBox(tCorner(minX, minY, minZ), tCorner(maxX, maxY, maxZ));
}

// Columns (1, 0, 0, 0), (0, 1, 0, 0), (0, 0, 1, 0), (0, 0, 1, 0): X = x,
// Y = y, Z = z and W = z.
tProjectionMatrix Perspective()
{
    tProjectionMatrix matrix(nYXNumerics::kZero);
    matrix(0, 0) = 1.0f;
    matrix(1, 1) = 1.0f;
    matrix(2, 2) = 1.0f;
    matrix(2, 3) = 1.0f;
    return matrix;
}

// Scales x, y and z, with column 3 = (0, 0, 0, 1).
tProjectionMatrix Orthographic(float scale)
{
    tProjectionMatrix matrix(nYXNumerics::kZero);
    matrix(0, 0) = scale;
    matrix(1, 1) = scale;
    matrix(2, 2) = scale;
    matrix(3, 3) = 1.0f;
    return matrix;
}

// Near-plane crossings are scaled by 1e5, so float rounding of the crossing
// shows in the third decimal.
void ExpectPoint(const tProjectedPoint& actual, float x, float y, float z)
{
    EXPECT_NEAR(actual[0], x, 1e-2f);
    EXPECT_NEAR(actual[1], y, 1e-2f);
    EXPECT_NEAR(actual[2], z, 1e-2f);
}

} // namespace nProjectedBoundsTests

using nProjectedBoundsTests::ExpectPoint;
using nProjectedBoundsTests::MakeBox;
using nProjectedBoundsTests::Orthographic;
using nProjectedBoundsTests::Perspective;

TEST(ProjectedBounds, PerspectiveBoxesInFrontAcrossAndBehindTheNearPlane)
{
    const struct {
        const char* name;
        tProjectedBox box;
        bool visible;
        float min[3];
        float max[3];
    } cases[] = {
        {"wholly in front: its corners' rectangle", MakeBox(-1, -1, 2, 1, 1, 4), true, {-0.5f, -0.5f, 1}, {0.5f, 0.5f, 1}},
        // The edges' crossings of the near plane reach towards the screen
        // edges instead of flipping through infinity.
        {"across the near plane", MakeBox(-1, -1, -1, 1, 1, 1), true, {-100000, -100000, 1}, {100000, 100000, 1}},
        {"wholly behind", MakeBox(-1, -1, -4, 1, 1, -2), false, {-1, -1, -1}, {-1, -1, -1}},
        {"behind but for a touch of the plane", MakeBox(-1, -1, -4, 1, 1, 0), false, {-1, -1, -1}, {-1, -1, -1}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        cProjectedBounds bounds;
        EXPECT_EQ(bounds.Compute(entry.box, Perspective()), entry.visible);
        EXPECT_FALSE(bounds.orthographic);
        EXPECT_EQ(bounds.visible, entry.visible);
        tProjectedPoint min;
        tProjectedPoint max;
        nYXCompGeom::ComputeScreenBounds(entry.box, Perspective(), min, max);
        ExpectPoint(min, entry.min[0], entry.min[1], entry.min[2]);
        ExpectPoint(max, entry.max[0], entry.max[1], entry.max[2]);
    }
    EXPECT_EQ(nYXCompGeom::MinProjectedDepth(MakeBox(-1, -1, -4, 1, 1, -2), Perspective()), 0.0f);
}

TEST(ProjectedBounds, PerspectiveDepthRangeIsTheCornersW)
{
    cProjectedBounds bounds;
    bounds.Compute(MakeBox(-1, -1, 2, 1, 1, 4), Perspective());
    EXPECT_EQ(bounds.minDepth, 2.0f);
    EXPECT_EQ(bounds.maxDepth, 4.0f);
}

TEST(ProjectedBounds, OrthographicBoxesAreNotDividedAndAreClamped)
{
    const struct {
        const char* name;
        float scale;
        float min[3];
        float max[3];
    } cases[] = {
        {"unscaled", 1.0f, {-2, -3, -4}, {5, 6, 7}},
        {"scaled, depth behind the viewer included", 2.0f, {-4, -6, -8}, {10, 12, 14}},
        {"beyond the limits", 1e6f, {-1e6f, -1e6f, -1e6f}, {1e6f, 1e6f, 1e6f}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        cProjectedBounds bounds;
        EXPECT_TRUE(bounds.Compute(MakeBox(-2, -3, -4, 5, 6, 7), Orthographic(entry.scale)));
        EXPECT_TRUE(bounds.orthographic);
        ExpectPoint(bounds.min, entry.min[0], entry.min[1], entry.min[2]);
        ExpectPoint(bounds.max, entry.max[0], entry.max[1], entry.max[2]);
    }
}

TEST(ProjectedBounds, DepthsOfTheNearestCornerAndOfTheCentre)
{
    // Z = 2z - 2 and W = z: Z / W = 2 - 2 / z.
    tProjectionMatrix matrix = Perspective();
    matrix(3, 2) = -2.0f;
    matrix(2, 2) = 2.0f;
    const struct {
        const char* name;
        tProjectedBox box;
        float nearest;
        float centre;
    } cases[] = {
        {"in front", MakeBox(-1, -1, 2, 1, 1, 4), 1.0f, 2.0f - 2.0f / 3.0f},
        // Corners behind the viewer count as 0.
        {"behind", MakeBox(-1, -1, -4, 1, 1, -2), 0.0f, 0.0f},
        {"across the near plane", MakeBox(-1, -1, -1, 1, 1, 4), 0.0f, 2.0f - 2.0f / 1.5f},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        EXPECT_NEAR(nYXCompGeom::MinProjectedDepth(entry.box, matrix), entry.nearest, 1e-6f);
        EXPECT_NEAR(nYXCompGeom::CenterProjectedDepth(entry.box, matrix), entry.centre, 1e-6f);
    }
}
