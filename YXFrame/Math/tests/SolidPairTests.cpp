#include "YXFrame/Math/SolidTests.h"

#include "YXFrame/Math/tests/GeometryFixtures.h"
#include "YXFrame/Math/tests/MathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace nYXCompGeom;
using namespace nGeometryFixtures;
using namespace nMathTest;

namespace {

typedef cTriangle3<F> Triangle;
typedef cQuaternion<F> Q;

const float kRoot2 = std::sqrt(2.0f);

Affine Turned(const V3& axis, float angle, const V3& translation)
{
    return Affine(cOrthogonalTransform<F>(Q::FromAngleAxis(axis, angle), translation));
}

} // namespace

TEST(CuboidPair, FacesTouchingOverlapAndGapsSeparate)
{
    EXPECT_TRUE(Intersect(Cube(1), kIdentityAffine, Cube(1), At(2, 0, 0))) << "sharing a face";
    EXPECT_FALSE(Intersect(Cube(1), kIdentityAffine, Cube(1), At(2.01f, 0, 0)));
    EXPECT_TRUE(Intersect(Cube(1), At(0, 0, 5), Cube(0.5f), At(0.2f, 0.3f, 5.4f))) << "one inside the other";
    // A cube turned 45 degrees about z reaches sqrt 2 along x.
    EXPECT_TRUE(Intersect(Cube(1), Turned(V3(0, 0, 1), kPi / 4, V3(0, 0, 0)), Cube(1), At(2.4f, 0, 0)));
    EXPECT_FALSE(Intersect(Cube(1), Turned(V3(0, 0, 1), kPi / 4, V3(0, 0, 0)), Cube(1), At(2.5f, 0, 0)));
}

TEST(CuboidPair, CrossedEdgesAreSeparatedOnlyByTheirCrossProduct)
{
    // A stands on a vertical edge at x = sqrt 2; B, turned about y, lies on a
    // horizontal edge along y at its own x - sqrt 2. No face axis of either
    // separates them; only x = z cross y does.
    const Affine a = Turned(V3(0, 0, 1), kPi / 4, V3(0, 0, 0));
    const Affine near = Turned(V3(0, 1, 0), kPi / 4, V3(2 * kRoot2 + 0.01f, 0, 0));
    const Affine through = Turned(V3(0, 1, 0), kPi / 4, V3(2 * kRoot2 - 0.01f, 0, 0));
    EXPECT_FALSE(Intersect(Cube(1), a, Cube(1), near));
    EXPECT_TRUE(Intersect(Cube(1), a, Cube(1), through));
    EXPECT_FALSE(Intersect(Cube(1), near, Cube(1), a)) << "either order";
}

TEST(CuboidPair, ScalesMoveIntoTheHalfExtents)
{
    Affine scaled(Q::FromAngleAxis(V3(0, 0, 1), 0.3f), 2.0f, V3(3.5f, 0, 0));
    const Affine unscaled(cOrthogonalTransform<F>(Q::FromAngleAxis(V3(0, 0, 1), 0.3f), V3(3.5f, 0, 0)));
    for (const float x : {0.5f, 1.0f, 1.5f, 2.0f}) {
        EXPECT_EQ(Intersect(Cube(1), scaled, Cube(1), At(-x, 0, 0)), Intersect(Cube(2), unscaled, Cube(1), At(-x, 0, 0)))
            << x;
    }
    Affine stretched(kIdentityAffine);
    stretched.SetScale(3, 1, 1);
    EXPECT_TRUE(Intersect(Cube(1), stretched, Cube(1), At(3.9f, 0, 0)));
    EXPECT_FALSE(Intersect(Cube(1), stretched, Cube(1), At(4.1f, 0, 0)));
}

