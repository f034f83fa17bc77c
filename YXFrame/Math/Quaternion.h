#pragma once

// Rotations as quaternions (x, y, z, w): (x, y, z) is the vector part, w the
// scalar part, and (0, 0, 0, 1) the identity.
//
// Composition follows the row-vector convention of the matrices: p *= r makes
// p the rotation that applies p first and then r, so that
// ToMatrix(p *= r) = ToMatrix(p) * ToMatrix(r). In Hamilton notation the
// stored result is r (x) p.

#include "YXFrame/Math/Numerics/VectorMatrix.h"

namespace nYXNumerics {

template <class Traits>
class cQuaternion
{
public:
    typedef Traits tTraits;
    typedef typename Traits::tType tType;
    typedef typename Traits::tTypeParam tTypeParam;
    typedef cVector<3, Traits> tVector3;
    typedef cSqMatrix<3, Traits> tMatrix3;

    // Leaves the elements unset.
    cQuaternion() = default;
    explicit cQuaternion(cIdentityTag) : x(0), y(0), z(0), w(1) {}
    cQuaternion(tTypeParam x_, tTypeParam y_, tTypeParam z_, tTypeParam w_) : x(x_), y(y_), z(z_), w(w_) {}

    // p followed by r, then brought back to unit length (the square root of
    // the norm is taken in double precision).
    cQuaternion& operator*=(const cQuaternion& r);
    // p followed by the conjugate of r: for a unit r, p followed by the
    // inverse of r.
    cQuaternion& operator/=(const cQuaternion& r);

    cQuaternion Conjugate() const { return cQuaternion(-x, -y, -z, w); }

    // The axis is normalised without a zero test; (axis sin h, cos h) with h
    // half the angle.
    static cQuaternion FromAngleAxis(const tVector3& axis, tTypeParam angle);
    // The rotation that turns the direction `from` onto the unit direction
    // `to`.
    static cQuaternion FromArc(const tVector3& from, const tVector3& to);
    // Angles (ax, ay, az): about X by ax, then about Y by ay, then about Z by
    // az. Not normalised.
    static cQuaternion FromEuler(const tVector3& angles);
    // The unit quaternion of a 3x3 rotation matrix; a matrix that is not
    // quite orthonormal still gives a unit result.
    static cQuaternion FromMatrix(const tMatrix3& m);

    // The rotation matrix: v * ToMatrix() turns v. Assumes unit length.
    // (The Euler angles of a quaternion, ToEuler, sit with the matrix
    // builders, since they go through MatrixToEuler.)
    tMatrix3 ToMatrix() const;

    tType x;
    tType y;
    tType z;
    tType w;
};

// Spherical interpolation along the shorter arc; the linear weights are used
// when the two are within 0.001 of each other. Not normalised.
template <class Traits>
cQuaternion<Traits> Slerp(typename Traits::tTypeParam t, const cQuaternion<Traits>& q0, const cQuaternion<Traits>& q1);

// The heading about Z of two directions turned by q, in radians: 0 for +Y,
// positive towards -X. The second direction decides unless the first one's
// ground part is more than ten times longer, in which case the first one
// turned a quarter turn (facing the second's way) is used.
template <class Traits>
typename Traits::tType Heading(const cQuaternion<Traits>& q, const cVector<3, Traits>& u, const cVector<3, Traits>& v);

// v * ToMatrix(q): the rotation of v by q.
template <class Traits>
cVector<3, Traits> operator*(const cVector<3, Traits>& v, const cQuaternion<Traits>& q)
{
    typedef typename Traits::tType tType;
    const tType two(2);
    const tType xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const tType xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const tType xw = q.x * q.w, yw = q.y * q.w, zw = q.z * q.w;
    return cVector<3, Traits>(
        (tType(1) - two * yy - two * zz) * v[0] + (two * xy - two * zw) * v[1] + (two * xz + two * yw) * v[2],
        (two * xy + two * zw) * v[0] + (tType(1) - two * xx - two * zz) * v[1] + (two * yz - two * xw) * v[2],
        (two * xz - two * yw) * v[0] + (two * xw + two * yz) * v[1] + (tType(1) - two * xx - two * yy) * v[2]);
}

template <class Traits>
cVector<3, Traits>& operator*=(cVector<3, Traits>& v, const cQuaternion<Traits>& q)
{
    v = v * q;
    return v;
}

// v * Transpose(ToMatrix(q)): the inverse rotation of v by a unit q.
template <class Traits>
cVector<3, Traits> InverseRotate(const cVector<3, Traits>& v, const cQuaternion<Traits>& q)
{
    typedef typename Traits::tType tType;
    const tType two(2);
    const tType xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const tType xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const tType xw = q.x * q.w, yw = q.y * q.w, zw = q.z * q.w;
    return cVector<3, Traits>(
        (tType(1) - two * yy - two * zz) * v[0] + (two * xy + two * zw) * v[1] + (two * xz - two * yw) * v[2],
        (two * xy - two * zw) * v[0] + (tType(1) - two * xx - two * zz) * v[1] + (two * yz + two * xw) * v[2],
        (two * xz + two * yw) * v[0] + (two * yz - two * xw) * v[1] + (tType(1) - two * xx - two * yy) * v[2]);
}

// Four-element dot product.
template <class Traits>
typename Traits::tType Dot(const cQuaternion<Traits>& a, const cQuaternion<Traits>& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

extern template class cQuaternion<cTypeTraits<float>>;
extern template class cQuaternion<cTypeTraits<double>>;

} // namespace nYXNumerics
