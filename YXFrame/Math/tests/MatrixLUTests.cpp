#include "YXFrame/Math/MatrixLU.h"

#include "YXFrame/Math/tests/MathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace nYXNumerics;
using namespace nMathTest;

namespace {

typedef cSqMatrix<3, cTypeTraits<float>> M3;
typedef cSqMatrix<4, cTypeTraits<float>> M4;

M3 FromRows(float r00, float r01, float r02, float r10, float r11, float r12, float r20, float r21, float r22)
{
    M3 m;
    m(0, 0) = r00, m(0, 1) = r01, m(0, 2) = r02;
    m(1, 0) = r10, m(1, 1) = r11, m(1, 2) = r12;
    m(2, 0) = r20, m(2, 1) = r21, m(2, 2) = r22;
    return m;
}

} // namespace

TEST(MatrixLU, IdentityAndDiagonalInvertExactly)
{
    EXPECT_EQ(Inverse(M3(kIdentity)), M3(kIdentity));
    EXPECT_EQ(Inverse(M4(kIdentity)), M4(kIdentity));
    const M3 diagonal = FromRows(2, 0, 0, 0, 4, 0, 0, 0, 8);
    EXPECT_EQ(Inverse(diagonal), FromRows(0.5f, 0, 0, 0, 0.25f, 0, 0, 0, 0.125f));
    EXPECT_EQ(cLUDecomposition<3>(diagonal).det, 64.0f);
}

TEST(MatrixLU, RowExchangeInTheFirstColumnGivesDeterminantMinusOne)
{
    const M3 swap = FromRows(0, 1, 0, 1, 0, 0, 0, 0, 1);
    const cLUDecomposition<3> decomposition(swap);
    EXPECT_EQ(decomposition.det, -1.0f);
    EXPECT_EQ(decomposition.perm[0], 1);
    EXPECT_EQ(decomposition.perm[1], 0);
    EXPECT_EQ(Inverse(swap), swap);
}

TEST(MatrixLU, PivotIsTheFirstLargestRowWithOneSwapPerImprovement)
{
    // Column 0 holds 1, 3, 3 (rows 0..2): row 1 improves on row 0, row 2
    // only ties, so one swap happens and det changes sign once.
    const M3 m = FromRows(1, 0, 0, 3, 1, 0, 3, 0, 1);
    const cLUDecomposition<3> decomposition(m);
    EXPECT_EQ(decomposition.perm[0], 1);
    EXPECT_NEAR(decomposition.det, 1.0f, 1e-6f);
    // Column 0 holds 1, 2, 3: two improvements, two swaps.
    const M3 twice = FromRows(1, 0, 0, 2, 1, 0, 3, 0, 1);
    const cLUDecomposition<3> second(twice);
    EXPECT_EQ(second.perm[0], 2);
    EXPECT_NEAR(second.det, 1.0f, 1e-6f);
}

TEST(MatrixLU, SingularMatricesGiveTheZeroMatrix)
{
    const M3 equalRows = FromRows(1, 2, 3, 1, 2, 3, 0, 0, 1);
    EXPECT_EQ(cLUDecomposition<3>(equalRows).det, 0.0f);
    EXPECT_EQ(Inverse(equalRows), M3(kZero));
    const M3 zeroColumn = FromRows(0, 1, 2, 0, 3, 4, 0, 5, 6);
    EXPECT_EQ(Inverse(zeroColumn), M3(kZero));
    M4 zeroLast(kIdentity);
    zeroLast(3, 3) = 0.0f;
    EXPECT_EQ(Inverse(zeroLast), M4(kZero));
}

TEST(MatrixLU, GeneralMatrixTimesItsInverseIsTheIdentity)
{
    const M3 m = FromRows(2, -1, 0, -1, 2, -1, 0, -1, 2);
    ExpectNear(m * Inverse(m), M3(kIdentity), 1e-6f);
    M4 big;
    const float values[16] = {4, 1, 2, 0.5f, -1, 3, 0, 2, 0.25f, 2, 5, -1, 1, 0, -2, 6};
    for (unsigned index = 0; index < 16; ++index)
        big[index] = values[index];
    ExpectNear(big * Inverse(big), M4(kIdentity), 1e-5f);
}

TEST(MatrixLU, AffineInverseCarriesTheNegatedTurnedTranslation)
{
    const M3 linear = FromRows(0, 2, 0, -1, 0, 0, 0, 0, 4);
    M4 affine(kIdentity);
    for (unsigned row = 0; row < 3; ++row)
        for (unsigned column = 0; column < 3; ++column)
            affine(row, column) = linear(row, column);
    const cVector<3, cTypeTraits<float>> t(1, 2, 3);
    affine(3, 0) = t[0], affine(3, 1) = t[1], affine(3, 2) = t[2];

    const M4 inverse = Inverse(affine);
    const M3 linearInverse = Inverse(linear);
    const cVector<3, cTypeTraits<float>> negated(-t[0], -t[1], -t[2]);
    const cVector<3, cTypeTraits<float>> expected = negated * linearInverse;
    for (unsigned column = 0; column < 3; ++column)
        EXPECT_NEAR(inverse(3, column), expected[column], 1e-6f);
    EXPECT_EQ(inverse(0, 3), 0.0f);
    EXPECT_EQ(inverse(3, 3), 1.0f);
}

TEST(MatrixLU, SolveAnswersTheLinearSystem)
{
    const M3 m = FromRows(3, 2, -1, 2, -2, 4, -1, 0.5f, -1);
    const cLUDecomposition<3> decomposition(m);
    // m x = b with x = (1, -2, -2).
    const cVector<3, cTypeTraits<float>> x = decomposition.Solve(cVector<3, cTypeTraits<float>>(1, -2, 0));
    EXPECT_NEAR(x[0], 1.0f, 1e-5f);
    EXPECT_NEAR(x[1], -2.0f, 1e-5f);
    EXPECT_NEAR(x[2], -2.0f, 1e-5f);
}
