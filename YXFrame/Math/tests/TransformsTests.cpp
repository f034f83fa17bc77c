#include "YXFrame/Math/Transforms.h"

#include "YXFrame/Math/tests/MathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace nYXCompGeom;
using nYXNumerics::kIdentity;
using nYXNumerics::kZero;
using namespace nMathTest;

namespace {

typedef cTypeTraits<float> F;
typedef cVector<3, F> V3;
typedef cVector<4, F> V4;
typedef cSqMatrix<3, F> M3;
typedef cSqMatrix<4, F> M4;
typedef cQuaternion<F> Q;
typedef cOrthogonalTransform<F> Orthogonal;
typedef cAffineTransform<3, F> Affine;

// A transform composes several rounded products, so its results are
// checked more loosely than the single operations of the numerics tests.
void ExpectClose(const V3& actual, const V3& expected, float tolerance = 1e-5f)
{
    for (unsigned index = 0; index < 3; ++index)
        EXPECT_NEAR(actual[index], expected[index], tolerance) << "element " << index;
}

void ExpectClose(const M3& actual, const M3& expected, float tolerance = 1e-5f)
{
    for (unsigned index = 0; index < 9; ++index)
        EXPECT_NEAR(actual[index], expected[index], tolerance) << "element " << index;
}

Q QuarterZ()
{
    return Q::FromAngleAxis(V3(0, 0, 1), kPi / 2);
}

} // namespace

TEST(OrthogonalTransform, TurnsThenMovesAndInverts)
{
    Orthogonal o(QuarterZ(), V3(1, 0, 0));
    ExpectClose(o.TransformPoint(V3(1, 0, 0)), V3(1, 1, 0));
    ExpectClose(o.InverseTransformPoint(V3(1, 1, 0)), V3(1, 0, 0));
    ExpectClose(o.TransformVector(V3(1, 0, 0)), V3(0, 1, 0));
    ExpectClose(o.InverseTransformVector(V3(0, 1, 0)), V3(1, 0, 0));
    o.Invert();
    ExpectClose(o.TransformPoint(V3(1, 1, 0)), V3(1, 0, 0));
    const Orthogonal identity;
    ExpectClose(identity.TransformPoint(V3(4, 5, 6)), V3(4, 5, 6));
    ExpectClose(Orthogonal(V3(1, 2, 3)).TransformPoint(V3(0, 0, 0)), V3(1, 2, 3));
}

TEST(OrthogonalTransform, CompositionAppliesTheLeftFirst)
{
    Orthogonal a(Q::FromAngleAxis(V3(1, 2, 0), 0.6f), V3(1, -2, 3));
    const Orthogonal b(Q::FromAngleAxis(V3(0, 1, 1), -1.2f), V3(-4, 0.5f, 2));
    const V3 p(0.3f, 0.7f, -1.5f);
    const V3 expected = b.TransformPoint(a.TransformPoint(p));
    a *= b;
    ExpectClose(a.TransformPoint(p), expected);
    ExpectClose(Inverse(a).TransformPoint(expected), p);
}

TEST(OrthogonalTransform, PlanesFollowThePoints)
{
    const Orthogonal o(QuarterZ(), V3(0, 0, 2));
    // The plane x = 1: (1, 0, 0, -1). Its points move to y = 1.
    const V4 plane = o.TransformPlane(V4(1, 0, 0, -1));
    const V3 onPlane = o.TransformPoint(V3(1, 5, -3));
    EXPECT_NEAR(plane[0] * onPlane[0] + plane[1] * onPlane[1] + plane[2] * onPlane[2] + plane[3], 0.0f, 1e-5f);
    EXPECT_NEAR(plane[1], 1.0f, 1e-6f);
}

