#include "YXFrame/Math/ConvexShapes.h"

#include "YXFrame/Math/LineShapes.h"
#include "YXFrame/Math/TriangleSetShape.h"
#include "YXFrame/Math/tests/GeometryFixtures.h"
#include "YXFrame/Math/tests/MathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace nYXCompGeom;
using namespace nGeometryFixtures;
using namespace nMathTest;

namespace {

typedef cQuaternion<F> Q;

void ExpectBoxNear(const tShapeBox& actual, const P3& min, const P3& max, float tolerance = 1e-5f)
{
    ExpectPointNear(actual.min, min, tolerance);
    ExpectPointNear(actual.max, max, tolerance);
}

// Owns one reference to a shape made on the heap.
template <class T>
struct cHeld
{
    explicit cHeld(T* object_) : object(object_) { object->AddRef(); }
    ~cHeld() { object->Release(); }
    cHeld(const cHeld&) = delete;
    cHeld& operator=(const cHeld&) = delete;
    T* operator->() const { return object; }
    T& operator*() const { return *object; }
    T* object;
};

cTranslatedSphereShape* NewSphere(float radius, const V3& centre)
{
    auto* sphere = new cTranslatedSphereShape();
    *sphere = tTranslatedSphere{tShapeSphere{radius}, tShapeTranslation(centre)};
    return sphere;
}

cTranslatedConeShape* NewCone(float radius, float halfHeight, const V3& centre)
{
    auto* cone = new cTranslatedConeShape();
    *cone = tTranslatedCone{tShapeCone{radius, halfHeight}, tShapeTranslation(centre)};
    return cone;
}

cOrientedCuboidShape* NewOrientedCuboid(const V3& halfExtents, const tShapeOrthogonal& placement)
{
    auto* cuboid = new cOrientedCuboidShape();
    *cuboid = tOrientedCuboid{tShapeCuboid{halfExtents}, placement};
    return cuboid;
}

} // namespace

TEST(SupportPoints, EachSolidsFarthestPoint)
{
    const tShapeCuboid box{V3(1, 2, 3)};
    ExpectPointNear(SupportPoint(box, V3(0, 0, 0)), P3(1, 2, 3));
    ExpectPointNear(SupportPoint(box, V3(-1, 0, 2)), P3(-1, 2, 3));

    ExpectPointNear(SupportPoint(tShapeSphere{3}, V3(0, 0, 0)), P3(3, 0, 0));
    ExpectPointNear(SupportPoint(tShapeSphere{3}, V3(0, -5, 0)), P3(0, -3, 0));

    const tShapeCone cone{1, 1};
    struct
    {
        V3 direction;
        P3 expected;
    } cases[] = {
        {V3(0, 0, 1), P3(0, 0, 1)},      // apex
        {V3(1, 0, 0), P3(1, 0, -1)},     // rim
        {V3(0, 0, -1), P3(0, 0, -1)},    // base centre
        {V3(1, 0, 0.51f), P3(0, 0, 1)},  // above the side's normal (2, 0, 1)
        {V3(1, 0, 0.49f), P3(1, 0, -1)}, // below it
        {V3(0, -3, -1), P3(0, -1, -1)},
    };
    for (const auto& c : cases)
        ExpectPointNear(SupportPoint(cone, c.direction), c.expected);

    // Placements: the direction goes into the solid's frame, the point out.
    const tShapeOrthogonal quarter(Q::FromAngleAxis(V3(0, 0, 1), kPi / 2), V3(10, 0, 0));
    ExpectPointNear(SupportPoint(box, tShapeTranslation(V3(10, 0, 0)), V3(1, 1, 1)), P3(11, 2, 3));
    ExpectPointNear(SupportPoint(box, quarter, V3(1, 1, 1)), P3(12, 1, 3));
    tShapeAffine stretch(kIdentityAffine);
    stretch.SetScale(2, 1, 1);
    ExpectPointNear(SupportPoint(box, stretch, V3(-1, 1, 1)), P3(-2, 2, 3));
}

