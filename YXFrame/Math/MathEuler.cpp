#include "YXFrame/Math/MathLib.h"

#include <cmath>
#include <cstdint>

namespace Math {

namespace {

// Gimbal lock: the cosine of the middle angle within 8 steps of zero.
const unsigned kLockTolerance = 8;

float Atan2Float(float y, float x)
{
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

} // namespace

namespace Private {

EulerAngles<float> ConvertRotationMatrixToEuler(const float* rows, uint32_t order)
{
    EulerAngles<float> result = {{0.0f, 0.0f, 0.0f}, order};
    const unsigned i = order & 0xffu;
    const unsigned j = (order >> 8) & 0xffu;
    const bool repeating = (order & 3u) == ((order >> 16) & 3u);
    const unsigned k = repeating ? (order >> 20) & 3u : (order >> 16) & 3u;
    // Codes are constants of the callers, but an axis outside x, y, z would
    // read past the nine elements: such a code answers zero angles.
    if (i > 2 || j > 2 || k > 2)
        return result;

    auto at = [rows](unsigned row, unsigned column) { return rows[3 * row + column]; };
    float* angles = result.angles;
    if (!repeating) {
        const float c = std::sqrt(at(i, i) * at(i, i) + at(j, i) * at(j, i));
        angles[1] = Atan2Float(-at(k, i), c);
        if (FloatApproxEqualZero(c, kLockTolerance)) {
            angles[0] = Atan2Float(-at(j, k), at(j, j));
            angles[2] = 0.0f;
        } else {
            angles[0] = Atan2Float(at(k, j), at(k, k));
            angles[2] = Atan2Float(at(j, i), at(i, i));
        }
    } else {
        // k holds the remaining axis h here.
        const float c = std::sqrt(at(i, j) * at(i, j) + at(i, k) * at(i, k));
        angles[1] = Atan2Float(c, at(i, i));
        if (FloatApproxEqualZero(c, kLockTolerance)) {
            angles[0] = Atan2Float(-at(j, k), at(j, j));
            angles[2] = 0.0f;
        } else {
            angles[0] = Atan2Float(at(i, j), at(i, k));
            angles[2] = Atan2Float(at(j, i), -at(k, i));
        }
    }

    const float factor = static_cast<float>(static_cast<int8_t>(static_cast<uint8_t>(order >> 24)));
    for (float& angle : result.angles)
        angle *= factor;
    return result;
}

EulerAngles<float> ConvertRotationMatrixToEuler(const Matrix3& m, uint32_t order)
{
    return ConvertRotationMatrixToEuler(m.Data(), order);
}

} // namespace Private

EulerAngles<float> ConvertToEulerAngles(const Matrix3& m, uint32_t order)
{
    return Private::ConvertRotationMatrixToEuler(m.Data(), order);
}

EulerAngles<float> ConvertToEulerAngles(const Quaternion<float>& q, uint32_t order)
{
    float rows[9];
    Private::WriteRotationMatrix(q, rows, 3);
    return Private::ConvertRotationMatrixToEuler(rows, order);
}

} // namespace Math
