#pragma once

// Constants and checks the numerics and geometry tests share.

#include "YXFrame/Math/Numerics/VectorMatrix.h"

#include <gtest/gtest.h>

namespace nMathTest {

constexpr float kPi = 3.14159265f;

template <unsigned N>
void ExpectNear(const nYXNumerics::cVector<N, nYXNumerics::cTypeTraits<float>>& actual,
                const nYXNumerics::cVector<N, nYXNumerics::cTypeTraits<float>>& expected, float tolerance = 1e-6f)
{
    for (unsigned index = 0; index < N; ++index)
        EXPECT_NEAR(actual[index], expected[index], tolerance) << "element " << index;
}

template <unsigned N>
void ExpectNear(const nYXNumerics::cSqMatrix<N, nYXNumerics::cTypeTraits<float>>& actual,
                const nYXNumerics::cSqMatrix<N, nYXNumerics::cTypeTraits<float>>& expected, float tolerance = 1e-6f)
{
    for (unsigned index = 0; index < N * N; ++index)
        EXPECT_NEAR(actual[index], expected[index], tolerance) << "element " << index;
}

} // namespace nMathTest
