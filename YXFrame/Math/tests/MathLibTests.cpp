#include "YXFrame/Math/MathLib.h"

#include "YXFrame/Math/tests/MathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

using namespace nMathTest;

namespace {

typedef Math::Vector<3, float> Vec;
typedef Math::Quaternion<float> Quat;
typedef Math::Matrix<3, 3, float, 3, Math::MatrixTag> Mat;

const uint32_t kXYZ = Math::EulerAngles<float>::kOrderXYZ;
const uint32_t kXZY = Math::EulerAngles<float>::kOrderXZY;

Mat MatFromRows(float r00, float r01, float r02, float r10, float r11, float r12, float r20, float r21, float r22)
{
    Mat m;
    m(0, 0) = r00, m(0, 1) = r01, m(0, 2) = r02;
    m(1, 0) = r10, m(1, 1) = r11, m(1, 2) = r12;
    m(2, 0) = r20, m(2, 1) = r21, m(2, 2) = r22;
    return m;
}

// Turns about the axes, counter-clockwise seen from the positive axis, for
// column vectors; sine and cosine in single precision.
Mat Rx(float t)
{
    float s, c;
    Math::SinCos(t, s, c);
    return MatFromRows(1, 0, 0, 0, c, -s, 0, s, c);
}

Mat Ry(float t)
{
    float s, c;
    Math::SinCos(t, s, c);
    return MatFromRows(c, 0, s, 0, 1, 0, -s, 0, c);
}

Mat Rz(float t)
{
    float s, c;
    Math::SinCos(t, s, c);
    return MatFromRows(c, -s, 0, s, c, 0, 0, 0, 1);
}

// The ordinary product a . b, written out for the checks.
Mat Ordinary(const Mat& a, const Mat& b)
{
    Mat product;
    for (unsigned row = 0; row < 3; ++row)
        for (unsigned column = 0; column < 3; ++column)
            product(row, column) = a(row, 0) * b(0, column) + a(row, 1) * b(1, column) + a(row, 2) * b(2, column);
    return product;
}

void ExpectNear(const Mat& actual, const Mat& expected, float tolerance = 1e-6f)
{
    for (unsigned index = 0; index < 9; ++index)
        EXPECT_NEAR(actual[index], expected[index], tolerance) << "element " << index;
}

void ExpectAngles(const Math::EulerAngles<float>& angles, float a0, float a1, float a2, float tolerance = 1e-6f)
{
    EXPECT_NEAR(angles.angles[0], a0, tolerance);
    EXPECT_NEAR(angles.angles[1], a1, tolerance);
    EXPECT_NEAR(angles.angles[2], a2, tolerance);
}

} // namespace

TEST(MathVector, ExpressionsEvaluateElementByElement)
{
    const Vec a(1, 2, 3);
    const Vec b(4, 5, 6);
    EXPECT_TRUE(Math::Equal(Vec(a + b), Vec(5, 7, 9)));
    EXPECT_TRUE(Math::Equal(Vec(b - a), Vec(3, 3, 3)));
    EXPECT_TRUE(Math::Equal(Vec(-a), Vec(-1, -2, -3)));
    EXPECT_TRUE(Math::Equal(Vec(a * 2.0f), Vec(2, 4, 6)));
    EXPECT_TRUE(Math::Equal(Vec(2.0f * a), Vec(2, 4, 6)));
    EXPECT_TRUE(Math::Equal(Vec(b / 2.0f), Vec(2, 2.5f, 3)));
    EXPECT_TRUE(Math::Equal(Vec(a * b), Vec(4, 10, 18)));
    EXPECT_TRUE(Math::Equal(Vec(7.0f), Vec(7, 7, 7)));
    // Nested expressions.
    EXPECT_TRUE(Math::Equal(Vec((a + b) * 2.0f - a), Vec(9, 12, 15)));

    Vec c = a;
    c += b;
    c -= Vec(1, 1, 1);
    c *= 2.0f;
    c /= 4.0f;
    EXPECT_TRUE(Math::Equal(c, Vec(2, 3, 4)));
    // An expression may read the vector it is assigned to.
    c = c + c * 2.0f;
    EXPECT_TRUE(Math::Equal(c, Vec(6, 9, 12)));
}

