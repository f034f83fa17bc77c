#include "YXFrame/Math/Quaternion.h"

#include "YXFrame/Math/tests/MathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace nYXNumerics;
using namespace nMathTest;

namespace {

typedef cTypeTraits<float> F;
typedef cQuaternion<F> Q;
typedef cVector<3, F> V3;
typedef cSqMatrix<3, F> M3;

void ExpectNear(const Q& actual, const Q& expected, float tolerance = 1e-6f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}

// q or -q: both are the same rotation.
void ExpectSameRotation(const Q& actual, const Q& expected, float tolerance = 1e-5f)
{
    const float sign = Dot(actual, expected) < 0.0f ? -1.0f : 1.0f;
    ExpectNear(Q(sign * actual.x, sign * actual.y, sign * actual.z, sign * actual.w), expected, tolerance);
}

float Length(const Q& q)
{
    return std::sqrt(Dot(q, q));
}

} // namespace

TEST(Quaternion, IdentityLeavesVectorsAndAxisAngleTurns)
{
    const Q identity(kIdentity);
    ExpectNear(V3(1, 2, 3) * identity, V3(1, 2, 3));
    const Q quarterZ = Q::FromAngleAxis(V3(0, 0, 1), kPi / 2);
    ExpectNear(V3(1, 0, 0) * quarterZ, V3(0, 1, 0));
    // The axis need not be unit length.
    const Q quarterX = Q::FromAngleAxis(V3(5, 0, 0), kPi / 2);
    ExpectNear(V3(0, 1, 0) * quarterX, V3(0, 0, 1));
    V3 inPlace(1, 0, 0);
    inPlace *= quarterZ;
    ExpectNear(inPlace, V3(0, 1, 0));
    ExpectNear(InverseRotate(V3(0, 1, 0), quarterZ), V3(1, 0, 0));
}

TEST(Quaternion, ProductAppliesTheLeftFactorFirst)
{
    const float a = 0.7f, b = -1.1f;
    Q p = Q::FromAngleAxis(V3(1, 0, 0), a);
    const Q r = Q::FromAngleAxis(V3(0, 0, 1), b);
    const V3 stepwise = (V3(0, 1, 0) * p) * r;
    p *= r;
    ExpectNear(V3(0, 1, 0) * p, stepwise);
    // Agreement with the matrices.
    const M3 product = Q::FromAngleAxis(V3(1, 0, 0), a).ToMatrix() * r.ToMatrix();
    for (unsigned index = 0; index < 9; ++index)
        EXPECT_NEAR(p.ToMatrix()[index], product[index], 1e-6f);
}

TEST(Quaternion, ProductIsNormalised)
{
    Q p(0, 0, 0, 2);
    p *= Q(0, 0, 0, 3);
    ExpectNear(p, Q(0, 0, 0, 1));
    Q q = Q::FromAngleAxis(V3(1, 2, 3), 0.4f);
    for (int step = 0; step < 1000; ++step)
        q *= Q::FromAngleAxis(V3(3, -1, 2), 0.01f);
    EXPECT_NEAR(Length(q), 1.0f, 1e-6f);
}

TEST(Quaternion, DivisionByItselfLeavesTheIdentity)
{
    Q p = Q::FromAngleAxis(V3(1, 1, 0), 1.3f);
    // Through a reference, so the operand is the very object being changed.
    const Q& itself = p;
    p /= itself;
    ExpectSameRotation(p, Q(kIdentity));
}

TEST(Quaternion, FromArcTurnsOneDirectionOntoTheOther)
{
    const float s45 = std::sin(kPi / 4);
    ExpectNear(Q::FromArc(V3(1, 0, 0), V3(0, 1, 0)), Q(0, 0, s45, s45));
    ExpectNear(Q::FromArc(V3(0, 0, 1), V3(0, 0, -1)), Q(1, 0, 0, 0));
    ExpectNear(Q::FromArc(V3(1, 0, 0), V3(-1, 0, 0)), Q(0, 0, -1, 0));
    // `from` need not be unit length.
    const Q arc = Q::FromArc(V3(0, 3, 4), V3(1, 0, 0));
    ExpectNear(V3(0, 0.6f, 0.8f) * arc, V3(1, 0, 0));
}

TEST(Quaternion, OppositeDirectionsOffTheCoordinatePlanesGiveAUnitHalfTurn)
{
    const V3 directions[] = {V3(0.6f, 0.6f, 0.52915026f), V3(0.2f, -0.3f, 0.93273791f), V3(-0.8f, 0.1f, 0.59160798f)};
    for (const V3& direction : directions) {
        const V3 unit = Normalize(direction);
        const Q arc = Q::FromArc(unit, V3(-unit[0], -unit[1], -unit[2]));
        EXPECT_NEAR(Length(arc), 1.0f, 1e-6f);
        ExpectNear(unit * arc, V3(-unit[0], -unit[1], -unit[2]), 1e-5f);
    }
}

