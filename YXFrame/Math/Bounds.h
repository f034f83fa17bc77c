#pragma once

// Points, which are kept apart from directions (a point minus a point is a
// vector, a point plus a vector is a point), and axis-aligned bounding boxes.

#include "YXFrame/Math/Transforms.h"
#include "YXFrame/Math/Numerics/VectorMatrix.h"

#include <limits>

namespace nYXCompGeom {

template <unsigned N, class Traits>
class cPoint
{
public:
    typedef Traits tTraits;
    typedef typename Traits::tType tType;
    typedef typename Traits::tTypeParam tTypeParam;
    typedef cVector<N, Traits> tVector;
    static constexpr unsigned kSize = N;

    // Leaves the coordinates unset.
    cPoint() = default;
    explicit cPoint(nYXNumerics::cZeroTag) : mCoordinates(nYXNumerics::kZero) {}
    explicit cPoint(tTypeParam fill) : mCoordinates(fill) {}
    cPoint(tTypeParam x, tTypeParam y) : mCoordinates(x, y) {}
    cPoint(tTypeParam x, tTypeParam y, tTypeParam z) : mCoordinates(x, y, z) {}
    // The point at the tip of a vector from the origin.
    explicit cPoint(const tVector& position) : mCoordinates(position) {}

    tType& operator[](unsigned index) { return mCoordinates[index]; }
    const tType& operator[](unsigned index) const { return mCoordinates[index]; }
    tType* Data() { return mCoordinates.Data(); }
    const tType* Data() const { return mCoordinates.Data(); }

    // The vector from the origin to this point.
    const tVector& AsVector() const { return mCoordinates; }

private:
    tVector mCoordinates;
};

// N consecutive coordinates of a point, or of a direction; both read like a
// vector slice, a point slice answering points.
template <unsigned N, class Traits>
struct cPointSliceTraits
{
    static constexpr unsigned kLength = N;
    static constexpr unsigned kStride = 1;
    typedef Traits tTraits;
    typedef typename Traits::tType tType;
    typedef cPoint<N, Traits> tValueType;
};

template <unsigned N, class Traits>
struct cDirectionSliceTraits
{
    static constexpr unsigned kLength = N;
    static constexpr unsigned kStride = 1;
    typedef Traits tTraits;
    typedef typename Traits::tType tType;
    typedef cVector<N, Traits> tValueType;
};

} // namespace nYXCompGeom

// Points read as point slices wherever a slice is taken.
namespace nYXNumerics {

template <unsigned N, class Traits>
struct cSliceAccess<nYXCompGeom::cPoint<N, Traits>>
{
    typedef nYXCompGeom::cPointSliceTraits<N, Traits> tSliceTraits;
    static cSlice<tSliceTraits> Get(const nYXCompGeom::cPoint<N, Traits>& point)
    {
        return cSlice<tSliceTraits>(point.Data());
    }
};

} // namespace nYXNumerics

namespace nYXCompGeom {

template <unsigned N, class Traits>
nYXNumerics::cSlice<cDirectionSliceTraits<N, Traits>> DirectionSlice(const cVector<N, Traits>& direction)
{
    return nYXNumerics::cSlice<cDirectionSliceTraits<N, Traits>>(direction.Data());
}

template <unsigned N, class Traits>
cVector<N, Traits> operator-(const cPoint<N, Traits>& a, const cPoint<N, Traits>& b)
{
    return a.AsVector() - b.AsVector();
}

template <unsigned N, class Traits>
cPoint<N, Traits> operator+(const cPoint<N, Traits>& a, const cVector<N, Traits>& v)
{
    return cPoint<N, Traits>(a.AsVector() + v);
}

template <unsigned N, class Traits>
cPoint<N, Traits> operator-(const cPoint<N, Traits>& a, const cVector<N, Traits>& v)
{
    return cPoint<N, Traits>(a.AsVector() - v);
}

template <unsigned N, class Traits>
bool operator==(const cPoint<N, Traits>& a, const cPoint<N, Traits>& b)
{
    return a.AsVector() == b.AsVector();
}

template <unsigned N, class Traits>
class cBoundingBox
{
public:
    typedef Traits tTraits;
    typedef typename Traits::tType tType;
    typedef typename Traits::tTypeParam tTypeParam;
    typedef cPoint<N, Traits> tPoint;
    typedef cVector<N, Traits> tVector;

    // Leaves the corners unset.
    cBoundingBox() = default;
    cBoundingBox(const tPoint& min_, const tPoint& max_) : min(min_), max(max_) {}

    // min = +MAX, max = -MAX: growing it by a point gives that point's box.
    void MakeEmpty()
    {
        min = tPoint(std::numeric_limits<tType>::max());
        max = tPoint(-std::numeric_limits<tType>::max());
    }

    void MakeWholeSpace()
    {
        min = tPoint(-std::numeric_limits<tType>::max());
        max = tPoint(std::numeric_limits<tType>::max());
    }

    // Both corners at the whole-space values by the 32-unit rule.
    bool IsWholeSpace() const
    {
        return min == tPoint(-std::numeric_limits<tType>::max()) && max == tPoint(std::numeric_limits<tType>::max());
    }

    // Valid when min <= max in every coordinate.
    bool IsValid() const
    {
        for (unsigned index = 0; index < N; ++index)
            if (!(min[index] <= max[index]))
                return false;
        return true;
    }

    void Extend(const tPoint& p)
    {
        min = nYXNumerics::MinElements(min, p);
        max = nYXNumerics::MaxElements(max, p);
    }

    void Extend(const cBoundingBox& other)
    {
        min = nYXNumerics::MinElements(min, other.min);
        max = nYXNumerics::MaxElements(max, other.max);
    }

    tPoint GetCenter() const { return min + (max - min) / tType(2); }

    // Coordinate j comes from max when bit j of the index is set, else from
    // min: corner 0 is min and corner 2^N - 1 is max.
    tPoint GetCorner(unsigned index) const
    {
        tPoint corner;
        for (unsigned axis = 0; axis < N; ++axis)
            corner[axis] = (index & (1u << axis)) ? max[axis] : min[axis];
        return corner;
    }

    void SetCenterHalfSize(const tPoint& center, tTypeParam halfSize)
    {
        SetCenterHalfExtents(center, tVector(halfSize));
    }

    void SetCenterHalfExtents(const tPoint& center, const tVector& halfExtents)
    {
        min = center - halfExtents;
        max = center + halfExtents;
    }

    // The faces belong to the box.
    bool Contains(const tPoint& p) const
    {
        return !nYXNumerics::AnyComponentGreater(min, p) && !nYXNumerics::AnyComponentGreater(p, max);
    }

    bool Contains(const cBoundingBox& other) const
    {
        return !nYXNumerics::AnyComponentGreater(min, other.min) && !nYXNumerics::AnyComponentGreater(other.max, max);
    }

    // Touching boxes intersect.
    bool Intersects(const cBoundingBox& other) const
    {
        return !nYXNumerics::AnyComponentGreater(other.min, max) && !nYXNumerics::AnyComponentGreater(min, other.max);
    }

    tPoint min;
    tPoint max;
};

// The box of the box carried by the transform. An empty box (min above max in
// some coordinate) stays empty rather than turning into non-finite bounds.
template <class Traits>
cBoundingBox<3, Traits> Transform(const cBoundingBox<3, Traits>& box, const cOrthogonalTransform<Traits>& transform);
template <class Traits>
cBoundingBox<3, Traits> Transform(const cBoundingBox<3, Traits>& box, const cAffineTransform<3, Traits>& transform);

} // namespace nYXCompGeom
