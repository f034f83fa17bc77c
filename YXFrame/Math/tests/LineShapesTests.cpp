#include "YXFrame/Math/LineShapes.h"

#include "YXFrame/Math/LineTests.h"
#include "YXFrame/Math/TriangleLineTests.h"
#include "YXFrame/Math/tests/GeometryFixtures.h"
#include "YXFrame/Math/tests/MathTestSupport.h"

#include <gtest/gtest.h>

using namespace nYXCompGeom;
using namespace nGeometryFixtures;
using namespace nMathTest;

namespace {

// A bound that only records which of its slots a linear shape called, and
// with what, so the forwarding of the linear shapes can be seen.
class cRecordingBound : public cIBound
{
public:
    int slot = -1;
    const tShapeAffine* transform = nullptr;
    float* parameter = nullptr;
    tShapePoint source{nYXNumerics::kZero};

    bool QueryInterface(uint32_t, void**) override { return false; }
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    bool Clone(uint32_t, void**) const override { return false; }
    uint32_t GetShapeType() const override { return 0; }

    bool IntersectsWith(const cILinear3&) const override { return Note(5); }
    bool IntersectsWith(const tShapeLine& l) const override { return Note(6, l.source); }
    bool IntersectsWith(const tShapeRay& l) const override { return Note(7, l.source); }
    bool IntersectsWith(const tShapeSegment& l) const override { return Note(8, l.source); }
    bool IntersectsWith(const tShapeAffine&, const cILinear3&) const override { return Note(9); }
    bool IntersectsWith(const tShapeAffine& x, const tShapeLine& l) const override { return Note(10, l.source, &x); }
    bool IntersectsWith(const tShapeAffine& x, const tShapeRay& l) const override { return Note(11, l.source, &x); }
    bool IntersectsWith(const tShapeAffine& x, const tShapeSegment& l) const override
    {
        return Note(12, l.source, &x);
    }
    bool IntersectsWith(const tShapeAffine&, const cIBound&, const tShapeAffine&) const override { return Note(13); }
    bool IntersectsWith(const tShapeAffine&, const tShapeCuboid&, const tShapeAffine&) const override
    {
        return Note(14);
    }
    bool IntersectsWith(const tShapeAffine&, const tShapeSphere&, const tShapeAffine&) const override
    {
        return Note(15);
    }
    bool IntersectsWith(const tShapeAffine&, const tShapeCone&, const tShapeAffine&) const override { return Note(16); }
    bool IntersectsWith(const tShapeAffine&, const tShapeTriangleSet&, const tShapeAffine&) const override
    {
        return Note(17);
    }
    bool IntersectsWith(const cIBound&, const tShapeAffine&) const override { return Note(18); }
    bool IntersectsWith(const tShapeCuboid&, const tShapeAffine&) const override { return Note(19); }
    bool IntersectsWith(const tShapeSphere&, const tShapeAffine&) const override { return Note(20); }
    bool IntersectsWith(const tShapeCone&, const tShapeAffine&) const override { return Note(21); }
    bool IntersectsWith(const tShapeTriangleSet&, const tShapeAffine&) const override { return Note(22); }
    bool IntersectsWith(const tShapeAffine&, const cIBound&) const override { return Note(23); }
    bool IntersectsWith(const tShapeAffine&, const tTranslatedCuboid&) const override { return Note(24); }
    bool IntersectsWith(const tShapeAffine&, const tOrientedCuboid&) const override { return Note(25); }
    bool IntersectsWith(const tShapeAffine&, const tTranslatedSphere&) const override { return Note(26); }
    bool IntersectsWith(const tShapeAffine&, const tTranslatedCone&) const override { return Note(27); }
    bool IntersectsWith(const tShapeAffine&, const tOrientedCone&) const override { return Note(28); }
    bool SurfaceIntersection(float*, const cILinear3&) const override { return Note(29); }
    bool SurfaceIntersection(float* t, const tShapeLine& l) const override { return NoteT(30, t, l.source); }
    bool SurfaceIntersection(float* t, const tShapeRay& l) const override { return NoteT(31, t, l.source); }
    bool SurfaceIntersection(float* t, const tShapeSegment& l) const override { return NoteT(32, t, l.source); }
    bool SurfaceIntersection(float*, const tShapeAffine&, const cILinear3&) const override { return Note(33); }
    bool SurfaceIntersection(float* t, const tShapeAffine& x, const tShapeLine& l) const override
    {
        return NoteT(34, t, l.source, &x);
    }
    bool SurfaceIntersection(float* t, const tShapeAffine& x, const tShapeRay& l) const override
    {
        return NoteT(35, t, l.source, &x);
    }
    bool SurfaceIntersection(float* t, const tShapeAffine& x, const tShapeSegment& l) const override
    {
        return NoteT(36, t, l.source, &x);
    }
    tShapeBox BoundingBox() const override { return tShapeBox(); }
    tShapeBox BoundingBox(const tShapeOrthogonal&) const override { return tShapeBox(); }
    tShapeBox BoundingBox(const tShapeAffine&) const override { return tShapeBox(); }

private:
    bool Note(int called, const tShapePoint& from = tShapePoint(nYXNumerics::kZero),
              const tShapeAffine* x = nullptr) const
    {
        auto* self = const_cast<cRecordingBound*>(this);
        self->slot = called;
        self->source = from;
        self->transform = x;
        return true;
    }