TEST(MathVector, ScalarFunctions)
{
    const Vec a(1, 2, 3);
    EXPECT_EQ(Math::Dot(a, Vec(4, 5, 6)), 32.0f);
    EXPECT_EQ(Math::SquaredNorm(a), 14.0f);
    EXPECT_EQ(Math::Norm(Vec(2, 3, 6)), 7.0f);
    EXPECT_TRUE(Math::Equal(Math::Cross(Vec(1, 0, 0), Vec(0, 1, 0)), Vec(0, 0, 1)));
    const Vec unit = Math::Normalize(Vec(0, 3, 4));
    EXPECT_FLOAT_EQ(unit[1], 0.6f);
    EXPECT_FLOAT_EQ(unit[2], 0.8f);
    EXPECT_FALSE(std::isfinite(Vec(Math::Normalize(Vec(0, 0, 0)))[0]));
    EXPECT_TRUE(Math::Equal(Vec(0, 0, 0), Vec(-0.0f, 0, 0)));
    EXPECT_FALSE(Math::Equal(Vec(std::nanf(""), 0, 0), Vec(std::nanf(""), 0, 0)));
}

TEST(MathTolerance, TableAndApproximateZero)
{
    EXPECT_EQ(Math::FloatTolerance(0), 0.0f);
    EXPECT_EQ(Math::FloatTolerance(1), 2.0f / 8388608.0f);
    EXPECT_EQ(Math::FloatTolerance(8), 255.0f / 4194304.0f);
    EXPECT_EQ(Math::FloatTolerance(23), 2.0f - 1.0f / 4194304.0f);
    // A step count past the table reads its last entry instead of memory
    // beyond it.
    EXPECT_EQ(Math::FloatTolerance(24), Math::FloatTolerance(23));
    EXPECT_EQ(Math::FloatTolerance(1000), Math::FloatTolerance(23));

    EXPECT_TRUE(Math::FloatApproxEqualZero(6.0e-5f, 8));
    EXPECT_FALSE(Math::FloatApproxEqualZero(6.1e-5f, 8));
    EXPECT_TRUE(Math::FloatApproxEqualZero(-6.0e-5f, 8));
    EXPECT_TRUE(Math::FloatApproxEqualZero(0.0f, 0));
    EXPECT_TRUE(Math::FloatApproxEqualZero(-0.0f, 0));
    EXPECT_FALSE(Math::FloatApproxEqualZero(1e-45f, 0));
    EXPECT_FALSE(Math::FloatApproxEqualZero(std::nanf(""), 23));
}

TEST(MathQuaternion, ProductComposesRightAfterLeft)
{
    const Quat p = Quat::FromAxisAngle(Vec(1, 0, 0), 0.4f);
    const Quat r = Quat::FromAxisAngle(Vec(0, 0, 1), 1.1f);
    const Quat product = p * r;
    const Vec v(0.2f, 1, -0.5f);
    const Vec stepwise = Math::Rotate(r, Math::Rotate(p, v));
    const Vec combined = Math::Rotate(product, v);
    for (unsigned index = 0; index < 3; ++index)
        EXPECT_NEAR(combined[index], stepwise[index], 1e-6f);
    // Not normalised: scales multiply.
    Quat scaled(0, 0, 0, 2);
    scaled *= Quat(0, 0, 0, 3);
    EXPECT_EQ(scaled.w, 6.0f);
    scaled *= 0.5f;
    EXPECT_EQ(scaled.w, 3.0f);
}

