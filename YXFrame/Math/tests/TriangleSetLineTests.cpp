#include "YXFrame/Math/TriangleLineTests.h"

#include "YXFrame/Math/tests/GeometryFixtures.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

using namespace nYXCompGeom;
using namespace nGeometryFixtures;

namespace {

typedef cLine<3, F> Line;
typedef cRay<3, F> Ray;
typedef cSegment<3, F> Segment;
typedef cTriangle3<F> Triangle;

// Quads at z = 0, 1, ... count - 1, their triangles listed top first so the
// nearest crossing from below is not the first one stored.
TriangleSet QuadStack(int count)
{
    std::vector<P3> vertices;
    std::vector<cTriangleIndices> triangles;
    for (int level = count - 1; level >= 0; --level)
        AddQuad(vertices, triangles, static_cast<float>(level));
    TriangleSet set;
    Fill(set, vertices, triangles);
    return set;
}

} // namespace

TEST(TriangleLineTest, EdgesAreInclusiveAndPlaneLinesMiss)
{
    const Triangle triangle(P3(0, 0, 0), P3(1, 0, 0), P3(0, 1, 0));
    struct
    {
        P3 source;
        V3 direction;
        bool meets;
    } cases[] = {
        {P3(0.25f, 0.25f, 1), V3(0, 0, -1), true},
        {P3(0.5f, 0.5f, 1), V3(0, 0, -2), true},     // on the long edge
        {P3(0, 0, -1), V3(0, 0, 1), true},           // through a vertex, from below
        {P3(0.6f, 0.6f, 1), V3(0, 0, -1), false},    // past the long edge
        {P3(-5, 0.25f, 0), V3(1, 0, 0), false},      // in the plane: parallel
        {P3(0.2f, 0.2f, 5), V3(0.01f, 0.01f, -1), true},
    };
    for (const auto& c : cases) {
        float t = 0;
        const Line line(c.source, c.direction);
        EXPECT_EQ(TriangleIntersection(t, triangle, line), c.meets) << c.source[0] << " " << c.source[1];
    }

    float t = 0;
    ASSERT_TRUE(TriangleIntersection(t, triangle, Line(P3(0.25f, 0.25f, 4), V3(0, 0, -2))));
    EXPECT_FLOAT_EQ(t, 2.0f);
    // Ranges: a ray starting on the triangle, a segment ending on it, and a
    // ray pointing away.
    EXPECT_TRUE(TriangleIntersection(t, triangle, Ray(P3(0.25f, 0.25f, 0), V3(0, 0, 1))));
    EXPECT_EQ(t, 0.0f);
    EXPECT_TRUE(TriangleIntersection(t, triangle, Segment(P3(0.25f, 0.25f, 2), P3(0.25f, 0.25f, 0))));
    EXPECT_EQ(t, 1.0f);
    EXPECT_FALSE(TriangleIntersection(t, triangle, Ray(P3(0.25f, 0.25f, 1), V3(0, 0, 1))));
    EXPECT_FALSE(TriangleIntersection(t, triangle, Segment(P3(0.25f, 0.25f, 2), P3(0.25f, 0.25f, 1))));
}

TEST(TriangleSetLineTest, SegmentThroughAQuadCrossesHalfway)
{
    const TriangleSet quad = UnitQuad();
    const Segment segment(P3(0.75f, 0.25f, 1), P3(0.75f, 0.25f, -1));
    EXPECT_TRUE(Intersects(quad, segment));
    float t = -1;
    ASSERT_TRUE(SurfaceIntersection(&t, quad, segment));
    EXPECT_FLOAT_EQ(t, 0.5f);
}

TEST(TriangleSetLineTest, SharedEdgesAndVerticesAreHit)
{
    const TriangleSet quad = UnitQuad();
    float t = 0;
    // The diagonal both triangles share: both are crossed at the same
    // parameter, which is the answer.
    const Line diagonal(P3(0.5f, 0.5f, 3), V3(0, 0, -1));
    EXPECT_TRUE(Intersects(quad, diagonal));
    ASSERT_TRUE(SurfaceIntersection(&t, quad, diagonal));
    EXPECT_FLOAT_EQ(t, 3.0f);
    EXPECT_TRUE(Intersects(quad, Ray(P3(0, 0, 1), V3(0, 0, -1))));
    EXPECT_TRUE(Intersects(quad, Ray(P3(1, 1, -1), V3(0, 0, 1))));
    // A line in the quad's plane misses it.
    EXPECT_FALSE(Intersects(quad, Line(P3(-1, 0.5f, 0), V3(1, 0, 0))));
}

