#include "YXFrame/Math/TriangleSetShape.h"

namespace nYXCompGeom {

// ---------------------------------------------------------------------------
// Counting, queries and cloning.

template <class I>
bool cBoundT<I>::QueryInterface(uint32_t iid, void** out)
{
    if (out == nullptr)
        return false;
    if (iid == kIID_cIYXUnknown)
        *out = static_cast<cIYXUnknown*>(this);
    else if (iid == kIID_cIShape)
        *out = static_cast<cIShape*>(this);
    else if (iid == kIID_cIBound)
        *out = static_cast<cIBound*>(this);
    else if (iid == I::kIID)
        *out = static_cast<I*>(this);
    else
        return false;
    AddRef();
    return true;
}

template <class I>
uint32_t cBoundT<I>::AddRef()
{
    return ++mRefCount;
}

template <class I>
uint32_t cBoundT<I>::Release()
{
    return nShapeDetail::ReleaseShape(this, mRefCount);
}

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
