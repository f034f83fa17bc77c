#include "YXFrame/Math/Numerics/VectorMatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace nYXNumerics;

namespace {

typedef cTypeTraits<float> F;
typedef cVector<2, F> V2;
typedef cVector<3, F> V3;
typedef cVector<4, F> V4;
typedef cSqMatrix<2, F> M2;
typedef cSqMatrix<3, F> M3;
typedef cSqMatrix<4, F> M4;

M3 Sequence3()
{
    M3 m;
    for (unsigned index = 0; index < 9; ++index)
        m[index] = static_cast<float>(index);
    return m;
}

M4 Sequence4()
{
    M4 m;
    for (unsigned index = 0; index < 16; ++index)
        m[index] = static_cast<float>(index + 1);
    return m;
}

} // namespace

TEST(VectorMatrix, MatricesAreStoredColumnByColumn)
{
    const M3 m = Sequence3();
    // Element 1 is row 1, column 0.
    EXPECT_EQ(m(1, 0), 1.0f);
    EXPECT_EQ(m(0, 1), 3.0f);
    const auto column = m.ColumnSlice(1);
    EXPECT_EQ(column[0], 3.0f);
    EXPECT_EQ(column[1], 4.0f);
    EXPECT_EQ(column[2], 5.0f);
    const auto row = m.RowSlice(1);
    EXPECT_EQ(row[0], 1.0f);
    EXPECT_EQ(row[1], 4.0f);
    EXPECT_EQ(row[2], 7.0f);
}

TEST(VectorMatrix, RowVectorTimesMatrixDotsWithColumns)
{
    const M4 m = Sequence4();
    // (1, 0, 0, 0) * M is row 0: elements 0, 4, 8, 12.
    const V4 row0 = V4(1, 0, 0, 0) * m;
    EXPECT_EQ(row0[0], m[0]);
    EXPECT_EQ(row0[1], m[4]);
    EXPECT_EQ(row0[2], m[8]);
    EXPECT_EQ(row0[3], m[12]);

    const V2 turned = V2(1, 2) * M2(kIdentity);
    EXPECT_EQ(turned, V2(1, 2));
    const V3 mixed = V3(1, 2, 3) * Sequence3();
    EXPECT_EQ(mixed, V3(0 + 2 + 6, 3 + 8 + 15, 6 + 14 + 24));
}

TEST(VectorMatrix, LeftFactorOfAProductActsFirst)
{
    M4 translate(kIdentity);
    translate(3, 0) = 5.0f;
    M4 scale(kIdentity);
    scale(0, 0) = 2.0f;
    const V4 point(1, 0, 0, 1);
    // Translate then scale: (1 + 5) * 2.
    EXPECT_EQ((point * (translate * scale))[0], 12.0f);
    EXPECT_EQ((point * (scale * translate))[0], 7.0f);
    const M4 a = Sequence4();
    const M4 b = Transpose(Sequence4());
    EXPECT_EQ(point * (a * b), (point * a) * b);
}

TEST(VectorMatrix, InPlaceProductMayUseItselfAsTheOtherFactor)
{
    M3 m = Sequence3();
    const M3 expected = Sequence3() * Sequence3();
    m *= m;
    EXPECT_EQ(m, expected);
    cSqMatrix<3, cTypeTraits<double>> d(kIdentity);
    d(0, 1) = 2.0;
    d *= d;
    EXPECT_EQ(d(0, 1), 4.0);
}

TEST(VectorMatrix, FillIdentityAndElementWiseOperations)
{
    cSqMatrix<4, cTypeTraits<int32_t>> integer;
    integer.MakeIdentity();
    EXPECT_EQ(integer(2, 2), 1);
    EXPECT_EQ(integer(2, 1), 0);
    cSqMatrix<2, cTypeTraits<double>> filled;
    filled.Fill(2.5);
    EXPECT_EQ(filled(1, 0), 2.5);

    M3 sum = Sequence3();
    sum += M3(kIdentity);
    EXPECT_EQ(sum(1, 1), 5.0f);
    sum -= M3(kIdentity);
    EXPECT_EQ(sum, Sequence3());
    EXPECT_EQ((Sequence3() - Sequence3()), M3(kZero));
    EXPECT_EQ((Sequence3() * 2.0f)[8], 16.0f);
    M2 scaled(kIdentity);
    scaled *= 3.0f;
    EXPECT_EQ(scaled(1, 1), 3.0f);

    const M3 transposed = Transpose(Sequence3());
    EXPECT_EQ(transposed(0, 1), Sequence3()(1, 0));
    M3 negative = Sequence3() * -1.0f;
    negative[0] = -0.0f;
    const M3 absolute = Abs(negative);
    EXPECT_FALSE(std::signbit(absolute[0]));
    EXPECT_EQ(absolute, Sequence3());
}