TEST(ConvexBoxes, BoxesOfPlacedSolids)
{
    ExpectBoxNear(BoundingBox(tShapeCone{2, 3}, tShapeTranslation(V3(10, 0, 0))), P3(8, -2, -3), P3(12, 2, 3));
    const float root2 = std::sqrt(2.0f);
    const tShapeOrthogonal turned(Q::FromAngleAxis(V3(0, 0, 1), kPi / 4), V3(5, 0, 0));
    ExpectBoxNear(BoundingBox(tShapeCuboid{V3(1, 1, 1)}, turned), P3(5 - root2, -root2, -1), P3(5 + root2, root2, 1));
    ExpectBoxNear(BoundingBox(tShapeCuboid{V3(1, 1, 1)}, tShapeAffine(turned)), P3(5 - root2, -root2, -1),
                  P3(5 + root2, root2, 1));
    ExpectBoxNear(BoundingBox(tShapeCone{1, 1}, turned), P3(5 - root2, -root2, -1), P3(5 + root2, root2, 1));
    ExpectBoxNear(BoundingBox(tShapeSphere{2}, turned), P3(3, -2, -2), P3(7, 2, 2));

    tShapeAffine grown(Q::FromAngleAxis(V3(0, 0, 1), 0.4f), 3.0f, V3(0, 0, 1));
    ExpectBoxNear(BoundingBox(tShapeSphere{2}, grown), P3(-6, -6, -5), P3(6, 6, 7), 1e-4f);
    tShapeAffine stretched(kIdentityAffine);
    stretched.SetScale(1, 2, 3);
    ExpectBoxNear(BoundingBox(tShapeSphere{1}, stretched), P3(-1, -2, -3), P3(1, 2, 3));
    ExpectBoxNear(BoundingBox(tShapeCuboid{V3(1, 1, 1)}, stretched), P3(-1, -2, -3), P3(1, 2, 3));
}

TEST(ConvexPairs, SpheresAndCuboidsTouchingMeet)
{
    EXPECT_TRUE(Intersect(tShapeSphere{1}, kIdentityAffine, tShapeSphere{1}, At(2, 0, 0)));
    EXPECT_FALSE(Intersect(tShapeSphere{1}, kIdentityAffine, tShapeSphere{1}, At(2.0001f, 0, 0)));
    const tShapeAffine doubled(Q(nYXNumerics::kIdentity), 2.0f, V3(2.9f, 0, 0));
    EXPECT_TRUE(Intersect(tShapeSphere{1}, kIdentityAffine, tShapeSphere{1}, doubled)) << "the scale grows the radius";

    const tShapeCuboid cube{V3(1, 1, 1)};
    EXPECT_TRUE(Intersect(cube, kIdentityAffine, tShapeSphere{1}, At(2, 0, 0)));
    EXPECT_FALSE(Intersect(cube, kIdentityAffine, tShapeSphere{1}, At(2, 2, 0))) << "squared distance 2 from the box";
    const tShapeAffine turned(tShapeOrthogonal(Q::FromAngleAxis(V3(0, 0, 1), kPi / 4), V3(0, 0, 0)));
    EXPECT_TRUE(Intersect(cube, turned, tShapeSphere{0.5f}, At(1.85f, 0, 0)));
    EXPECT_FALSE(Intersect(cube, turned, tShapeSphere{0.5f}, At(1.95f, 0, 0)));
}

