#include "YXFrame/Math/ShapeDispatch.h"

#include "YXFrame/Math/ConvexShapes.h"
#include "YXFrame/Math/LineShapes.h"
#include "YXFrame/Math/LineTests.h"
#include "YXFrame/Math/SolidTests.h"
#include "YXFrame/Math/TriangleLineTests.h"
#include "YXFrame/Math/TriangleSetShape.h"

namespace nYXCompGeom {

namespace {

const tShapeAffine kIdentityPlacement(nYXNumerics::kIdentity);

// ---------------------------------------------------------------------------
// A bound's value seen by the pair tests: its solid, its own placement, and
// that placement composed with x.

template <class S, class X>
const S& SolidOf(const cConvexSolid<S, X>& value)
{
    return value.shape;
}

const tShapeTriangleSet& SolidOf(const tShapeTriangleSet& set)
{
    return set;
}

template <class S, class X>
tShapeAffine PlacementOf(const cConvexSolid<S, X>& value)
{
    return ToAffine(value.transform);
}

// The vertices are already in the shape's frame.
const tShapeAffine& PlacementOf(const tShapeTriangleSet&)
{
    return kIdentityPlacement;
}

template <class S, class X>
tShapeAffine PlacementOf(const cConvexSolid<S, X>& value, const tShapeAffine& x)
{
    return value.transform * x;
}

const tShapeAffine& PlacementOf(const tShapeTriangleSet&, const tShapeAffine& x)
{
    return x;
}

// ---------------------------------------------------------------------------
// The pair table of the solids, each at an affine placement: cuboids meet
// cuboids, spheres and triangle sets; spheres meet spheres; triangle sets
// meet triangle sets. Everything with a cone, and a sphere against a
// triangle set, answers false without computing anything.

template <class A, class B>
bool Meets(const A&, const tShapeAffine&, const B&, const tShapeAffine&)
{
    return false;
}

bool Meets(const tShapeCuboid& a, const tShapeAffine& pa, const tShapeCuboid& b, const tShapeAffine& pb)
{
    return Intersect(a, pa, b, pb);
}

bool Meets(const tShapeCuboid& a, const tShapeAffine& pa, const tShapeSphere& b, const tShapeAffine& pb)
{
    return Intersect(a, pa, b, pb);
}

// The cuboid always goes first.
bool Meets(const tShapeSphere& a, const tShapeAffine& pa, const tShapeCuboid& b, const tShapeAffine& pb)
{
    return Intersect(b, pb, a, pa);
}

bool Meets(const tShapeSphere& a, const tShapeAffine& pa, const tShapeSphere& b, const tShapeAffine& pb)
{
    return Intersect(a, pa, b, pb);
}

// The set always goes first.
bool Meets(const tShapeCuboid& a, const tShapeAffine& pa, const tShapeTriangleSet& b, const tShapeAffine& pb)
{
    return Intersect(b, pb, a, pa);
}

bool Meets(const tShapeTriangleSet& a, const tShapeAffine& pa, const tShapeCuboid& b, const tShapeAffine& pb)
{
    return Intersect(a, pa, b, pb);
}

bool Meets(const tShapeTriangleSet& a, const tShapeAffine& pa, const tShapeTriangleSet& b, const tShapeAffine& pb)
{
    return Intersect(a, pa, b, pb);
}

} // namespace

// ---------------------------------------------------------------------------
// Linear shapes: the forwarding slots hand the value, typed, to the bound;
// the typed slots call the line tests of the value's kind.

template <class I>
bool cLinearShapeT<I>::IntersectsWith(const cIBound& b, const tShapeAffine& bXf) const
{
    return b.IntersectsWith(bXf, this->mValue);
}

template <class I>
bool cLinearShapeT<I>::IntersectsWith(const tShapeCuboid& s, const tShapeAffine& sXf) const
{
    return nYXCompGeom::Intersects(s, sXf, this->mValue);
}

template <class I>
bool cLinearShapeT<I>::IntersectsWith(const tShapeSphere& s, const tShapeAffine& sXf) const
{
    return nYXCompGeom::Intersects(s, sXf, this->mValue);
}

template <class I>
bool cLinearShapeT<I>::IntersectsWith(const tShapeCone& s, const tShapeAffine& sXf) const
{
    return nYXCompGeom::Intersects(s, sXf, this->mValue);
}

template <class I>
bool cLinearShapeT<I>::IntersectsWith(const tShapeTriangleSet& s, const tShapeAffine& sXf) const
{
    return nYXCompGeom::Intersects(s, sXf, this->mValue);
}

template <class I>
bool cLinearShapeT<I>::IntersectsWith(const cIBound& b) const
{
    return b.IntersectsWith(this->mValue);
}

template <class I>
bool cLinearShapeT<I>::IntersectsWith(const tTranslatedCuboid& c) const
{
    return nYXCompGeom::Intersects(c, this->mValue);
}

template <class I>
bool cLinearShapeT<I>::IntersectsWith(const tOrientedCuboid& c) const
{
    return nYXCompGeom::Intersects(c, this->mValue);
}

template <class I>
bool cLinearShapeT<I>::IntersectsWith(const tTranslatedSphere& c) const
{
    return nYXCompGeom::Intersects(c, this->mValue);
}

template <class I>
bool cLinearShapeT<I>::IntersectsWith(const tTranslatedCone& c) const
{
    return nYXCompGeom::Intersects(c, this->mValue);
}

template <class I>
bool cLinearShapeT<I>::IntersectsWith(const tOrientedCone& c) const
{
    return nYXCompGeom::Intersects(c, this->mValue);
}

template <class I>
bool cLinearShapeT<I>::SurfaceIntersection(float* t, const cIBound& b, const tShapeAffine& bXf) const
{
    return b.SurfaceIntersection(t, bXf, this->mValue);
}

template <class I>
bool cLinearShapeT<I>::SurfaceIntersection(float* t, const tShapeCuboid& s, const tShapeAffine& sXf) const
{
    return nYXCompGeom::SurfaceIntersection(t, s, sXf, this->mValue);
}

template <class I>
bool cLinearShapeT<I>::SurfaceIntersection(float* t, const tShapeSphere& s, const tShapeAffine& sXf) const
{
    return nYXCompGeom::SurfaceIntersection(t, s, sXf, this->mValue);
}

template <class I>
bool cLinearShapeT<I>::SurfaceIntersection(float* t, const tShapeCone& s, const tShapeAffine& sXf) const
{
    return nYXCompGeom::SurfaceIntersection(t, s, sXf, this->mValue);
}

template <class I>
bool cLinearShapeT<I>::SurfaceIntersection(float* t, const tShapeTriangleSet& s, const tShapeAffine& sXf) const
{
    return nYXCompGeom::SurfaceIntersection(t, s, sXf, this->mValue);
}

template <class I>
bool cLinearShapeT<I>::SurfaceIntersection(float* t, const cIBound& b) const
{
    return b.SurfaceIntersection(t, this->mValue);
}

template <class I>
bool cLinearShapeT<I>::SurfaceIntersection(float* t, const tTranslatedCuboid& c) const
{
    return nYXCompGeom::SurfaceIntersection(t, c, this->mValue);
}

template <class I>
bool cLinearShapeT<I>::SurfaceIntersection(float* t, const tOrientedCuboid& c) const
{
    return nYXCompGeom::SurfaceIntersection(t, c, this->mValue);
}

template <class I>
bool cLinearShapeT<I>::SurfaceIntersection(float* t, const tTranslatedSphere& c) const
{
    return nYXCompGeom::SurfaceIntersection(t, c, this->mValue);
}

template <class I>
bool cLinearShapeT<I>::SurfaceIntersection(float* t, const tTranslatedCone& c) const
{
    return nYXCompGeom::SurfaceIntersection(t, c, this->mValue);
}

template <class I>
bool cLinearShapeT<I>::SurfaceIntersection(float* t, const tOrientedCone& c) const
{
    return nYXCompGeom::SurfaceIntersection(t, c, this->mValue);
}

// ---------------------------------------------------------------------------
// Bounds against lines. The forwarding slots let the linear shape pick the
// test of its own kind.

template <class I>
bool cBoundShapeT<I>::IntersectsWith(const cILinear3& l) const
{
    return l.IntersectsWith(*this);
}

template <class I>
bool cBoundShapeT<I>::IntersectsWith(const tShapeLine& l) const
{
    return nYXCompGeom::Intersects(this->mValue, l);
}

template <class I>
bool cBoundShapeT<I>::IntersectsWith(const tShapeRay& l) const
{
    return nYXCompGeom::Intersects(this->mValue, l);
}

template <class I>
bool cBoundShapeT<I>::IntersectsWith(const tShapeSegment& l) const
{
    return nYXCompGeom::Intersects(this->mValue, l);
}

template <class I>
bool cBoundShapeT<I>::IntersectsWith(const tShapeAffine& x, const cILinear3& l) const
{
    return l.IntersectsWith(*this, x);
}

template <class I>
bool cBoundShapeT<I>::IntersectsWith(const tShapeAffine& x, const tShapeLine& l) const
{
    return nYXCompGeom::Intersects(this->mValue, x, l);
}

template <class I>
bool cBoundShapeT<I>::IntersectsWith(const tShapeAffine& x, const tShapeRay& l) const
{
    return nYXCompGeom::Intersects(this->mValue, x, l);
}

template <class I>
bool cBoundShapeT<I>::IntersectsWith(const tShapeAffine& x, const tShapeSegment& l) const
{
    return nYXCompGeom::Intersects(this->mValue, x, l);
}

template <class I>
bool cBoundShapeT<I>::SurfaceIntersection(float* t, const cILinear3& l) const
{
    return l.SurfaceIntersection(t, *this);
}

template <class I>
bool cBoundShapeT<I>::SurfaceIntersection(float* t, const tShapeLine& l) const
{
    return nYXCompGeom::SurfaceIntersection(t, this->mValue, l);
}

template <class I>
bool cBoundShapeT<I>::SurfaceIntersection(float* t, const tShapeRay& l) const
{
    return nYXCompGeom::SurfaceIntersection(t, this->mValue, l);
}

template <class I>
bool cBoundShapeT<I>::SurfaceIntersection(float* t, const tShapeSegment& l) const
{
    return nYXCompGeom::SurfaceIntersection(t, this->mValue, l);
}

template <class I>
bool cBoundShapeT<I>::SurfaceIntersection(float* t, const tShapeAffine& x, const cILinear3& l) const
{
    return l.SurfaceIntersection(t, *this, x);
}

template <class I>
bool cBoundShapeT<I>::SurfaceIntersection(float* t, const tShapeAffine& x, const tShapeLine& l) const
{
    return nYXCompGeom::SurfaceIntersection(t, this->mValue, x, l);
}

template <class I>
bool cBoundShapeT<I>::SurfaceIntersection(float* t, const tShapeAffine& x, const tShapeRay& l) const
{
    return nYXCompGeom::SurfaceIntersection(t, this->mValue, x, l);
}

template <class I>
bool cBoundShapeT<I>::SurfaceIntersection(float* t, const tShapeAffine& x, const tShapeSegment& l) const
{
    return nYXCompGeom::SurfaceIntersection(t, this->mValue, x, l);
}

// ---------------------------------------------------------------------------
// Bounds against bounds. The untyped slots hand my solid and placement,
// typed, to the other bound's slot for my kind; the typed slots look the pair
// up in the table.

template <class I>
bool cBoundShapeT<I>::IntersectsWith(const tShapeAffine& x, const cIBound& o, const tShapeAffine& oXf) const
{
    return o.IntersectsWith(oXf, SolidOf(this->mValue), PlacementOf(this->mValue, x));
}

template <class I>
bool cBoundShapeT<I>::IntersectsWith(const tShapeAffine& x, const tShapeCuboid& s, const tShapeAffine& sXf) const
{
    return Meets(SolidOf(this->mValue), PlacementOf(this->mValue, x), s, sXf);
}

template <class I>
bool cBoundShapeT<I>::IntersectsWith(const tShapeAffine& x, const tShapeSphere& s, const tShapeAffine& sXf) const
{
    return Meets(SolidOf(this->mValue), PlacementOf(this->mValue, x), s, sXf);
}

template <class I>
bool cBoundShapeT<I>::IntersectsWith(const tShapeAffine& x, const tShapeCone& s, const tShapeAffine& sXf) const
{
    return Meets(SolidOf(this->mValue), PlacementOf(this->mValue, x), s, sXf);
}

template <class I>
bool cBoundShapeT<I>::IntersectsWith(const tShapeAffine& x, const tShapeTriangleSet& s, const tShapeAffine& sXf) const
{
    return Meets(SolidOf(this->mValue), PlacementOf(this->mValue, x), s, sXf);
}

template <class I>
bool cBoundShapeT<I>::IntersectsWith(const cIBound& o, const tShapeAffine& oXf) const
{
    return o.IntersectsWith(oXf, SolidOf(this->mValue), PlacementOf(this->mValue));
}

template <class I>
bool cBoundShapeT<I>::IntersectsWith(const tShapeCuboid& s, const tShapeAffine& sXf) const
{
    return Meets(SolidOf(this->mValue), PlacementOf(this->mValue), s, sXf);
}

template <class I>
bool cBoundShapeT<I>::IntersectsWith(const tShapeSphere& s, const tShapeAffine& sXf) const
{
    return Meets(SolidOf(this->mValue), PlacementOf(this->mValue), s, sXf);
}

template <class I>
bool cBoundShapeT<I>::IntersectsWith(const tShapeCone& s, const tShapeAffine& sXf) const
{
    return Meets(SolidOf(this->mValue), PlacementOf(this->mValue), s, sXf);
}

template <class I>
bool cBoundShapeT<I>::IntersectsWith(const tShapeTriangleSet& s, const tShapeAffine& sXf) const
{
    return Meets(SolidOf(this->mValue), PlacementOf(this->mValue), s, sXf);
}

template <class I>
bool cBoundShapeT<I>::IntersectsWith(const tShapeAffine& x, const cIBound& o) const
{
    return o.IntersectsWith(SolidOf(this->mValue), PlacementOf(this->mValue, x));
}

template <class I>
bool cBoundShapeT<I>::IntersectsWith(const tShapeAffine& x, const tTranslatedCuboid& c) const
{
    return Meets(SolidOf(this->mValue), PlacementOf(this->mValue, x), c.shape, ToAffine(c.transform));
}

template <class I>
bool cBoundShapeT<I>::IntersectsWith(const tShapeAffine& x, const tOrientedCuboid& c) const
{
    return Meets(SolidOf(this->mValue), PlacementOf(this->mValue, x), c.shape, ToAffine(c.transform));
}

template <class I>
bool cBoundShapeT<I>::IntersectsWith(const tShapeAffine& x, const tTranslatedSphere& c) const
{
    return Meets(SolidOf(this->mValue), PlacementOf(this->mValue, x), c.shape, ToAffine(c.transform));
}

template <class I>
bool cBoundShapeT<I>::IntersectsWith(const tShapeAffine& x, const tTranslatedCone& c) const
{
    return Meets(SolidOf(this->mValue), PlacementOf(this->mValue, x), c.shape, ToAffine(c.transform));
}

template <class I>
bool cBoundShapeT<I>::IntersectsWith(const tShapeAffine& x, const tOrientedCone& c) const
{
    return Meets(SolidOf(this->mValue), PlacementOf(this->mValue, x), c.shape, ToAffine(c.transform));
}

template class cLinearShapeT<cILine3>;
template class cLinearShapeT<cIRay3>;
template class cLinearShapeT<cISegment3>;
template class cBoundShapeT<cITranslatedConeShape>;
template class cBoundShapeT<cIOrientedConeShape>;
template class cBoundShapeT<cITranslatedCuboidShape>;
template class cBoundShapeT<cIOrientedCuboidShape>;
template class cBoundShapeT<cITranslatedSphereShape>;
template class cBoundShapeT<cITriangleSetShape>;

} // namespace nYXCompGeom
