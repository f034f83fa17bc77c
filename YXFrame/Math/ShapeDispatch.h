#pragma once

// Both halves of the two-step dispatch between linear shapes and bounds,
// written once for every kind of shape.
//
// A bound answers all of its meeting and crossing slots from its value
// alone: the line tests take the whole value, and the pair tests take the
// value's solid at its own placement. A convex shape's solid is its shape at
// its own transform; a triangle set is its own solid at the identity. Which
// pairs of solids can meet at all is decided in one table beside these
// slots.
//
// These classes add no operation of their own, so the table of virtual
// operations stays the interface's.

#include "YXFrame/Math/ShapeValue.h"
#include "YXFrame/Math/Shapes.h"

namespace nYXCompGeom {

// Slots 8-29 of a linear shape: each hands the value, typed, to the bound,
// or runs the line test of the value's own kind against a solid.
template <class I>
class cLinearShapeT : public cShapeValueT<I>
{
public:
    bool IntersectsWith(const cIBound& b, const tShapeAffine& bXf) const override;
    bool IntersectsWith(const tShapeCuboid& s, const tShapeAffine& sXf) const override;
    bool IntersectsWith(const tShapeSphere& s, const tShapeAffine& sXf) const override;
    bool IntersectsWith(const tShapeCone& s, const tShapeAffine& sXf) const override;
    bool IntersectsWith(const tShapeTriangleSet& s, const tShapeAffine& sXf) const override;
    bool IntersectsWith(const cIBound& b) const override;
    bool IntersectsWith(const tTranslatedCuboid& c) const override;
    bool IntersectsWith(const tOrientedCuboid& c) const override;
    bool IntersectsWith(const tTranslatedSphere& c) const override;
    bool IntersectsWith(const tTranslatedCone& c) const override;
    bool IntersectsWith(const tOrientedCone& c) const override;

    bool SurfaceIntersection(float* t, const cIBound& b, const tShapeAffine& bXf) const override;
    bool SurfaceIntersection(float* t, const tShapeCuboid& s, const tShapeAffine& sXf) const override;
    bool SurfaceIntersection(float* t, const tShapeSphere& s, const tShapeAffine& sXf) const override;
    bool SurfaceIntersection(float* t, const tShapeCone& s, const tShapeAffine& sXf) const override;
    bool SurfaceIntersection(float* t, const tShapeTriangleSet& s, const tShapeAffine& sXf) const override;
    bool SurfaceIntersection(float* t, const cIBound& b) const override;
    bool SurfaceIntersection(float* t, const tTranslatedCuboid& c) const override;
    bool SurfaceIntersection(float* t, const tOrientedCuboid& c) const override;
    bool SurfaceIntersection(float* t, const tTranslatedSphere& c) const override;
    bool SurfaceIntersection(float* t, const tTranslatedCone& c) const override;
    bool SurfaceIntersection(float* t, const tOrientedCone& c) const override;

protected:
    using cShapeValueT<I>::cShapeValueT;
    ~cLinearShapeT() = default;
};

// Slots 5-36 of a bound: the untyped ones hand the linear shape or the other
// bound my value, typed, and the typed ones run the line test or the pair
// table.
template <class I>
class cBoundShapeT : public cShapeValueT<I>
{
public:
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

protected:
    using cShapeValueT<I>::cShapeValueT;
    ~cBoundShapeT() = default;
};

} // namespace nYXCompGeom
