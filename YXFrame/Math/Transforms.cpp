#include "YXFrame/Math/Transforms.h"

namespace nYXCompGeom {

using nYXNumerics::kIdentity;
using nYXNumerics::Transpose;

namespace {

template <class Traits>
cSqMatrix<4, cTypeTraits<float>> ToFloatMatrix4(const cSqMatrix<3, Traits>& linear, const cVector<3, Traits>& translation)
{
    cSqMatrix<4, cTypeTraits<float>> m(kIdentity);
    for (unsigned row = 0; row < 3; ++row)
        for (unsigned column = 0; column < 3; ++column)
            m(row, column) = static_cast<float>(linear(row, column));
    for (unsigned column = 0; column < 3; ++column)
        m(3, column) = static_cast<float>(translation[column]);
    return m;
}

template <class Traits>
cVector<4, Traits> PlaneOf(const cVector<3, Traits>& normal, typename Traits::tType offset)
{
    return cVector<4, Traits>(normal[0], normal[1], normal[2], offset);
}

} // namespace

// ---------------------------------------------------------------------------
// cOrthogonalTransform

template <class Traits>
cOrthogonalTransform<Traits>& cOrthogonalTransform<Traits>::operator*=(const cOrthogonalTransform& b)
{
    rotation *= b.rotation;
    translation = b.TransformPoint(translation);
    return *this;
}

template <class Traits>
void cOrthogonalTransform<Traits>::Invert()
{
    rotation = rotation.Conjugate();
    const tVector3 turned = translation * rotation;
    translation = tVector3(-turned[0], -turned[1], -turned[2]);
}

template <class Traits>
typename cOrthogonalTransform<Traits>::tPlane cOrthogonalTransform<Traits>::TransformPlane(const tPlane& plane) const
{
    const tVector3 normal = tVector3(plane[0], plane[1], plane[2]) * rotation;
    return PlaneOf(normal, plane[3] - nYXNumerics::Dot(normal, translation));
}

template <class Traits>
cSqMatrix<4, cTypeTraits<float>> cOrthogonalTransform<Traits>::ToMatrix4() const
{
    return ToFloatMatrix4(RotationMatrix(), translation);
}

template class cOrthogonalTransform<cTypeTraits<float>>;
template class cOrthogonalTransform<cTypeTraits<double>>;

// ---------------------------------------------------------------------------
// cAffineTransform

template <class Traits>
cAffineTransform<3, Traits>::cAffineTransform(const cSqMatrix<4, Traits>& m)
    : flags(kAffineAll)
{
    for (unsigned row = 0; row < 3; ++row)
        for (unsigned column = 0; column < 3; ++column)
            matrix(row, column) = m(row, column);
    translation = tVector3(m(3, 0), m(3, 1), m(3, 2));
}

template <class Traits>
void cAffineTransform<3, Traits>::SetRotation(const tQuaternion& q)
{
    flags = (flags & kAffineTranslation) | kAffineRotation;
    matrix = q.ToMatrix();
}

template <class Traits>
void cAffineTransform<3, Traits>::SetRotationScale(const tQuaternion& q, tTypeParam scale)
{
    flags = (flags & kAffineTranslation) | kAffineRotation;
    matrix = q.ToMatrix();
    if (!nYXNumerics::ApproxEqual(scale, tType(1))) {
        flags |= kAffineScale;
        matrix *= scale;
    }
}

template <class Traits>
void cAffineTransform<3, Traits>::SetScale(tTypeParam sx, tTypeParam sy, tTypeParam sz)
{
    flags = (flags & kAffineTranslation) | kAffineScale | kAffineNonUniformScale;
    matrix.MakeIdentity();
    matrix(0, 0) = sx;
    matrix(1, 1) = sy;
    matrix(2, 2) = sz;
}

template <class Traits>
cAffineTransform<3, Traits>& cAffineTransform<3, Traits>::operator*=(const cAffineTransform& b)
{
    flags |= b.flags;
    matrix *= b.matrix;
    translation = translation * b.matrix + b.translation;
    return *this;
}

template <class Traits>
cAffineTransform<3, Traits>& cAffineTransform<3, Traits>::operator*=(const cOrthogonalTransform<Traits>& b)
{
    flags |= kAffineTranslation | kAffineRotation;
    matrix *= b.rotation.ToMatrix();
    translation = b.TransformPoint(translation);
    return *this;
}

template <class Traits>
typename cAffineTransform<3, Traits>::tVector3 cAffineTransform<3, Traits>::GetScale() const
{
    if (!(flags & kAffineScale))
        return tVector3(tType(1));
    if (flags & kAffineNonUniformScale) {
        return tVector3(nYXNumerics::Magnitude(matrix.RowSlice(0)), nYXNumerics::Magnitude(matrix.RowSlice(1)),
                        nYXNumerics::Magnitude(matrix.RowSlice(2)));
    }
    return tVector3(nYXNumerics::Magnitude(matrix.RowSlice(0)));
}

template <class Traits>
typename cAffineTransform<3, Traits>::tType cAffineTransform<3, Traits>::GetUniformScale() const
{
    if (flags & kAffineScale)
        return nYXNumerics::Magnitude(matrix.RowSlice(0));
    return tType(1);
}

template <class Traits>
typename cAffineTransform<3, Traits>::tMatrix3 cAffineTransform<3, Traits>::GetRotation() const
{
    if (!(flags & kAffineScale))
        return matrix;
    const tVector3 scale = GetScale();
    tMatrix3 rotation = matrix;
    for (unsigned row = 0; row < 3; ++row) {
        const tType inverse = tType(1) / scale[row];
        for (unsigned column = 0; column < 3; ++column)
            rotation(row, column) *= inverse;
    }
    return rotation;
}

template <class Traits>
typename cAffineTransform<3, Traits>::tMatrix3 cAffineTransform<3, Traits>::InverseLinear() const
{
    if (!(flags & kAffineLinearMask))
        return matrix;
    if (flags & kAffineGeneral)
        return nYXNumerics::Inverse(matrix);
    if (!(flags & kAffineScale))
        return Transpose(matrix);
    if (flags & kAffineNonUniformScale)
        return nYXNumerics::Inverse(matrix);
    const tType scale = GetUniformScale();
    return Transpose(matrix) * (tType(1) / (scale * scale));
}

template <class Traits>
void cAffineTransform<3, Traits>::Invert()
{
    matrix = InverseLinear();
    const tVector3 negated = tVector3(-translation[0], -translation[1], -translation[2]);
    translation = negated * matrix;
}

template <class Traits>
typename cAffineTransform<3, Traits>::tVector3 cAffineTransform<3, Traits>::InverseTransformPoint(const tVector3& p) const
{
    if (!(flags & kAffineLinearMask))
        return p - translation;
    if (flags & (kAffineGeneral | kAffineScale)) {
        const tMatrix3 inverse = InverseLinear();
        return p * inverse - translation * inverse;
    }
    const tMatrix3 transposed = Transpose(matrix);
    return p * transposed - translation * transposed;
}

template <class Traits>
typename cAffineTransform<3, Traits>::tVector3 cAffineTransform<3, Traits>::InverseTransformVector(const tVector3& v) const
{
    if (!(flags & kAffineLinearMask))
        return v;
    if (flags & (kAffineGeneral | kAffineScale))
        return v * InverseLinear();
    return v * Transpose(matrix);
}

template <class Traits>
typename cAffineTransform<3, Traits>::tPlane cAffineTransform<3, Traits>::TransformPlane(const tPlane& plane) const
{
    // Normals transform by the inverse transpose: element j of the new
    // normal is n dotted with row j of the inverse.
    const tMatrix3 inverse = InverseLinear();
    const tVector3 normal(plane[0], plane[1], plane[2]);
    const tVector3 turned = normal * Transpose(inverse);
    return PlaneOf(turned, plane[3] - nYXNumerics::Dot(turned, translation));
}

template <class Traits>
cSqMatrix<4, cTypeTraits<float>> cAffineTransform<3, Traits>::ToMatrix4() const
{
    return ToFloatMatrix4(matrix, translation);
}

template class cAffineTransform<3, cTypeTraits<float>>;

// The double form carries the composition and placement operations; its
// inversion would need a double LU decomposition, which nothing asks for.
template void cAffineTransform<3, cTypeTraits<double>>::SetRotation(const cQuaternion<cTypeTraits<double>>&);
template cAffineTransform<3, cTypeTraits<double>>& cAffineTransform<3, cTypeTraits<double>>::operator*=(
    const cAffineTransform<3, cTypeTraits<double>>&);
template cAffineTransform<3, cTypeTraits<double>>& cAffineTransform<3, cTypeTraits<double>>::operator*=(
    const cOrthogonalTransform<cTypeTraits<double>>&);

} // namespace nYXCompGeom
