#include "YXFrame/Math/TriangleSetShape.h"

#include "YXFrame/Math/ConvexShapes.h"
#include "YXFrame/Math/Frustum.h"
#include "YXFrame/Math/LineShapes.h"
#include "YXFrame/Math/ShapeFactories.h"
#include "YXFrame/Math/tests/GeometryFixtures.h"

#include <gtest/gtest.h>

using namespace nYXCompGeom;
using namespace nGeometryFixtures;

namespace {

// A held triangle-set shape holding the unit quad at height z.
cTriangleSetShape* NewQuadShape(float z)
{
    auto* shape = new cTriangleSetShape();
    shape->AddRef();
    shape->DataRef() = UnitQuad(z);
    return shape;
}

} // namespace

TEST(TriangleSetShape, AnswersItsInterfacesAndStartsEmpty)
{
    cIYXUnknown* const object = CreateTriangleSetShape();
    cITriangleSetShape* shape = nullptr;
    ASSERT_TRUE(object->QueryInterface(kIID_cITriangleSetShape, reinterpret_cast<void**>(&shape)));
    void* out = nullptr;
    EXPECT_TRUE(object->QueryInterface(kIID_cIYXUnknown, &out));
    EXPECT_TRUE(object->QueryInterface(kIID_cIShape, &out));
    EXPECT_TRUE(object->QueryInterface(kIID_cIBound, &out));
    EXPECT_FALSE(object->QueryInterface(kIID_cIConvex, &out));
    EXPECT_FALSE(object->QueryInterface(kIID_cILinear3, &out));
    EXPECT_EQ(shape->GetShapeType(), kCLSID_cTriangleSetShape);
    EXPECT_EQ(shape->Data().TriangleCount(), 0u);
    EXPECT_TRUE(shape->Data().Tree().IsEmpty());
    // An empty set meets nothing.
    EXPECT_FALSE(shape->IntersectsWith(cLine<3, F>(P3(0, 0, 1), V3(0, 0, -1))));
    EXPECT_FALSE(shape->BoundingBox().IsValid());
    for (int held = 3; held >= 0; --held)
        EXPECT_EQ(shape->Release(), static_cast<uint32_t>(held));
}

TEST(TriangleSetShape, LinesFromEitherSide)
{
    cTriangleSetShape* const quad = NewQuadShape(0);
    const cSegment3 segment(P3(0.75f, 0.25f, 1), P3(0.75f, 0.25f, -1));
    const cRay3 up(P3(0.5f, 0.5f, -3), V3(0, 0, 1));
    float t = 0;

    EXPECT_TRUE(quad->IntersectsWith(segment));
    EXPECT_TRUE(segment.IntersectsWith(*quad));
    ASSERT_TRUE(quad->SurfaceIntersection(&t, segment));
    EXPECT_FLOAT_EQ(t, 0.5f);
    ASSERT_TRUE(up.SurfaceIntersection(&t, *quad));
    EXPECT_FLOAT_EQ(t, 3.0f);

    // Under a transform the line is carried into the set's frame.
    EXPECT_FALSE(quad->IntersectsWith(At(0, 0, 2), segment));
    EXPECT_TRUE(quad->IntersectsWith(At(0, 0, 0.5f), segment));
    ASSERT_TRUE(quad->SurfaceIntersection(&t, At(0, 0, 0.5f), segment));
    EXPECT_FLOAT_EQ(t, 0.25f);
    ASSERT_TRUE(up.SurfaceIntersection(&t, *quad, At(0, 0, 2)));
    EXPECT_FLOAT_EQ(t, 5.0f);
    EXPECT_TRUE(quad->IntersectsWith(kIdentityAffine, tShapeRay(P3(0.5f, 0.5f, -3), V3(0, 0, 1))));
    EXPECT_FALSE(quad->IntersectsWith(kIdentityAffine, tShapeRay(P3(0.5f, 0.5f, -3), V3(0, 0, -1))));
    quad->Release();
}

