#pragma once

// General inverses of 3x3 and 4x4 float matrices by LU decomposition with
// partial row pivoting. Pivoting permutes an index array instead of moving
// rows, so the whole record lives on the stack.

#include "YXFrame/Math/Numerics/VectorMatrix.h"

#include <cstdint>

namespace nYXNumerics {

template <unsigned N>
struct cLUDecomposition
{
    typedef cSqMatrix<N, cTypeTraits<float>> tMatrix;
    typedef cVector<N, cTypeTraits<float>> tVector;

    // Decomposes a. A zero pivot stops the elimination and leaves det at 0.
    explicit cLUDecomposition(const tMatrix& a);

    // The element at logical row i, column j: storage row perm[i].
    float& At(unsigned row, unsigned column) { return lu[static_cast<unsigned>(perm[row]) + N * column]; }
    float At(unsigned row, unsigned column) const { return lu[static_cast<unsigned>(perm[row]) + N * column]; }

    // Solves lu * x = b by forward and back substitution.
    tVector Solve(const tVector& b) const;

    // The strict lower triangle of L (unit diagonal, not stored) and the
    // upper triangle of U, rows left in their stored order.
    tMatrix lu;
    int32_t perm[N];
    // The determinant of the source matrix; 0 when a zero pivot stopped the
    // decomposition.
    float det;
};

// The inverse X with A * X = I, or the zero matrix when the determinant is
// exactly 0. A nearly singular matrix is inverted as it is.
cSqMatrix<3, cTypeTraits<float>> Inverse(const cSqMatrix<3, cTypeTraits<float>>& a);
cSqMatrix<4, cTypeTraits<float>> Inverse(const cSqMatrix<4, cTypeTraits<float>>& a);

extern template struct cLUDecomposition<3>;
extern template struct cLUDecomposition<4>;

} // namespace nYXNumerics
