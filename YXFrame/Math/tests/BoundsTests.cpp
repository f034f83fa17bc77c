#include "YXFrame/Math/Bounds.h"

#include "YXFrame/Math/tests/MathTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

using namespace nYXCompGeom;
using nYXNumerics::kIdentity;
using nYXNumerics::kZero;
using namespace nMathTest;

namespace {

typedef cTypeTraits<float> F;
typedef cVector<3, F> V3;
typedef cPoint<3, F> P3;
typedef cPoint<2, F> P2;
typedef cBoundingBox<3, F> Box;
typedef cBoundingBox<2, F> Box2;
typedef cQuaternion<F> Q;

Box UnitBox()
{
    return Box(P3(0, 0, 0), P3(1, 1, 1));
}

void ExpectNear(const P3& actual, const P3& expected, float tolerance = 1e-5f)
{
    for (unsigned index = 0; index < 3; ++index)
        EXPECT_NEAR(actual[index], expected[index], tolerance) << "coordinate " << index;
}

} // namespace

TEST(Points, PointsAndVectorsCombine)
{
    const V3 difference = P3(4, 5, 6) - P3(1, 1, 1);
    EXPECT_EQ(difference, V3(3, 4, 5));
    EXPECT_EQ(P3(1, 1, 1) + V3(1, 2, 3), P3(2, 3, 4));
    const cVector<2, cTypeTraits<double>> flat = cPoint<2, cTypeTraits<double>>(3, 3) - cPoint<2, cTypeTraits<double>>(1, 2);
    EXPECT_EQ(flat[1], 1.0);
    EXPECT_EQ(P3(kZero), P3(0.0f));
    // Slice operations on a point answer points; a direction reads as a
    // vector.
    const P3 moved = nYXNumerics::Sum(P3(1, 2, 3), V3(1, 1, 1));
    EXPECT_EQ(moved, P3(2, 3, 4));
    EXPECT_EQ(nYXNumerics::Magnitude(DirectionSlice(V3(0, 3, 4))), 5.0f);
    EXPECT_EQ(nYXNumerics::Normalize(DirectionSlice(V3(0, 3, 4))), V3(0, 0.6f, 0.8f));
    EXPECT_EQ(nYXNumerics::MinElements(P2(1, 5), P2(3, 2)), P2(1, 2));
}

TEST(BoundingBox, EmptyBoxGrowsToItsFirstPoint)
{
    Box box;
    box.MakeEmpty();
    EXPECT_EQ(box.min[0], FLT_MAX);
    EXPECT_EQ(box.max[2], -FLT_MAX);
    EXPECT_FALSE(box.IsValid());
    box.Extend(P3(1, 2, 3));
    EXPECT_EQ(box.min, P3(1, 2, 3));
    EXPECT_EQ(box.max, P3(1, 2, 3));
    box.Extend(P3(-1, 5, 3));
    EXPECT_EQ(box.min, P3(-1, 2, 3));
    EXPECT_EQ(box.max, P3(1, 5, 3));

    cBoundingBox<3, cTypeTraits<double>> wide;
    wide.MakeEmpty();
    EXPECT_EQ(wide.min[1], DBL_MAX);
    Box2 flat;
    flat.MakeEmpty();
    flat.Extend(Box2(P2(0, 0), P2(2, 1)));
    EXPECT_EQ(flat.max, P2(2, 1));
}

TEST(BoundingBox, WholeSpaceStaysWholeAfterGrowing)
{
    Box box;
    box.MakeWholeSpace();
    EXPECT_TRUE(box.IsWholeSpace());
    box.Extend(P3(1e30f, -1e30f, 0));
    EXPECT_TRUE(box.IsWholeSpace());
    EXPECT_FALSE(UnitBox().IsWholeSpace());
}

TEST(BoundingBox, ContainmentAndOverlapIncludeTheFaces)
{
    const Box unit = UnitBox();
    EXPECT_TRUE(unit.Contains(P3(1, 1, 1)));
    EXPECT_TRUE(unit.Contains(P3(0, 0.5f, 0)));
    EXPECT_FALSE(unit.Contains(P3(1.0001f, 0.5f, 0.5f)));
    EXPECT_FALSE(unit.Contains(P3(0.5f, -0.0001f, 0.5f)));
    EXPECT_TRUE(unit.Contains(Box(P3(0, 0, 0), P3(1, 0.5f, 1))));
    EXPECT_FALSE(unit.Contains(Box(P3(0, 0, 0), P3(1, 1.5f, 1))));
    EXPECT_TRUE(unit.Intersects(Box(P3(1, 1, 1), P3(2, 2, 2))));
    EXPECT_FALSE(unit.Intersects(Box(P3(1.01f, 0, 0), P3(2, 2, 2))));
    EXPECT_FALSE(unit.Intersects(Box(P3(0, 0, -2), P3(1, 1, -0.01f))));

    const Box2 flat(P2(0, 0), P2(1, 1));
    EXPECT_TRUE(flat.Contains(P2(1, 0)));
    EXPECT_TRUE(flat.Intersects(Box2(P2(1, 1), P2(3, 3))));
    EXPECT_TRUE(flat.Contains(Box2(P2(0.2f, 0.2f), P2(0.4f, 0.4f))));
}