TEST(ConvexShapes, QueriesClonesAndFactories)
{
    struct
    {
        cIYXUnknown* (*create)();
        uint32_t classId;
    } factories[] = {
        {CreateTranslatedConeShape, kCLSID_cTranslatedConeShape},
        {CreateOrientedConeShape, kCLSID_cOrientedConeShape},
        {CreateTranslatedCuboidShape, kCLSID_cTranslatedCuboidShape},
        {CreateOrientedCuboidShape, kCLSID_cOrientedCuboidShape},
        {CreateTranslatedSphereShape, kCLSID_cTranslatedSphereShape},
    };
    for (const auto& factory : factories) {
        cIYXUnknown* const object = factory.create();
        void* out = nullptr;
        for (const uint32_t iid : {kIID_cIYXUnknown, kIID_cIShape, kIID_cIBound, kIID_cIConvex, factory.classId})
            EXPECT_TRUE(object->QueryInterface(iid, &out)) << std::hex << iid;
        for (const uint32_t iid : {kIID_cILinear3, kIID_cITriangleSetShape, kIID_cIFrustumShape})
            EXPECT_FALSE(object->QueryInterface(iid, &out)) << std::hex << iid;
        cIShape* const shape = static_cast<cIShape*>(out);
        EXPECT_EQ(shape->GetShapeType(), factory.classId);
        cIShape* copy = nullptr;
        ASSERT_TRUE(shape->Clone(kIID_cIShape, reinterpret_cast<void**>(&copy)));
        EXPECT_EQ(copy->GetShapeType(), factory.classId);
        EXPECT_EQ(copy->Release(), 0u);
        for (int held = 4; held >= 0; --held)
            EXPECT_EQ(object->Release(), static_cast<uint32_t>(held));
    }

    const cTranslatedCuboidShape sized(V3(2, 4, 6), V3(1, 1, 1));
    ExpectVectorNear(sized.Data().shape.halfExtents, V3(1, 2, 3));
    ExpectBoxNear(sized.BoundingBox(), P3(0, -1, -2), P3(2, 3, 4));

    // A clone is separate: changing it leaves the original.
    cHeld<cTranslatedSphereShape> sphere(NewSphere(1, V3(0, 0, 0)));
    cITranslatedSphereShape* clone = nullptr;
    ASSERT_TRUE(sphere->Clone(kIID_cITranslatedSphereShape, reinterpret_cast<void**>(&clone)));
    clone->DataRef().shape.radius = 5;
    EXPECT_EQ(sphere->Data().shape.radius, 1.0f);
    clone->Release();
}

TEST(ConvexShapes, ConesMeetNoSolid)
{
    cHeld<cTranslatedConeShape> cone(NewCone(2, 2, V3(0, 0, 0)));
    cHeld<cTranslatedCuboidShape> box(new cTranslatedCuboidShape(V3(2, 2, 2), V3(0, 0, 0)));
    cHeld<cTranslatedSphereShape> ball(NewSphere(1, V3(0, 0, 0)));
    cHeld<cOrientedConeShape> other(new cOrientedConeShape());
    other->DataRef().shape = tShapeCone{1, 1};
    cHeld<cTriangleSetShape> floor(new cTriangleSetShape());
    floor->DataRef() = UnitQuad();

    const cIBound* const partners[] = {box.object, ball.object, other.object, floor.object};
    for (const cIBound* partner : partners) {
        EXPECT_FALSE(cone->IntersectsWith(*partner, kIdentityAffine));
        EXPECT_FALSE(partner->IntersectsWith(*cone, kIdentityAffine));
        EXPECT_FALSE(cone->IntersectsWith(kIdentityAffine, *partner, At(0, 0, 0.1f)));
        EXPECT_FALSE(partner->IntersectsWith(At(0, 0, 0.1f), *cone, kIdentityAffine));
        EXPECT_FALSE(cone->IntersectsWith(kIdentityAffine, *partner));
        EXPECT_FALSE(partner->IntersectsWith(kIdentityAffine, *cone));
    }
    // Lines still meet cones.
    EXPECT_TRUE(cone->IntersectsWith(cLine<3, F>(P3(0, 0, -5), V3(0, 0, 1))));
}

