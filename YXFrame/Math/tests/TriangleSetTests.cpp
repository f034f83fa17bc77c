#include "YXFrame/Math/TriangleSet.h"

#include "YXFrame/Math/tests/GeometryFixtures.h"
#include "YXFrame/Math/tests/MathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace nYXCompGeom;
using namespace nGeometryFixtures;
using namespace nMathTest;

namespace {

typedef cTriangle3<F> Triangle;
typedef cBoundingBox<3, F> Box;

void ExpectBoxNear(const Box& actual, const Box& expected, float tolerance = 1e-5f)
{
    ExpectPointNear(actual.min, expected.min, tolerance);
    ExpectPointNear(actual.max, expected.max, tolerance);
}

} // namespace

TEST(Triangle, BoxMovesAndPlane)
{
    Triangle triangle(P3(1, 5, 0), P3(3, 2, 1), P3(2, 4, -2));
    ExpectBoxNear(triangle.BoundingBox(), Box(P3(1, 2, -2), P3(3, 5, 1)));

    triangle.Translate(V3(1, 1, 1));
    ExpectPointNear(triangle[0], P3(2, 6, 1));
    ExpectPointNear(triangle[2], P3(3, 5, -1));

    // A quarter turn about z takes (x, y) to (-y, x); the order of the
    // vertices is kept.
    Triangle turned(P3(1, 0, 0), P3(0, 1, 0), P3(0, 0, 1));
    turned.Transform(cOrthogonalTransform<F>(cQuaternion<F>::FromAngleAxis(V3(0, 0, 1), kPi / 2), V3(0, 0, 5)));
    ExpectPointNear(turned[0], P3(0, 1, 5));
    ExpectPointNear(turned[1], P3(-1, 0, 5));
    cAffineTransform<3, F> scale(nYXNumerics::kIdentity);
    scale.SetScale(2, 3, 4);
    turned.Transform(scale);
    ExpectPointNear(turned[2], P3(0, 0, 24));

    // N = (p - r) x (q - r), unnormalised, and N . x + d = 0 on the plane.
    const cVector<4, F> plane = PlaneOfPoints(P3(1, 0, 2), P3(0, 1, 2), P3(0, 0, 2));
    EXPECT_TRUE((plane == cVector<4, F>(0, 0, 1, -2)));
    const cVector<4, F> reversed = PlaneOfPoints(P3(0, 2, 3), P3(2, 0, 3), P3(0, 0, 3));
    EXPECT_TRUE((reversed == cVector<4, F>(0, 0, -4, 12)));
}

TEST(TriangleSet, FillingStoresWhatItIsGivenInOrder)
{
    TriangleSet set;
    set.Resize(4, 2);
    EXPECT_EQ(set.VertexCount(), 4u);
    EXPECT_EQ(set.TriangleCount(), 2u);
    EXPECT_TRUE(set.SetVertex(0, P3(0, 0, 0)));
    EXPECT_TRUE(set.SetVertex(3, P3(3, 3, 3)));
    // The index is 16-bit: 65537 arrives as 1.
    EXPECT_TRUE(set.SetVertex(static_cast<uint16_t>(65537), P3(1, 1, 1)));
    ExpectPointNear(set.Vertex(1), P3(1, 1, 1));
    EXPECT_TRUE(set.SetTriangle(1, 3, 1, 0));

    Triangle triangle;
    ASSERT_TRUE(set.GetTriangle(1, triangle));
    ExpectPointNear(triangle[0], P3(3, 3, 3));
    ExpectPointNear(triangle[1], P3(1, 1, 1));
    ExpectPointNear(triangle[2], P3(0, 0, 0));

    // Triangle 0 was never set: its indices are 0, a point at vertex 0 whose
    // box has no size.
    ASSERT_TRUE(set.GetTriangle(0, triangle));
    const Box pointBox = triangle.BoundingBox();
    EXPECT_EQ(pointBox.min, pointBox.max);
}