    bool NoteT(int called, float* t, const tShapePoint& from, const tShapeAffine* x = nullptr) const
    {
        const_cast<cRecordingBound*>(this)->parameter = t;
        return Note(called, from, x);
    }
};

uint32_t CountOf(cIYXUnknown* object)
{
    object->AddRef();
    return object->Release();
}

} // namespace

TEST(ShapeInterfaces, OperationsSitInTheirSlots)
{
    typedef bool (cILinear3::*LinearBoundTest)(const cIBound&) const;
    typedef bool (cILinear3::*LinearBoundXfTest)(const cIBound&, const tShapeAffine&) const;
    typedef bool (cILinear3::*LinearCuboid)(const tShapeCuboid&, const tShapeAffine&) const;
    typedef bool (cILinear3::*LinearOrientedCone)(const tOrientedCone&) const;
    typedef bool (cILinear3::*LinearSurfaceXf)(float*, const cIBound&, const tShapeAffine&) const;
    typedef bool (cILinear3::*LinearSurface)(float*, const cIBound&) const;
    typedef bool (cILinear3::*LinearSurfaceTranslatedCuboid)(float*, const tTranslatedCuboid&) const;
    typedef bool (cILinear3::*LinearSurfaceOrientedCone)(float*, const tOrientedCone&) const;

    EXPECT_EQ(SlotOf(&cIShape::QueryInterface), 0u);
    EXPECT_EQ(SlotOf(&cIShape::Release), 2u);
    EXPECT_EQ(SlotOf(&cIShape::Clone), 3u);
    EXPECT_EQ(SlotOf(&cIShape::GetShapeType), 4u);
    EXPECT_EQ(SlotOf(&cILinear3::Transform), 5u);
    EXPECT_EQ(SlotOf(&cILinear3::InverseTransform), 7u);
    EXPECT_EQ(SlotOf(static_cast<LinearBoundXfTest>(&cILinear3::IntersectsWith)), 8u);
    EXPECT_EQ(SlotOf(static_cast<LinearCuboid>(&cILinear3::IntersectsWith)), 9u);
    EXPECT_EQ(SlotOf(static_cast<LinearBoundTest>(&cILinear3::IntersectsWith)), 13u);
    EXPECT_EQ(SlotOf(static_cast<LinearOrientedCone>(&cILinear3::IntersectsWith)), 18u);
    EXPECT_EQ(SlotOf(static_cast<LinearSurfaceXf>(&cILinear3::SurfaceIntersection)), 19u);
    EXPECT_EQ(SlotOf(static_cast<LinearSurface>(&cILinear3::SurfaceIntersection)), 24u);
    EXPECT_EQ(SlotOf(static_cast<LinearSurfaceTranslatedCuboid>(&cILinear3::SurfaceIntersection)), 25u);
    EXPECT_EQ(SlotOf(static_cast<LinearSurfaceOrientedCone>(&cILinear3::SurfaceIntersection)), 29u);
    EXPECT_EQ(SlotOf(&cILinear3::Direction), 30u);
    EXPECT_EQ(SlotOf(&cILinear3::PointFromParam), 33u);
    EXPECT_EQ(SlotOf(&cILine3::DataRef), 34u);
    EXPECT_EQ(SlotOf(&cISegment3::Data), 35u);

    typedef bool (cIBound::*BoundLinear)(const cILinear3&) const;
    typedef bool (cIBound::*BoundSegment)(const tShapeSegment&) const;
    typedef bool (cIBound::*BoundXfBoundXf)(const tShapeAffine&, const cIBound&, const tShapeAffine&) const;
    typedef bool (cIBound::*BoundXfSet)(const tShapeAffine&, const tShapeTriangleSet&, const tShapeAffine&) const;
    typedef bool (cIBound::*BoundBoundXf)(const cIBound&, const tShapeAffine&) const;
    typedef bool (cIBound::*BoundXfBound)(const tShapeAffine&, const cIBound&) const;
    typedef bool (cIBound::*BoundXfOrientedCone)(const tShapeAffine&, const tOrientedCone&) const;
    typedef bool (cIBound::*BoundSurfaceLinear)(float*, const cILinear3&) const;
    typedef bool (cIBound::*BoundSurfaceXfSegment)(float*, const tShapeAffine&, const tShapeSegment&) const;
    typedef tShapeBox (cIBound::*BoundBoxAffine)(const tShapeAffine&) const;
    typedef tShapePoint (cIConvex::*ConvexSupportAffine)(const tShapeAffine&, const tShapeVector&) const;

    EXPECT_EQ(SlotOf(static_cast<BoundLinear>(&cIBound::IntersectsWith)), 5u);
    EXPECT_EQ(SlotOf(static_cast<BoundSegment>(&cIBound::IntersectsWith)), 8u);
    EXPECT_EQ(SlotOf(static_cast<BoundXfBoundXf>(&cIBound::IntersectsWith)), 13u);
    EXPECT_EQ(SlotOf(static_cast<BoundXfSet>(&cIBound::IntersectsWith)), 17u);
    EXPECT_EQ(SlotOf(static_cast<BoundBoundXf>(&cIBound::IntersectsWith)), 18u);
    EXPECT_EQ(SlotOf(static_cast<BoundXfBound>(&cIBound::IntersectsWith)), 23u);
    EXPECT_EQ(SlotOf(static_cast<BoundXfOrientedCone>(&cIBound::IntersectsWith)), 28u);
    EXPECT_EQ(SlotOf(static_cast<BoundSurfaceLinear>(&cIBound::SurfaceIntersection)), 29u);
    EXPECT_EQ(SlotOf(static_cast<BoundSurfaceXfSegment>(&cIBound::SurfaceIntersection)), 36u);
    EXPECT_EQ(SlotOf(static_cast<BoundBoxAffine>(&cIBound::BoundingBox)), 39u);
    EXPECT_EQ(SlotOf(static_cast<ConvexSupportAffine>(&cIConvex::SupportPoint)), 42u);
    EXPECT_EQ(SlotOf(&cITranslatedCuboidShape::DataRef), 43u);
    EXPECT_EQ(SlotOf(&cITriangleSetShape::Data), 41u);
}

