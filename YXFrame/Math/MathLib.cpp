#include "YXFrame/Math/MathLib.h"

#include <cmath>

namespace Math {

namespace {

const unsigned kToleranceCount = 24;

// Entry n is (2^(n+1) - 2) * 2^-23, that is (2^n - 1) * 2^-22; every entry is
// exact in single precision. The table is built by the compiler, so it is
// complete before any code runs, static initialisers of other files included.
struct ToleranceTable
{
    float entries[kToleranceCount];
};

constexpr ToleranceTable MakeToleranceTable()
{
    ToleranceTable table = {};
    for (unsigned steps = 0; steps < kToleranceCount; ++steps)
        table.entries[steps] = static_cast<float>((1u << (steps + 1)) - 2u) * (1.0f / 8388608.0f);
    return table;
}

constexpr ToleranceTable kTolerances = MakeToleranceTable();

// Below this |q0 . q1| the two quaternions are far enough apart for the
// spherical weights.
const float kSlerpLinearLimit = 0.95f;

} // namespace

void SinCos(float angle, float& sine, float& cosine)
{
    sine = std::sin(angle);
    cosine = std::cos(angle);
}

float FloatTolerance(unsigned steps)
{
    // The table has 24 entries; a larger step count would read past it, so it
    // is held at the last one.
    if (steps >= kToleranceCount)
        steps = kToleranceCount - 1;
    return kTolerances.entries[steps];
}

Quaternion<float> Slerp(float t, const Quaternion<float>& q0, const Quaternion<float>& q1)
{
    const float cosine = Dot(q0, q1);
    // The sign bit decides, so -0 counts as negative.
    const float side = std::signbit(cosine) ? -1.0f : 1.0f;
    const float magnitude = std::fabs(cosine);

    if (!(magnitude < kSlerpLinearLimit)) {
        const float startWeight = (1.0f - t) * side;
        Quaternion<float> blend = startWeight * q0 + t * q1;
        const double squared = static_cast<double>(Dot(blend, blend));
        blend *= static_cast<float>(1.0 / std::sqrt(squared));
        return blend;
    }

    // The part of q1 orthogonal to q0, brought to unit length.
    const Quaternion<float> orthogonal = q1 - cosine * q0;
    const float inverseLength = static_cast<float>(1.0 / std::sqrt(static_cast<double>(Dot(orthogonal, orthogonal))));
    const float angle = static_cast<float>(
        std::atan2(std::sqrt(static_cast<double>(1.0f - cosine * cosine)), static_cast<double>(magnitude)));
    float sine, cosineOfStep;
    SinCos(t * angle, sine, cosineOfStep);
    return (side * cosineOfStep) * q0 + (inverseLength * sine) * orthogonal;
}

namespace Private {

void WriteRotationMatrix(const Quaternion<float>& q, float* destination, unsigned stride)
{
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z, ww = q.w * q.w;
    float* row0 = destination;
    float* row1 = destination + stride;
    float* row2 = destination + 2 * stride;
    row0[0] = xx + ww - yy - zz;
    row0[1] = 2.0f * (q.x * q.y - q.z * q.w);
    row0[2] = 2.0f * (q.x * q.z + q.y * q.w);
    row1[0] = 2.0f * (q.x * q.y + q.z * q.w);
    row1[1] = yy + ww - xx - zz;
    row1[2] = 2.0f * (q.y * q.z - q.x * q.w);
    row2[0] = 2.0f * (q.x * q.z - q.y * q.w);
    row2[1] = 2.0f * (q.x * q.w + q.y * q.z);
    row2[2] = zz + ww - xx - yy;
}

void QuaternionToRotationMatrixExpr::EvaluateInto(float* destination, unsigned stride) const
{
    WriteRotationMatrix(mQuaternion, destination, stride);
}

void EvaluateProduct3x3(float* destination, unsigned destinationStride, const Matrix3& a, const Matrix3& b)
{
    float product[9];
    for (unsigned row = 0; row < 3; ++row) {
        for (unsigned column = 0; column < 3; ++column) {
            float sum = 0.0f;
            for (unsigned k = 0; k < 3; ++k)
                sum += b(row, k) * a(k, column);
            product[3 * row + column] = sum;
        }
    }
    for (unsigned row = 0; row < 3; ++row)
        for (unsigned column = 0; column < 3; ++column)
            destination[destinationStride * row + column] = product[3 * row + column];
}

} // namespace Private

Vector<3, float> Rotate(const Quaternion<float>& q, const Vector<3, float>& v)
{
    float m[9];
    Private::WriteRotationMatrix(q, m, 3);
    return Vector<3, float>(m[0] * v[0] + m[1] * v[1] + m[2] * v[2], m[3] * v[0] + m[4] * v[1] + m[5] * v[2],
                            m[6] * v[0] + m[7] * v[1] + m[8] * v[2]);
}

void RotateInPlace(const Quaternion<float>& q, Vector<3, float>& v)
{
    v = Rotate(q, v);
}

} // namespace Math
