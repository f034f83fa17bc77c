#pragma once

// The plain values of the convex solids (sphere, cuboid, cone), each centred
// on the origin of its own frame, the pure translation that places many of
// them, a solid together with its placement, and the composition of the
// placements: a *b is the placement that applies a first and then b.

#include "YXFrame/Math/Bounds.h"
#include "YXFrame/Math/Transforms.h"
#include "YXFrame/Math/Numerics/VectorMatrix.h"

namespace nYXCompGeom {

// The tolerance below which a direction component counts as parallel to a
// plane: a thousandth of the machine epsilon of the number type.
template <class Traits>
struct cParallelTolerance;

template <>
struct cParallelTolerance<cTypeTraits<float>>
{
    // Bit pattern 0x2F03126F.
    static constexpr float kEpsilon = 1.1920929e-10f;
};

template <>
struct cParallelTolerance<cTypeTraits<double>>
{
    static constexpr double kEpsilon = 2.220446e-19;
};

// A pure translation: points move by the vector, directions stay.
template <unsigned N, class Traits = cTypeTraits<float>>
class cTranslation;

template <class Traits>
class cTranslation<3, Traits>
{
public:
    typedef Traits tTraits;
    typedef cVector<3, Traits> tVector3;

    // Leaves the vector unset.
    cTranslation() = default;
    explicit cTranslation(const tVector3& translation_) : translation(translation_) {}

    tVector3 TransformPoint(const tVector3& p) const { return p + translation; }
    tVector3 InverseTransformPoint(const tVector3& p) const { return p - translation; }
    tVector3 TransformVector(const tVector3& v) const { return v; }
    tVector3 InverseTransformVector(const tVector3& v) const { return v; }

    tVector3 translation;
};

// The ball of `radius` about the origin.
template <class Traits = cTypeTraits<float>>
struct cSphere
{
    typedef Traits tTraits;
    typename Traits::tType radius;
};

// The box from -halfExtents to +halfExtents.
template <class Traits = cTypeTraits<float>>
struct cCuboid
{
    typedef Traits tTraits;
    cVector<3, Traits> halfExtents;
};

// Axis along z, apex at (0, 0, +halfHeight), base disc of `radius` in the
// plane z = -halfHeight.
template <class Traits = cTypeTraits<float>>
struct cCone
{
    typedef Traits tTraits;
    typename Traits::tType radius;
    typename Traits::tType halfHeight;
};

// A solid in its own frame and the placement that carries that frame into
// the world.
template <class S, class X>
struct cConvexSolid
{
    typedef S tShape;
    typedef X tTransform;
    S shape;
    X transform;
};

// ---------------------------------------------------------------------------
// Placements promoted to affine transforms.

template <class Traits>
cAffineTransform<3, Traits> ToAffine(const cTranslation<3, Traits>& placement)
{
    return cAffineTransform<3, Traits>(placement.translation);
}

template <class Traits>
cAffineTransform<3, Traits> ToAffine(const cOrthogonalTransform<Traits>& placement)
{
    return cAffineTransform<3, Traits>(placement);
}

template <class Traits>
const cAffineTransform<3, Traits>& ToAffine(const cAffineTransform<3, Traits>& placement)
{
    return placement;
}

// ---------------------------------------------------------------------------
// Composition: the left placement acts first.

template <class Traits>
cOrthogonalTransform<Traits> operator*(const cTranslation<3, Traits>& a, const cOrthogonalTransform<Traits>& b)
{
    return cOrthogonalTransform<Traits>(b.rotation, b.TransformPoint(a.translation));
}

template <class Traits>
cAffineTransform<3, Traits> operator*(const cTranslation<3, Traits>& a, const cAffineTransform<3, Traits>& b)
{
    return cAffineTransform<3, Traits>(b.flags | kAffineTranslation, b.matrix, b.TransformPoint(a.translation));
}

template <class Traits>
cOrthogonalTransform<Traits> operator*(const cOrthogonalTransform<Traits>& a, const cOrthogonalTransform<Traits>& b)
{
    cOrthogonalTransform<Traits> result = a;
    result *= b;
    return result;
}

template <class Traits>
cAffineTransform<3, Traits> operator*(const cOrthogonalTransform<Traits>& a, const cAffineTransform<3, Traits>& b)
{
    cAffineTransform<3, Traits> result(a);
    result *= b;
    return result;
}

template <class Traits>
cAffineTransform<3, Traits> operator*(const cAffineTransform<3, Traits>& a, const cAffineTransform<3, Traits>& b)
{
    cAffineTransform<3, Traits> result = a;
    result *= b;
    return result;
}

} // namespace nYXCompGeom
