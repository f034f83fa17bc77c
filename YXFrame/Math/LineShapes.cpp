#include "YXFrame/Math/LineShapes.h"

#include "YXFrame/Math/LineTests.h"
#include "YXFrame/Math/TriangleLineTests.h"

namespace nYXCompGeom {

namespace {

tShapePoint MapPoint(const tShapeAffine& m, const tShapePoint& p)
{
    return tShapePoint(m.TransformPoint(p.AsVector()));
}

tShapePoint InverseMapPoint(const tShapeAffine& m, const tShapePoint& p)
{
    return tShapePoint(m.InverseTransformPoint(p.AsVector()));
}

// The three moves of a value, by its kind. Lines and rays move a point and a
// direction, segments two points.
template <class L>
void MoveLine(L& value, const tShapeAffine& m)
{
    value.source = MapPoint(m, value.source);
    value.direction = m.TransformVector(value.direction);
}

void MoveValue(tShapeLine& value, const tShapeAffine& m)
{
    MoveLine(value, m);
}

void MoveValue(tShapeRay& value, const tShapeAffine& m)
{
    MoveLine(value, m);
}

void MoveValue(tShapeSegment& value, const tShapeAffine& m)
{
    value.source = MapPoint(m, value.source);
    value.end = MapPoint(m, value.end);
}

template <class L>
void InverseMoveLine(L& value, const tShapeAffine& m)
{
    value.source = InverseMapPoint(m, value.source);
    value.direction = m.InverseTransformVector(value.direction);
}

void InverseMoveValue(tShapeLine& value, const tShapeAffine& m)
{
    InverseMoveLine(value, m);
}

void InverseMoveValue(tShapeRay& value, const tShapeAffine& m)
{
    InverseMoveLine(value, m);
}

void InverseMoveValue(tShapeSegment& value, const tShapeAffine& m)
{
    value.source = InverseMapPoint(m, value.source);
    value.end = InverseMapPoint(m, value.end);
}

tShapePoint RemapPoint(const tShapeAffine& from, const tShapeAffine& to, const tShapePoint& p)
{
    return tShapePoint(to.TransformPoint(from.InverseTransformPoint(p.AsVector())));
}

template <class L>
void RemapLine(L& value, const tShapeAffine& from, const tShapeAffine& to)
{
    value.source = RemapPoint(from, to, value.source);
    value.direction = to.TransformVector(from.InverseTransformVector(value.direction));
}

void RemapValue(tShapeLine& value, const tShapeAffine& from, const tShapeAffine& to)
{
    RemapLine(value, from, to);
}

void RemapValue(tShapeRay& value, const tShapeAffine& from, const tShapeAffine& to)
{
    RemapLine(value, from, to);
}

void RemapValue(tShapeSegment& value, const tShapeAffine& from, const tShapeAffine& to)
{
    value.source = RemapPoint(from, to, value.source);
    value.end = RemapPoint(from, to, value.end);
}

tShapeVector DirectionOf(const tShapeLine& value)
{
    return value.direction;
}

tShapeVector DirectionOf(const tShapeRay& value)
{
    return value.direction;
}

tShapeVector DirectionOf(const tShapeSegment& value)
{
    return value.Direction();
}

} // namespace

// ---------------------------------------------------------------------------
// Cloning.

template <class I>
bool cLinear3T<I>::Clone(uint32_t iid, void** out) const
{
    return nShapeDetail::CloneShape(*this, iid, out);
}

template <class I>
uint32_t cLinear3T<I>::GetShapeType() const
{
    return I::kIID;
}

template <class I>
cLinear3T<I>::~cLinear3T() = default;

// ---------------------------------------------------------------------------
// Moves.

template <class I>
void cLinear3T<I>::Transform(const tShapeAffine& m)
{
    MoveValue(mValue, m);
}

template <class I>
void cLinear3T<I>::Retransform(const tShapeAffine& from, const tShapeAffine& to)
{
    RemapValue(mValue, from, to);
}

template <class I>
void cLinear3T<I>::InverseTransform(const tShapeAffine& m)
{
    InverseMoveValue(mValue, m);
}

// ---------------------------------------------------------------------------
// Meeting bounds. The forwarding slots hand the value, typed, to the bound;
// the typed slots call the line tests.

template <class I>
bool cLinear3T<I>::IntersectsWith(const cIBound& b, const tShapeAffine& bXf) const
{
    return b.IntersectsWith(bXf, mValue);
}

template <class I>
bool cLinear3T<I>::IntersectsWith(const tShapeCuboid& s, const tShapeAffine& sXf) const
{
    return nYXCompGeom::Intersects(s, sXf, mValue);
}

template <class I>
bool cLinear3T<I>::IntersectsWith(const tShapeSphere& s, const tShapeAffine& sXf) const
{
    return nYXCompGeom::Intersects(s, sXf, mValue);
}

template <class I>
bool cLinear3T<I>::IntersectsWith(const tShapeCone& s, const tShapeAffine& sXf) const
{
    return nYXCompGeom::Intersects(s, sXf, mValue);
}

template <class I>
bool cLinear3T<I>::IntersectsWith(const tShapeTriangleSet& s, const tShapeAffine& sXf) const
{
    return nYXCompGeom::Intersects(s, sXf, mValue);
}

template <class I>
bool cLinear3T<I>::IntersectsWith(const cIBound& b) const
{
    return b.IntersectsWith(mValue);
}

template <class I>
bool cLinear3T<I>::IntersectsWith(const tTranslatedCuboid& c) const
{
    return nYXCompGeom::Intersects(c, mValue);
}

template <class I>
bool cLinear3T<I>::IntersectsWith(const tOrientedCuboid& c) const
{
    return nYXCompGeom::Intersects(c, mValue);
}

template <class I>
bool cLinear3T<I>::IntersectsWith(const tTranslatedSphere& c) const
{
    return nYXCompGeom::Intersects(c, mValue);
}

template <class I>
bool cLinear3T<I>::IntersectsWith(const tTranslatedCone& c) const
{
    return nYXCompGeom::Intersects(c, mValue);
}

template <class I>
bool cLinear3T<I>::IntersectsWith(const tOrientedCone& c) const
{
    return nYXCompGeom::Intersects(c, mValue);
}

template <class I>
bool cLinear3T<I>::SurfaceIntersection(float* t, const cIBound& b, const tShapeAffine& bXf) const
{
    return b.SurfaceIntersection(t, bXf, mValue);
}

template <class I>
bool cLinear3T<I>::SurfaceIntersection(float* t, const tShapeCuboid& s, const tShapeAffine& sXf) const
{
    return nYXCompGeom::SurfaceIntersection(t, s, sXf, mValue);
}

template <class I>
bool cLinear3T<I>::SurfaceIntersection(float* t, const tShapeSphere& s, const tShapeAffine& sXf) const
{
    return nYXCompGeom::SurfaceIntersection(t, s, sXf, mValue);
}

template <class I>
bool cLinear3T<I>::SurfaceIntersection(float* t, const tShapeCone& s, const tShapeAffine& sXf) const
{
    return nYXCompGeom::SurfaceIntersection(t, s, sXf, mValue);
}

template <class I>
bool cLinear3T<I>::SurfaceIntersection(float* t, const tShapeTriangleSet& s, const tShapeAffine& sXf) const
{
    return nYXCompGeom::SurfaceIntersection(t, s, sXf, mValue);
}

template <class I>
bool cLinear3T<I>::SurfaceIntersection(float* t, const cIBound& b) const
{
    return b.SurfaceIntersection(t, mValue);
}

template <class I>
bool cLinear3T<I>::SurfaceIntersection(float* t, const tTranslatedCuboid& c) const
{
    return nYXCompGeom::SurfaceIntersection(t, c, mValue);
}

template <class I>
bool cLinear3T<I>::SurfaceIntersection(float* t, const tOrientedCuboid& c) const
{
    return nYXCompGeom::SurfaceIntersection(t, c, mValue);
}

template <class I>
bool cLinear3T<I>::SurfaceIntersection(float* t, const tTranslatedSphere& c) const
{
    return nYXCompGeom::SurfaceIntersection(t, c, mValue);
}

template <class I>
bool cLinear3T<I>::SurfaceIntersection(float* t, const tTranslatedCone& c) const
{
    return nYXCompGeom::SurfaceIntersection(t, c, mValue);
}

template <class I>
bool cLinear3T<I>::SurfaceIntersection(float* t, const tOrientedCone& c) const
{
    return nYXCompGeom::SurfaceIntersection(t, c, mValue);
}

// ---------------------------------------------------------------------------
// The value's own geometry.

template <class I>
tShapeVector cLinear3T<I>::Direction() const
{
    return DirectionOf(mValue);
}

template <class I>
tShapePoint cLinear3T<I>::Source() const
{
    return mValue.source;
}

template <class I>
bool cLinear3T<I>::Contains(const tShapePoint& p) const
{
    return nYXCompGeom::Contains(mValue, p);
}

template <class I>
tShapePoint cLinear3T<I>::PointFromParam(float t) const
{
    return mValue.PointFromParam(t);
}

template class cLinear3T<cILine3>;
template class cLinear3T<cIRay3>;
template class cLinear3T<cISegment3>;

cLine3::~cLine3() = default;
cRay3::~cRay3() = default;
cSegment3::~cSegment3() = default;

cIYXUnknown* CreateLine3()
{
    return new cLine3();
}

cIYXUnknown* CreateRay3()
{
    return new cRay3();
}

cIYXUnknown* CreateSegment3()
{
    return new cSegment3();
}

} // namespace nYXCompGeom
