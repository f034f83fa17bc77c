#include "YXFrame/Math/LineTests.h"

#include "YXFrame/Math/tests/GeometryFixtures.h"
#include "YXFrame/Math/tests/MathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace nYXCompGeom;
using namespace nGeometryFixtures;
using namespace nMathTest;

namespace {

typedef cLine<3, F> Line;
typedef cRay<3, F> Ray;
typedef cSegment<3, F> Segment;
typedef cTranslation<3, F> Translation;
typedef cOrthogonalTransform<F> Orthogonal;

cCuboid<F> Cuboid(float x, float y, float z)
{
    return cCuboid<F>{V3(x, y, z)};
}

cSphere<F> Sphere(float radius)
{
    return cSphere<F>{radius};
}

cCone<F> Cone(float radius, float halfHeight)
{
    return cCone<F>{radius, halfHeight};
}

const Translation kAtOrigin(V3(0, 0, 0));

} // namespace

TEST(ConvexLineTests, ToleranceIsAThousandthOfTheFloatEpsilon)
{
    const float epsilon = cParallelTolerance<F>::kEpsilon;
    uint32_t bits;
    std::memcpy(&bits, &epsilon, sizeof bits);
    EXPECT_EQ(bits, 0x2F03126Fu);
}

TEST(ConvexLineTests, RayDownOntoACuboidEntersAtItsTop)
{
    const Ray ray(P3(0, 0, 5), V3(0, 0, -1));
    EXPECT_TRUE(Intersects(Cuboid(1, 1, 1), kAtOrigin, ray));
    float t = -1;
    ASSERT_TRUE(SurfaceIntersection(&t, Cuboid(1, 1, 1), kAtOrigin, ray));
    EXPECT_FLOAT_EQ(t, 4.0f);
    // The same ray pointing up misses; as a line it still meets.
    const Ray away(P3(0, 0, 5), V3(0, 0, 1));
    EXPECT_FALSE(Intersects(Cuboid(1, 1, 1), kAtOrigin, away));
    EXPECT_TRUE(Intersects(Cuboid(1, 1, 1), kAtOrigin, Line(away.source, away.direction)));
}

TEST(ConvexLineTests, RayFromInsideASphereLeavesThroughItsSurface)
{
    const Ray ray(P3(0, 0, 0), V3(1, 0, 0));
    EXPECT_TRUE(Intersects(Sphere(2), kAtOrigin, ray));
    float t = 0;
    ASSERT_TRUE(SurfaceIntersection(&t, Sphere(2), kAtOrigin, ray));
    EXPECT_FLOAT_EQ(t, 2.0f);
    // Parameters are in units of the direction's length.
    ASSERT_TRUE(SurfaceIntersection(&t, Sphere(2), kAtOrigin, Ray(P3(0, 0, 0), V3(4, 0, 0))));
    EXPECT_FLOAT_EQ(t, 0.5f);
}

TEST(ConvexLineTests, SegmentInsideASolidMeetsItButCrossesNoSurface)
{
    const Segment inside(P3(-0.5f, 0, 0), P3(0.5f, 0.2f, 0.1f));
    float t = 7;
    EXPECT_TRUE(Intersects(Cuboid(1, 1, 1), kAtOrigin, inside));
    EXPECT_FALSE(SurfaceIntersection(&t, Cuboid(1, 1, 1), kAtOrigin, inside));
    EXPECT_TRUE(Intersects(Cone(1, 1), kAtOrigin, Segment(P3(0, 0, -0.5f), P3(0, 0, 0.5f))));
    EXPECT_FALSE(SurfaceIntersection(&t, Cone(1, 1), kAtOrigin, Segment(P3(0, 0, -0.5f), P3(0, 0, 0.5f))));
    EXPECT_TRUE(Intersects(Sphere(1), kAtOrigin, inside));
    EXPECT_FALSE(SurfaceIntersection(&t, Sphere(1), kAtOrigin, inside));
    EXPECT_EQ(t, 7.0f);

    // A segment from inside to outside crosses at its exit; one that stops
    // short of the solid misses.
    ASSERT_TRUE(SurfaceIntersection(&t, Cuboid(1, 1, 1), kAtOrigin, Segment(P3(0, 0, 0), P3(4, 0, 0))));
    EXPECT_FLOAT_EQ(t, 0.25f);
    EXPECT_FALSE(Intersects(Cuboid(1, 1, 1), kAtOrigin, Segment(P3(3, 0, 0), P3(2, 0, 0))));
    EXPECT_FALSE(SurfaceIntersection(&t, Cuboid(1, 1, 1), kAtOrigin, Segment(P3(3, 0, 0), P3(2, 0, 0))));
}