TEST(TriangleSetShape, SolidsAndOtherSets)
{
    cTriangleSetShape* const quad = NewQuadShape(0);
    cTriangleSetShape* const other = NewQuadShape(0);
    auto* box = new cTranslatedCuboidShape(V3(0.5f, 0.5f, 0.5f), V3(0.5f, 0.5f, 0.2f));
    box->AddRef();
    auto* ball = new cTranslatedSphereShape();
    ball->AddRef();
    *ball = tTranslatedSphere{tShapeSphere{1}, tShapeTranslation(V3(0.5f, 0.5f, 0))};
    auto* cone = new cOrientedConeShape();
    cone->AddRef();
    cone->DataRef().shape = tShapeCone{1, 1};

    // Cuboids are tested, from either side and under transforms.
    EXPECT_TRUE(quad->IntersectsWith(*box, kIdentityAffine));
    EXPECT_TRUE(box->IntersectsWith(*quad, kIdentityAffine));
    EXPECT_FALSE(quad->IntersectsWith(*box, At(0, 0, 0.5f)));
    EXPECT_FALSE(quad->IntersectsWith(At(0, 0, -0.5f), *box));
    EXPECT_TRUE(quad->IntersectsWith(At(0, 0, 3), *box, At(0, 0, 3)));
    EXPECT_TRUE(quad->IntersectsWith(kIdentityAffine, box->Data()));
    EXPECT_FALSE(quad->IntersectsWith(At(5, 0, 0), box->Data()));
    EXPECT_TRUE(quad->IntersectsWith(box->Data().shape, ToAffine(box->Data().transform)));

    // Another set: crossed at right angles they meet, side by side they do not.
    const tShapeAffine upright(tShapeOrthogonal(cQuaternion<F>::FromAngleAxis(V3(1, 0, 0), 1.5707964f),
                                                V3(0, 0.5f, -0.5f)));
    EXPECT_TRUE(quad->IntersectsWith(*other, upright));
    EXPECT_TRUE(other->IntersectsWith(upright, *quad));
    EXPECT_TRUE(other->IntersectsWith(upright, *quad, kIdentityAffine));
    EXPECT_FALSE(quad->IntersectsWith(*other, At(3, 0, 0)));
    EXPECT_TRUE(quad->IntersectsWith(other->Data(), upright));

    // Spheres and cones never meet a triangle set, whichever side asks.
    const cIBound* const never[] = {ball, cone};
    for (const cIBound* solid : never) {
        EXPECT_FALSE(quad->IntersectsWith(*solid, kIdentityAffine));
        EXPECT_FALSE(solid->IntersectsWith(*quad, kIdentityAffine));
        EXPECT_FALSE(quad->IntersectsWith(kIdentityAffine, *solid));
        EXPECT_FALSE(solid->IntersectsWith(kIdentityAffine, *quad, kIdentityAffine));
    }
    EXPECT_FALSE(quad->IntersectsWith(kIdentityAffine, ball->Data()));
    EXPECT_FALSE(quad->IntersectsWith(kIdentityAffine, cone->Data()));
    EXPECT_FALSE(quad->IntersectsWith(tShapeSphere{1}, kIdentityAffine));

    cone->Release();
    ball->Release();
    box->Release();
    other->Release();
    quad->Release();
}

TEST(TriangleSetShape, ClonesAreIndependentAndBoxesStale)
{
    cTriangleSetShape* const quad = NewQuadShape(1);
    cITriangleSetShape* clone = nullptr;
    ASSERT_TRUE(quad->Clone(kIID_cITriangleSetShape, reinterpret_cast<void**>(&clone)));
    EXPECT_EQ(clone->GetShapeType(), quad->GetShapeType());

    const cRay3 down(P3(0.5f, 0.5f, 5), V3(0, 0, -1));
    float original = 0, copied = 0;
    ASSERT_TRUE(quad->SurfaceIntersection(&original, down));
    ASSERT_TRUE(clone->SurfaceIntersection(&copied, down));
    EXPECT_EQ(original, copied);

    // Emptying the clone leaves the original whole.
    clone->DataRef().Resize(0, 0);
    clone->DataRef().BuildTree();
    EXPECT_FALSE(clone->IntersectsWith(down));
    EXPECT_TRUE(quad->IntersectsWith(down));
    clone->Release();

    // The box is the tree's until the tree is refitted.
    ASSERT_TRUE(quad->DataRef().SetVertex(0, P3(-1, -1, 1)));
    EXPECT_EQ(quad->BoundingBox().min[0], 0.0f);
    quad->DataRef().UpdateTree(iset<unsigned int>());
    EXPECT_EQ(quad->BoundingBox().min[0], -1.0f);
    EXPECT_EQ(quad->BoundingBox(tShapeOrthogonal(V3(0, 0, 2))).max[2], 3.0f);
    EXPECT_EQ(quad->BoundingBox(At(0, 0, -1)).max[2], 0.0f);
    quad->Release();
}

TEST(ShapeFactories, TenClassesInRegistrationOrder)
{
    const uint32_t expected[kShapeFactoryCount] = {0x3CE57CC0, 0x7CE57EFF, 0x3CE57F31, 0x3CE553FA, 0x7CE6D2E1,
                                                   0x7CE57A3C, 0xBD18B3F9, 0x7D18B3EB, 0xFCFE5320, 0x0A6E6298};
    for (std::size_t index = 0; index < kShapeFactoryCount; ++index) {
        const cShapeFactory& factory = kShapeFactories[index];
        EXPECT_EQ(factory.classId, expected[index]);
        cIYXUnknown* const object = factory.create();
        cIShape* shape = nullptr;
        ASSERT_TRUE(object->QueryInterface(kIID_cIShape, reinterpret_cast<void**>(&shape)));
        EXPECT_EQ(shape->GetShapeType(), factory.classId);
        // The query added the first reference; its release ends the object.
        EXPECT_EQ(shape->Release(), 0u);
    }
}
