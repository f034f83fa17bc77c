#include "YXFrame/Math/Quaternion.h"

#include <cmath>

namespace nYXNumerics {

namespace {

// FLT_EPSILON: below this squared length the two directions are taken as
// opposite.
const float kArcEpsilon = 1.1920929e-7f;
// Below this distance from 1 the cosine of two quaternions is too close for
// the spherical weights, and the linear ones are used.
const float kSlerpLinearLimit = 0.001f;

template <class Traits>
typename Traits::tType InverseSquareRoot(typename Traits::tType squared)
{
    return typename Traits::tType(1.0 / std::sqrt(static_cast<double>(squared)));
}

} // namespace

template <class Traits>
cQuaternion<Traits>& cQuaternion<Traits>::operator*=(const cQuaternion& r)
{
    const cQuaternion p = *this;
    x = r.x * p.w + p.x * r.w + r.y * p.z - r.z * p.y;
    y = r.y * p.w + p.y * r.w + r.z * p.x - r.x * p.z;
    z = r.z * p.w + p.z * r.w + r.x * p.y - r.y * p.x;
    w = p.w * r.w - p.x * r.x - p.y * r.y - p.z * r.z;
    const tType inverse = InverseSquareRoot<Traits>(x * x + y * y + z * z + w * w);
    x *= inverse;
    y *= inverse;
    z *= inverse;
    w *= inverse;
    return *this;
}

template <class Traits>
cQuaternion<Traits>& cQuaternion<Traits>::operator/=(const cQuaternion& r)
{
    return *this *= r.Conjugate();
}

template <class Traits>
cQuaternion<Traits> cQuaternion<Traits>::FromAngleAxis(const tVector3& axis, tTypeParam angle)
{
    const tVector3 unit = Normalize(axis);
    const tType half = angle / tType(2);
    const tType sine = std::sin(half);
    const tType cosine = std::cos(half);
    return cQuaternion(unit[0] * sine, unit[1] * sine, unit[2] * sine, cosine);
}

template <class Traits>
cQuaternion<Traits> cQuaternion<Traits>::FromArc(const tVector3& from, const tVector3& to)
{
    const tVector3 f = Normalize(from);
    tVector3 halfway = f + to;
    const tType halfwaySquared = Dot(halfway, halfway);
    if (halfwaySquared > tType(kArcEpsilon)) {
        halfway = halfway / std::sqrt(halfwaySquared);
        const tVector3 axis = Cross(f, halfway);
        return cQuaternion(axis[0], axis[1], axis[2], Dot(f, halfway));
    }
    // Opposite directions: half a turn about an axis perpendicular to f,
    // chosen away from the smaller of f's y and z parts. The axis has at
    // least half of f's squared length, and is brought to unit length so the
    // result is a true rotation also when f lies off the coordinate planes.
    tVector3 axis;
    if (f[1] * f[1] + f[0] * f[0] > f[0] * f[0] + f[2] * f[2])
        axis = tVector3(f[1], -f[0], tType(0));
    else
        axis = tVector3(f[2], tType(0), -f[0]);
    axis = Normalize(axis);
    return cQuaternion(axis[0], axis[1], axis[2], tType(0));
}

template <class Traits>
cQuaternion<Traits> cQuaternion<Traits>::FromEuler(const tVector3& angles)
{
    const tType a = std::cos(angles[0] / tType(2));
    const tType b = std::sin(angles[0] / tType(2));
    const tType c = std::cos(angles[1] / tType(2));
    const tType d = std::sin(angles[1] / tType(2));
    const tType e = std::cos(angles[2] / tType(2));
    const tType g = std::sin(angles[2] / tType(2));
    return cQuaternion(e * (b * c) - g * (a * d),
                       (a * d) * e + (b * c) * g,
                       g * (a * c) - e * (b * d),
                       (a * c) * e + (b * d) * g);
}

template <class Traits>
cQuaternion<Traits> cQuaternion<Traits>::FromMatrix(const tMatrix3& m)
{
    cVector<4, Traits> q;
    const tType trace = m[0] + m[4] + m[8];
    if (trace > tType(0)) {
        const tType s = std::sqrt(trace + tType(1));
        const tType f = tType(0.5) / s;
        q[3] = s / tType(2);
        q[0] = (m[7] - m[5]) * f;
        q[1] = (m[2] - m[6]) * f;
        q[2] = (m[3] - m[1]) * f;
    } else {
        // The largest diagonal element; ties keep the lower index.
        unsigned i = m[0] < m[4] ? 1u : 0u;
        if (m[8] > m[4 * i])
            i = 2;
        const unsigned j = (i + 1) % 3;
        const unsigned k = (j + 1) % 3;
        const double diagonal = static_cast<double>(m[4 * i]) - static_cast<double>(m[4 * j] + m[4 * k]) + 1.0;
        const tType s = tType(std::sqrt(diagonal));
        const tType f = tType(0.5) / s;
        q[i] = s / tType(2);
        q[3] = (m[j + 3 * k] - m[k + 3 * j]) * f;
        q[j] = (m[j + 3 * i] + m[i + 3 * j]) * f;
        q[k] = (m[k + 3 * i] + m[i + 3 * k]) * f;
    }
    const cVector<4, Traits> unit = Normalize(q);
    return cQuaternion(unit[0], unit[1], unit[2], unit[3]);
}

template <class Traits>
typename cQuaternion<Traits>::tMatrix3 cQuaternion<Traits>::ToMatrix() const
{
    const tType two(2);
    tMatrix3 m;
    m[0] = tType(1) - two * y * y - two * z * z;
    m[1] = two * x * y - two * z * w;
    m[2] = two * x * z + two * y * w;
    m[3] = two * x * y + two * z * w;
    m[4] = tType(1) - two * x * x - two * z * z;
    m[5] = two * y * z - two * x * w;
    m[6] = two * x * z - two * y * w;
    m[7] = two * x * w + two * y * z;
    m[8] = tType(1) - two * x * x - two * y * y;
    return m;
}

template <class Traits>
cQuaternion<Traits> Slerp(typename Traits::tTypeParam t, const cQuaternion<Traits>& q0, const cQuaternion<Traits>& q1)
{
    typedef typename Traits::tType tType;
    cQuaternion<Traits> start = q0;
    tType cosine = Dot(q0, q1);

    // Take the shorter arc: after this the cosine is not negative.
    const cQuaternion<Traits> difference(q0.x - q1.x, q0.y - q1.y, q0.z - q1.z, q0.w - q1.w);
    const cQuaternion<Traits> sum(q0.x + q1.x, q0.y + q1.y, q0.z + q1.z, q0.w + q1.w);
    if (Dot(difference, difference) > Dot(sum, sum)) {
        start = cQuaternion<Traits>(-q0.x, -q0.y, -q0.z, -q0.w);
        cosine = -cosine;
    }

    tType startWeight = tType(1) - t;
    tType endWeight = t;
    if (tType(1) - cosine > tType(kSlerpLinearLimit)) {
        const tType angle = std::acos(cosine);
        const tType inverseSine = tType(1.0 / std::sin(static_cast<double>(angle)));
        startWeight = tType(std::sin(static_cast<double>((tType(1) - t) * angle)) * inverseSine);
        endWeight = tType(std::sin(static_cast<double>(t * angle)) * inverseSine);
    }
    return cQuaternion<Traits>(startWeight * start.x + endWeight * q1.x,
                               startWeight * start.y + endWeight * q1.y,
                               startWeight * start.z + endWeight * q1.z,
                               startWeight * start.w + endWeight * q1.w);
}

template <class Traits>
typename Traits::tType Heading(const cQuaternion<Traits>& q, const cVector<3, Traits>& u, const cVector<3, Traits>& v)
{
    typedef typename Traits::tType tType;
    typedef cVector<3, Traits> tVector3;
    const tVector3 a = u * q;
    const tVector3 b = v * q;
    const tType aGround = a[0] * a[0] + a[1] * a[1];
    const tType bGround = b[0] * b[0] + b[1] * b[1];
    tVector3 direction;
    if (aGround > tType(100) * bGround) {
        const tType inverse = InverseSquareRoot<Traits>(aGround);
        direction = tVector3(-a[1] * inverse, a[0] * inverse, tType(0));
        if (Dot(direction, b) < tType(0))
            direction = tVector3(-direction[0], -direction[1], -direction[2]);
    } else {
        direction = Normalize(tVector3(b[0], b[1], tType(0)));
    }
    return std::atan2(-direction[0], direction[1]);
}

template class cQuaternion<cTypeTraits<float>>;
template class cQuaternion<cTypeTraits<double>>;

template cQuaternion<cTypeTraits<float>> Slerp(float, const cQuaternion<cTypeTraits<float>>&, const cQuaternion<cTypeTraits<float>>&);
template float Heading(const cQuaternion<cTypeTraits<float>>&, const cVector<3, cTypeTraits<float>>&, const cVector<3, cTypeTraits<float>>&);

} // namespace nYXNumerics