TEST(LinearShapes, FactoriesMakeUnheldObjectsOfTheirClass)
{
    struct
    {
        cIYXUnknown* (*create)();
        uint32_t classId;
    } factories[] = {
        {CreateLine3, kCLSID_cLine3},
        {CreateRay3, kCLSID_cRay3},
        {CreateSegment3, kCLSID_cSegment3},
    };
    for (const auto& factory : factories) {
        cIYXUnknown* const object = factory.create();
        cILinear3* linear = nullptr;
        ASSERT_TRUE(object->QueryInterface(kIID_cILinear3, reinterpret_cast<void**>(&linear)));
        EXPECT_EQ(CountOf(object), 1u) << "the query added the first reference";
        EXPECT_EQ(linear->GetShapeType(), factory.classId);
        // The value starts at zero until the creator fills it.
        ExpectPointNear(linear->Source(), P3(0, 0, 0));
        EXPECT_EQ(linear->Release(), 0u);
    }
}

TEST(LinearShapes, QueriesAnswerTheirOwnInterfacesOnly)
{
    cRay3* const ray = new cRay3(P3(0, 0, 0), V3(1, 0, 0));
    void* out = reinterpret_cast<void*>(0x1);
    EXPECT_FALSE(ray->QueryInterface(kIID_cIShape, nullptr));
    EXPECT_EQ(ray->AddRef(), 1u) << "a refused query adds no reference";
    for (const uint32_t iid : {kIID_cIBound, kIID_cIConvex, kIID_cILine3, kIID_cISegment3, kIID_cIFrustumShape}) {
        EXPECT_FALSE(ray->QueryInterface(iid, &out)) << std::hex << iid;
        EXPECT_EQ(out, reinterpret_cast<void*>(0x1));
    }
    for (const uint32_t iid : {kIID_cIYXUnknown, kIID_cIShape, kIID_cILinear3, kIID_cIRay3}) {
        ASSERT_TRUE(ray->QueryInterface(iid, &out)) << std::hex << iid;
        EXPECT_EQ(out, static_cast<void*>(ray));
    }
    EXPECT_EQ(CountOf(ray), 5u);
    for (int held = 4; held >= 0; --held)
        EXPECT_EQ(ray->Release(), static_cast<uint32_t>(held));
}