TEST(TriangleSetLineTest, RangesOfRaysAndSegments)
{
    const TriangleSet quad = UnitQuad();
    float t = 5;
    EXPECT_TRUE(Intersects(quad, Ray(P3(0.3f, 0.3f, 0), V3(0, 0, 1))));
    ASSERT_TRUE(SurfaceIntersection(&t, quad, Ray(P3(0.3f, 0.3f, 0), V3(0, 0, 1))));
    EXPECT_EQ(t, 0.0f);
    EXPECT_TRUE(Intersects(quad, Segment(P3(0.3f, 0.3f, 1), P3(0.3f, 0.3f, 0))));
    ASSERT_TRUE(SurfaceIntersection(&t, quad, Segment(P3(0.3f, 0.3f, 1), P3(0.3f, 0.3f, 0))));
    EXPECT_EQ(t, 1.0f);

    // Crossed only behind the point: a line answers the negative parameter,
    // a ray from the same point misses.
    const Line behind(P3(0.3f, 0.3f, 2), V3(0, 0, 1));
    ASSERT_TRUE(SurfaceIntersection(&t, quad, behind));
    EXPECT_FLOAT_EQ(t, -2.0f);
    EXPECT_FALSE(Intersects(quad, Ray(behind.source, behind.direction)));
    // The root box lies behind the ray: t is not written.
    t = 5;
    EXPECT_FALSE(SurfaceIntersection(&t, quad, Ray(behind.source, behind.direction)));
    EXPECT_EQ(t, 5.0f);
}

TEST(TriangleSetLineTest, SegmentInsideTheRootBoxTouchingNothingMisses)
{
    const TriangleSet stack = QuadStack(2);
    const Segment between(P3(0.5f, 0.5f, 0.25f), P3(0.5f, 0.5f, 0.75f));
    EXPECT_FALSE(Intersects(stack, between));
    float t = 9;
    EXPECT_FALSE(SurfaceIntersection(&t, stack, between));
    EXPECT_EQ(t, 1.0f) << "the root box took the segment, the walk found nothing";
    const Ray across(P3(-1, 0.5f, 0.5f), V3(1, 0, 0));
    EXPECT_FALSE(Intersects(stack, across));
    EXPECT_FALSE(SurfaceIntersection(&t, stack, across));
    EXPECT_EQ(t, FLT_MAX);
    // Missing the root box leaves t unwritten.
    t = 9;
    EXPECT_FALSE(SurfaceIntersection(&t, stack, Segment(P3(5, 5, 0), P3(6, 6, 1))));
    EXPECT_EQ(t, 9.0f);
}

TEST(TriangleSetLineTest, NearestCrossingOfAStack)
{
    const TriangleSet stack = QuadStack(10);
    float t = 0;
    ASSERT_TRUE(SurfaceIntersection(&t, stack, Ray(P3(0.2f, 0.7f, 20), V3(0, 0, -1))));
    EXPECT_FLOAT_EQ(t, 11.0f);
    ASSERT_TRUE(SurfaceIntersection(&t, stack, Ray(P3(0.2f, 0.7f, -5), V3(0, 0, 1))));
    EXPECT_FLOAT_EQ(t, 5.0f);
    ASSERT_TRUE(SurfaceIntersection(&t, stack, Ray(P3(0.2f, 0.7f, 4.5f), V3(0, 0, 1))));
    EXPECT_FLOAT_EQ(t, 0.5f);
    ASSERT_TRUE(SurfaceIntersection(&t, stack, Line(P3(0.2f, 0.7f, 4.5f), V3(0, 0, 1))));
    EXPECT_FLOAT_EQ(t, -4.5f) << "a line takes the lowest parameter";
    ASSERT_TRUE(SurfaceIntersection(&t, stack, Segment(P3(0.9f, 0.1f, 3.5f), P3(0.9f, 0.1f, 7.5f))));
    EXPECT_FLOAT_EQ(t, 0.125f);
}

TEST(TriangleSetLineTest, WalkAgreesWithTestingEveryTriangle)
{
    cFixtureRandom random(11);
    std::vector<P3> vertices;
    std::vector<cTriangleIndices> triangles;
    for (int index = 0; index < 120; ++index) {
        const P3 corner(random.Next(-10, 10), random.Next(-10, 10), random.Next(-10, 10));
        const uint16_t first = static_cast<uint16_t>(vertices.size());
        vertices.push_back(corner);
        vertices.push_back(corner + V3(random.Next(-2, 2), random.Next(-2, 2), random.Next(-2, 2)));
        vertices.push_back(corner + V3(random.Next(-2, 2), random.Next(-2, 2), random.Next(-2, 2)));
        triangles.push_back({first, uint16_t(first + 1), uint16_t(first + 2)});
    }
    TriangleSet set;
    Fill(set, vertices, triangles);

    int hits = 0;
    for (int probe = 0; probe < 300; ++probe) {
        const P3 source(random.Next(-15, 15), random.Next(-15, 15), random.Next(-15, 15));
        const P3 target(random.Next(-8, 8), random.Next(-8, 8), random.Next(-8, 8));
        const Ray ray(source, target);
        const Segment segment(source, target);

        bool rayExpected = false, segmentExpected = false;
        float rayNearest = FLT_MAX, segmentNearest = FLT_MAX;
        for (unsigned triangle = 0; triangle < set.TriangleCount(); ++triangle) {
            Triangle value;
            ASSERT_TRUE(set.GetTriangle(triangle, value));
            float t = 0;
            if (TriangleIntersection(t, value, ray)) {
                rayExpected = true;
                rayNearest = std::min(rayNearest, t);
            }
            if (TriangleIntersection(t, value, segment)) {
                segmentExpected = true;
                segmentNearest = std::min(segmentNearest, t);
            }
        }
        EXPECT_EQ(Intersects(set, ray), rayExpected) << "probe " << probe;
        EXPECT_EQ(Intersects(set, segment), segmentExpected) << "probe " << probe;
        float t = 0;
        EXPECT_EQ(SurfaceIntersection(&t, set, ray), rayExpected) << "probe " << probe;
        if (rayExpected) {
            ++hits;
            EXPECT_FLOAT_EQ(t, rayNearest) << "probe " << probe;
        }
        EXPECT_EQ(SurfaceIntersection(&t, set, segment), segmentExpected) << "probe " << probe;
        if (segmentExpected) {
            EXPECT_FLOAT_EQ(t, segmentNearest) << "probe " << probe;
        }
    }
    EXPECT_GT(hits, 30) << "the probes should exercise the walk";
}

