#pragma once

// The triangle-set shape object: a triangle set taken into the shape
// protocol. Its placement is the identity (the vertices are already in the
// shape's frame); every transform comes in as an argument. The creator fills
// the set through DataRef (Resize, SetVertex, SetTriangle, BuildTree);
// queries on a set whose tree was not rebuilt since its triangles changed use
// the stale tree.

#include "YXFrame/Math/Shapes.h"
#include "YXFrame/Math/TriangleSet.h"

#include <cstdint>

namespace nYXCompGeom {

// I is cITriangleSetShape. Fields: the count, then the set by value.
template <class I>
class cBoundT : public cJBUnknownT<cJBCountPlain, cJBFace<I, kIID_cIYXUnknown, kIID_cIShape, kIID_cIBound, I::kIID>>
{
public:
    typedef typename I::tValue tValue;

    // An empty set, count 0.
    cBoundT() : mValue() {}
    cBoundT(const cBoundT& other) : cBoundT::cJBUnknownT(other), mValue(other.mValue) {}
    cBoundT& operator=(const cBoundT& other)
    {
        mValue = other.mValue;
        return *this;
    }

    // The copy holds a copy of the set: vertices, indices and tree.
    bool Clone(uint32_t iid, void** out) const override;
    uint32_t GetShapeType() const override;

    bool IntersectsWith(const cILinear3& l) const override;
    bool IntersectsWith(const tShapeLine& l) const override;
    bool IntersectsWith(const tShapeRay& l) const override;
    bool IntersectsWith(const tShapeSegment& l) const override;
    bool IntersectsWith(const tShapeAffine& x, const cILinear3& l) const override;
    bool IntersectsWith(const tShapeAffine& x, const tShapeLine& l) const override;
    bool IntersectsWith(const tShapeAffine& x, const tShapeRay& l) const override;
    bool IntersectsWith(const tShapeAffine& x, const tShapeSegment& l) const override;
    bool IntersectsWith(const tShapeAffine& x, const cIBound& o, const tShapeAffine& oXf) const override;
    bool IntersectsWith(const tShapeAffine& x, const tShapeCuboid& s, const tShapeAffine& sXf) const override;
    bool IntersectsWith(const tShapeAffine& x, const tShapeSphere& s, const tShapeAffine& sXf) const override;
    bool IntersectsWith(const tShapeAffine& x, const tShapeCone& s, const tShapeAffine& sXf) const override;
    bool IntersectsWith(const tShapeAffine& x, const tShapeTriangleSet& s, const tShapeAffine& sXf) const override;
    bool IntersectsWith(const cIBound& o, const tShapeAffine& oXf) const override;
    bool IntersectsWith(const tShapeCuboid& s, const tShapeAffine& sXf) const override;
    bool IntersectsWith(const tShapeSphere& s, const tShapeAffine& sXf) const override;
    bool IntersectsWith(const tShapeCone& s, const tShapeAffine& sXf) const override;
    bool IntersectsWith(const tShapeTriangleSet& s, const tShapeAffine& sXf) const override;
    bool IntersectsWith(const tShapeAffine& x, const cIBound& o) const override;
    bool IntersectsWith(const tShapeAffine& x, const tTranslatedCuboid& c) const override;
    bool IntersectsWith(const tShapeAffine& x, const tOrientedCuboid& c) const override;
    bool IntersectsWith(const tShapeAffine& x, const tTranslatedSphere& c) const override;
    bool IntersectsWith(const tShapeAffine& x, const tTranslatedCone& c) const override;
    bool IntersectsWith(const tShapeAffine& x, const tOrientedCone& c) const override;

    bool SurfaceIntersection(float* t, const cILinear3& l) const override;
    bool SurfaceIntersection(float* t, const tShapeLine& l) const override;
    bool SurfaceIntersection(float* t, const tShapeRay& l) const override;
    bool SurfaceIntersection(float* t, const tShapeSegment& l) const override;
    bool SurfaceIntersection(float* t, const tShapeAffine& x, const cILinear3& l) const override;
    bool SurfaceIntersection(float* t, const tShapeAffine& x, const tShapeLine& l) const override;
    bool SurfaceIntersection(float* t, const tShapeAffine& x, const tShapeRay& l) const override;
    bool SurfaceIntersection(float* t, const tShapeAffine& x, const tShapeSegment& l) const override;

    // The set's box as of its last build or refit.
    tShapeBox BoundingBox() const override;
    tShapeBox BoundingBox(const tShapeOrthogonal& x) const override;
    tShapeBox BoundingBox(const tShapeAffine& x) const override;

    tValue& DataRef() override { return mValue; }
    const tValue& Data() const override { return mValue; }

    virtual ~cBoundT();

private:
    tValue mValue;
};

class cTriangleSetShape : public cBoundT<cITriangleSetShape>
{
public:
    cTriangleSetShape() = default;
    ~cTriangleSetShape() override;
};

// The factory of the triangle-set shape's class id: an empty set, count 0,
// no reference.
cIYXUnknown* CreateTriangleSetShape();

extern template class cBoundT<cITriangleSetShape>;

} // namespace nYXCompGeom