TEST(ConvexLineTests, LineCrossingOnlyBehindItsPointGivesANegativeParameter)
{
    const Line line(P3(5, 0, 0), V3(1, 0, 0));
    float t = 0;
    ASSERT_TRUE(SurfaceIntersection(&t, Sphere(1), kAtOrigin, line));
    EXPECT_FLOAT_EQ(t, -6.0f);
    EXPECT_FALSE(Intersects(Sphere(1), kAtOrigin, Ray(line.source, line.direction)));
    EXPECT_FALSE(SurfaceIntersection(&t, Sphere(1), kAtOrigin, Ray(line.source, line.direction)));
}

TEST(ConvexLineTests, TouchingCountsAsMeeting)
{
    // A line grazing the sphere: one root, and the squared distance equals r^2.
    const Line tangent(P3(-5, 1, 0), V3(1, 0, 0));
    float t0 = 0, t1 = 0;
    ASSERT_TRUE(cSphereLineIntersectSolver()(Sphere(1), tangent.source, tangent.direction, t0, t1));
    EXPECT_EQ(t0, t1);
    EXPECT_FLOAT_EQ(t0, 5.0f);
    EXPECT_TRUE(Intersects(Sphere(1), kAtOrigin, tangent));

    // A line lying in a face plane of a cuboid, parallel to the face.
    EXPECT_TRUE(Intersects(Cuboid(1, 1, 1), kAtOrigin, Line(P3(1, -5, 0), V3(0, 1, 0))));
    EXPECT_FALSE(Intersects(Cuboid(1, 1, 1), kAtOrigin, Line(P3(1.0001f, -5, 0), V3(0, 1, 0))));
}

TEST(ConvexLineTests, CuboidSolverNeedsADirection)
{
    float t0, t1;
    EXPECT_FALSE(cCuboidLineIntersectSolver()(Cuboid(1, 1, 1), P3(0, 0, 0), V3(0, 0, 0), t0, t1));
    EXPECT_FALSE(cCuboidLineIntersectSolver()(Cuboid(1, 1, 1), P3(0, 0, 0), V3(1e-11f, 0, 0), t0, t1));
    int crossings = SurfaceIntersections(&t0, &t1, Cuboid(1, 2, 3), Translation(V3(10, 0, 0)),
                                         Line(P3(0, 0, 0), V3(1, 0, 0)));
    EXPECT_EQ(crossings, 2);
    EXPECT_FLOAT_EQ(t0, 9.0f);
    EXPECT_FLOAT_EQ(t1, 11.0f);
    EXPECT_EQ(SurfaceIntersections(&t0, &t1, Cuboid(1, 2, 3), Translation(V3(10, 0, 0)),
                                   Line(P3(0, 5, 0), V3(1, 0, 0))),
              0);
}