TEST(ConvexShapes, EitherSideGivesTheSameAnswer)
{
    std::vector<cIBound*> bounds;
    bounds.push_back(NewSphere(1, V3(0, 0, 0)));
    bounds.push_back(NewSphere(0.5f, V3(1, 1, 0)));
    bounds.push_back(new cTranslatedCuboidShape(V3(2, 1, 1), V3(0.5f, 0, 0)));
    bounds.push_back(NewOrientedCuboid(V3(0.5f, 1, 0.25f), tShapeOrthogonal(Q::FromAngleAxis(V3(1, 1, 0), 0.6f),
                                                                            V3(-0.5f, 0.2f, 0.1f))));
    auto* floor = new cTriangleSetShape();
    floor->DataRef() = UnitQuad(0.2f);
    bounds.push_back(floor);
    for (cIBound* bound : bounds)
        bound->AddRef();

    cFixtureRandom random(5);
    int meetings = 0, trials = 0;
    for (int round = 0; round < 25; ++round) {
        const tShapeAffine xa(Q::FromAngleAxis(V3(random.Next(-1, 1), 1, random.Next(-1, 1)), random.Next(0, 3)),
                              random.Next(0.5f, 1.5f), V3(random.Next(-1.5f, 1.5f), random.Next(-1.5f, 1.5f), 0));
        const tShapeAffine xb(V3(random.Next(-1.5f, 1.5f), random.Next(-1.5f, 1.5f), random.Next(-1, 1)));
        for (cIBound* a : bounds) {
            for (cIBound* b : bounds) {
                const bool both = a->IntersectsWith(xa, *b, xb);
                EXPECT_EQ(both, b->IntersectsWith(xb, *a, xa));
                EXPECT_EQ(a->IntersectsWith(*b, xb), b->IntersectsWith(xb, *a));
                EXPECT_EQ(a->IntersectsWith(xa, *b), b->IntersectsWith(*a, xa));
                meetings += both ? 1 : 0;
                ++trials;
            }
        }
    }
    EXPECT_GT(meetings, trials / 10);
    EXPECT_LT(meetings, trials);
    for (cIBound* bound : bounds)
        bound->Release();
}

TEST(ConvexShapes, PairsThroughTheShapes)
{
    cHeld<cTranslatedSphereShape> ball(NewSphere(1, V3(2, 0, 0)));
    cHeld<cTranslatedCuboidShape> box(new cTranslatedCuboidShape(V3(2, 2, 2), V3(0, 0, 0)));
    cHeld<cTranslatedSphereShape> other(NewSphere(1, V3(0, 0, 0)));
    cHeld<cTriangleSetShape> floor(new cTriangleSetShape());
    floor->DataRef() = UnitQuad();

    EXPECT_TRUE(ball->IntersectsWith(*box, kIdentityAffine)) << "touching";
    EXPECT_TRUE(box->IntersectsWith(*ball, kIdentityAffine));
    EXPECT_FALSE(ball->IntersectsWith(*box, At(0, 2, 0)));
    EXPECT_FALSE(box->IntersectsWith(At(0, 2, 0), *ball));
    EXPECT_TRUE(ball->IntersectsWith(*other, kIdentityAffine));
    EXPECT_FALSE(ball->IntersectsWith(*other, At(-0.0001f, 0, 0)));
    // Spheres never meet triangle sets; cuboids do.
    EXPECT_FALSE(other->IntersectsWith(*floor, kIdentityAffine));
    EXPECT_FALSE(floor->IntersectsWith(*other, kIdentityAffine));
    EXPECT_TRUE(box->IntersectsWith(*floor, kIdentityAffine));
    EXPECT_FALSE(box->IntersectsWith(*floor, At(0, 0, 1.5f)));
    EXPECT_TRUE(box->IntersectsWith(At(0, 0, -1.5f), *floor, At(0, 0, -1)));

    // The typed slots that take placed solids use the solid's own placement.
    EXPECT_TRUE(box->IntersectsWith(kIdentityAffine, ball->Data()));
    EXPECT_FALSE(box->IntersectsWith(At(0, -2.5f, 0), ball->Data()));
    EXPECT_TRUE(ball->IntersectsWith(At(-2.5f, 0, 0), box->Data()));
}