TEST(MathQuaternion, AxisAngleRotationAndInverse)
{
    const Quat quarter = Quat::FromAxisAngle(Vec(0, 0, 2), kPi / 2);
    EXPECT_NEAR(quarter.z, std::sqrt(0.5f), 1e-6f);
    Vec v(1, 0, 0);
    Math::RotateInPlace(quarter, v);
    EXPECT_NEAR(v[0], 0.0f, 1e-6f);
    EXPECT_NEAR(v[1], 1.0f, 1e-6f);
    // The axis read at a stride: a column of a row-major matrix.
    const Mat m = MatFromRows(0, 9, 9, 0, 9, 9, 3, 9, 9);
    const Quat strided = Quat::FromAxisAngle(m.Data(), 3, kPi / 2);
    EXPECT_NEAR(strided.z, std::sqrt(0.5f), 1e-6f);
    EXPECT_EQ(strided.x, 0.0f);

    const Quat q(1, 2, 3, 4);
    const Quat inverse = Math::Inverse(q);
    const Quat identity = q * inverse;
    EXPECT_NEAR(identity.x, 0.0f, 1e-6f);
    EXPECT_NEAR(identity.w, 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(inverse.x, -1.0f / 30.0f);
}

TEST(MathQuaternion, MatrixOfAQuaternion)
{
    const Quat quarter = Quat::FromAxisAngle(Vec(0, 0, 1), kPi / 2);
    const Mat m = Math::ConvertToMatrix(quarter);
    ExpectNear(m, Rz(kPi / 2));
    // A non-unit quaternion gives a scaled rotation.
    const Mat doubled = Math::ConvertToMatrix(Quat(0, 0, 0, std::sqrt(2.0f)));
    EXPECT_NEAR(doubled(0, 0), 2.0f, 1e-6f);
    EXPECT_NEAR(doubled(2, 2), 2.0f, 1e-6f);
    EXPECT_EQ(doubled(0, 1), 0.0f);
    // A matrix with a wider row stride receives the same rows.
    Math::Matrix<3, 3, float, 4, Math::MatrixTag> padded = Math::ConvertToMatrix(quarter);
    EXPECT_EQ(padded(1, 0), m(1, 0));
    EXPECT_EQ(padded[3], 0.0f);
}

TEST(MathQuaternion, SlerpTakesTheShorterArc)
{
    const Quat q0 = Quat::FromAxisAngle(Vec(0, 1, 0), 0.2f);
    const Quat q1 = Quat::FromAxisAngle(Vec(0, 1, 0), 1.8f);
    const Quat middle = Math::Slerp(0.5f, q0, q1);
    const Quat expected = Quat::FromAxisAngle(Vec(0, 1, 0), 1.0f);
    EXPECT_NEAR(middle.y, expected.y, 1e-6f);
    EXPECT_NEAR(middle.w, expected.w, 1e-6f);
    const Quat end = Math::Slerp(1.0f, q0, q1);
    EXPECT_NEAR(end.y, q1.y, 1e-6f);
    EXPECT_NEAR(end.w, q1.w, 1e-6f);

    // Against -q1 the result is the same rotation, from -q0's side.
    const Quat negated(-q1.x, -q1.y, -q1.z, -q1.w);
    const Quat flipped = Math::Slerp(0.5f, q0, negated);
    EXPECT_NEAR(std::fabs(flipped.y), expected.y, 1e-6f);
    EXPECT_NEAR(std::fabs(flipped.w), expected.w, 1e-6f);
    EXPECT_LT(flipped.w * expected.w, 0.0f);
}

TEST(MathQuaternion, SlerpNearEndsIsTheNormalisedBlend)
{
    const Quat q = Quat::FromAxisAngle(Vec(1, 1, 0), 0.9f);
    const Quat negated(-q.x, -q.y, -q.z, -q.w);
    for (const float t : {0.0f, 0.25f, 1.0f}) {
        const Quat result = Math::Slerp(t, q, negated);
        EXPECT_NEAR(result.x, negated.x, 1e-6f);
        EXPECT_NEAR(result.w, negated.w, 1e-6f);
    }
    // t = 0 gives the first quaternion with the side's sign.
    const Quat start = Math::Slerp(0.0f, q, Quat::FromAxisAngle(Vec(0, 0, 1), 2.0f));
    EXPECT_NEAR(start.x, q.x, 1e-6f);
    EXPECT_NEAR(start.w, q.w, 1e-6f);
}

TEST(MathEuler, RotationAboutZGivesItsAngleForBothOrders)
{
    const Quat aboutZ = Quat::FromAxisAngle(Vec(0, 0, 1), 0.5f);
    const Math::EulerAngles<float> xyz = Math::ConvertToEulerAngles(aboutZ, kXYZ);
    ExpectAngles(xyz, 0, 0, 0.5f);
    EXPECT_EQ(xyz.order, kXYZ);
    const Math::EulerAngles<float> xzy = Math::ConvertToEulerAngles(aboutZ, kXZY);
    ExpectAngles(xzy, 0, 0.5f, 0);
    EXPECT_EQ(xzy.order, kXZY);
}

TEST(MathEuler, IdentityAndComposedTurns)
{
    ExpectAngles(Math::ConvertToEulerAngles(Mat(), kXYZ), 0, 0, 0);
    ExpectAngles(Math::ConvertToEulerAngles(Mat(), kXZY), 0, 0, 0);
    const Mat xyz = Ordinary(Rz(0.3f), Ordinary(Ry(0.2f), Rx(0.1f)));
    ExpectAngles(Math::ConvertToEulerAngles(xyz, kXYZ), 0.1f, 0.2f, 0.3f);
    ExpectAngles(Math::Private::ConvertRotationMatrixToEuler(xyz, kXYZ), 0.1f, 0.2f, 0.3f);
    const Mat xzy = Ordinary(Ry(0.3f), Ordinary(Rz(0.2f), Rx(0.1f)));
    ExpectAngles(Math::ConvertToEulerAngles(xzy, kXZY), 0.1f, 0.2f, 0.3f);
}

TEST(MathEuler, GimbalLockPutsTheWholeOuterTurnInTheFirstAngle)
{
    ExpectAngles(Math::ConvertToEulerAngles(Ry(kPi / 2), kXYZ), 0, kPi / 2, 0);
    const Mat up = Ordinary(Rz(0.5f), Ordinary(Ry(kPi / 2), Rx(0.3f)));
    ExpectAngles(Math::ConvertToEulerAngles(up, kXYZ), -0.2f, kPi / 2, 0, 1e-5f);
    const Mat down = Ordinary(Rz(0.5f), Ordinary(Ry(-kPi / 2), Rx(0.3f)));
    ExpectAngles(Math::ConvertToEulerAngles(down, kXYZ), 0.8f, -kPi / 2, 0, 1e-5f);
    // The factor -1 turns a locked third angle into -0.
    const Math::EulerAngles<float> locked = Math::ConvertToEulerAngles(Rz(kPi / 2), kXZY);
    EXPECT_EQ(locked.angles[2], 0.0f);
    EXPECT_TRUE(std::signbit(locked.angles[2]));
    EXPECT_NEAR(locked.angles[1], kPi / 2, 1e-6f);
}

TEST(MathEuler, RepeatingOrdersUseTheRemainingAxis)
{
    // x, y, x with the remaining axis z in bits 20-21; x -> y -> z is cyclic,
    // so the factor is +1. M = Rx(a2) Ry(a1) Rx(a0).
    const uint32_t xyx = 0x01200100u;
    const Mat m = Ordinary(Rx(-0.4f), Ordinary(Ry(0.7f), Rx(0.3f)));
    ExpectAngles(Math::ConvertToEulerAngles(m, xyx), 0.3f, 0.7f, -0.4f, 1e-5f);
    // With the middle angle 0 the whole turn about x goes into a0.
    ExpectAngles(Math::ConvertToEulerAngles(Rx(0.6f), xyx), 0.6f, 0, 0, 1e-6f);
}

TEST(MathEuler, QuaternionAndMatrixFormsAgree)
{
    const Quat q = Quat::FromAxisAngle(Vec(1, -2, 0.5f), 1.3f);
    const Mat m = Math::ConvertToMatrix(q);
    for (const uint32_t order : {kXYZ, kXZY}) {
        const Math::EulerAngles<float> fromQuaternion = Math::ConvertToEulerAngles(q, order);
        const Math::EulerAngles<float> fromMatrix = Math::ConvertToEulerAngles(m, order);
        for (unsigned index = 0; index < 3; ++index)
            EXPECT_EQ(fromQuaternion.angles[index], fromMatrix.angles[index]);
    }
}

TEST(MathMatrix, ProductExpressionEvaluatesSecondTimesFirst)
{
    const Mat a = Rx(0.4f);
    const Mat b = Ry(-0.9f);
    const Mat product = a * b;
    ExpectNear(product, Ordinary(b, a));
    // Assigning into one of the operands gives the same matrix.
    Mat aliased = a;
    aliased = aliased * b;
    ExpectNear(aliased, product, 0.0f);
    Mat other = b;
    other = a * other;
    ExpectNear(other, product, 0.0f);
}