TEST(ConvexLineTests, ConeIsEnteredThroughItsBaseAndLeftThroughItsSide)
{
    // Radius 1, half height 1; a line parallel to the axis at distance 0.5
    // rises through the base at z = -1 and leaves the side at
    // z = h - 2h d / r = 0.
    const Line up(P3(0.5f, 0, -5), V3(0, 0, 1));
    float t0 = 0, t1 = 0;
    ASSERT_TRUE(cConeLineIntersectSolver()(Cone(1, 1), up.source, up.direction, t0, t1));
    EXPECT_NEAR(t0, 4.0f, 1e-5f);
    EXPECT_NEAR(t1, 5.0f, 1e-5f);
    // Downwards the line crosses both nappes; only the cone's own counts.
    const Line down(P3(0.5f, 0, 5), V3(0, 0, -1));
    ASSERT_TRUE(cConeLineIntersectSolver()(Cone(1, 1), down.source, down.direction, t0, t1));
    EXPECT_NEAR(t0, 5.0f, 1e-5f);
    EXPECT_NEAR(t1, 6.0f, 1e-5f);

    // Horizontal lines: through the middle height, and one that grazes the
    // side at the single point (0.5, 0, 0).
    const Line across(P3(-5, 0, 0), V3(1, 0, 0));
    ASSERT_TRUE(cConeLineIntersectSolver()(Cone(1, 1), across.source, across.direction, t0, t1));
    EXPECT_NEAR(t0, 4.5f, 1e-5f);
    EXPECT_NEAR(t1, 5.5f, 1e-5f);
    EXPECT_FALSE(Intersects(Cone(1, 1), kAtOrigin, Line(P3(0.5f, -5, 0), V3(0, 1, 0))));
    // Above the apex and below the base.
    EXPECT_FALSE(Intersects(Cone(1, 1), kAtOrigin, Line(P3(-5, 0, 1.5f), V3(1, 0, 0))));
    EXPECT_FALSE(Intersects(Cone(1, 1), kAtOrigin, Line(P3(-5, 0, -1.5f), V3(1, 0, 0))));
    // Through the upper nappe only, above the apex.
    EXPECT_FALSE(Intersects(Cone(1, 1), kAtOrigin, Line(P3(-5, 0, 3), V3(1, 0, 0.1f))));
}

TEST(ConvexLineTests, ConeEdgeDirectionsHaveAnswers)
{
    float t = 0;
    // Parallel to a generator (radius 2, half height 1: the side falls one
    // unit per unit out). Inside from t = -0.5 on, clipped by the base at
    // t = 1.
    const Line alongSide(P3(0, 0, 0), V3(1, 0, -1));
    float t0 = 0, t1 = 0;
    ASSERT_TRUE(cConeLineIntersectSolver()(Cone(2, 1), alongSide.source, alongSide.direction, t0, t1));
    EXPECT_FLOAT_EQ(t0, -0.5f);
    EXPECT_FLOAT_EQ(t1, 1.0f);
    ASSERT_TRUE(SurfaceIntersection(&t, Cone(2, 1), kAtOrigin, alongSide));
    EXPECT_FLOAT_EQ(t, -0.5f);
    // The same direction outside the side misses.
    EXPECT_FALSE(Intersects(Cone(2, 1), kAtOrigin, Line(P3(3, 0, 0), V3(1, 0, -1))));
    // No direction: no line.
    EXPECT_FALSE(Intersects(Cone(2, 1), kAtOrigin, Line(P3(0, 0, 0), V3(0, 0, 0))));
    EXPECT_FALSE(SurfaceIntersection(&t, Sphere(2), kAtOrigin, Line(P3(0, 0, 0), V3(0, 0, 0))));
}

TEST(ConvexLineTests, PlacementsCarryTheLineIntoTheSolidsFrame)
{
    float t = 0;
    const Ray alongX(P3(0, 0, 0), V3(1, 0, 0));

    // Translation.
    ASSERT_TRUE(SurfaceIntersection(&t, Cuboid(1, 1, 1), Translation(V3(10, 0, 0)), alongX));
    EXPECT_FLOAT_EQ(t, 9.0f);

    // A quarter-turned cuboid about z: its corner points along x.
    const Orthogonal turned(cQuaternion<F>::FromAngleAxis(V3(0, 0, 1), kPi / 4), V3(10, 0, 0));
    ASSERT_TRUE(SurfaceIntersection(&t, Cuboid(1, 1, 1), turned, alongX));
    EXPECT_NEAR(t, 10.0f - std::sqrt(2.0f), 1e-5f);
    ASSERT_TRUE(SurfaceIntersection(&t, Cone(1, 1), turned, alongX));
    EXPECT_NEAR(t, 9.5f, 1e-5f);

    // Scales: the parameter is that of the caller's line.
    const Affine grown(cQuaternion<F>(nYXNumerics::kIdentity), 2.0f, V3(10, 0, 0));
    ASSERT_TRUE(SurfaceIntersection(&t, Cuboid(1, 1, 1), grown, alongX));
    EXPECT_NEAR(t, 8.0f, 1e-5f);
    ASSERT_TRUE(SurfaceIntersection(&t, Sphere(1), grown, alongX));
    EXPECT_NEAR(t, 8.0f, 1e-5f);
    EXPECT_TRUE(Intersects(Sphere(1), grown, Segment(P3(0, 1.9f, 0), P3(20, 1.9f, 0))));
    EXPECT_FALSE(Intersects(Sphere(1), grown, Segment(P3(0, 2.1f, 0), P3(20, 2.1f, 0))));
    Affine stretched(nYXNumerics::kIdentity);
    stretched.SetScale(3, 1, 1);
    ASSERT_TRUE(SurfaceIntersection(&t, Cuboid(1, 1, 1), stretched, Ray(P3(-10, 0, 0), V3(2, 0, 0))));
    EXPECT_NEAR(t, 3.5f, 1e-5f);
}

