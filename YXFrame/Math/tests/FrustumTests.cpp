#include "YXFrame/Math/Frustum.h"

#include "YXFrame/Math/FrustumCulling.h"
#include "YXFrame/Math/tests/GeometryFixtures.h"
#include "YXFrame/Math/tests/MathTestSupport.h"

#include <gtest/gtest.h>

using namespace nYXCompGeom;
using namespace nGeometryFixtures;
using namespace nMathTest;

namespace {

typedef cFrustum<F> Frustum;
typedef Frustum::tPlanesMask Mask;
typedef cQuaternion<F> Q;

// The unit box -1 <= x, y <= 1, 0 <= z <= 1.
Frustum IdentityFrustum()
{
    Frustum frustum;
    frustum.SetFromMatrix(cSqMatrix<4, F>(nYXNumerics::kIdentity));
    return frustum;
}

cTranslation<3, F> TranslatedTo(float x, float y, float z)
{
    return cTranslation<3, F>(V3(x, y, z));
}

} // namespace

TEST(Frustum, PlanesOfTheIdentityMatrix)
{
    const Frustum frustum = IdentityFrustum();
    const cVector<4, F> expected[6] = {
        cVector<4, F>(0, 0, -1, 0),  cVector<4, F>(0, 0, 1, -1), cVector<4, F>(-1, 0, 0, -1),
        cVector<4, F>(1, 0, 0, -1), cVector<4, F>(0, 1, 0, -1), cVector<4, F>(0, -1, 0, -1),
    };
    for (unsigned plane = 0; plane < 6; ++plane)
        for (unsigned element = 0; element < 4; ++element)
            EXPECT_EQ(frustum.planes[plane][element], expected[plane][element]) << plane << " " << element;

    // A matrix with distinct columns: each plane takes its own columns.
    cSqMatrix<4, F> m;
    for (unsigned index = 0; index < 16; ++index)
        m[index] = static_cast<float>(index * index);
    Frustum general;
    general.SetFromMatrix(m);
    EXPECT_EQ(general.planes[Frustum::kNear][1], -float(9 * 9));
    EXPECT_EQ(general.planes[Frustum::kFar][0], -float(12 * 12 - 8 * 8));
    EXPECT_EQ(general.planes[Frustum::kLeft][3], -float(15 * 15 + 3 * 3));
    EXPECT_EQ(general.planes[Frustum::kBottom][2], -float(14 * 14 + 6 * 6));
}

TEST(FrustumCull, InsideFillsTheMaskAndAFullMaskTestsNothing)
{
    const Frustum frustum = IdentityFrustum();
    Mask mask = 0;
    EXPECT_EQ(frustum.Cull(&mask, Cube(0.2f), TranslatedTo(0, 0, 0.5f)), -1);
    EXPECT_EQ(mask, 63);
    // With every plane known to hold it, no plane is tested: even a box far
    // outside is answered -1.
    EXPECT_EQ(frustum.Cull(&mask, Cube(0.2f), TranslatedTo(50, 0, 0.5f)), -1);
    EXPECT_EQ(mask, 63);
}

TEST(FrustumCull, OutsideOnePlaneCullsAndLeavesTheMask)
{
    const Frustum frustum = IdentityFrustum();
    // Inside near and far (planes 0 and 1), wholly outside left (plane 2).
    Mask mask = 0;
    EXPECT_EQ(frustum.Cull(&mask, Cube(0.2f), TranslatedTo(-3, 0, 0.5f)), 1);
    EXPECT_EQ(mask, 0);
    // Outside right (plane 3) after planes 0 to 2 were passed in.
    mask = 0x07;
    EXPECT_EQ(frustum.Cull(&mask, Cube(0.2f), TranslatedTo(3, 0, 0.5f)), 1);
    EXPECT_EQ(mask, 0x07);
}

TEST(FrustumCull, StraddlingAddsOnlyThePlanesPassed)
{
    const Frustum frustum = IdentityFrustum();
    Mask mask = 0;
    EXPECT_EQ(frustum.Cull(&mask, Cube(0.2f), TranslatedTo(1, 0, 0.5f)), 0) << "across the right plane";
    EXPECT_EQ(mask, 63 & ~(1 << Frustum::kRight));
    // A child inside the parent's remaining plane completes the mask.
    EXPECT_EQ(frustum.Cull(&mask, Cube(0.1f), TranslatedTo(0.5f, 0, 0.5f)), -1);
    EXPECT_EQ(mask, 63);

    // Touching the right plane from inside is not wholly inside it.
    mask = 0;
    EXPECT_EQ(frustum.Cull(&mask, Cube(0.25f), TranslatedTo(0.75f, 0, 0.5f)), 0);
    EXPECT_EQ(mask, 63 & ~(1 << Frustum::kRight));
    // Touching from outside is not wholly outside either.
    mask = 0;
    EXPECT_EQ(frustum.Cull(&mask, Cube(0.25f), TranslatedTo(1.25f, 0, 0.5f)), 0);
}

