#pragma once

// The convex shape objects: cones, cuboids and spheres, each a shape value
// centred at its own origin plus its own placement (a translation, or for
// the oriented shapes a rotation and translation). "My placement composed
// with x" is the own placement acting first, then x.
//
// Pairs of solids: cuboid against cuboid by the separating-axis test,
// cuboid against sphere and sphere against sphere by distances, cuboid
// against a triangle set by the tree test. A cone against any solid, and a
// sphere against a triangle set, answer false without computing anything.

#include "YXFrame/Math/ShapeDispatch.h"
#include "YXFrame/Math/Shapes.h"

#include <cstdint>

namespace nYXCompGeom {

// ---------------------------------------------------------------------------
// Support points: the point of the solid farthest along d (d need not be
// normalised).

// +halfExtents where d is 0 or positive, -halfExtents where negative.
tShapePoint SupportPoint(const tShapeCuboid& cuboid, const tShapeVector& d);
// d scaled to the radius; (radius, 0, 0) for a direction too short to scale.
tShapePoint SupportPoint(const tShapeSphere& sphere, const tShapeVector& d);
// The apex when d rises above the base plane by more than the apex
// half-angle, otherwise a point of the base rim (its centre when d is
// vertical).
tShapePoint SupportPoint(const tShapeCone& cone, const tShapeVector& d);

template <class S>
tShapePoint SupportPoint(const S& shape, const tShapeTranslation& placement, const tShapeVector& d)
{
    return SupportPoint(shape, d) + placement.translation;
}

template <class S>
tShapePoint SupportPoint(const S& shape, const tShapeOrthogonal& placement, const tShapeVector& d)
{
    const tShapePoint local = SupportPoint(shape, placement.InverseTransformVector(d));
    return tShapePoint(placement.TransformPoint(local.AsVector()));
}

template <class S>
tShapePoint SupportPoint(const S& shape, const tShapeAffine& placement, const tShapeVector& d)
{
    const tShapePoint local = SupportPoint(shape, placement.TransformByTranspose(d));
    return tShapePoint(placement.TransformPoint(local.AsVector()));
}

// ---------------------------------------------------------------------------
// Axis-aligned boxes of placed solids.

tShapeBox BoundingBox(const tShapeCone& cone, const tShapeTranslation& placement);
tShapeBox BoundingBox(const tShapeCone& cone, const tShapeOrthogonal& placement);
tShapeBox BoundingBox(const tShapeCone& cone, const tShapeAffine& placement);
tShapeBox BoundingBox(const tShapeCuboid& cuboid, const tShapeTranslation& placement);
tShapeBox BoundingBox(const tShapeCuboid& cuboid, const tShapeOrthogonal& placement);
tShapeBox BoundingBox(const tShapeCuboid& cuboid, const tShapeAffine& placement);
tShapeBox BoundingBox(const tShapeSphere& sphere, const tShapeTranslation& placement);
tShapeBox BoundingBox(const tShapeSphere& sphere, const tShapeOrthogonal& placement);
tShapeBox BoundingBox(const tShapeSphere& sphere, const tShapeAffine& placement);

// ---------------------------------------------------------------------------
// The pair tests of spheres. Uniform scales of the placements scale the
// radii; touching counts as meeting.

bool Intersect(const tShapeSphere& first, const tShapeAffine& firstPlacement, const tShapeSphere& second,
               const tShapeAffine& secondPlacement);
// The sphere's centre taken into the cuboid's frame, and its squared
// distance from the box compared with the radius.
bool Intersect(const tShapeCuboid& cuboid, const tShapeAffine& cuboidPlacement, const tShapeSphere& sphere,
               const tShapeAffine& spherePlacement);

// ---------------------------------------------------------------------------
// The objects. I is one of the five convex interfaces; its value is a
// cConvexSolid. Fields: the value, then the count.

template <class I>
class cConvexT
    : public cJBUnknownT<cJBCountPlain, cJBFace<cBoundShapeT<I>, kIID_cIYXUnknown, kIID_cIShape, kIID_cIBound,
                                                kIID_cIConvex, I::kIID>>
{
public:
    typedef typename I::tValue tValue;
    typedef typename tValue::tShape tShape;
    typedef typename tValue::tTransform tTransform;

    // Count 0. The value starts zeroed (an identity rotation for the
    // oriented shapes) until the creator fills it.
    cConvexT() = default;
    explicit cConvexT(const tValue& value) { this->mValue = value; }
    cConvexT(const cConvexT& other) : cConvexT::cJBUnknownT(other) {}
    // Both copy the value and leave the count.
    cConvexT& operator=(const cConvexT& other)
    {
        this->mValue = other.mValue;
        return *this;
    }
    cConvexT& operator=(const tValue& value)
    {
        this->mValue = value;
        return *this;
    }

    bool Clone(uint32_t iid, void** out) const override;

    tShapeBox BoundingBox() const override;
    tShapeBox BoundingBox(const tShapeOrthogonal& x) const override;
    tShapeBox BoundingBox(const tShapeAffine& x) const override;

    tShapePoint SupportPoint(const tShapeVector& d) const override;
    tShapePoint SupportPoint(const tShapeOrthogonal& x, const tShapeVector& d) const override;
    tShapePoint SupportPoint(const tShapeAffine& x, const tShapeVector& d) const override;

    virtual ~cConvexT();
};

class cTranslatedConeShape : public cConvexT<cITranslatedConeShape>
{
public:
    cTranslatedConeShape() = default;
    using cConvexT::operator=;
    ~cTranslatedConeShape() override;
};

class cOrientedConeShape : public cConvexT<cIOrientedConeShape>
{
public:
    cOrientedConeShape() = default;
    using cConvexT::operator=;
    ~cOrientedConeShape() override;
};

class cTranslatedCuboidShape : public cConvexT<cITranslatedCuboidShape>
{
public:
    cTranslatedCuboidShape() = default;
    // halfExtents = size / 2, placed at the centre.
    cTranslatedCuboidShape(const tShapeVector& size, const tShapeVector& centre);
    using cConvexT::operator=;
    ~cTranslatedCuboidShape() override;
};

class cOrientedCuboidShape : public cConvexT<cIOrientedCuboidShape>
{
public:
    cOrientedCuboidShape() = default;
    using cConvexT::operator=;
    ~cOrientedCuboidShape() override;
};

class cTranslatedSphereShape : public cConvexT<cITranslatedSphereShape>
{
public:
    cTranslatedSphereShape() = default;
    using cConvexT::operator=;
    ~cTranslatedSphereShape() override;
};

// The factories of the five class ids: a new object with count 0, without a
// reference.
cIYXUnknown* CreateTranslatedConeShape();
cIYXUnknown* CreateOrientedConeShape();
cIYXUnknown* CreateTranslatedCuboidShape();
cIYXUnknown* CreateOrientedCuboidShape();
cIYXUnknown* CreateTranslatedSphereShape();

extern template class cBoundShapeT<cITranslatedConeShape>;
extern template class cBoundShapeT<cIOrientedConeShape>;
extern template class cBoundShapeT<cITranslatedCuboidShape>;
extern template class cBoundShapeT<cIOrientedCuboidShape>;
extern template class cBoundShapeT<cITranslatedSphereShape>;
extern template class cConvexT<cITranslatedConeShape>;
extern template class cConvexT<cIOrientedConeShape>;
extern template class cConvexT<cITranslatedCuboidShape>;
extern template class cConvexT<cIOrientedCuboidShape>;
extern template class cConvexT<cITranslatedSphereShape>;

} // namespace nYXCompGeom
