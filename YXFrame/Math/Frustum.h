#pragma once

// View frustums: six planes taken from a view-projection matrix, the entry
// points that cull placed boxes against them, and the frustum shape object.
//
// A point lies on the inner side of a plane (a, b, c, d) when
// a x + b y + c z + d <= 0: the normals point out of the frustum and are not
// normalised. A plane mask carries, from a parent box to its children, which
// planes already hold the box wholly inside, so those are not tested again.

#include "YXFrame/Math/Bounds.h"
#include "YXFrame/Math/ShapeValue.h"
#include "YXFrame/Math/Shapes.h"
#include "YXFrame/Math/Solids.h"
#include "YXFrame/Math/Transforms.h"

#include <cstdint>

namespace nYXCompGeom {

template <class Traits>
class cFrustum
{
public:
    typedef Traits tTraits;
    typedef typename Traits::tType tType;
    typedef cVector<4, Traits> tPlane;
    // Bit i set: plane i is known to hold the box wholly on its inner side.
    typedef uint8_t tPlanesMask;

    enum ePlane : unsigned { kNear = 0, kFar = 1, kLeft = 2, kRight = 3, kTop = 4, kBottom = 5, kPlaneCount = 6 };
    static constexpr tPlanesMask kAllPlanes = 0x3F;

    // The six planes from the matrix's columns c0..c3 (column j is the four
    // elements from 4j), each negated so that positive means outside: near
    // -c2, far -(c3 - c2), left -(c3 + c0), right -(c3 - c0), top
    // -(c3 - c1), bottom -(c3 + c1). Neither normalised nor checked.
    void SetFromMatrix(const cSqMatrix<4, Traits>& m);

    // 1 when the cuboid lies wholly outside a plane tested (the mask is then
    // left as it was), -1 when afterwards every bit of the mask is set,
    // otherwise 0. Planes found wholly passed are added to the mask.
    int Cull(tPlanesMask* mask, const cCuboid<Traits>& cuboid, const cTranslation<3, Traits>& placement) const;
    int Cull(tPlanesMask* mask, const cCuboid<Traits>& cuboid, const cAffineTransform<3, Traits>& placement) const;
    // The box as a cuboid of half its size at its centre, then the
    // transform.
    int IntersectsBox(tPlanesMask* mask, const cBoundingBox<3, Traits>& box,
                      const cAffineTransform<3, Traits>& placement) const;

    tPlane planes[kPlaneCount];
};

extern template class cFrustum<cTypeTraits<float>>;
extern template class cFrustum<cTypeTraits<double>>;

typedef cFrustum<tShapeTraits> tShapeFrustum;

// The frustum shape takes no part in the dispatch between shapes.
class cIFrustumShape : public cIShapeT<tShapeFrustum, cIShape>
{
public:
    static constexpr uint32_t kIID = kIID_cIFrustumShape;

protected:
    ~cIFrustumShape() = default;
};

// The plain shape object of an interface with no operations beyond its
// value. Fields: the value, then the count.
template <class I>
class cShapeT : public cJBUnknownT<cJBCountPlain, cJBFace<cShapeValueT<I>, kIID_cIYXUnknown, kIID_cIShape, I::kIID>>
{
public:
    // Count 0; the value starts zeroed until the creator fills it.
    cShapeT() = default;
    cShapeT(const cShapeT& other) : cShapeT::cJBUnknownT(other) {}
    cShapeT& operator=(const cShapeT& other)
    {
        this->mValue = other.mValue;
        return *this;
    }

    bool Clone(uint32_t iid, void** out) const override;

    virtual ~cShapeT();
};

class cFrustumShape : public cShapeT<cIFrustumShape>
{
public:
    cFrustumShape() = default;
    ~cFrustumShape() override;
};

// The factory of the frustum shape's class id: count 0, no reference.
cIYXUnknown* CreateFrustumShape();

extern template class cShapeT<cIFrustumShape>;

} // namespace nYXCompGeom
