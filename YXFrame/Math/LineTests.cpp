#include "YXFrame/Math/LineTests.h"

#include <cmath>
#include <limits>
#include <utility>

namespace nYXCompGeom {

template <class Traits>
bool cSphereLineIntersectSolver::operator()(const cSphere<Traits>& sphere, const cPoint<3, Traits>& source,
                                            const cVector<3, Traits>& direction, typename Traits::tType& t0,
                                            typename Traits::tType& t1) const
{
    typedef typename Traits::tType tType;
    const tType a = nYXNumerics::Dot(direction, direction);
    const tType b = nYXNumerics::Dot(direction, source.AsVector());
    const tType c = nYXNumerics::Dot(source.AsVector(), source.AsVector()) - sphere.radius * sphere.radius;
    // A zero direction would divide by zero below.
    if (!(a > 0))
        return false;
    const tType disc = b * b - a * c;
    if (!(disc >= 0))
        return false;
    if (disc > 0) {
        const tType root = std::sqrt(disc);
        t0 = (-b - root) / a;
        t1 = (root - b) / a;
    } else {
        t0 = t1 = -b / a;
    }
    return true;
}

template <class Traits>
bool cCuboidLineIntersectSolver::operator()(const cCuboid<Traits>& cuboid, const cPoint<3, Traits>& source,
                                            const cVector<3, Traits>& direction, typename Traits::tType& t0,
                                            typename Traits::tType& t1) const
{
    typedef typename Traits::tType tType;
    const tType epsilon = cParallelTolerance<Traits>::kEpsilon;
    bool haveInterval = false;
    for (unsigned axis = 0; axis < 3; ++axis) {
        const tType extent = cuboid.halfExtents[axis];
        const tType origin = source[axis];
        const tType step = direction[axis];
        if (std::fabs(step) <= epsilon) {
            // Parallel to this pair of faces: outside them is a miss, and a
            // line lying in a face plane is inside.
            if (-extent - origin > 0 || extent - origin < 0)
                return false;
            continue;
        }
        tType near = (-extent - origin) / step;
        tType far = (extent - origin) / step;
        if (near > far)
            std::swap(near, far);
        if (!haveInterval) {
            t0 = near;
            t1 = far;
            haveInterval = true;
        } else {
            t0 = std::max(t0, near);
            t1 = std::min(t1, far);
        }
        if (axis == 1 && t0 > t1)
            return false;
    }
    if (!haveInterval)
        return false;
    if (std::fabs(direction[2]) <= epsilon)
        return true;
    return t0 <= t1;
}

template <class Traits>
bool cConeLineIntersectSolver::operator()(const cCone<Traits>& cone, const cPoint<3, Traits>& source,
                                          const cVector<3, Traits>& direction, typename Traits::tType& t0,
                                          typename Traits::tType& t1) const
{
    typedef typename Traits::tType tType;
    const tType epsilon = cParallelTolerance<Traits>::kEpsilon;
    const tType infinity = std::numeric_limits<tType>::infinity();
    const tType h = cone.halfHeight;
    const tType k = cone.radius / (2 * h);
    const tType ox = source[0], oy = source[1], oz = source[2];
    const tType dx = direction[0], dy = direction[1], dz = direction[2];

    // No line to speak of.
    if (std::fabs(dx) <= epsilon && std::fabs(dy) <= epsilon && std::fabs(dz) <= epsilon)
        return false;

    // The double cone through the apex (0, 0, h): a t^2 + 2 b t + c <= 0.
    const tType kdz = k * dz;
    const tType koz = k * (oz - h);
    const tType a = dx * dx + dy * dy - kdz * kdz;
    const tType b = dx * ox + dy * oy - kdz * koz;
    const tType c = ox * ox + oy * oy - koz * koz;

    // The part of the line inside the cone's own nappe (below the apex),
    // before the cap slab clips it.
    tType lower, upper;
    if (a == 0) {
        // Parallel to a generator: the inequality is linear, inside on one
        // side of its root (or everywhere or nowhere when b is 0 too). The
        // cap slab below keeps the part below the apex.
        if (b == 0) {
            if (c > 0)
                return false;
            lower = -infinity;
            upper = infinity;
        } else {
            const tType root = -c / (2 * b);
            lower = b > 0 ? -infinity : root;
            upper = b > 0 ? root : infinity;
        }
    } else {
        const tType disc = b * b - a * c;
        if (!(disc >= 0))
            return false;
        tType q0, q1;
        if (disc > 0) {
            const tType rootDisc = std::sqrt(disc);
            q0 = (-b - rootDisc) / a;
            q1 = (rootDisc - b) / a;
            if (a < 0)
                std::swap(q0, q1);
        } else {
            q0 = q1 = -b / a;
        }
        if (a > 0) {
            lower = q0;
            upper = q1;
        } else if (dz > 0) {
            // Steeper than the side: the line crosses both nappes, and the
            // lower one is behind q0 when it rises.
            lower = -infinity;
            upper = q0;
        } else {
            lower = q1;
            upper = infinity;
        }
    }

    // The cap slab -h <= z <= h. A line parallel to the base inside the
    // slab gets no limit from it.
    tType slabLow = -infinity, slabHigh = infinity;
    if (std::fabs(dz) <= epsilon) {
        if (-h - oz > 0 || h - oz < 0)
            return false;
    } else {
        slabLow = (-h - oz) / dz;
        slabHigh = (h - oz) / dz;
        if (slabLow > slabHigh)
            std::swap(slabLow, slabHigh);
    }

    t0 = std::max(lower, slabLow);
    t1 = std::min(upper, slabHigh);
    return t1 > t0;
}

template bool cSphereLineIntersectSolver::operator()(const cSphere<cTypeTraits<float>>&,
                                                     const cPoint<3, cTypeTraits<float>>&,
                                                     const cVector<3, cTypeTraits<float>>&, float&, float&) const;
template bool cCuboidLineIntersectSolver::operator()(const cCuboid<cTypeTraits<float>>&,
                                                     const cPoint<3, cTypeTraits<float>>&,
                                                     const cVector<3, cTypeTraits<float>>&, float&, float&) const;
template bool cConeLineIntersectSolver::operator()(const cCone<cTypeTraits<float>>&,
                                                   const cPoint<3, cTypeTraits<float>>&,
                                                   const cVector<3, cTypeTraits<float>>&, float&, float&) const;

} // namespace nYXCompGeom
