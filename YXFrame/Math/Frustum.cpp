#include "YXFrame/Math/Frustum.h"

#include "YXFrame/Math/FrustumCulling.h"

namespace nYXCompGeom {

// ---------------------------------------------------------------------------
// cFrustum

template <class Traits>
void cFrustum<Traits>::SetFromMatrix(const cSqMatrix<4, Traits>& m)
{
    auto column = [&](unsigned index) {
        const tType* first = m.Data() + 4 * index;
        return tPlane(first[0], first[1], first[2], first[3]);
    };
    auto negated = [](const tPlane& plane) { return tPlane(-plane[0], -plane[1], -plane[2], -plane[3]); };
    const tPlane c0 = column(0), c1 = column(1), c2 = column(2), c3 = column(3);
    planes[kNear] = negated(c2);
    planes[kFar] = negated(c3 - c2);
    planes[kLeft] = negated(c3 + c0);
    planes[kRight] = negated(c3 - c0);
    planes[kTop] = negated(c3 - c1);
    planes[kBottom] = negated(c3 + c1);
}

template <class Traits>
int cFrustum<Traits>::Cull(tPlanesMask* mask, const cCuboid<Traits>& cuboid,
                           const cTranslation<3, Traits>& placement) const
{
    return FrustumCullImpl(mask, *this, cuboid, placement);
}

template <class Traits>
int cFrustum<Traits>::Cull(tPlanesMask* mask, const cCuboid<Traits>& cuboid,
                           const cAffineTransform<3, Traits>& placement) const
{
    return FrustumCullImpl(mask, *this, cuboid, placement);
}

template <class Traits>
int cFrustum<Traits>::IntersectsBox(tPlanesMask* mask, const cBoundingBox<3, Traits>& box,
                                    const cAffineTransform<3, Traits>& placement) const
{
    const cVector<3, Traits> halfExtents = (box.max - box.min) / tType(2);
    const cVector<3, Traits> centre = (box.min.AsVector() + box.max.AsVector()) / tType(2);
    return Cull(mask, cCuboid<Traits>{halfExtents}, cTranslation<3, Traits>(centre) * placement);
}

template class cFrustum<cTypeTraits<float>>;
template class cFrustum<cTypeTraits<double>>;

// ---------------------------------------------------------------------------
// cShapeT and the frustum shape

template <class I>
bool cShapeT<I>::Clone(uint32_t iid, void** out) const
{
    return nShapeDetail::CloneShape(*this, iid, out);
}

template <class I>
cShapeT<I>::~cShapeT() = default;

template class cShapeT<cIFrustumShape>;

cFrustumShape::~cFrustumShape() = default;

cIYXUnknown* CreateFrustumShape()
{
    return new cFrustumShape();
}

} // namespace nYXCompGeom