TEST(TriangleSet, IndicesPastTheArraysAreRefused)
{
    TriangleSet set;
    set.Resize(3, 1);
    ASSERT_TRUE(set.SetTriangle(0, 0, 1, 2));

    EXPECT_FALSE(set.SetVertex(3, P3(9, 9, 9)));
    EXPECT_FALSE(set.SetTriangle(1, 0, 1, 2)) << "triangle past the count";
    EXPECT_FALSE(set.SetTriangle(0, 0, 1, 3)) << "vertex past the array";
    Triangle triangle;
    ASSERT_TRUE(set.GetTriangle(0, triangle));
    EXPECT_FALSE(set.GetTriangle(1, triangle));

    // Triangles added to a set without vertices name vertex 0, which does
    // not exist: the set does not hand them out.
    TriangleSet bare;
    bare.Resize(0, 2);
    EXPECT_FALSE(bare.HasTriangle(0));
    EXPECT_FALSE(bare.GetTriangle(0, triangle));
    // A resize that drops vertices strands the triangles that used them.
    set.Resize(2, 1);
    EXPECT_FALSE(set.HasTriangle(0));
}

TEST(TriangleSet, BoxIsThatOfTheLastBuildOrRefit)
{
    TriangleSet set = UnitQuad(0.0f);
    const Box built(P3(0, 0, 0), P3(1, 1, 0));
    ExpectBoxNear(set.BoundingBox(), built);

    // Moving a vertex leaves the box stale until the tree is refitted.
    ASSERT_TRUE(set.SetVertex(2, P3(3, 2, 1)));
    ExpectBoxNear(set.BoundingBox(), built);
    set.UpdateTree(iset<unsigned int>());
    ExpectBoxNear(set.BoundingBox(), Box(P3(0, 0, 0), P3(3, 2, 1)));

    // Dropping the second triangle keeps the first and leaves the tree as it
    // was until it is rebuilt.
    set.Resize(4, 1);
    Triangle first;
    ASSERT_TRUE(set.GetTriangle(0, first));
    ExpectPointNear(first[2], P3(3, 2, 1));
    EXPECT_EQ(set.Tree().NodeCount(), 1u);
    EXPECT_EQ(set.Tree().Root()->rightCode, 3u);
    set.BuildTree();
    EXPECT_EQ(set.Tree().Root()->rightCode, 1u);
}

TEST(TriangleSet, UnbuiltOrEmptySetHasAnEmptyBox)
{
    TriangleSet never;
    never.Resize(3, 1);
    EXPECT_FALSE(never.BoundingBox().IsValid());

    TriangleSet emptied = UnitQuad();
    emptied.Resize(0, 0);
    emptied.BuildTree();
    EXPECT_TRUE(emptied.Tree().IsEmpty());
    EXPECT_FALSE(emptied.BoundingBox().IsValid());
    EXPECT_FALSE(emptied.BoundingBox(cAffineTransform<3, F>(V3(1, 2, 3))).IsValid());
    EXPECT_FALSE(emptied.BoundingBox(cOrthogonalTransform<F>()).IsValid());
}

TEST(TriangleSet, BoxUnderTransformsEnclosesThePlacedRootBox)
{
    std::vector<P3> vertices = {P3(-1, -1, 0), P3(1, -1, 0), P3(1, 1, 1), P3(-1, 1, 1)};
    std::vector<cTriangleIndices> triangles = {{0, 1, 2}, {0, 2, 3}};
    TriangleSet set;
    Fill(set, vertices, triangles);

    const cOrthogonalTransform<F> turn(cQuaternion<F>::FromAngleAxis(V3(0, 0, 1), kPi / 4), V3(10, 0, 0));
    const float half = std::sqrt(2.0f);
    ExpectBoxNear(set.BoundingBox(turn), Box(P3(10 - half, -half, 0), P3(10 + half, half, 1)));

    // The root box's centre is carried too: (0, 0, 0.5) scaled by 2 and
    // moved by (0, 0, 1).
    cAffineTransform<3, F> grow(cQuaternion<F>(nYXNumerics::kIdentity), 2.0f, V3(0, 0, 1));
    ExpectBoxNear(set.BoundingBox(grow), Box(P3(-2, -2, 1), P3(2, 2, 3)));
    cAffineTransform<3, F> stretch(nYXNumerics::kIdentity);
    stretch.SetScale(1, 3, 1);
    ExpectBoxNear(set.BoundingBox(stretch), Box(P3(-1, -3, 0), P3(1, 3, 1)));
}

TEST(TriangleSet, CopyCarriesTheTree)
{
    TriangleSet original = UnitQuad(2.0f);
    TriangleSet copy = original;
    original.Resize(0, 0);
    original.BuildTree();
    ASSERT_FALSE(copy.Tree().IsEmpty());
    ExpectBoxNear(copy.BoundingBox(), Box(P3(0, 0, 2), P3(1, 1, 2)));
    EXPECT_NE(copy.Tree().Nodes(), original.Tree().Nodes());
}
