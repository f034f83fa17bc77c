#include "YXFrame/Math/LineShapes.h"

#include "YXFrame/Math/LineTests.h"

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
cLinear3T<I>::~cLinear3T() = default;

// ---------------------------------------------------------------------------
// Moves.

template <class I>
void cLinear3T<I>::Transform(const tShapeAffine& m)
{
    MoveValue(this->mValue, m);
}

template <class I>
void cLinear3T<I>::Retransform(const tShapeAffine& from, const tShapeAffine& to)
{
    RemapValue(this->mValue, from, to);
}

template <class I>
void cLinear3T<I>::InverseTransform(const tShapeAffine& m)
{
    InverseMoveValue(this->mValue, m);
}

// ---------------------------------------------------------------------------
// The value's own geometry.

template <class I>
tShapeVector cLinear3T<I>::Direction() const
{
    return DirectionOf(this->mValue);
}

template <class I>
tShapePoint cLinear3T<I>::Source() const
{
    return this->mValue.source;
}

template <class I>
bool cLinear3T<I>::Contains(const tShapePoint& p) const
{
    return nYXCompGeom::Contains(this->mValue, p);
}

template <class I>
tShapePoint cLinear3T<I>::PointFromParam(float t) const
{
    return this->mValue.PointFromParam(t);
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