TEST(BoundingBox, CentreCornersAndSizes)
{
    const Box box(P3(0, 2, 4), P3(2, 6, 10));
    EXPECT_EQ(box.GetCenter(), P3(1, 4, 7));
    EXPECT_EQ(box.GetCorner(0), box.min);
    EXPECT_EQ(box.GetCorner(7), box.max);
    EXPECT_EQ(box.GetCorner(1), P3(2, 2, 4));
    EXPECT_EQ(box.GetCorner(6), P3(0, 6, 10));

    Box sized;
    sized.SetCenterHalfSize(P3(1, 1, 1), 0.5f);
    EXPECT_EQ(sized.min, P3(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(sized.max, P3(1.5f, 1.5f, 1.5f));
    sized.SetCenterHalfExtents(P3(0, 0, 0), V3(1, 2, 3));
    EXPECT_EQ(sized.min, P3(-1, -2, -3));
    EXPECT_EQ(sized.max, P3(1, 2, 3));
    typedef cPoint<3, cTypeTraits<double>> PointD;
    const cBoundingBox<3, cTypeTraits<double>> wide(PointD(0.0), PointD(4.0));
    EXPECT_EQ(wide.GetCenter()[1], 2.0);
}

TEST(BoundingBox, RotatedBoxGrowsToItsTurnedExtent)
{
    const Box box(P3(-1, -1, 0), P3(1, 1, 1));
    const cOrthogonalTransform<F> turn(Q::FromAngleAxis(V3(0, 0, 1), kPi / 4), V3(kZero));
    const Box turned = Transform(box, turn);
    const float root2 = std::sqrt(2.0f);
    ExpectNear(turned.min, P3(-root2, -root2, 0));
    ExpectNear(turned.max, P3(root2, root2, 1));

    const cOrthogonalTransform<F> moved(Q(kIdentity), V3(5, 0, 0));
    ExpectNear(Transform(box, moved).min, P3(4, -1, 0));
}

TEST(BoundingBox, AffineTransformsUseCornersForUnevenScales)
{
    cAffineTransform<3, F> transform(kIdentity);
    transform.SetScale(2, 1, 1);
    transform *= cAffineTransform<3, F>(cOrthogonalTransform<F>(Q::FromAngleAxis(V3(0, 0, 1), kPi / 2), V3(kZero)));
    const Box result = Transform(Box(P3(0, 0, 0), P3(1, 2, 3)), transform);
    // x scaled to [0, 2], then (x, y) turned to (-y, x).
    ExpectNear(result.min, P3(-2, 0, 0));
    ExpectNear(result.max, P3(0, 2, 3));

    const cAffineTransform<3, F> rigid(Q::FromAngleAxis(V3(0, 0, 1), kPi / 2), 2.0f, V3(1, 0, 0));
    const Box scaled = Transform(Box(P3(0, 0, 0), P3(1, 1, 1)), rigid);
    ExpectNear(scaled.min, P3(-1, 0, 0));
    ExpectNear(scaled.max, P3(1, 2, 2));
}

TEST(BoundingBox, TransformedEmptyBoxStaysEmpty)
{
    Box empty;
    empty.MakeEmpty();
    const cOrthogonalTransform<F> turn(Q::FromAngleAxis(V3(0, 0, 1), 0.3f), V3(1, 2, 3));
    const Box turned = Transform(empty, turn);
    EXPECT_FALSE(turned.IsValid());
    EXPECT_FALSE(turned.Contains(P3(0, 0, 0)));
    EXPECT_FALSE(turned.Intersects(UnitBox()));

    const nYXNumerics::cSqMatrix<3, F> identity(kIdentity);
    const cAffineTransform<3, F> general(identity, V3(1, 2, 3));
    const Box placed = Transform(empty, general);
    EXPECT_FALSE(placed.IsValid());
    EXPECT_FALSE(placed.Contains(P3(0, 0, 0)));
    // Growing it afterwards still gives the box of the first point.
    Box grown = placed;
    grown.Extend(P3(1, 1, 1));
    EXPECT_EQ(grown.min, P3(1, 1, 1));
}