TEST(LinearShapes, CloneCopiesTheValueIntoANewObject)
{
    cSegment3* const original = new cSegment3(P3(1, 2, 3), P3(4, 6, 3));
    original->AddRef();

    cISegment3* copy = nullptr;
    ASSERT_TRUE(original->Clone(kIID_cISegment3, reinterpret_cast<void**>(&copy)));
    ASSERT_NE(copy, static_cast<cISegment3*>(original));
    EXPECT_EQ(copy->GetShapeType(), original->GetShapeType());
    EXPECT_EQ(CountOf(copy), 1u);
    copy->DataRef().end = P3(0, 0, 0);
    ExpectPointNear(original->Data().end, P3(4, 6, 3));
    EXPECT_EQ(copy->Release(), 0u);

    // A clone asked for an interface it lacks is not handed out.
    void* out = reinterpret_cast<void*>(0x2);
    EXPECT_FALSE(original->Clone(kIID_cIBound, &out));
    EXPECT_EQ(out, reinterpret_cast<void*>(0x2));
    EXPECT_EQ(original->Release(), 0u);
}

TEST(LinearShapes, ConstructionAndAssignmentCopyTheValueOnly)
{
    cRay3 fromPoints(P3(1, 1, 1), P3(2, 3, 4));
    ExpectVectorNear(fromPoints.Direction(), V3(1, 2, 3));
    cRay3 fromValue(cRay<3, F>(P3(5, 5, 5), V3(0, 0, 1)));
    fromValue.AddRef();
    fromValue.AddRef();
    fromValue = fromPoints;
    ExpectPointNear(fromValue.Source(), P3(1, 1, 1));
    EXPECT_EQ(CountOf(&fromValue), 2u) << "assignment leaves the count";

    const cSegment3 segment(P3(1, 2, 3), P3(4, 6, 3));
    ExpectVectorNear(segment.Direction(), V3(3, 4, 0));
    ExpectPointNear(segment.Source(), P3(1, 2, 3));
}

TEST(LinearShapes, PointsFromParametersAreNotClamped)
{
    const cSegment3 segment(P3(1, 0, 0), P3(3, 0, 0));
    ExpectPointNear(segment.PointFromParam(0), P3(1, 0, 0));
    ExpectPointNear(segment.PointFromParam(1), P3(3, 0, 0));
    ExpectPointNear(segment.PointFromParam(2), P3(5, 0, 0));
    const cRay3 ray(P3(0, 1, 0), V3(0, 2, 0));
    ExpectPointNear(ray.PointFromParam(-1), P3(0, -1, 0));
}

