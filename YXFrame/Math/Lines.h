#pragma once

// Lines, rays and segments as plain values. Directions are never normalised
// and may be zero: a parameter t is in units of the direction's length, and
// the point at t is source + t * direction (for a segment, source + t *
// (end - source)). Parameters are never clamped to the value's own range.

#include "YXFrame/Math/Bounds.h"
#include "YXFrame/Math/Numerics/VectorMatrix.h"

namespace nYXCompGeom {

// Every point source + t * direction, t any real.
template <unsigned N, class Traits = cTypeTraits<float>>
class cLine
{
public:
    typedef Traits tTraits;
    typedef typename Traits::tType tType;
    typedef cPoint<N, Traits> tPoint;
    typedef cVector<N, Traits> tVector;

    // Leaves the value unset.
    cLine() = default;
    cLine(const tPoint& source_, const tVector& direction_) : source(source_), direction(direction_) {}
    // Through a towards b: direction b - a.
    cLine(const tPoint& a, const tPoint& b) : source(a), direction(b - a) {}

    tPoint PointFromParam(tType t) const { return source + nYXNumerics::Product(direction, t); }

    tPoint source;
    tVector direction;
};

// The points source + t * direction for t >= 0.
template <unsigned N, class Traits = cTypeTraits<float>>
class cRay
{
public:
    typedef Traits tTraits;
    typedef typename Traits::tType tType;
    typedef cPoint<N, Traits> tPoint;
    typedef cVector<N, Traits> tVector;

    cRay() = default;
    cRay(const tPoint& source_, const tVector& direction_) : source(source_), direction(direction_) {}
    // From a towards b: direction b - a.
    cRay(const tPoint& a, const tPoint& b) : source(a), direction(b - a) {}

    tPoint PointFromParam(tType t) const { return source + nYXNumerics::Product(direction, t); }

    tPoint source;
    tVector direction;
};

// The points source + t * (end - source) for 0 <= t <= 1.
template <unsigned N, class Traits = cTypeTraits<float>>
class cSegment
{
public:
    typedef Traits tTraits;
    typedef typename Traits::tType tType;
    typedef cPoint<N, Traits> tPoint;
    typedef cVector<N, Traits> tVector;

    cSegment() = default;
    cSegment(const tPoint& source_, const tPoint& end_) : source(source_), end(end_) {}

    // end - source, not normalised.
    tVector Direction() const { return end - source; }
    tPoint PointFromParam(tType t) const { return source + nYXNumerics::Product(Direction(), t); }

    tPoint source;
    tPoint end;
};

// The unbounded line through a linear value, with the same parameters.
template <unsigned N, class Traits>
cLine<N, Traits> LineOf(const cLine<N, Traits>& line)
{
    return line;
}

template <unsigned N, class Traits>
cLine<N, Traits> LineOf(const cRay<N, Traits>& ray)
{
    return cLine<N, Traits>(ray.source, ray.direction);
}

template <unsigned N, class Traits>
cLine<N, Traits> LineOf(const cSegment<N, Traits>& segment)
{
    return cLine<N, Traits>(segment.source, segment.Direction());
}

// ---------------------------------------------------------------------------
// Containment by the collinearity test |v.d|^2 = |v|^2 |d|^2 under the
// 32-unit float equality; it does not depend on the length of d, and a zero
// direction contains every point (both sides are 0).

namespace nLineDetail {

template <unsigned N, class Traits>
bool Collinear(const cVector<N, Traits>& offset, const cVector<N, Traits>& direction)
{
    const float along = nYXNumerics::Dot(offset, direction);
    return nYXNumerics::FloatEqual(along * along,
                                   nYXNumerics::Dot(offset, offset) * nYXNumerics::Dot(direction, direction));
}

} // namespace nLineDetail

template <unsigned N>
bool Contains(const cLine<N, cTypeTraits<float>>& line, const cPoint<N, cTypeTraits<float>>& p)
{
    return nLineDetail::Collinear(p - line.source, line.direction);
}

template <unsigned N>
bool Contains(const cRay<N, cTypeTraits<float>>& ray, const cPoint<N, cTypeTraits<float>>& p)
{
    if (p == ray.source)
        return true;
    const cVector<N, cTypeTraits<float>> offset = p - ray.source;
    const float along = nYXNumerics::Dot(offset, ray.direction);
    if (along <= 0.0f)
        return false;
    return nYXNumerics::FloatEqual(along * along, nYXNumerics::Dot(offset, offset) *
                                                      nYXNumerics::Dot(ray.direction, ray.direction));
}

template <unsigned N>
bool Contains(const cSegment<N, cTypeTraits<float>>& segment, const cPoint<N, cTypeTraits<float>>& p)
{
    // Outside the box spanned by the two ends when, on some axis, p is not
    // between them.
    const cVector<N, cTypeTraits<float>> pastEnd = p - segment.end;
    const cVector<N, cTypeTraits<float>> beforeSource = segment.source - p;
    for (unsigned axis = 0; axis < N; ++axis)
        if (pastEnd[axis] * beforeSource[axis] < 0.0f)
            return false;
    return nLineDetail::Collinear(p - segment.source, segment.Direction());
}

} // namespace nYXCompGeom