TEST(TriangleCuboid, AxesInTheirOrder)
{
    const V3 half(1, 1, 1);
    struct
    {
        Triangle triangle;
        bool meets;
    } cases[] = {
        {Triangle(P3(-0.5f, 0, 0), P3(0.5f, 0, 0), P3(0, 0.5f, 0)), true},     // inside
        {Triangle(P3(-5, -5, 0), P3(5, -5, 0), P3(0, 5, 0)), true},           // cutting through
        {Triangle(P3(3, 0, 0), P3(4, 0, 0), P3(3, 1, 0)), false},             // beside a face
        {Triangle(P3(-2, -2, 1), P3(2, -2, 1), P3(0, 2, 1)), true},           // in the top face's plane
        {Triangle(P3(-2, -2, 1.01f), P3(2, -2, 1.01f), P3(0, 2, 1.01f)), false},
        // Across a corner: the plane cuts off the corner region without
        // reaching the cuboid.
        {Triangle(P3(3.1f, 0, 0), P3(0, 3.1f, 0), P3(0, 0, 3.1f)), false},
        {Triangle(P3(2.9f, 0, 0), P3(0, 2.9f, 0), P3(0, 0, 2.9f)), true},
        // Beside a vertical edge, beyond the plane x + y = 2 through it.
        {Triangle(P3(2.05f, 0, -5), P3(2.05f, 0, 5), P3(0, 2.05f, 0)), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TriangleCuboidIntersect(c.triangle, half), c.meets) << c.triangle[0][0] << " " << c.triangle[0][2];
}

TEST(TriangleTriangle, CrossingTouchingAndCoplanarCases)
{
    const Triangle flat(P3(0, 0, 0), P3(2, 0, 0), P3(0, 2, 0));
    struct
    {
        Triangle other;
        bool meets;
    } cases[] = {
        {Triangle(P3(0.5f, 0.5f, -1), P3(0.5f, 0.5f, 1), P3(1, -1, 0.5f)), true},  // piercing
        {Triangle(P3(5, 5, -1), P3(5, 5, 1), P3(6, 5, 0)), false},                // far away
        {Triangle(P3(0, 0, 1), P3(1, 0, 1), P3(0, 1, 1)), false},                 // parallel above
        {Triangle(P3(2, 0, 0), P3(3, 0, 1), P3(3, 1, 1)), true},                  // one shared vertex
        {Triangle(P3(2, 0, 0), P3(0, 2, 0), P3(2, 2, 0)), true},                  // coplanar, shared edge
        {Triangle(P3(0.2f, 0.2f, 0), P3(0.5f, 0.2f, 0), P3(0.2f, 0.5f, 0)), true}, // coplanar, inside
        {Triangle(P3(-1, -1, 0), P3(5, -1, 0), P3(-1, 5, 0)), true},              // coplanar, around
        {Triangle(P3(3, 3, 0), P3(4, 3, 0), P3(3, 4, 0)), false},                 // coplanar, apart
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TriangleTriangleIntersect(flat, c.other), c.meets) << c.other[0][0] << " " << c.other[0][2];
        EXPECT_EQ(TriangleTriangleIntersect(c.other, flat), c.meets) << "swapped " << c.other[0][0];
    }

    // A vertex on an edge is not strictly inside.
    EXPECT_FALSE(PointInTriangle(P3(1, 0, 0), flat, 0, 1));
    EXPECT_TRUE(PointInTriangle(P3(0.5f, 0.5f, 0), flat, 0, 1));
    EXPECT_TRUE(CoplanarTriangleTriangleIntersect(flat, Triangle(P3(0.1f, 0.1f, 0), P3(0.3f, 0.1f, 0),
                                                                 P3(0.1f, 0.3f, 0))));
}

