#include "YXFrame/Math/FrustumCulling.h"

#include <cmath>

namespace nYXCompGeom {

namespace {

// The plane normal in the box's local axes, so that n' . x = n . (x carried
// by the placement's linear part) for every local x, scale included.
template <class Traits>
cVector<3, Traits> LocalNormal(const cVector<3, Traits>& normal, const cTranslation<3, Traits>&)
{
    return normal;
}

template <class Traits>
cVector<3, Traits> LocalNormal(const cVector<3, Traits>& normal, const cOrthogonalTransform<Traits>& placement)
{
    return placement.InverseTransformVector(normal);
}

template <class Traits>
cVector<3, Traits> LocalNormal(const cVector<3, Traits>& normal, const cAffineTransform<3, Traits>& placement)
{
    return placement.TransformByTranspose(normal);
}

// 1 when the whole box is on the outer side (s > r), -1 when it is wholly on
// the inner side (s < -r), 0 otherwise. The sign bits decide, so a box
// touching the plane from inside (r + s = +0) is not counted as inside.
template <class Traits, class Box, class X>
int PlaneBoxSide(const cVector<4, Traits>& plane, const Box& box, const X& placement)
{
    typedef typename Traits::tType tType;
    const cVector<3, Traits> normal(plane[0], plane[1], plane[2]);
    const cVector<3, Traits> local = LocalNormal(normal, placement);
    const tType radius = std::fabs(box.halfExtents[0] * local[0]) + std::fabs(box.halfExtents[1] * local[1]) +
                         std::fabs(box.halfExtents[2] * local[2]);
    const tType distance = nYXNumerics::Dot(normal, placement.translation) + plane[3];
    return int(std::signbit(radius - distance)) - int(std::signbit(radius + distance));
}

} // namespace

template <class Traits, class Box, class X>
int FrustumCullImpl(typename cFrustum<Traits>::tPlanesMask* mask, const cFrustum<Traits>& frustum, const Box& box,
                    const X& placement)
{
    typedef typename cFrustum<Traits>::tPlanesMask tPlanesMask;
    tPlanesMask passed = 0;
    for (unsigned plane = 0; plane < cFrustum<Traits>::kPlaneCount; ++plane) {
        const tPlanesMask bit = tPlanesMask(1u << plane);
        if (*mask & bit)
            continue;
        const int side = PlaneBoxSide(frustum.planes[plane], box, placement);
        if (side == 1)
            return 1;
        if (side == -1)
            passed |= bit;
    }
    *mask |= passed;
    return *mask == cFrustum<Traits>::kAllPlanes ? -1 : 0;
}

typedef cTypeTraits<float> tFloat;
typedef cTypeTraits<double> tDouble;

template int FrustumCullImpl(cFrustum<tFloat>::tPlanesMask*, const cFrustum<tFloat>&, const cCuboid<tFloat>&,
                             const cTranslation<3, tFloat>&);
template int FrustumCullImpl(cFrustum<tFloat>::tPlanesMask*, const cFrustum<tFloat>&, const cCuboid<tFloat>&,
                             const cOrthogonalTransform<tFloat>&);
template int FrustumCullImpl(cFrustum<tFloat>::tPlanesMask*, const cFrustum<tFloat>&, const cCuboid<tFloat>&,
                             const cAffineTransform<3, tFloat>&);
template int FrustumCullImpl(cFrustum<tDouble>::tPlanesMask*, const cFrustum<tDouble>&, const cCuboid<tDouble>&,
                             const cTranslation<3, tDouble>&);
template int FrustumCullImpl(cFrustum<tDouble>::tPlanesMask*, const cFrustum<tDouble>&, const cCuboid<tDouble>&,
                             const cOrthogonalTransform<tDouble>&);
template int FrustumCullImpl(cFrustum<tDouble>::tPlanesMask*, const cFrustum<tDouble>&, const cCuboid<tDouble>&,
                             const cAffineTransform<3, tDouble>&);

} // namespace nYXCompGeom