TEST(ConvexLineTests, PlacedSolidsUseTheirOwnPlacementThenTheExtraTransform)
{
    const cConvexSolid<cCuboid<F>, Translation> box{Cuboid(1, 1, 1), Translation(V3(0, 5, 0))};
    const Line alongY(P3(0, 0, 0), V3(0, 1, 0));
    float t = 0;
    ASSERT_TRUE(SurfaceIntersection(&t, box, alongY));
    EXPECT_FLOAT_EQ(t, 4.0f);
    float t0 = 0, t1 = 0;
    EXPECT_EQ(SurfaceIntersections(&t0, &t1, box, alongY), 2);
    EXPECT_FLOAT_EQ(t1, 6.0f);

    // The own translation first, then a quarter turn about z: the box ends
    // up at (-5, 0, 0).
    const Affine turn(Orthogonal(cQuaternion<F>::FromAngleAxis(V3(0, 0, 1), kPi / 2), V3(0, 0, 0)));
    EXPECT_FALSE(Intersects(box, turn, alongY));
    ASSERT_TRUE(SurfaceIntersection(&t, box, turn, Ray(P3(0, 0, 0), V3(-1, 0, 0))));
    EXPECT_NEAR(t, 4.0f, 1e-5f);

    const cConvexSolid<cSphere<F>, Translation> ball{Sphere(1), Translation(V3(3, 0, 0))};
    EXPECT_TRUE(Intersects(ball, Segment(P3(2.5f, 0, 0), P3(2.5f, 0.1f, 0))));
    const cConvexSolid<cCone<F>, Orthogonal> cone{Cone(1, 1), Orthogonal(V3(0, 0, 10))};
    EXPECT_TRUE(Intersects(cone, Line(P3(0, 0, 0), V3(0, 0, 1))));
}

TEST(ConvexLineTests, SquaredDistances)
{
    const P3 p(3, 4, 0);
    EXPECT_FLOAT_EQ(SquaredDistance(p, Line(P3(0, 0, 0), V3(2, 0, 0))), 16.0f);
    EXPECT_FLOAT_EQ(SquaredDistance(p, Ray(P3(0, 0, 0), V3(2, 0, 0))), 16.0f);
    EXPECT_FLOAT_EQ(SquaredDistance(p, Ray(P3(0, 0, 0), V3(-2, 0, 0))), 25.0f) << "behind the source";
    EXPECT_FLOAT_EQ(SquaredDistance(p, Segment(P3(0, 0, 0), P3(1, 0, 0))), 20.0f) << "past the end";
    EXPECT_FLOAT_EQ(SquaredDistance(p, Segment(P3(4, 0, 0), P3(8, 0, 0))), 17.0f) << "before the start";
    EXPECT_FLOAT_EQ(SquaredDistance(p, Segment(P3(0, 0, 0), P3(8, 0, 0))), 16.0f);
    EXPECT_FLOAT_EQ(SquaredDistance(P3(3, 0.5f, -4), Cuboid(1, 1, 1)), 4.0f + 9.0f);
    EXPECT_FLOAT_EQ(SquaredDistance(P3(0.5f, -0.5f, 1), Cuboid(1, 1, 1)), 0.0f);
}
