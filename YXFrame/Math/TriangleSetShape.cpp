#include "YXFrame/Math/TriangleSetShape.h"

namespace nYXCompGeom {

// ---------------------------------------------------------------------------
// Cloning.

template <class I>
bool cBoundT<I>::Clone(uint32_t iid, void** out) const
{
    return nShapeDetail::CloneShape(*this, iid, out);
}

template <class I>
cBoundT<I>::~cBoundT() = default;

// ---------------------------------------------------------------------------
// Boxes.

template <class I>
tShapeBox cBoundT<I>::BoundingBox() const
{
    return this->mValue.BoundingBox();
}

template <class I>
tShapeBox cBoundT<I>::BoundingBox(const tShapeOrthogonal& x) const
{
    return this->mValue.BoundingBox(x);
}

template <class I>
tShapeBox cBoundT<I>::BoundingBox(const tShapeAffine& x) const
{
    return this->mValue.BoundingBox(x);
}

template class cBoundT<cITriangleSetShape>;

cTriangleSetShape::~cTriangleSetShape() = default;

cIYXUnknown* CreateTriangleSetShape()
{
    return new cTriangleSetShape();
}

} // namespace nYXCompGeom
