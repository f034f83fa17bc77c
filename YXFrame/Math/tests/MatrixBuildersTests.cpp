#include "YXFrame/Math/MatrixBuilders.h"

#include "YXFrame/Math/tests/MathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace nYXNumerics;
using namespace nMathTest;

namespace {

typedef cTypeTraits<float> F;
typedef cVector<2, F> V2;
typedef cVector<3, F> V3;
typedef cVector<4, F> V4;
typedef cSqMatrix<3, F> M3;
typedef cSqMatrix<4, F> M4;
typedef cQuaternion<F> Q;

} // namespace

TEST(MatrixBuilders, EulerMatrixTurnsTheAxesRightHanded)
{
    ExpectNear(V3(1, 0, 0) * EulerToMatrix(0, 0, kPi / 2), V3(0, 1, 0));
    ExpectNear(V3(0, 1, 0) * EulerToMatrix(kPi / 2, 0, 0), V3(0, 0, 1));
    ExpectNear(V3(0, 0, 1) * EulerToMatrix(0, kPi / 2, 0), V3(1, 0, 0));
}

TEST(MatrixBuilders, EulerMatrixIsTheAxisProductInOrderXYZ)
{
    const float ax = 0.4f, ay = -1.2f, az = 2.5f;
    const M3 product = EulerToMatrix(ax, 0, 0) * EulerToMatrix(0, ay, 0) * EulerToMatrix(0, 0, az);
    ExpectNear(EulerToMatrix(ax, ay, az), product);
    // The quaternion from the same angles has the same matrix.
    ExpectNear(Q::FromEuler(V3(ax, ay, az)).ToMatrix(), product);
}

TEST(MatrixBuilders, MatrixToEulerRoundTrips)
{
    const V3 cases[] = {V3(0.1f, 0.2f, 0.3f), V3(-3.0f, 1.5f, 3.1f), V3(2.0f, -1.5f, -0.5f), V3(0, 0, 0)};
    for (const V3& angles : cases)
        ExpectNear(MatrixToEuler(EulerToMatrix(angles[0], angles[1], angles[2])), angles, 2e-6f);
    ExpectNear(ToEuler(Q::FromEuler(V3(0.5f, -0.25f, 1.0f))), V3(0.5f, -0.25f, 1.0f), 2e-6f);
}

TEST(MatrixBuilders, MatrixToEulerAtGimbalLock)
{
    // m[0] = m[3] = 0 and m[6] = -1: ay = pi/2, az = 0 and ax from elements 5
    // and 4.
    M3 m(kZero);
    m[6] = -1.0f;
    m[5] = -0.6f;
    m[4] = 0.8f;
    const V3 angles = MatrixToEuler(m);
    EXPECT_NEAR(angles[1], kPi / 2, 1e-6f);
    EXPECT_EQ(angles[2], 0.0f);
    EXPECT_NEAR(angles[0], std::atan2(0.6f, 0.8f), 1e-6f);
    // A rotation at the lock keeps the difference of the outer angles.
    const V3 locked = MatrixToEuler(EulerToMatrix(0.9f, kPi / 2, 0.3f));
    EXPECT_NEAR(locked[0], 0.6f, 1e-5f);
    EXPECT_EQ(locked[2], 0.0f);
}

TEST(MatrixBuilders, OrientationFromForwardAndUp)
{
    ExpectNear(OrientationFromForwardUp(V3(0, 1, 0), V3(0, 0, 1)), M3(kIdentity));
    // Up parallel to a forward along z is replaced by (f.z, 0, -f.x), that is
    // (1, 0, 0): rows right, forward, up.
    const M3 m = OrientationFromForwardUp(V3(0, 0, 1), V3(0, 0, 5));
    ExpectNear(V3(0, 1, 0) * m, V3(0, 0, 1));
    ExpectNear(V3(0, 0, 1) * m, V3(1, 0, 0));
    ExpectNear(V3(1, 0, 0) * m, V3(0, 1, 0));
    // A slanted up is made perpendicular to forward.
    const M3 slanted = OrientationFromForwardUp(V3(2, 0, 0), V3(1, 0, 1));
    ExpectNear(V3(0, 1, 0) * slanted, V3(1, 0, 0));
    ExpectNear(V3(0, 0, 1) * slanted, V3(0, 0, 1));
}

TEST(MatrixBuilders, ScalesAndPlaneRotation)
{
    const V2 turned = V2(1, 0) * MakeRotation2(kPi / 2);
    EXPECT_NEAR(turned[0], 0.0f, 1e-6f);
    EXPECT_NEAR(turned[1], 1.0f, 1e-6f);
    EXPECT_EQ(V2(1, 1) * MakeScale2(2, 3), V2(2, 3));
    EXPECT_EQ(V3(1, 1, 1) * MakeScale3(2, 3, 4), V3(2, 3, 4));
}

TEST(MatrixBuilders, ComposedMatrixScalesThenRotatesThenTranslates)
{
    const M3 rotation = EulerToMatrix(0, 0, kPi / 2);
    const M4 m = ComposeMatrix4(rotation, V3(2, 3, 4), V3(10, 20, 30));
    const V4 moved = V4(1, 0, 0, 1) * m;
    // Scaled to (2, 0, 0), turned to (0, 2, 0), moved.
    EXPECT_NEAR(moved[0], 10.0f, 1e-5f);
    EXPECT_NEAR(moved[1], 22.0f, 1e-5f);
    EXPECT_NEAR(moved[2], 30.0f, 1e-5f);
    EXPECT_EQ(moved[3], 1.0f);
    EXPECT_EQ(m(0, 3), 0.0f);

    const M4 translation = MakeTranslation4(V3(1, 2, 3));
    EXPECT_EQ(translation[3], 1.0f);
    EXPECT_EQ(translation[7], 2.0f);
    EXPECT_EQ(translation[11], 3.0f);
    EXPECT_EQ(translation[15], 1.0f);
}