TEST(TriangleSetLineTest, OneTriangleAnswersAsTheTriangleAlone)
{
    std::vector<P3> vertices = {P3(0, 0, 0), P3(2, 0, 0), P3(0, 2, 0)};
    TriangleSet set;
    Fill(set, vertices, {{0, 1, 2}});
    ASSERT_EQ(set.Tree().Root()->leftCode, 1u);
    ASSERT_EQ(set.Tree().Root()->rightCode, 1u);
    float t = 0;
    ASSERT_TRUE(SurfaceIntersection(&t, set, Ray(P3(0.5f, 0.5f, 2), V3(0, 0, -1))));
    EXPECT_FLOAT_EQ(t, 2.0f);
    EXPECT_FALSE(Intersects(set, Ray(P3(1.5f, 1.5f, 2), V3(0, 0, -1))));
}

TEST(TriangleSetLineTest, PlacedSetCarriesTheLineIntoItsFrame)
{
    const TriangleSet quad = UnitQuad();
    cAffineTransform<3, F> placement(cQuaternion<F>(nYXNumerics::kIdentity), 2.0f, V3(0, 0, 5));
    // Scaled by 2: the quad covers 0..2 in x and y, at z = 5.
    const Segment segment(P3(1.5f, 1.5f, 10), P3(1.5f, 1.5f, 0));
    EXPECT_TRUE(Intersects(quad, placement, segment));
    EXPECT_FALSE(Intersects(quad, segment));
    float t = 0;
    ASSERT_TRUE(SurfaceIntersection(&t, quad, placement, segment));
    EXPECT_FLOAT_EQ(t, 0.5f);
    ASSERT_TRUE(SurfaceIntersection(&t, quad, placement, Line(P3(1, 1, 0), V3(0, 0, 1))));
    EXPECT_FLOAT_EQ(t, 5.0f);
    EXPECT_TRUE(Intersects(quad, placement, Ray(P3(1, 1, 0), V3(0, 0, 1))));
    EXPECT_FALSE(Intersects(quad, placement, Line(P3(3, 3, 0), V3(0, 0, 1))));
    ASSERT_TRUE(SurfaceIntersection(&t, quad, placement, Ray(P3(1, 1, 0), V3(0, 0, 2))));
    EXPECT_FLOAT_EQ(t, 2.5f);
}

TEST(TriangleSetLineTest, EmptyAndStaleSetsMissSafely)
{
    float t = 3;
    TriangleSet never;
    never.Resize(3, 1);
    EXPECT_FALSE(Intersects(never, Line(P3(0, 0, 1), V3(0, 0, -1))));
    EXPECT_FALSE(SurfaceIntersection(&t, never, Line(P3(0, 0, 1), V3(0, 0, -1))));
    EXPECT_EQ(t, 3.0f);

    TriangleSet emptied = UnitQuad();
    emptied.Resize(0, 0);
    emptied.BuildTree();
    EXPECT_FALSE(Intersects(emptied, Segment(P3(0.5f, 0.5f, 1), P3(0.5f, 0.5f, -1))));

    // The tree still names the triangles and vertices a shrink removed; the
    // walk skips them instead of reading past the arrays.
    TriangleSet shrunk = QuadStack(3);
    shrunk.Resize(12, 2);
    const Ray down(P3(0.25f, 0.75f, 10), V3(0, 0, -1));
    EXPECT_TRUE(Intersects(shrunk, down)) << "the top quad is still there";
    ASSERT_TRUE(SurfaceIntersection(&t, shrunk, down));
    EXPECT_FLOAT_EQ(t, 8.0f);
    shrunk.Resize(0, 2);
    EXPECT_FALSE(Intersects(shrunk, down));
    EXPECT_FALSE(SurfaceIntersection(&t, shrunk, down));
}
