#include "YXFrame/Math/TriangleSetShape.h"

#include "YXFrame/Math/SolidTests.h"
#include "YXFrame/Math/TriangleLineTests.h"

namespace nYXCompGeom {

namespace {

const tShapeAffine kIdentityPlacement(nYXNumerics::kIdentity);

} // namespace

// ---------------------------------------------------------------------------
// Cloning.

template <class I>
bool cBoundT<I>::Clone(uint32_t iid, void** out) const
{
    return nShapeDetail::CloneShape(*this, iid, out);
}

template <class I>
uint32_t cBoundT<I>::GetShapeType() const
{
    return I::kIID;
}

template <class I>
cBoundT<I>::~cBoundT() = default;

// ---------------------------------------------------------------------------
// Lines.

template <class I>
bool cBoundT<I>::IntersectsWith(const cILinear3& l) const
{
    return l.IntersectsWith(*this);
}

template <class I>
bool cBoundT<I>::IntersectsWith(const tShapeLine& l) const
{
    return nYXCompGeom::Intersects(mValue, l);
}

template <class I>
bool cBoundT<I>::IntersectsWith(const tShapeRay& l) const
{
    return nYXCompGeom::Intersects(mValue, l);
}

template <class I>
bool cBoundT<I>::IntersectsWith(const tShapeSegment& l) const
{
    return nYXCompGeom::Intersects(mValue, l);
}

template <class I>
bool cBoundT<I>::IntersectsWith(const tShapeAffine& x, const cILinear3& l) const
{
    return l.IntersectsWith(*this, x);
}

template <class I>
bool cBoundT<I>::IntersectsWith(const tShapeAffine& x, const tShapeLine& l) const
{
    return nYXCompGeom::Intersects(mValue, x, l);
}

template <class I>
bool cBoundT<I>::IntersectsWith(const tShapeAffine& x, const tShapeRay& l) const
{
    return nYXCompGeom::Intersects(mValue, x, l);
}

template <class I>
bool cBoundT<I>::IntersectsWith(const tShapeAffine& x, const tShapeSegment& l) const
{
    return nYXCompGeom::Intersects(mValue, x, l);
}

// ---------------------------------------------------------------------------
// Bounds: cuboids and other triangle sets are tested; spheres and cones
// never meet a triangle set.

template <class I>
bool cBoundT<I>::IntersectsWith(const tShapeAffine& x, const cIBound& o, const tShapeAffine& oXf) const
{
    return o.IntersectsWith(oXf, mValue, x);
}

template <class I>
bool cBoundT<I>::IntersectsWith(const tShapeAffine& x, const tShapeCuboid& s, const tShapeAffine& sXf) const
{
    return Intersect(mValue, x, s, sXf);
}

template <class I>
bool cBoundT<I>::IntersectsWith(const tShapeAffine&, const tShapeSphere&, const tShapeAffine&) const
{
    return false;
}

template <class I>
bool cBoundT<I>::IntersectsWith(const tShapeAffine&, const tShapeCone&, const tShapeAffine&) const
{
    return false;
}

template <class I>
bool cBoundT<I>::IntersectsWith(const tShapeAffine& x, const tShapeTriangleSet& s, const tShapeAffine& sXf) const
{
    return Intersect(mValue, x, s, sXf);
}

template <class I>
bool cBoundT<I>::IntersectsWith(const cIBound& o, const tShapeAffine& oXf) const
{
    return o.IntersectsWith(oXf, mValue, kIdentityPlacement);
}

template <class I>
bool cBoundT<I>::IntersectsWith(const tShapeCuboid& s, const tShapeAffine& sXf) const
{
    return Intersect(mValue, kIdentityPlacement, s, sXf);
}

template <class I>
bool cBoundT<I>::IntersectsWith(const tShapeSphere&, const tShapeAffine&) const
{
    return false;
}

template <class I>
bool cBoundT<I>::IntersectsWith(const tShapeCone&, const tShapeAffine&) const
{
    return false;
}

template <class I>
bool cBoundT<I>::IntersectsWith(const tShapeTriangleSet& s, const tShapeAffine& sXf) const
{
    return Intersect(mValue, kIdentityPlacement, s, sXf);
}

template <class I>
bool cBoundT<I>::IntersectsWith(const tShapeAffine& x, const cIBound& o) const
{
    return o.IntersectsWith(mValue, x);
}

template <class I>
bool cBoundT<I>::IntersectsWith(const tShapeAffine& x, const tTranslatedCuboid& c) const
{
    return Intersect(mValue, x, c.shape, ToAffine(c.transform));
}

template <class I>
bool cBoundT<I>::IntersectsWith(const tShapeAffine& x, const tOrientedCuboid& c) const
{
    return Intersect(mValue, x, c.shape, ToAffine(c.transform));
}

template <class I>
bool cBoundT<I>::IntersectsWith(const tShapeAffine&, const tTranslatedSphere&) const
{
    return false;
}

template <class I>
bool cBoundT<I>::IntersectsWith(const tShapeAffine&, const tTranslatedCone&) const
{
    return false;
}

template <class I>
bool cBoundT<I>::IntersectsWith(const tShapeAffine&, const tOrientedCone&) const
{
    return false;
}

// ---------------------------------------------------------------------------
// First crossings.

template <class I>
bool cBoundT<I>::SurfaceIntersection(float* t, const cILinear3& l) const
{
    return l.SurfaceIntersection(t, *this);
}

template <class I>
bool cBoundT<I>::SurfaceIntersection(float* t, const tShapeLine& l) const
{
    return nYXCompGeom::SurfaceIntersection(t, mValue, l);
}

template <class I>
bool cBoundT<I>::SurfaceIntersection(float* t, const tShapeRay& l) const
{
    return nYXCompGeom::SurfaceIntersection(t, mValue, l);
}

template <class I>
bool cBoundT<I>::SurfaceIntersection(float* t, const tShapeSegment& l) const
{
    return nYXCompGeom::SurfaceIntersection(t, mValue, l);
}

template <class I>
bool cBoundT<I>::SurfaceIntersection(float* t, const tShapeAffine& x, const cILinear3& l) const
{
    return l.SurfaceIntersection(t, *this, x);
}

template <class I>
bool cBoundT<I>::SurfaceIntersection(float* t, const tShapeAffine& x, const tShapeLine& l) const
{
    return nYXCompGeom::SurfaceIntersection(t, mValue, x, l);
}

template <class I>
bool cBoundT<I>::SurfaceIntersection(float* t, const tShapeAffine& x, const tShapeRay& l) const
{
    return nYXCompGeom::SurfaceIntersection(t, mValue, x, l);
}

template <class I>
bool cBoundT<I>::SurfaceIntersection(float* t, const tShapeAffine& x, const tShapeSegment& l) const
{
    return nYXCompGeom::SurfaceIntersection(t, mValue, x, l);
}

// ---------------------------------------------------------------------------
// Boxes.

template <class I>
tShapeBox cBoundT<I>::BoundingBox() const
{
    return mValue.BoundingBox();
}

template <class I>
tShapeBox cBoundT<I>::BoundingBox(const tShapeOrthogonal& x) const
{
    return mValue.BoundingBox(x);
}

template <class I>
tShapeBox cBoundT<I>::BoundingBox(const tShapeAffine& x) const
{
    return mValue.BoundingBox(x);
}

template class cBoundT<cITriangleSetShape>;

cTriangleSetShape::~cTriangleSetShape() = default;

cIYXUnknown* CreateTriangleSetShape()
{
    return new cTriangleSetShape();
}

} // namespace nYXCompGeom
