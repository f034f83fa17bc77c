#include "YXFrame/Math/MatrixLU.h"

#include <cmath>
#include <utility>

namespace nYXNumerics {

template <unsigned N>
cLUDecomposition<N>::cLUDecomposition(const tMatrix& a)
    : lu(a), det(1.0f)
{
    for (unsigned row = 0; row < N; ++row)
        perm[row] = static_cast<int32_t>(row);

    for (unsigned pivot = 0; pivot + 1 < N; ++pivot) {
        // Each candidate is compared with the current pivot, so the pivot
        // ends up being the first row holding the largest magnitude and every
        // improvement costs one swap.
        for (unsigned candidate = pivot + 1; candidate < N; ++candidate) {
            if (std::fabs(At(candidate, pivot)) > std::fabs(At(pivot, pivot))) {
                std::swap(perm[pivot], perm[candidate]);
                det = -det;
            }
        }
        det *= At(pivot, pivot);
        if (det == 0.0f)
            return;
        for (unsigned row = pivot + 1; row < N; ++row) {
            At(row, pivot) = At(row, pivot) / At(pivot, pivot);
            for (unsigned column = pivot + 1; column < N; ++column)
                At(row, column) = At(row, column) - At(row, pivot) * At(pivot, column);
        }
    }
    det *= At(N - 1, N - 1);
}

template <unsigned N>
typename cLUDecomposition<N>::tVector cLUDecomposition<N>::Solve(const tVector& b) const
{
    tVector forward;
    forward[0] = b[static_cast<unsigned>(perm[0])];
    for (unsigned row = 1; row < N; ++row) {
        float sum = 0.0f;
        for (unsigned column = 0; column < row; ++column)
            sum += At(row, column) * forward[column];
        forward[row] = b[static_cast<unsigned>(perm[row])] - sum;
    }

    tVector x;
    x[N - 1] = forward[N - 1] / At(N - 1, N - 1);
    for (unsigned row = N - 1; row-- > 0;) {
        float sum = 0.0f;
        for (unsigned column = row + 1; column < N; ++column)
            sum += At(row, column) * x[column];
        x[row] = (forward[row] - sum) / At(row, row);
    }
    return x;
}

template struct cLUDecomposition<3>;
template struct cLUDecomposition<4>;

namespace {

template <unsigned N>
cSqMatrix<N, cTypeTraits<float>> InverseOf(const cSqMatrix<N, cTypeTraits<float>>& a)
{
    const cLUDecomposition<N> decomposition(a);
    if (decomposition.det == 0.0f)
        return cSqMatrix<N, cTypeTraits<float>>(kZero);

    cSqMatrix<N, cTypeTraits<float>> result(kIdentity);
    for (unsigned column = 0; column < N; ++column) {
        const cVector<N, cTypeTraits<float>> x = decomposition.Solve(result.ColumnSlice(column).Value());
        for (unsigned row = 0; row < N; ++row)
            result(row, column) = x[row];
    }
    return result;
}

} // namespace

cSqMatrix<3, cTypeTraits<float>> Inverse(const cSqMatrix<3, cTypeTraits<float>>& a)
{
    return InverseOf<3>(a);
}

cSqMatrix<4, cTypeTraits<float>> Inverse(const cSqMatrix<4, cTypeTraits<float>>& a)
{
    return InverseOf<4>(a);
}

} // namespace nYXNumerics