TEST(LinearShapes, ContainsFollowsEachKindsRange)
{
    cLine3 line;
    line.DataRef() = cLine<3, F>(P3(0, 0, 0), V3(2, 2, 0));
    EXPECT_TRUE(line.Contains(P3(-3, -3, 0)));
    EXPECT_TRUE(line.Contains(P3(5, 5, 0)));
    EXPECT_FALSE(line.Contains(P3(5, 5.1f, 0)));
    line.DataRef().direction = V3(0, 0, 0);
    EXPECT_TRUE(line.Contains(P3(7, -1, 2))) << "a zero direction contains every point";

    const cRay3 ray(P3(1, 1, 1), V3(1, 0, 0));
    EXPECT_TRUE(ray.Contains(P3(1, 1, 1)));
    EXPECT_TRUE(ray.Contains(P3(10, 1, 1)));
    EXPECT_FALSE(ray.Contains(P3(-10, 1, 1)));

    const cSegment3 segment(P3(0, 0, 0), P3(4, 0, 0));
    EXPECT_TRUE(segment.Contains(P3(0, 0, 0)));
    EXPECT_TRUE(segment.Contains(P3(4, 0, 0)));
    EXPECT_TRUE(segment.Contains(P3(2, 0, 0)));
    EXPECT_FALSE(segment.Contains(P3(5, 0, 0)));
    EXPECT_FALSE(segment.Contains(P3(-1, 0, 0)));
    // Off the line in y, in which the segment does not extend: the box test
    // rejects it.
    EXPECT_FALSE(segment.Contains(P3(2, 1e-6f, 0)));

    EXPECT_TRUE(Contains(cLine<2, F>(cPoint<2, F>(0, 0), cVector<2, F>(1, 1)), cPoint<2, F>(3, 3)));
    EXPECT_FALSE(Contains(cLine<2, F>(cPoint<2, F>(0, 0), cVector<2, F>(1, 1)), cPoint<2, F>(3, 2)));
}

TEST(LinearShapes, MovesInPlace)
{
    tShapeAffine m(cQuaternion<F>::FromAngleAxis(V3(0, 0, 1), kPi / 3), 2.0f, V3(1, -2, 3));
    cRay3 ray(P3(1, 2, 3), V3(0, 1, 1));
    ray.Transform(m);
    ExpectPointNear(ray.Source(), P3(m.TransformPoint(V3(1, 2, 3))));
    ray.InverseTransform(m);
    ExpectPointNear(ray.Source(), P3(1, 2, 3));
    ExpectVectorNear(ray.Direction(), V3(0, 1, 1));
    ray.Retransform(m, m);
    ExpectPointNear(ray.Source(), P3(1, 2, 3));
    ExpectVectorNear(ray.Direction(), V3(0, 1, 1));

    // Re-expressing from one frame into another: the translation by 5 along
    // x is undone and the one along y applied.
    cSegment3 segment(P3(6, 0, 0), P3(7, 0, 0));
    segment.Retransform(tShapeAffine(V3(5, 0, 0)), tShapeAffine(V3(0, 5, 0)));
    ExpectPointNear(segment.Data().source, P3(1, 5, 0));
    ExpectPointNear(segment.Data().end, P3(2, 5, 0));
    tShapeAffine scale(nYXNumerics::kIdentity);
    scale.SetScale(2, 1, 1);
    segment.Transform(scale);
    ExpectPointNear(segment.Data().end, P3(4, 5, 0));
}

