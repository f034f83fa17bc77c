#include "YXFrame/Math/MatrixBuilders.h"

#include <cmath>

namespace nYXNumerics {

namespace {

// 100 * FLT_EPSILON: below this the cosine of ay is taken as zero (gimbal
// lock).
const float kGimbalLockLimit = 1.1920929e-5f;
// Beyond this |up . forward| the up direction is replaced.
const float kParallelLimit = 0.999f;

float Atan2Float(float y, float x)
{
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

} // namespace

tBuilderMatrix3 MakeScale3(float sx, float sy, float sz)
{
    tBuilderMatrix3 m(kIdentity);
    m(0, 0) = sx;
    m(1, 1) = sy;
    m(2, 2) = sz;
    return m;
}

tBuilderMatrix2 MakeScale2(float sx, float sy)
{
    tBuilderMatrix2 m(kIdentity);
    m(0, 0) = sx;
    m(1, 1) = sy;
    return m;
}

tBuilderMatrix2 MakeRotation2(float angle)
{
    const float cosine = std::cos(angle);
    const float sine = std::sin(angle);
    tBuilderMatrix2 m;
    m[0] = cosine;
    m[1] = -sine;
    m[2] = sine;
    m[3] = cosine;
    return m;
}

tBuilderMatrix3 EulerToMatrix(float ax, float ay, float az)
{
    const float cx = std::cos(ax), sx = std::sin(ax);
    const float cy = std::cos(ay), sy = std::sin(ay);
    const float cz = std::cos(az), sz = std::sin(az);
    tBuilderMatrix3 m;
    m[0] = cy * cz;
    m[3] = cy * sz;
    m[6] = -sy;
    m[1] = cz * (sx * sy) - cx * sz;
    m[4] = (sx * sy) * sz + cx * cz;
    m[7] = sx * cy;
    m[2] = cz * (cx * sy) + sx * sz;
    m[5] = (cx * sy) * sz - sx * cz;
    m[8] = cx * cy;
    return m;
}

tBuilderVector3 MatrixToEuler(const tBuilderMatrix3& m)
{
    const float c = std::sqrt(m[0] * m[0] + m[3] * m[3]);
    const float ay = Atan2Float(-m[6], c);
    if (c > kGimbalLockLimit)
        return tBuilderVector3(Atan2Float(m[7], m[8]), ay, Atan2Float(m[3], m[0]));
    return tBuilderVector3(Atan2Float(-m[5], m[4]), ay, 0.0f);
}

tBuilderVector3 ToEuler(const cQuaternion<cTypeTraits<float>>& q)
{
    return MatrixToEuler(q.ToMatrix());
}

tBuilderMatrix3 OrientationFromForwardUp(const tBuilderVector3& forward, const tBuilderVector3& up)
{
    const tBuilderVector3 f = Normalize(forward);
    tBuilderVector3 u = Normalize(up);
    float along = Dot(u, f);
    if (std::fabs(along) > kParallelLimit) {
        // The largest |f| element; ties keep the lower index.
        unsigned largest = 0;
        for (unsigned index = 1; index < 3; ++index)
            if (std::fabs(f[index]) > std::fabs(f[largest]))
                largest = index;
        if (largest == 2)
            u = Normalize(tBuilderVector3(f[2], 0.0f, -f[0]));
        else
            u = Normalize(tBuilderVector3(f[1], -f[0], 0.0f));
        along = 0.0f;
    }
    u = Normalize(u - Product(f, along));
    const tBuilderVector3 right = Normalize(Cross(f, u));
    u = Normalize(Cross(right, f));

    tBuilderMatrix3 m;
    for (unsigned column = 0; column < 3; ++column) {
        m(0, column) = right[column];
        m(1, column) = f[column];
        m(2, column) = u[column];
    }
    return m;
}

tBuilderMatrix4 ComposeMatrix4(const tBuilderMatrix3& rotation, const tBuilderVector3& scale,
                               const tBuilderVector3& translation)
{
    tBuilderMatrix4 m;
    for (unsigned row = 0; row < 3; ++row) {
        for (unsigned column = 0; column < 3; ++column)
            m(row, column) = scale[row] * rotation(row, column);
        m(row, 3) = 0.0f;
    }
    m(3, 0) = translation[0];
    m(3, 1) = translation[1];
    m(3, 2) = translation[2];
    m(3, 3) = 1.0f;
    return m;
}

tBuilderMatrix4 MakeTranslation4(const tBuilderVector3& t)
{
    tBuilderMatrix4 m(kIdentity);
    m(3, 0) = t[0];
    m(3, 1) = t[1];
    m(3, 2) = t[2];
    return m;
}

} // namespace nYXNumerics