TEST(FrustumCull, PlacementsWithRotationsAndScales)
{
    const Frustum frustum = IdentityFrustum();
    // A scaled placement culls as the unscaled one with scaled half-extents.
    const cAffineTransform<3, F> scaled(Q::FromAngleAxis(V3(0, 0, 1), 0.3f), 2.0f, V3(1.3f, 0, 0.5f));
    const cAffineTransform<3, F> unscaled(cOrthogonalTransform<F>(Q::FromAngleAxis(V3(0, 0, 1), 0.3f),
                                                                  V3(1.3f, 0, 0.5f)));
    for (const float half : {0.05f, 0.1f, 0.2f}) {
        Mask scaledMask = 0, unscaledMask = 0;
        EXPECT_EQ(frustum.Cull(&scaledMask, Cube(half), scaled), frustum.Cull(&unscaledMask, Cube(2 * half), unscaled));
        EXPECT_EQ(scaledMask, unscaledMask);
    }

    // A thin slab turned 45 degrees about z reaches sqrt(2) * 0.5 along x.
    const cOrthogonalTransform<F> turned(Q::FromAngleAxis(V3(0, 0, 1), kPi / 4), V3(-1.8f, 0, 0.5f));
    Mask mask = 0;
    EXPECT_EQ(FrustumCullImpl(&mask, frustum, cCuboid<F>{V3(0.5f, 0.5f, 0.1f)}, turned), 1);
    const cOrthogonalTransform<F> closer(Q::FromAngleAxis(V3(0, 0, 1), kPi / 4), V3(-1.8f + 0.2f, 0, 0.5f));
    EXPECT_EQ(FrustumCullImpl(&mask, frustum, cCuboid<F>{V3(0.5f, 0.5f, 0.1f)}, closer), 0);

    // The double form.
    cFrustum<cTypeTraits<double>> wide;
    wide.SetFromMatrix(cSqMatrix<4, cTypeTraits<double>>(nYXNumerics::kIdentity));
    cFrustum<cTypeTraits<double>>::tPlanesMask wideMask = 0;
    const cCuboid<cTypeTraits<double>> box{cVector<3, cTypeTraits<double>>(0.1, 0.1, 0.1)};
    EXPECT_EQ(wide.Cull(&wideMask, box, cTranslation<3, cTypeTraits<double>>(cVector<3, cTypeTraits<double>>(0, 0, 0.5))), -1);
    wideMask = 0;
    EXPECT_EQ(FrustumCullImpl(&wideMask, wide, box, cOrthogonalTransform<cTypeTraits<double>>(
                                                        cVector<3, cTypeTraits<double>>(0, 0, 2))),
              1);
}

TEST(FrustumCull, BoundingBoxesAreCulledAsCentredCuboids)
{
    const Frustum frustum = IdentityFrustum();
    const cAffineTransform<3, F> identity(nYXNumerics::kIdentity);
    Mask mask = 0;
    EXPECT_EQ(frustum.IntersectsBox(&mask, cBoundingBox<3, F>(P3(-0.5f, -0.5f, 0.2f), P3(0.5f, 0.5f, 0.8f)), identity),
              -1);
    mask = 0;
    EXPECT_EQ(frustum.IntersectsBox(&mask, cBoundingBox<3, F>(P3(0.5f, -0.5f, 0.2f), P3(1.5f, 0.5f, 0.8f)), identity), 0);
    // The box's centre goes through the transform: moved by 3 along x it is
    // outside.
    mask = 0;
    EXPECT_EQ(frustum.IntersectsBox(&mask, cBoundingBox<3, F>(P3(-0.5f, -0.5f, 0.2f), P3(0.5f, 0.5f, 0.8f)),
                                    cAffineTransform<3, F>(V3(3, 0, 0))),
              1);
    // A degenerate box is a point.
    mask = 0;
    EXPECT_EQ(frustum.IntersectsBox(&mask, cBoundingBox<3, F>(P3(0, 0, 0.5f), P3(0, 0, 0.5f)), identity), -1);
    mask = 0;
    EXPECT_EQ(frustum.IntersectsBox(&mask, cBoundingBox<3, F>(P3(0, 0, 1.5f), P3(0, 0, 1.5f)), identity), 1);
}

TEST(FrustumShape, ValueQueriesAndClones)
{
    cIYXUnknown* const object = CreateFrustumShape();
    cIFrustumShape* shape = nullptr;
    ASSERT_TRUE(object->QueryInterface(kIID_cIFrustumShape, reinterpret_cast<void**>(&shape)));
    void* out = nullptr;
    EXPECT_TRUE(object->QueryInterface(kIID_cIShape, &out));
    EXPECT_TRUE(object->QueryInterface(kIID_cIYXUnknown, &out));
    EXPECT_FALSE(object->QueryInterface(kIID_cIBound, &out));
    EXPECT_FALSE(object->QueryInterface(kIID_cILinear3, &out));
    EXPECT_EQ(shape->GetShapeType(), kCLSID_cFrustumShape);
    EXPECT_EQ(SlotOf(&cIFrustumShape::DataRef), 5u);
    EXPECT_EQ(SlotOf(&cIFrustumShape::Data), 6u);

    shape->DataRef().SetFromMatrix(cSqMatrix<4, F>(nYXNumerics::kIdentity));
    cIFrustumShape* copy = nullptr;
    ASSERT_TRUE(shape->Clone(kIID_cIFrustumShape, reinterpret_cast<void**>(&copy)));
    for (unsigned plane = 0; plane < 6; ++plane)
        for (unsigned element = 0; element < 4; ++element)
            EXPECT_EQ(copy->Data().planes[plane][element], shape->Data().planes[plane][element]);
    copy->DataRef().planes[0][3] = 7;
    EXPECT_EQ(shape->Data().planes[0][3], 0.0f);
    EXPECT_EQ(copy->Release(), 0u);
    EXPECT_FALSE(shape->Clone(kIID_cIBound, &out));

    EXPECT_EQ(shape->Release(), 2u);
    EXPECT_EQ(shape->Release(), 1u);
    EXPECT_EQ(shape->Release(), 0u);
}