TEST(OrthogonalTransform, MatricesCarryRotationAndTranslation)
{
    const Orthogonal o(QuarterZ(), V3(7, 8, 9));
    const M4 m = o.ToMatrix4();
    const V4 moved = V4(1, 0, 0, 1) * m;
    EXPECT_NEAR(moved[0], 7.0f, 1e-5f);
    EXPECT_NEAR(moved[1], 9.0f, 1e-5f);
    EXPECT_NEAR(moved[2], 9.0f, 1e-5f);
    EXPECT_EQ(m(3, 3), 1.0f);
    EXPECT_TRUE(o.TranslationEqual(Orthogonal(V3(7, 8, 9))));
    EXPECT_FALSE(o.TranslationEqual(Orthogonal(V3(7, 8, 9.01f))));
}

TEST(AffineTransform, ConstructorsSetTheFlags)
{
    EXPECT_EQ(Affine().flags, 31);
    EXPECT_EQ(Affine(kIdentity).flags, 0);
    EXPECT_EQ(Affine(V3(1, 2, 3)).flags, 1);
    EXPECT_EQ(Affine(M3(kIdentity), V3(kZero)).flags, 31);
    EXPECT_EQ(Affine(Orthogonal(QuarterZ(), V3(1, 0, 0))).flags, 3);
    EXPECT_EQ(Affine(QuarterZ(), 2.0f, V3(1, 0, 0)).flags, 7);

    M4 m(kIdentity);
    m(0, 1) = 0.5f;
    m(3, 0) = 4, m(3, 1) = 5, m(3, 2) = 6;
    const Affine fromMatrix(m);
    EXPECT_EQ(fromMatrix.flags, 31);
    EXPECT_EQ(fromMatrix.matrix(0, 1), 0.5f);
    EXPECT_EQ(fromMatrix.translation, V3(4, 5, 6));
    EXPECT_EQ(fromMatrix.ToMatrix4(), m);
}

TEST(AffineTransform, ScalesChooseTheirInversePath)
{
    Affine uniform(V3(1, 2, 3));
    uniform.SetRotationScale(QuarterZ(), 2.0f);
    EXPECT_EQ(uniform.flags, 7);
    // Rotation with uniform scale: transpose / s^2.
    ExpectClose(uniform.InverseLinear(), nYXNumerics::Transpose(uniform.matrix) * 0.25f);
    ExpectClose(uniform.InverseLinear() * uniform.matrix, M3(kIdentity));

    Affine almostOne(kIdentity);
    almostOne.SetRotationScale(QuarterZ(), 1.0000001f);
    EXPECT_EQ(almostOne.flags, 2);
    ExpectClose(almostOne.matrix, QuarterZ().ToMatrix(), 0.0f);

    Affine even(kIdentity);
    even.SetScale(2, 2, 2);
    EXPECT_EQ(even.flags, 12);
    ExpectClose(even.InverseLinear(), nYXNumerics::MakeScale3(0.5f, 0.5f, 0.5f));
}

TEST(AffineTransform, CompositionAndInverseMapping)
{
    Affine a(kIdentity);
    a.SetScale(2, 3, 4);
    a.translation = V3(1, 1, 1);
    a.flags |= 1;
    Affine b(QuarterZ(), 1.0f, V3(0, 0, 5));
    const V3 p(1, 2, 3);
    const V3 expected = b.TransformPoint(a.TransformPoint(p));
    Affine composed = a;
    composed *= b;
    EXPECT_EQ(composed.flags, a.flags | b.flags);
    ExpectClose(composed.TransformPoint(p), expected);
    ExpectClose(composed.InverseTransformPoint(expected), p);
    ExpectClose(Inverse(composed).TransformPoint(expected), p);
    ExpectClose(composed.InverseTransformVector(composed.TransformVector(p)), p);

    Affine withOrthogonal = a;
    const Orthogonal o(QuarterZ(), V3(0, 0, 5));
    withOrthogonal *= o;
    EXPECT_EQ(withOrthogonal.flags, a.flags | 3);
    ExpectClose(withOrthogonal.TransformPoint(p), o.TransformPoint(a.TransformPoint(p)));
}

