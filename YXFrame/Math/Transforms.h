#pragma once

// Rigid motions (rotation quaternion and translation) and affine transforms
// (a 3x3 linear part and a translation, with flags that say which kinds of
// linear part are present so that inversion takes the cheapest correct path).
//
// Both map a point p to p * M + t in the row-vector convention. a *= b makes
// the transform that applies a first and b second.

#include "YXFrame/Math/MatrixBuilders.h"
#include "YXFrame/Math/MatrixLU.h"
#include "YXFrame/Math/Quaternion.h"
#include "YXFrame/Math/Numerics/VectorMatrix.h"

#include <cstdint>

namespace nYXCompGeom {

using nYXNumerics::cQuaternion;
using nYXNumerics::cSqMatrix;
using nYXNumerics::cTypeTraits;
using nYXNumerics::cVector;

template <class Traits>
class cOrthogonalTransform
{
public:
    typedef Traits tTraits;
    typedef typename Traits::tType tType;
    typedef cVector<3, Traits> tVector3;
    typedef cVector<4, Traits> tPlane;
    typedef cQuaternion<Traits> tQuaternion;
    typedef cSqMatrix<3, Traits> tMatrix3;

    // The identity: no translation, rotation (0, 0, 0, 1).
    cOrthogonalTransform() : translation(nYXNumerics::kZero), rotation(nYXNumerics::kIdentity) {}
    explicit cOrthogonalTransform(const tVector3& translation_)
        : translation(translation_), rotation(nYXNumerics::kIdentity)
    {
    }
    cOrthogonalTransform(const tQuaternion& rotation_, const tVector3& translation_)
        : translation(translation_), rotation(rotation_)
    {
    }

    // This transform followed by b.
    cOrthogonalTransform& operator*=(const cOrthogonalTransform& b);
    void Invert();

    tVector3 TransformPoint(const tVector3& p) const { return p * rotation + translation; }
    // The inverse rotation of p - translation.
    tVector3 InverseTransformPoint(const tVector3& p) const
    {
        return nYXNumerics::InverseRotate(p, rotation) - nYXNumerics::InverseRotate(translation, rotation);
    }
    tVector3 TransformVector(const tVector3& v) const { return v * rotation; }
    tVector3 InverseTransformVector(const tVector3& v) const { return nYXNumerics::InverseRotate(v, rotation); }
    // A plane (n, d) meaning n . x + d = 0.
    tPlane TransformPlane(const tPlane& plane) const;

    tMatrix3 RotationMatrix() const { return rotation.ToMatrix(); }
    cSqMatrix<4, cTypeTraits<float>> ToMatrix4() const;

    // The translations equal element by element by the 32-unit rule; the
    // rotations are not compared.
    bool TranslationEqual(const cOrthogonalTransform& other) const { return translation == other.translation; }

    tVector3 translation;
    // Kept at unit length.
    tQuaternion rotation;
};

template <class Traits>
cOrthogonalTransform<Traits> Inverse(const cOrthogonalTransform<Traits>& transform)
{
    cOrthogonalTransform<Traits> result = transform;
    result.Invert();
    return result;
}

// Which parts of an affine transform may be non-trivial.
enum eAffineFlags : int32_t {
    kAffineTranslation = 1,
    kAffineRotation = 2,
    kAffineScale = 4,
    kAffineNonUniformScale = 8,
    kAffineGeneral = 16,
    kAffineLinearMask = kAffineRotation | kAffineScale | kAffineNonUniformScale | kAffineGeneral,
    kAffineAll = 31
};

template <unsigned N, class Traits>
class cAffineTransform;

// Invariant: with no linear flag the matrix is the identity; with the scale
// flag alone (no non-uniform or general flag) it is a rotation times one
// uniform scale; with neither the scale nor the general flag it is a pure
// rotation.
template <class Traits>
class cAffineTransform<3, Traits>
{
public:
    typedef Traits tTraits;
    typedef typename Traits::tType tType;
    typedef typename Traits::tTypeParam tTypeParam;
    typedef cVector<3, Traits> tVector3;
    typedef cVector<4, Traits> tPlane;
    typedef cQuaternion<Traits> tQuaternion;
    typedef cSqMatrix<3, Traits> tMatrix3;

    // Anything may be present; the matrix and translation are left unset.
    cAffineTransform() : flags(kAffineAll) {}
    explicit cAffineTransform(nYXNumerics::cIdentityTag)
        : flags(0), matrix(nYXNumerics::kIdentity), translation(nYXNumerics::kZero)
    {
    }
    explicit cAffineTransform(const tVector3& translation_)
        : flags(kAffineTranslation), matrix(nYXNumerics::kIdentity), translation(translation_)
    {
    }
    cAffineTransform(const tMatrix3& matrix_, const tVector3& translation_)
        : flags(kAffineAll), matrix(matrix_), translation(translation_)
    {
    }
    cAffineTransform(int32_t flags_, const tMatrix3& matrix_, const tVector3& translation_)
        : flags(flags_), matrix(matrix_), translation(translation_)
    {
    }
    // The upper-left 3x3 and row 3 of a 4x4 affine matrix.
    explicit cAffineTransform(const cSqMatrix<4, Traits>& m);
    explicit cAffineTransform(const cOrthogonalTransform<Traits>& orthogonal)
        : flags(kAffineTranslation), translation(orthogonal.translation)
    {
        SetRotation(orthogonal.rotation);
    }
    cAffineTransform(const tQuaternion& rotation, tTypeParam scale, const tVector3& translation_)
        : flags(kAffineTranslation), translation(translation_)
    {
        SetRotationScale(rotation, scale);
    }

    void SetRotation(const tQuaternion& q);
    // A scale within 32 units of 1 leaves the matrix a pure rotation.
    void SetRotationScale(const tQuaternion& q, tTypeParam scale);
    // Always flagged as a non-uniform scale, even for three equal values.
    void SetScale(tTypeParam sx, tTypeParam sy, tTypeParam sz);

    // This transform followed by b.
    cAffineTransform& operator*=(const cAffineTransform& b);
    cAffineTransform& operator*=(const cOrthogonalTransform<Traits>& b);

    tVector3 GetScale() const;
    tType GetUniformScale() const;
    tMatrix3 GetRotation() const;

    tMatrix3 InverseLinear() const;
    void Invert();

    tVector3 TransformPoint(const tVector3& p) const { return p * matrix + translation; }
    tVector3 TransformVector(const tVector3& v) const { return v * matrix; }
    tVector3 InverseTransformPoint(const tVector3& p) const;
    tVector3 InverseTransformVector(const tVector3& v) const;
    // v * Transpose(matrix) whatever the flags: brings a plane normal given
    // outside into the transform's inner space.
    tVector3 TransformByTranspose(const tVector3& v) const { return v * nYXNumerics::Transpose(matrix); }
    tPlane TransformPlane(const tPlane& plane) const;

    cSqMatrix<4, cTypeTraits<float>> ToMatrix4() const;

    // The matrices equal element by element by the 32-unit rule.
    bool MatrixEqual(const cAffineTransform& other) const { return matrix == other.matrix; }

    int32_t flags;
    tMatrix3 matrix;
    tVector3 translation;
};

template <class Traits>
cAffineTransform<3, Traits> Inverse(const cAffineTransform<3, Traits>& transform)
{
    cAffineTransform<3, Traits> result = transform;
    result.Invert();
    return result;
}

extern template class cOrthogonalTransform<cTypeTraits<float>>;
extern template class cOrthogonalTransform<cTypeTraits<double>>;
extern template class cAffineTransform<3, cTypeTraits<float>>;

} // namespace nYXCompGeom