TEST(Quaternion, FromEulerIsTheProductOfTheAxisTurns)
{
    const V3 angles(0.3f, -0.8f, 2.1f);
    Q expected = Q::FromAngleAxis(V3(1, 0, 0), angles[0]);
    expected *= Q::FromAngleAxis(V3(0, 1, 0), angles[1]);
    expected *= Q::FromAngleAxis(V3(0, 0, 1), angles[2]);
    ExpectSameRotation(Q::FromEuler(angles), expected);
}

TEST(Quaternion, MatrixRoundTripIncludingHalfTurns)
{
    const Q cases[] = {
        Q::FromAngleAxis(V3(1, 2, 3), 0.9f),
        Q::FromAngleAxis(V3(0, 0, 1), kPi),
        Q::FromAngleAxis(V3(1, 0, 0), kPi),
        Q::FromAngleAxis(V3(0, 1, 0), kPi),
        Q::FromAngleAxis(V3(1, 1, 0), kPi),
        Q::FromAngleAxis(V3(-1, 2, -0.5f), 2.9f),
        Q(kIdentity),
    };
    for (const Q& q : cases)
        ExpectSameRotation(Q::FromMatrix(q.ToMatrix()), q);
}

TEST(Quaternion, FromMatrixOfANearlyOrthonormalMatrixIsUnit)
{
    M3 m = Q::FromAngleAxis(V3(0, 1, 1), 2.0f).ToMatrix();
    m *= 1.01f;
    EXPECT_NEAR(Length(Q::FromMatrix(m)), 1.0f, 1e-6f);
}

TEST(Quaternion, SlerpEndsAndMidpoint)
{
    const Q q0 = Q::FromAngleAxis(V3(0, 0, 1), 0.2f);
    const Q q1 = Q::FromAngleAxis(V3(0, 0, 1), 1.4f);
    ExpectNear(Slerp(0.0f, q0, q1), q0);
    ExpectNear(Slerp(1.0f, q0, q1), q1);
    ExpectNear(Slerp(0.5f, q0, q1), Q::FromAngleAxis(V3(0, 0, 1), 0.8f));
    // The shorter arc: -q1 is the same rotation as q1.
    const Q negated(-q1.x, -q1.y, -q1.z, -q1.w);
    ExpectSameRotation(Slerp(0.5f, q0, negated), Q::FromAngleAxis(V3(0, 0, 1), 0.8f));
}

TEST(Quaternion, SlerpBetweenAQuaternionAndItsNegationStaysPut)
{
    const Q q = Q::FromAngleAxis(V3(1, -1, 2), 0.7f);
    const Q negated(-q.x, -q.y, -q.z, -q.w);
    for (const float t : {0.0f, 0.3f, 1.0f})
        ExpectSameRotation(Slerp(t, q, negated), q);
}

TEST(Quaternion, HeadingOfTurnedDirections)
{
    const Q identity(kIdentity);
    EXPECT_NEAR(Heading(identity, V3(1, 0, 0), V3(0, 1, 0)), 0.0f, 1e-6f);
    EXPECT_NEAR(Heading(identity, V3(1, 0, 0), V3(-1, 0, 0)), kPi / 2, 1e-6f);
    const Q quarterZ = Q::FromAngleAxis(V3(0, 0, 1), kPi / 2);
    EXPECT_NEAR(Heading(quarterZ, V3(0, 0, 1), V3(0, 1, 0)), kPi / 2, 1e-6f);
    // The second direction is nearly vertical: the first one, a quarter turn
    // on and facing the second's way, decides. u turns to (0, 1, 0), its
    // quarter turn is (-1, 0, 0), which faces b = (-0.01, 0, 1).
    EXPECT_NEAR(Heading(identity, V3(0, 1, 0), V3(-0.01f, 0, 1)), kPi / 2, 1e-6f);
    EXPECT_NEAR(Heading(identity, V3(0, 1, 0), V3(0.01f, 0, 1)), -kPi / 2, 1e-6f);
}

TEST(Quaternion, DoubleFormTurnsAndComposes)
{
    typedef cTypeTraits<double> D;
    cQuaternion<D> p = cQuaternion<D>::FromAngleAxis(cVector<3, D>(0, 0, 1), 3.14159265358979 / 2);
    p *= cQuaternion<D>(kIdentity);
    const cVector<3, D> turned = cVector<3, D>(1, 0, 0) * p;
    EXPECT_NEAR(turned[0], 0.0, 1e-12);
    EXPECT_NEAR(turned[1], 1.0, 1e-12);
    const cSqMatrix<3, D> m = p.ToMatrix();
    EXPECT_NEAR(m(0, 1), 1.0, 1e-12);
}