TEST(VectorMatrix, VectorArithmetic)
{
    EXPECT_EQ(Cross(V3(1, 0, 0), V3(0, 1, 0)), V3(0, 0, 1));
    const cVector<3, cTypeTraits<double>> dz = Cross(cVector<3, cTypeTraits<double>>(0, 1, 0),
                                                      cVector<3, cTypeTraits<double>>(0, 0, 1));
    EXPECT_EQ(dz[0], 1.0);
    EXPECT_EQ(Dot(V3(1, 2, 3), V3(4, 5, 6)), 32.0f);
    EXPECT_EQ(V3(1, 2, 3) + V3(1, 1, 1), V3(2, 3, 4));
    EXPECT_EQ(V3(1, 2, 3) - V3(1, 1, 1), V3(0, 1, 2));
    EXPECT_EQ(V3(2, 4, 6) / 2.0f, V3(1, 2, 3));
    V3 accumulated(kZero);
    accumulated += V3(1, 2, 3);
    EXPECT_EQ(accumulated, V3(1, 2, 3));
    EXPECT_EQ(Project(V4(2, 4, 6, 2)), V3(1, 2, 3));
    EXPECT_EQ(V3(7.0f), V3(7, 7, 7));
}

TEST(VectorMatrix, SlicesMeasureScaleAndCombine)
{
    EXPECT_EQ(Normalize(V2(3, 4)), V2(0.6f, 0.8f));
    const V3 zero = Normalize(V3(kZero));
    EXPECT_FALSE(std::isfinite(zero[0]));
    EXPECT_EQ(Magnitude(V4(1, 1, 1, 1)), 2.0f);
    EXPECT_EQ(Magnitude(cVector<3, cTypeTraits<int32_t>>(3, 4, 12)), 13.0f);
    EXPECT_EQ(Magnitude(cVector<3, cTypeTraits<double>>(2, 3, 6)), 7.0);
    // A row of a 3x3 matrix.
    M3 m(kZero);
    m(1, 0) = 3.0f;
    m(1, 2) = 4.0f;
    EXPECT_EQ(Magnitude(m.RowSlice(1)), 5.0f);
    EXPECT_EQ(Product(m.RowSlice(1), 2.0f), V3(6, 0, 8));
    EXPECT_EQ(Product(m.ColumnSlice(0), 2.0f), V3(0, 6, 0));

    EXPECT_EQ(Sum(V3(1, 2, 3), 1.0f), V3(2, 3, 4));
    EXPECT_EQ(Sum(V3(1, 2, 3), m.ColumnSlice(0)), V3(1, 5, 3));
    EXPECT_EQ(Subtract(V3(1, 2, 3), m.RowSlice(1)), V3(-2, 2, -1));

    const V3 absolute = Abs(V3(-1, -0.0f, 2));
    EXPECT_EQ(absolute, V3(1, 0, 2));
    EXPECT_FALSE(std::signbit(absolute[1]));
}

TEST(VectorMatrix, AbsClearsOnlyTheSignBitOfNaN)
{
    const float negativeNaN = -std::numeric_limits<float>::quiet_NaN();
    const V2 absolute = Abs(V2(negativeNaN, -3));
    EXPECT_TRUE(std::isnan(absolute[0]));
    EXPECT_FALSE(std::signbit(absolute[0]));
    EXPECT_EQ(absolute[1], 3.0f);
}

TEST(VectorMatrix, MinAndMaxElementsKeepTheFirstOnTiesAndNaN)
{
    EXPECT_EQ(MaxElements(V2(1, 5), V2(3, 5)), V2(3, 5));
    const V2 minimum = MinElements(V2(1, std::nanf("")), V2(0, 2));
    EXPECT_EQ(minimum[0], 0.0f);
    EXPECT_TRUE(std::isnan(minimum[1]));
    const V2 keep = MinElements(V2(1, 1), V2(std::nanf(""), 2));
    EXPECT_EQ(keep, V2(1, 1));
    EXPECT_TRUE(AnyComponentGreater(V3(0, 0, 1), V3(0, 0, 0)));
    EXPECT_FALSE(AnyComponentGreater(V3(0, 0, 0), V3(0, 0, 0)));
}

TEST(VectorMatrix, ProjectionIsTheComponentAlongB)
{
    struct Case {
        V3 a, b, expected;
    };
    const Case cases[] = {
        {V3(1, 0, 0), V3(1, 0, 0), V3(1, 0, 0)},
        {V3(1, 0, 0), V3(2, 0, 0), V3(1, 0, 0)},
        {V3(3, 4, 5), V3(0, 2, 0), V3(0, 4, 0)},
        {V3(1, 1, 0), V3(0, 0, 3), V3(0, 0, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Projection(c.a, c.b), c.expected);
}

TEST(VectorMatrix, EqualityUsesTheUnitWindow)
{
    const float nearOne = std::nextafter(1.0f, 2.0f);
    EXPECT_EQ(V3(1, 0, 0), V3(nearOne, -0.0f, 0));
    EXPECT_NE(V3(1, 0, 0), V3(1.001f, 0, 0));
    M4 a = Sequence4();
    M4 b = a;
    b[15] = std::nextafter(b[15], 100.0f);
    EXPECT_EQ(a, b);
    b[15] = 17.5f;
    EXPECT_NE(a, b);
}
