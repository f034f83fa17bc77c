#pragma once

// The triangle-set shape object: a triangle set taken into the shape
// protocol. Its placement is the identity (the vertices are already in the
// shape's frame); every transform comes in as an argument. The creator fills
// the set through DataRef (Resize, SetVertex, SetTriangle, BuildTree);
// queries on a set whose tree was not rebuilt since its triangles changed use
// the stale tree.

#include "YXFrame/Math/ShapeDispatch.h"
#include "YXFrame/Math/Shapes.h"
#include "YXFrame/Math/TriangleSet.h"

#include <cstdint>

namespace nYXCompGeom {

// I is cITriangleSetShape. Fields: the set by value, then the count.
template <class I>
class cBoundT
    : public cJBUnknownT<cJBCountPlain, cJBFace<cBoundShapeT<I>, kIID_cIYXUnknown, kIID_cIShape, kIID_cIBound, I::kIID>>
{
public:
    typedef typename I::tValue tValue;

    // An empty set, count 0.
    cBoundT() = default;
    cBoundT(const cBoundT& other) : cBoundT::cJBUnknownT(other) {}
    cBoundT& operator=(const cBoundT& other)
    {
        this->mValue = other.mValue;
        return *this;
    }

    // The copy holds a copy of the set: vertices, indices and tree.
    bool Clone(uint32_t iid, void** out) const override;

    // The set's box as of its last build or refit.
    tShapeBox BoundingBox() const override;
    tShapeBox BoundingBox(const tShapeOrthogonal& x) const override;
    tShapeBox BoundingBox(const tShapeAffine& x) const override;

    virtual ~cBoundT();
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

extern template class cBoundShapeT<cITriangleSetShape>;
extern template class cBoundT<cITriangleSetShape>;

} // namespace nYXCompGeom