TEST(AffineTransform, InverseMappingOfEachKind)
{
    const V3 p(3, -2, 7);
    Affine translationOnly(V3(1, 2, 3));
    ExpectClose(translationOnly.InverseTransformPoint(p), V3(2, -4, 4));
    ExpectClose(translationOnly.InverseTransformVector(p), p);

    const Affine rotation(Orthogonal(QuarterZ(), V3(1, 0, 0)));
    ExpectClose(rotation.InverseTransformPoint(rotation.TransformPoint(p)), p);
    ExpectClose(rotation.InverseTransformVector(rotation.TransformVector(p)), p);

    M3 shear(kIdentity);
    shear(1, 0) = 0.5f;
    const Affine general(shear, V3(1, 2, 3));
    ExpectClose(general.InverseTransformPoint(general.TransformPoint(p)), p);
    ExpectClose(general.TransformByTranspose(V3(1, 0, 0)), V3(1, 0.5f, 0));
}

TEST(AffineTransform, SingularGeneralMatrixInvertsToZero)
{
    M3 flat(kIdentity);
    flat(2, 2) = 0.0f;
    Affine transform(flat, V3(1, 2, 3));
    transform.Invert();
    EXPECT_EQ(transform.matrix, M3(kZero));
    EXPECT_EQ(transform.translation, V3(kZero));
}

TEST(AffineTransform, ScaleAndRotationAreRecovered)
{
    EXPECT_EQ(Affine(kIdentity).GetRotation(), M3(kIdentity));
    EXPECT_EQ(Affine(kIdentity).GetScale(), V3(1, 1, 1));
    Affine transform(kIdentity);
    transform.SetScale(2, 3, 4);
    transform *= Affine(Orthogonal(QuarterZ(), V3(kZero)));
    ExpectClose(transform.GetScale(), V3(2, 3, 4));
    ExpectClose(transform.GetRotation(), QuarterZ().ToMatrix());

    const Affine uniform(QuarterZ(), 3.0f, V3(kZero));
    ExpectClose(uniform.GetScale(), V3(3, 3, 3));
    EXPECT_NEAR(uniform.GetUniformScale(), 3.0f, 1e-6f);
    ExpectClose(uniform.GetRotation(), QuarterZ().ToMatrix());
}

TEST(AffineTransform, PlanesFollowThePoints)
{
    Affine transform(kIdentity);
    transform.SetScale(2, 1, 1);
    transform *= Affine(Orthogonal(QuarterZ(), V3(0, 0, 3)));
    // The plane x + z = 1.
    const V4 plane = transform.TransformPlane(V4(1, 0, 1, -1));
    for (const V3& point : {V3(1, 0, 0), V3(0, 4, 1), V3(0.5f, -2, 0.5f)}) {
        const V3 moved = transform.TransformPoint(point);
        EXPECT_NEAR(plane[0] * moved[0] + plane[1] * moved[1] + plane[2] * moved[2] + plane[3], 0.0f, 1e-5f);
    }
}

TEST(AffineTransform, DoubleFormComposesAndPlaces)
{
    typedef cTypeTraits<double> D;
    cAffineTransform<3, D> a(cVector<3, D>(1, 0, 0));
    a.SetRotation(cQuaternion<D>::FromAngleAxis(cVector<3, D>(0, 0, 1), 3.14159265358979 / 2));
    cAffineTransform<3, D> b(cVector<3, D>(0, 0, 1));
    a *= b;
    const cVector<3, D> moved = a.TransformPoint(cVector<3, D>(1, 0, 0));
    EXPECT_NEAR(moved[0], 1.0, 1e-12);
    EXPECT_NEAR(moved[1], 1.0, 1e-12);
    EXPECT_NEAR(moved[2], 1.0, 1e-12);
    a *= cOrthogonalTransform<D>(cVector<3, D>(0, 0, 1));
    EXPECT_NEAR(a.TransformPoint(cVector<3, D>(kZero))[2], 2.0, 1e-12);
}