TEST(TriangleSetPair, SetsAgainstCuboidsAndEachOther)
{
    const TriangleSet floor = UnitQuad(0.0f);
    EXPECT_TRUE(Intersect(floor, kIdentityAffine, Cube(0.25f), At(0.5f, 0.5f, 0.2f)));
    EXPECT_FALSE(Intersect(floor, kIdentityAffine, Cube(0.25f), At(0.5f, 0.5f, 0.3f)));
    // The floor lifted by its own placement, and the cuboid turned.
    EXPECT_TRUE(Intersect(floor, At(0, 0, 5), Cube(0.25f), Turned(V3(1, 0, 0), 0.7f, V3(0.5f, 0.5f, 5.3f))));
    EXPECT_FALSE(Intersect(floor, At(0, 0, 5), Cube(0.25f), At(0.5f, 0.5f, 0.2f)));

    // Two floors crossing at right angles meet; two stacked apart do not,
    // although their root boxes do under the coarse box test.
    const TriangleSet wall = UnitQuad(0.0f);
    const Affine upright = Turned(V3(1, 0, 0), kPi / 2, V3(0, 0.5f, -0.5f));
    EXPECT_TRUE(Intersect(floor, kIdentityAffine, wall, upright));
    EXPECT_TRUE(Intersect(wall, upright, floor, kIdentityAffine));
    EXPECT_FALSE(Intersect(floor, kIdentityAffine, wall, Turned(V3(1, 0, 0), kPi / 2, V3(0, 0.5f, 0.5f))));

    std::vector<P3> vertices;
    std::vector<cTriangleIndices> triangles;
    AddQuad(vertices, triangles, 0.0f);
    AddQuad(vertices, triangles, 1.0f);
    TriangleSet shelf;
    Fill(shelf, vertices, triangles);
    const Affine between = Turned(V3(0, 0, 1), 0.2f, V3(0.1f, 0, 0.5f));
    EXPECT_FALSE(Intersect(shelf, kIdentityAffine, floor, between)) << "the root boxes overlap, the triangles do not";
    EXPECT_TRUE(Intersect(shelf, kIdentityAffine, floor, At(0.3f, 0.3f, 1)));
}

TEST(TriangleSetPair, BigSetsAgreeWithTestingEveryPair)
{
    cFixtureRandom random(21);
    auto scattered = [&](int count) {
        std::vector<P3> vertices;
        std::vector<cTriangleIndices> triangles;
        for (int index = 0; index < count; ++index) {
            const P3 corner(random.Next(-6, 6), random.Next(-6, 6), random.Next(-6, 6));
            const uint16_t first = static_cast<uint16_t>(vertices.size());
            vertices.push_back(corner);
            vertices.push_back(corner + V3(random.Next(-1.5f, 1.5f), random.Next(-1.5f, 1.5f), random.Next(-1.5f, 1.5f)));
            vertices.push_back(corner + V3(random.Next(-1.5f, 1.5f), random.Next(-1.5f, 1.5f), random.Next(-1.5f, 1.5f)));
            triangles.push_back({first, uint16_t(first + 1), uint16_t(first + 2)});
        }
        TriangleSet set;
        Fill(set, vertices, triangles);
        return set;
    };
    const TriangleSet a = scattered(30);
    const TriangleSet b = scattered(30);
    int overlaps = 0;
    for (int trial = 0; trial < 40; ++trial) {
        const Affine placement = Turned(V3(random.Next(-1, 1), random.Next(-1, 1), 1), random.Next(0, 6),
                                        V3(random.Next(-12, 12), random.Next(-12, 12), random.Next(-12, 12)));
        bool expected = false;
        for (unsigned i = 0; i < a.TriangleCount() && !expected; ++i) {
            Triangle first;
            ASSERT_TRUE(a.GetTriangle(i, first));
            first.Transform(placement);
            for (unsigned j = 0; j < b.TriangleCount() && !expected; ++j) {
                Triangle second;
                ASSERT_TRUE(b.GetTriangle(j, second));
                expected = TriangleTriangleIntersect(first, second);
            }
        }
        overlaps += expected ? 1 : 0;
        EXPECT_EQ(Intersect(a, placement, b, kIdentityAffine), expected) << "trial " << trial;
    }
    EXPECT_GT(overlaps, 5);
    EXPECT_LT(overlaps, 40);
}

TEST(TriangleSetPair, EmptyOrStaleSetsOverlapNothingSafely)
{
    TriangleSet empty;
    const TriangleSet floor = UnitQuad();
    EXPECT_FALSE(Intersect(empty, kIdentityAffine, Cube(100), kIdentityAffine));
    EXPECT_FALSE(Intersect(empty, kIdentityAffine, floor, kIdentityAffine));
    EXPECT_FALSE(Intersect(floor, kIdentityAffine, empty, kIdentityAffine));

    // The tree names vertices a shrink removed: those triangles take no part.
    TriangleSet shrunk = UnitQuad();
    shrunk.Resize(0, 2);
    EXPECT_FALSE(Intersect(shrunk, kIdentityAffine, Cube(100), kIdentityAffine));
    EXPECT_FALSE(Intersect(shrunk, kIdentityAffine, floor, kIdentityAffine));
    EXPECT_FALSE(Intersect(floor, kIdentityAffine, shrunk, kIdentityAffine));
}