TEST(ConvexShapes, LinesThroughTheShapes)
{
    cHeld<cTranslatedCuboidShape> box(new cTranslatedCuboidShape(V3(2, 2, 2), V3(0, 0, 0)));
    cHeld<cTranslatedSphereShape> ball(NewSphere(2, V3(0, 0, 0)));
    cHeld<cOrientedCuboidShape> turned(
        NewOrientedCuboid(V3(1, 1, 1), tShapeOrthogonal(Q::FromAngleAxis(V3(0, 0, 1), kPi / 4), V3(10, 0, 0))));
    const cRay3 down(P3(0, 0, 5), V3(0, 0, -1));
    const cRay3 out(P3(0, 0, 0), V3(1, 0, 0));
    const cSegment3 inside(P3(-0.5f, 0, 0), P3(0.5f, 0, 0));
    float t = 0;

    // Whichever side starts, the linear shape's kind picks the test.
    EXPECT_TRUE(box->IntersectsWith(down));
    EXPECT_TRUE(down.IntersectsWith(*box));
    ASSERT_TRUE(box->SurfaceIntersection(&t, down));
    EXPECT_FLOAT_EQ(t, 4.0f);
    ASSERT_TRUE(down.SurfaceIntersection(&t, *box));
    EXPECT_FLOAT_EQ(t, 4.0f);
    ASSERT_TRUE(ball->SurfaceIntersection(&t, out));
    EXPECT_FLOAT_EQ(t, 2.0f);
    ASSERT_TRUE(out.SurfaceIntersection(&t, *ball));
    EXPECT_FLOAT_EQ(t, 2.0f);
    EXPECT_TRUE(box->IntersectsWith(inside));
    EXPECT_FALSE(box->SurfaceIntersection(&t, inside));
    EXPECT_FALSE(inside.SurfaceIntersection(&t, *box));

    // With a transform on the bound: its placement, then the transform.
    EXPECT_FALSE(box->IntersectsWith(At(5, 0, 0), down));
    EXPECT_TRUE(down.IntersectsWith(*box, At(0, 0, -2)));
    ASSERT_TRUE(box->SurfaceIntersection(&t, At(0, 0, -2), down));
    EXPECT_FLOAT_EQ(t, 6.0f);
    ASSERT_TRUE(out.SurfaceIntersection(&t, *ball, At(5, 0, 0)));
    EXPECT_FLOAT_EQ(t, 3.0f);
    ASSERT_TRUE(out.SurfaceIntersection(&t, *turned));
    EXPECT_NEAR(t, 10.0f - std::sqrt(2.0f), 1e-5f);
    ASSERT_TRUE(turned->SurfaceIntersection(&t, At(-5, 0, 0), out));
    EXPECT_NEAR(t, 5.0f - std::sqrt(2.0f), 1e-5f);

    // Boxes and support points at a further transform.
    ExpectBoxNear(turned->BoundingBox(tShapeOrthogonal(V3(0, 0, 3))), P3(10 - std::sqrt(2.0f), -std::sqrt(2.0f), 2),
                  P3(10 + std::sqrt(2.0f), std::sqrt(2.0f), 4));
    ExpectBoxNear(ball->BoundingBox(tShapeAffine(Q(nYXNumerics::kIdentity), 2.0f, V3(1, 0, 0))), P3(-3, -4, -4),
                  P3(5, 4, 4), 1e-4f);
    ExpectPointNear(box->SupportPoint(V3(1, -1, 1)), P3(1, -1, 1));
    ExpectPointNear(box->SupportPoint(tShapeOrthogonal(V3(0, 0, 3)), V3(1, -1, 1)), P3(1, -1, 4));
    ExpectPointNear(ball->SupportPoint(At(1, 1, 1), V3(0, 0, -1)), P3(1, 1, -1));
}