TEST(LinearShapes, EachKindTakesItsOwnTest)
{
    const tShapeAffine identity(nYXNumerics::kIdentity);
    const tShapeCuboid box{V3(1, 1, 1)};
    float t = 0;

    // Wholly inside: the segment meets in the solid form but crosses no
    // surface; the line through the same points crosses it.
    const cSegment3 inside(P3(-0.5f, 0, 0), P3(0.5f, 0, 0));
    cLine3 line;
    line.DataRef() = cLine<3, F>(P3(-0.5f, 0, 0), P3(0.5f, 0, 0));
    EXPECT_TRUE(inside.IntersectsWith(box, identity));
    EXPECT_FALSE(inside.SurfaceIntersection(&t, box, identity));
    ASSERT_TRUE(line.SurfaceIntersection(&t, box, identity));
    EXPECT_FLOAT_EQ(t, -0.5f);

    const cRay3 ray(P3(-5, 0, 0), V3(1, 0, 0));
    EXPECT_TRUE(ray.IntersectsWith(tShapeSphere{1}, tShapeAffine(V3(3, 0.9f, 0))));
    EXPECT_FALSE(ray.IntersectsWith(tShapeSphere{1}, tShapeAffine(V3(3, 1.1f, 0))));
    EXPECT_TRUE(ray.IntersectsWith(tShapeCone{1, 1}, identity));
    ASSERT_TRUE(ray.SurfaceIntersection(&t, tShapeCone{1, 1}, identity));
    EXPECT_FLOAT_EQ(t, 4.5f);

    // The placed solids use their own placements.
    const tTranslatedCuboid movedBox{box, tShapeTranslation(V3(10, 0, 0))};
    const tOrientedCuboid turnedBox{box, tShapeOrthogonal(cQuaternion<F>::FromAngleAxis(V3(0, 0, 1), kPi / 4),
                                                          V3(10, 0, 0))};
    const tTranslatedSphere ball{tShapeSphere{2}, tShapeTranslation(V3(0, 0, 0))};
    const tTranslatedCone cone{tShapeCone{1, 1}, tShapeTranslation(V3(0, 0, 5))};
    const tOrientedCone turnedCone{tShapeCone{1, 1}, tShapeOrthogonal(V3(-10, 0, 0))};
    EXPECT_TRUE(ray.IntersectsWith(movedBox));
    ASSERT_TRUE(ray.SurfaceIntersection(&t, movedBox));
    EXPECT_FLOAT_EQ(t, 14.0f);
    ASSERT_TRUE(ray.SurfaceIntersection(&t, turnedBox));
    EXPECT_NEAR(t, 15.0f - std::sqrt(2.0f), 1e-5f);
    ASSERT_TRUE(ray.SurfaceIntersection(&t, ball));
    EXPECT_FLOAT_EQ(t, 3.0f);
    EXPECT_TRUE(ray.IntersectsWith(ball));
    EXPECT_FALSE(ray.IntersectsWith(cone));
    EXPECT_FALSE(ray.SurfaceIntersection(&t, cone));
    EXPECT_FALSE(ray.IntersectsWith(turnedCone)) << "behind the ray";
    EXPECT_FALSE(ray.SurfaceIntersection(&t, turnedCone));
    EXPECT_TRUE(ray.IntersectsWith(turnedBox));

    // Triangle sets, placed by the transform given.
    const TriangleSet quad = UnitQuad();
    const cSegment3 down(P3(0.5f, 0.25f, 6), P3(0.5f, 0.25f, 4));
    EXPECT_TRUE(down.IntersectsWith(quad, tShapeAffine(V3(0, 0, 5))));
    EXPECT_FALSE(down.IntersectsWith(quad, identity));
    ASSERT_TRUE(down.SurfaceIntersection(&t, quad, tShapeAffine(V3(0, 0, 5))));
    EXPECT_FLOAT_EQ(t, 0.5f);
    EXPECT_TRUE(down.SurfaceIntersection(&t, tShapeSphere{1}, tShapeAffine(V3(0.5f, 0.25f, 3))));
    EXPECT_FLOAT_EQ(t, 1.0f);
}

TEST(LinearShapes, BoundQueriesForwardTheTypedValue)
{
    cRecordingBound bound;
    const tShapeAffine placement(V3(1, 2, 3));
    float t = 0;

    cLine3 line;
    line.DataRef() = cLine<3, F>(P3(1, 0, 0), V3(1, 0, 0));
    const cRay3 ray(P3(2, 0, 0), V3(1, 0, 0));
    const cSegment3 segment(P3(3, 0, 0), P3(4, 0, 0));
    const cILinear3* const shapes[] = {&line, &ray, &segment};

    for (int kind = 0; kind < 3; ++kind) {
        const cILinear3& shape = *shapes[kind];
        const P3 expectedSource(static_cast<float>(kind + 1), 0, 0);

        EXPECT_TRUE(shape.IntersectsWith(bound));
        EXPECT_EQ(bound.slot, 6 + kind);
        ExpectPointNear(bound.source, expectedSource);

        EXPECT_TRUE(shape.IntersectsWith(bound, placement));
        EXPECT_EQ(bound.slot, 10 + kind);
        EXPECT_EQ(bound.transform, &placement);

        EXPECT_TRUE(shape.SurfaceIntersection(&t, bound));
        EXPECT_EQ(bound.slot, 30 + kind);
        EXPECT_EQ(bound.parameter, &t);

        EXPECT_TRUE(shape.SurfaceIntersection(&t, bound, placement));
        EXPECT_EQ(bound.slot, 34 + kind);
        EXPECT_EQ(bound.transform, &placement);
        ExpectPointNear(bound.source, expectedSource);
    }
}
