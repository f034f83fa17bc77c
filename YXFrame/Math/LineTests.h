#pragma once

// Lines, rays and segments against the convex solids (sphere, cuboid, cone)
// placed by a translation, an orthogonal or an affine transform.
//
// Every test first carries the line into the solid's own frame with the
// inverse of the placement and solves there. All placements act linearly on
// points and directions, so a parameter found in the local frame is the same
// parameter on the caller's line. A solver yields the entry t0 and exit t1
// (t0 <= t1) of the line inside the solid; the templates below turn that into
// the answer for each kind of line. Touching counts as meeting.

#include "YXFrame/Math/Lines.h"
#include "YXFrame/Math/Solids.h"

#include <cmath>

namespace nYXCompGeom {

// ---------------------------------------------------------------------------
// Carrying a line into a placement's frame: points by the inverse point map,
// directions by the inverse vector map.

template <class Traits, class X>
cLine<3, Traits> InverseTransform(const cLine<3, Traits>& line, const X& placement)
{
    return cLine<3, Traits>(cPoint<3, Traits>(placement.InverseTransformPoint(line.source.AsVector())),
                            placement.InverseTransformVector(line.direction));
}

template <class Traits, class X>
cRay<3, Traits> InverseTransform(const cRay<3, Traits>& ray, const X& placement)
{
    return cRay<3, Traits>(cPoint<3, Traits>(placement.InverseTransformPoint(ray.source.AsVector())),
                           placement.InverseTransformVector(ray.direction));
}

template <class Traits, class X>
cSegment<3, Traits> InverseTransform(const cSegment<3, Traits>& segment, const X& placement)
{
    return cSegment<3, Traits>(cPoint<3, Traits>(placement.InverseTransformPoint(segment.source.AsVector())),
                               cPoint<3, Traits>(placement.InverseTransformPoint(segment.end.AsVector())));
}

// ---------------------------------------------------------------------------
// Solvers: the interval [t0, t1] of the line source + t * direction inside
// the solid, in the solid's frame.

struct cSphereLineIntersectSolver
{
    // Fails for a zero direction, which has no interval.
    template <class Traits>
    bool operator()(const cSphere<Traits>& sphere, const cPoint<3, Traits>& source, const cVector<3, Traits>& direction,
                    typename Traits::tType& t0, typename Traits::tType& t1) const;
};

struct cCuboidLineIntersectSolver
{
    // The slab method, axes x, y, z. A direction shorter than the parallel
    // tolerance in every component fails even from inside.
    template <class Traits>
    bool operator()(const cCuboid<Traits>& cuboid, const cPoint<3, Traits>& source, const cVector<3, Traits>& direction,
                    typename Traits::tType& t0, typename Traits::tType& t1) const;
};

struct cConeLineIntersectSolver
{
    // The part of the line inside the cone's own nappe of the double cone
    // through the apex, clipped to the cap slab. Grazing lines fail (the
    // interval must be longer than a point). A direction shorter than the
    // parallel tolerance in every component fails.
    template <class Traits>
    bool operator()(const cCone<Traits>& cone, const cPoint<3, Traits>& source, const cVector<3, Traits>& direction,
                    typename Traits::tType& t0, typename Traits::tType& t1) const;
};

// The solver of each solid; empty for anything else.
template <class S>
struct cLineSolverOf
{
};
template <class Traits>
struct cLineSolverOf<cSphere<Traits>>
{
    typedef cSphereLineIntersectSolver tSolver;
};
template <class Traits>
struct cLineSolverOf<cCuboid<Traits>>
{
    typedef cCuboidLineIntersectSolver tSolver;
};
template <class Traits>
struct cLineSolverOf<cCone<Traits>>
{
    typedef cConeLineIntersectSolver tSolver;
};

// ---------------------------------------------------------------------------
// The templates on a solver's answer.

template <class S, class X, class Traits, class Solver>
bool ImplIntersects(const S& solid, const X& placement, const cLine<3, Traits>& line, Solver solver)
{
    const cLine<3, Traits> local = InverseTransform(line, placement);
    typename Traits::tType t0, t1;
    return solver(solid, local.source, local.direction, t0, t1);
}

// A ray that starts inside counts.
template <class S, class X, class Traits, class Solver>
bool ImplIntersects(const S& solid, const X& placement, const cRay<3, Traits>& ray, Solver solver)
{
    const cRay<3, Traits> local = InverseTransform(ray, placement);
    typename Traits::tType t0, t1;
    return solver(solid, local.source, local.direction, t0, t1) && t1 >= 0;
}

// A segment wholly inside the solid counts.
template <class S, class X, class Traits, class Solver>
bool ImplIntersectsSolid(const S& solid, const X& placement, const cSegment<3, Traits>& segment, Solver solver)
{
    const cSegment<3, Traits> local = InverseTransform(segment, placement);
    typename Traits::tType t0, t1;
    return solver(solid, local.source, local.Direction(), t0, t1) && t0 <= 1 && t1 >= 0;
}

// The entry parameter, which may be negative.
template <class S, class X, class Traits, class Solver>
bool ImplSurfaceIntersection(float* t, const S& solid, const X& placement, const cLine<3, Traits>& line, Solver solver)
{
    const cLine<3, Traits> local = InverseTransform(line, placement);
    typename Traits::tType t0, t1;
    const bool met = solver(solid, local.source, local.direction, t0, t1);
    if (met)
        *t = t0;
    return met;
}

// The entry parameter, or from inside the exit parameter.
template <class S, class X, class Traits, class Solver>
bool ImplSurfaceIntersection(float* t, const S& solid, const X& placement, const cRay<3, Traits>& ray, Solver solver)
{
    const cRay<3, Traits> local = InverseTransform(ray, placement);
    typename Traits::tType t0, t1;
    if (!solver(solid, local.source, local.direction, t0, t1) || !(t1 >= 0))
        return false;
    *t = t0 >= 0 ? t0 : t1;
    return true;
}

// The first surface crossing within the segment; a segment wholly inside
// crosses no surface.
template <class S, class X, class Traits, class Solver>
bool ImplSurfaceIntersection(float* t, const S& solid, const X& placement, const cSegment<3, Traits>& segment,
                             Solver solver)
{
    const cSegment<3, Traits> local = InverseTransform(segment, placement);
    typename Traits::tType t0, t1;
    if (!solver(solid, local.source, local.Direction(), t0, t1) || !(t0 <= 1) || t1 < 0)
        return false;
    if (t0 >= 0) {
        *t = t0;
        return true;
    }
    if (t1 <= 1) {
        *t = t1;
        return true;
    }
    return false;
}

// Both crossings of a line with a translated cuboid: 2 with t0 and t1 stored,
// or 0.
template <class Traits, class Solver>
int ImplSurfaceIntersections(float* t0, float* t1, const cCuboid<Traits>& cuboid,
                             const cTranslation<3, Traits>& placement, const cLine<3, Traits>& line, Solver solver)
{
    const cLine<3, Traits> local = InverseTransform(line, placement);
    typename Traits::tType entry, exit;
    if (!solver(cuboid, local.source, local.direction, entry, exit))
        return 0;
    *t0 = entry;
    *t1 = exit;
    return 2;
}

// ---------------------------------------------------------------------------
// Squared distances.

// To the line: the squared length of the offset less its part along the
// direction.
template <class Traits>
typename Traits::tType SquaredDistance(const cPoint<3, Traits>& p, const cLine<3, Traits>& line)
{
    const cVector<3, Traits> offset = p - line.source;
    const typename Traits::tType along =
        nYXNumerics::Dot(offset, line.direction) / nYXNumerics::Dot(line.direction, line.direction);
    const cVector<3, Traits> across = offset - nYXNumerics::Product(line.direction, along);
    return nYXNumerics::Dot(across, across);
}

// Behind the source, the distance to the source.
template <class Traits>
typename Traits::tType SquaredDistance(const cPoint<3, Traits>& p, const cRay<3, Traits>& ray)
{
    const cVector<3, Traits> offset = p - ray.source;
    const typename Traits::tType along = nYXNumerics::Dot(offset, ray.direction);
    if (along > 0 || std::isnan(along))
        return SquaredDistance(p, cLine<3, Traits>(ray.source, ray.direction));
    return nYXNumerics::Dot(offset, offset);
}

// Before the start, the distance to the start; past the end, to the end.
template <class Traits>
typename Traits::tType SquaredDistance(const cPoint<3, Traits>& p, const cSegment<3, Traits>& segment)
{
    const cVector<3, Traits> offset = p - segment.source;
    const cVector<3, Traits> direction = segment.Direction();
    const typename Traits::tType along = nYXNumerics::Dot(offset, direction);
    if (along <= 0)
        return nYXNumerics::Dot(offset, offset);
    const typename Traits::tType length = nYXNumerics::Dot(direction, direction);
    if (along >= length) {
        const cVector<3, Traits> pastEnd = offset - direction;
        return nYXNumerics::Dot(pastEnd, pastEnd);
    }
    return SquaredDistance(p, cLine<3, Traits>(segment.source, direction));
}

// To the cuboid centred at the origin; 0 inside.
template <class Traits>
typename Traits::tType SquaredDistance(const cPoint<3, Traits>& p, const cCuboid<Traits>& cuboid)
{
    typedef typename Traits::tType tType;
    tType sum = 0;
    for (unsigned axis = 0; axis < 3; ++axis) {
        const tType extent = cuboid.halfExtents[axis];
        if (p[axis] < -extent) {
            const tType gap = p[axis] + extent;
            sum += gap * gap;
        } else if (p[axis] > extent) {
            const tType gap = p[axis] - extent;
            sum += gap * gap;
        }
    }
    return sum;
}

// ---------------------------------------------------------------------------
// The public tests. Cones and cuboids take the solver templates (segments in
// the solid form, so a segment inside counts); spheres answer "meets" by the
// squared distance from their centre, which counts touching.

namespace nLineTestDetail {

template <class Traits, class L>
bool SphereMeets(const cSphere<Traits>& sphere, const L& local)
{
    const cPoint<3, Traits> centre(nYXNumerics::kZero);
    return SquaredDistance(centre, local) <= sphere.radius * sphere.radius;
}

} // namespace nLineTestDetail

template <class Traits, class X>
bool Intersects(const cCuboid<Traits>& cuboid, const X& placement, const cLine<3, Traits>& line)
{
    return ImplIntersects(cuboid, placement, line, cCuboidLineIntersectSolver());
}

template <class Traits, class X>
bool Intersects(const cCuboid<Traits>& cuboid, const X& placement, const cRay<3, Traits>& ray)
{
    return ImplIntersects(cuboid, placement, ray, cCuboidLineIntersectSolver());
}

template <class Traits, class X>
bool Intersects(const cCuboid<Traits>& cuboid, const X& placement, const cSegment<3, Traits>& segment)
{
    return ImplIntersectsSolid(cuboid, placement, segment, cCuboidLineIntersectSolver());
}

template <class Traits, class X>
bool Intersects(const cCone<Traits>& cone, const X& placement, const cLine<3, Traits>& line)
{
    return ImplIntersects(cone, placement, line, cConeLineIntersectSolver());
}

template <class Traits, class X>
bool Intersects(const cCone<Traits>& cone, const X& placement, const cRay<3, Traits>& ray)
{
    return ImplIntersects(cone, placement, ray, cConeLineIntersectSolver());
}

template <class Traits, class X>
bool Intersects(const cCone<Traits>& cone, const X& placement, const cSegment<3, Traits>& segment)
{
    return ImplIntersectsSolid(cone, placement, segment, cConeLineIntersectSolver());
}

template <class Traits, class X, class L>
bool Intersects(const cSphere<Traits>& sphere, const X& placement, const L& line)
{
    return nLineTestDetail::SphereMeets(sphere, InverseTransform(line, placement));
}

template <class S, class X, class L, class Solver = typename cLineSolverOf<S>::tSolver>
bool SurfaceIntersection(float* t, const S& solid, const X& placement, const L& line)
{
    return ImplSurfaceIntersection(t, solid, placement, line, Solver());
}

template <class Traits>
int SurfaceIntersections(float* t0, float* t1, const cCuboid<Traits>& cuboid,
                         const cTranslation<3, Traits>& placement, const cLine<3, Traits>& line)
{
    return ImplSurfaceIntersections(t0, t1, cuboid, placement, line, cCuboidLineIntersectSolver());
}

// A placed solid at its own placement.
template <class S, class X, class L>
bool Intersects(const cConvexSolid<S, X>& solid, const L& line)
{
    return Intersects(solid.shape, solid.transform, line);
}

template <class S, class X, class L>
bool SurfaceIntersection(float* t, const cConvexSolid<S, X>& solid, const L& line)
{
    return SurfaceIntersection(t, solid.shape, solid.transform, line);
}

template <class Traits>
int SurfaceIntersections(float* t0, float* t1, const cConvexSolid<cCuboid<Traits>, cTranslation<3, Traits>>& solid,
                         const cLine<3, Traits>& line)
{
    return SurfaceIntersections(t0, t1, solid.shape, solid.transform, line);
}

// A placed solid under a further affine transform: its own placement acts
// first, then the transform.
template <class S, class X, class Traits, class L>
bool Intersects(const cConvexSolid<S, X>& solid, const cAffineTransform<3, Traits>& transform, const L& line)
{
    return Intersects(solid.shape, solid.transform * transform, line);
}

template <class S, class X, class Traits, class L>
bool SurfaceIntersection(float* t, const cConvexSolid<S, X>& solid, const cAffineTransform<3, Traits>& transform,
                         const L& line)
{
    return SurfaceIntersection(t, solid.shape, solid.transform * transform, line);
}

} // namespace nYXCompGeom
