#include "YXFrame/Math/Bounds.h"

namespace nYXCompGeom {

namespace {

template <class Traits>
cBoundingBox<3, Traits> EmptyBox()
{
    cBoundingBox<3, Traits> box;
    box.MakeEmpty();
    return box;
}

// The centre form: the centre is carried by the transform and the half size
// becomes, per axis, the half size dotted with the absolute column of the
// linear part.
template <class Traits, class Placement>
cBoundingBox<3, Traits> TransformByCenter(const cBoundingBox<3, Traits>& box, const cSqMatrix<3, Traits>& linear,
                                          const Placement& placement)
{
    typedef cVector<3, Traits> tVector3;
    typedef cPoint<3, Traits> tPoint;
    const tVector3 halfSize = (box.max - box.min) / typename Traits::tType(2);
    const tPoint center = box.min + halfSize;
    const tPoint movedCenter(placement.TransformPoint(center.AsVector()));
    const cSqMatrix<3, Traits> absolute = nYXNumerics::Abs(linear);
    tVector3 extents;
    for (unsigned column = 0; column < 3; ++column)
        extents[column] = nYXNumerics::Dot(halfSize, absolute.ColumnSlice(column));
    return cBoundingBox<3, Traits>(movedCenter - extents, movedCenter + extents);
}

} // namespace

template <class Traits>
cBoundingBox<3, Traits> Transform(const cBoundingBox<3, Traits>& box, const cOrthogonalTransform<Traits>& transform)
{
    // The half size of an empty box overflows and would turn every bound
    // into NaN, and a NaN box answers true to every containment test.
    if (!box.IsValid())
        return EmptyBox<Traits>();
    return TransformByCenter(box, transform.RotationMatrix(), transform);
}

template <class Traits>
cBoundingBox<3, Traits> Transform(const cBoundingBox<3, Traits>& box, const cAffineTransform<3, Traits>& transform)
{
    if (!box.IsValid())
        return EmptyBox<Traits>();
    if (!(transform.flags & (kAffineNonUniformScale | kAffineGeneral)))
        return TransformByCenter(box, transform.matrix, transform);

    // A sheared or unevenly scaled box: grow the result over all eight
    // transformed corners.
    typedef cPoint<3, Traits> tPoint;
    const tPoint first(transform.TransformPoint(box.GetCorner(0).AsVector()));
    cBoundingBox<3, Traits> result(first, first);
    for (unsigned corner = 1; corner < 8; ++corner)
        result.Extend(tPoint(transform.TransformPoint(box.GetCorner(corner).AsVector())));
    return result;
}

template cBoundingBox<3, cTypeTraits<float>> Transform(const cBoundingBox<3, cTypeTraits<float>>&,
                                                       const cOrthogonalTransform<cTypeTraits<float>>&);
template cBoundingBox<3, cTypeTraits<float>> Transform(const cBoundingBox<3, cTypeTraits<float>>&,
                                                       const cAffineTransform<3, cTypeTraits<float>>&);

} // namespace nYXCompGeom
