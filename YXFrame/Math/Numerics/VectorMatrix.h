#pragma once

// Fixed-size vectors, square matrices and read-only slices.
//
// Matrices are stored column by column: the element in row r and column c is
// element r + N*c. Vectors are rows multiplied on the left, v * M, so in a
// product the left factor acts first, and a 4x4 affine matrix keeps its
// translation in row 3 (elements 3, 7 and 11).
//
// Everything here is a plain value of its elements: no virtual members and no
// allocation, so the types can sit inside vertex data and be handed to the
// graphics device as arrays.

#include "YXFrame/Math/Numerics/NumericsScalar.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace nYXNumerics {

namespace nDetail {

// Element-wise absolute value by clearing the sign bit, so -0 becomes +0 and a
// NaN keeps its payload.
inline float ClearSign(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    bits &= 0x7fffffffu;
    std::memcpy(&value, &bits, sizeof bits);
    return value;
}

inline double ClearSign(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    bits &= 0x7fffffffffffffffull;
    std::memcpy(&value, &bits, sizeof bits);
    return value;
}

inline int32_t ClearSign(int32_t value)
{
    // The magnitude in unsigned arithmetic: the most negative value stays as
    // it is instead of overflowing.
    const uint32_t bits = static_cast<uint32_t>(value);
    return static_cast<int32_t>(value < 0 ? 0u - bits : bits);
}

} // namespace nDetail

template <unsigned N, class Traits>
class cVector
{
public:
    typedef Traits tTraits;
    typedef typename Traits::tType tType;
    typedef typename Traits::tTypeParam tTypeParam;
    static constexpr unsigned kSize = N;

    // Leaves the elements unset.
    cVector() = default;

    explicit cVector(cZeroTag)
    {
        for (unsigned index = 0; index < N; ++index)
            mElements[index] = tType(0);
    }

    explicit cVector(tTypeParam fill)
    {
        for (unsigned index = 0; index < N; ++index)
            mElements[index] = fill;
    }

    cVector(tTypeParam x, tTypeParam y)
    {
        static_assert(N == 2, "two elements need a 2-vector");
        mElements[0] = x;
        mElements[1] = y;
    }

    cVector(tTypeParam x, tTypeParam y, tTypeParam z)
    {
        static_assert(N == 3, "three elements need a 3-vector");
        mElements[0] = x;
        mElements[1] = y;
        mElements[2] = z;
    }

    cVector(tTypeParam x, tTypeParam y, tTypeParam z, tTypeParam w)
    {
        static_assert(N == 4, "four elements need a 4-vector");
        mElements[0] = x;
        mElements[1] = y;
        mElements[2] = z;
        mElements[3] = w;
    }

    tType& operator[](unsigned index) { return mElements[index]; }
    const tType& operator[](unsigned index) const { return mElements[index]; }

    tType* Data() { return mElements; }
    const tType* Data() const { return mElements; }

    cVector& operator+=(const cVector& other)
    {
        for (unsigned index = 0; index < N; ++index)
            mElements[index] += other.mElements[index];
        return *this;
    }

private:
    tType mElements[N];
};

// ---------------------------------------------------------------------------
// Slices: a read-only view of a run of elements inside a vector or matrix. The
// traits fix the length and the distance between elements; operations on
// slices answer a scalar or a new value of the slice's length.

// N consecutive elements: a whole vector.
template <unsigned N, class Traits>
struct cVectorSliceTraits
{
    static constexpr unsigned kLength = N;
    static constexpr unsigned kStride = 1;
    typedef Traits tTraits;
    typedef typename Traits::tType tType;
    typedef cVector<N, Traits> tValueType;
};

// N elements S apart inside a matrix: S = 1 is a column, S = N a row.
template <unsigned N, unsigned S, class Traits>
struct cMatrixSliceTraits
{
    static constexpr unsigned kLength = N;
    static constexpr unsigned kStride = S;
    typedef Traits tTraits;
    typedef typename Traits::tType tType;
    typedef cVector<N, Traits> tValueType;
};

template <class SliceTraits>
class cSlice
{
public:
    typedef SliceTraits tSliceTraits;
    typedef typename SliceTraits::tType tType;
    typedef typename SliceTraits::tValueType tValueType;
    static constexpr unsigned kLength = SliceTraits::kLength;

    explicit cSlice(const tType* first) : mFirst(first) {}

    tType operator[](unsigned index) const { return mFirst[index * SliceTraits::kStride]; }

    tValueType Value() const
    {
        tValueType value;
        for (unsigned index = 0; index < kLength; ++index)
            value[index] = (*this)[index];
        return value;
    }

private:
    const tType* mFirst;
};

// What can be read as a slice: slices themselves and vectors (points add
// themselves beside their own type). The slice functions below take any of
// these, so a vector need not be wrapped by hand.
template <class T>
struct cSliceAccess
{
};

template <class SliceTraits>
struct cSliceAccess<cSlice<SliceTraits>>
{
    typedef SliceTraits tSliceTraits;
    static cSlice<SliceTraits> Get(const cSlice<SliceTraits>& slice) { return slice; }
};

template <unsigned N, class Traits>
struct cSliceAccess<cVector<N, Traits>>
{
    typedef cVectorSliceTraits<N, Traits> tSliceTraits;
    static cSlice<tSliceTraits> Get(const cVector<N, Traits>& vector) { return cSlice<tSliceTraits>(vector.Data()); }
};

template <class A>
using tSliceTraitsOf = typename cSliceAccess<A>::tSliceTraits;
template <class A>
using tSliceValueOf = typename tSliceTraitsOf<A>::tValueType;
template <class A>
using tSliceElementOf = typename tSliceTraitsOf<A>::tType;
template <class A>
using tSliceRealOf = typename tSliceTraitsOf<A>::tTraits::tRealType;

template <class A>
cSlice<tSliceTraitsOf<A>> AsSlice(const A& sliceable)
{
    return cSliceAccess<A>::Get(sliceable);
}

// Dot product of two runs of equal length, summed from the first element on.
template <class A, class B, class = tSliceTraitsOf<B>>
tSliceElementOf<A> Dot(const A& a, const B& b)
{
    const auto first = AsSlice(a);
    const auto second = AsSlice(b);
    static_assert(decltype(first)::kLength == decltype(second)::kLength, "slices of equal length");
    tSliceElementOf<A> sum = first[0] * second[0];
    for (unsigned index = 1; index < decltype(first)::kLength; ++index)
        sum = sum + first[index] * second[index];
    return sum;
}

// The square root of the run's dot product with itself, in the element's
// real type (float for float and integer elements).
template <class A>
tSliceRealOf<A> Magnitude(const A& a)
{
    typedef tSliceRealOf<A> tReal;
    const auto slice = AsSlice(a);
    tReal sum = tReal(0);
    for (unsigned index = 0; index < decltype(slice)::kLength; ++index)
        sum = sum + tReal(slice[index]) * tReal(slice[index]);
    return std::sqrt(sum);
}

// The run multiplied by 1 / Magnitude. There is no test for a zero length: a
// zero vector yields non-finite elements.
template <class A>
tSliceValueOf<A> Normalize(const A& a)
{
    const auto slice = AsSlice(a);
    const tSliceElementOf<A> inverse = tSliceElementOf<A>(1) / Magnitude(a);
    tSliceValueOf<A> result;
    for (unsigned index = 0; index < decltype(slice)::kLength; ++index)
        result[index] = slice[index] * inverse;
    return result;
}

template <class A>
tSliceValueOf<A> Product(const A& a, tSliceElementOf<A> scalar)
{
    const auto slice = AsSlice(a);
    tSliceValueOf<A> result;
    for (unsigned index = 0; index < decltype(slice)::kLength; ++index)
        result[index] = slice[index] * scalar;
    return result;
}

template <class A, class B, class = tSliceTraitsOf<B>>
tSliceValueOf<A> Sum(const A& a, const B& b)
{
    const auto first = AsSlice(a);
    const auto second = AsSlice(b);
    static_assert(decltype(first)::kLength == decltype(second)::kLength, "slices of equal length");
    tSliceValueOf<A> result;
    for (unsigned index = 0; index < decltype(first)::kLength; ++index)
        result[index] = first[index] + second[index];
    return result;
}

template <class A>
tSliceValueOf<A> Sum(const A& a, tSliceElementOf<A> scalar)
{
    const auto slice = AsSlice(a);
    tSliceValueOf<A> result;
    for (unsigned index = 0; index < decltype(slice)::kLength; ++index)
        result[index] = slice[index] + scalar;
    return result;
}

template <class A, class B, class = tSliceTraitsOf<B>>
tSliceValueOf<A> Subtract(const A& a, const B& b)
{
    const auto first = AsSlice(a);
    const auto second = AsSlice(b);
    static_assert(decltype(first)::kLength == decltype(second)::kLength, "slices of equal length");
    tSliceValueOf<A> result;
    for (unsigned index = 0; index < decltype(first)::kLength; ++index)
        result[index] = first[index] - second[index];
    return result;
}

template <class A>
tSliceValueOf<A> Abs(const A& a)
{
    const auto slice = AsSlice(a);
    tSliceValueOf<A> result;
    for (unsigned index = 0; index < decltype(slice)::kLength; ++index)
        result[index] = nDetail::ClearSign(slice[index]);
    return result;
}

// Element-wise: b[i] when b[i] < a[i], otherwise a[i]. Ties and a NaN in b
// keep a[i].
template <class A, class B, class = tSliceTraitsOf<B>>
tSliceValueOf<A> MinElements(const A& a, const B& b)
{
    const auto first = AsSlice(a);
    const auto second = AsSlice(b);
    tSliceValueOf<A> result;
    for (unsigned index = 0; index < decltype(first)::kLength; ++index)
        result[index] = second[index] < first[index] ? second[index] : first[index];
    return result;
}

// Element-wise: b[i] when b[i] > a[i], otherwise a[i].
template <class A, class B, class = tSliceTraitsOf<B>>
tSliceValueOf<A> MaxElements(const A& a, const B& b)
{
    const auto first = AsSlice(a);
    const auto second = AsSlice(b);
    tSliceValueOf<A> result;
    for (unsigned index = 0; index < decltype(first)::kLength; ++index)
        result[index] = second[index] > first[index] ? second[index] : first[index];
    return result;
}

// True when a[i] > b[i] for at least one element.
template <class A, class B, class = tSliceTraitsOf<B>>
bool AnyComponentGreater(const A& a, const B& b)
{
    const auto first = AsSlice(a);
    const auto second = AsSlice(b);
    for (unsigned index = 0; index < decltype(first)::kLength; ++index)
        if (first[index] > second[index])
            return true;
    return false;
}

// ---------------------------------------------------------------------------
// Vector arithmetic.

template <class Traits>
cVector<3, Traits> Cross(const cVector<3, Traits>& a, const cVector<3, Traits>& b)
{
    return cVector<3, Traits>(a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]);
}

// The component of a along b: b * ((a . b) / (b . b)). This is the vector
// projection for every b, not only for unit-length ones; a zero b yields
// non-finite elements.
template <unsigned N, class Traits>
cVector<N, Traits> Projection(const cVector<N, Traits>& a, const cVector<N, Traits>& b)
{
    return Product(b, Dot(a, b) / Dot(b, b));
}

// Homogeneous projection: (x, y, z) each multiplied by 1 / w.
template <class Traits>
cVector<3, Traits> Project(const cVector<4, Traits>& v)
{
    typedef typename Traits::tType tType;
    const tType inverse = tType(1) / v[3];
    return cVector<3, Traits>(v[0] * inverse, v[1] * inverse, v[2] * inverse);
}

template <unsigned N, class Traits>
cVector<N, Traits> operator+(const cVector<N, Traits>& a, const cVector<N, Traits>& b)
{
    return Sum(a, b);
}

template <unsigned N, class Traits>
cVector<N, Traits> operator-(const cVector<N, Traits>& a, const cVector<N, Traits>& b)
{
    return Subtract(a, b);
}

template <unsigned N, class Traits>
cVector<N, Traits> operator/(const cVector<N, Traits>& v, typename Traits::tTypeParam divisor)
{
    cVector<N, Traits> result;
    for (unsigned index = 0; index < N; ++index)
        result[index] = v[index] / divisor;
    return result;
}

// Every element pair equal by the 32-unit rule (exactly for integers).
template <unsigned N, class Traits>
bool operator==(const cVector<N, Traits>& a, const cVector<N, Traits>& b)
{
    for (unsigned index = 0; index < N; ++index)
        if (!ApproxEqual(a[index], b[index]))
            return false;
    return true;
}

template <unsigned N, class Traits>
bool operator!=(const cVector<N, Traits>& a, const cVector<N, Traits>& b)
{
    return !(a == b);
}

// ---------------------------------------------------------------------------
// Square matrices, stored column by column.

template <unsigned N, class Traits>
class cSqMatrix
{
public:
    typedef Traits tTraits;
    typedef typename Traits::tType tType;
    typedef typename Traits::tTypeParam tTypeParam;
    typedef cSlice<cMatrixSliceTraits<N, N, Traits>> tRowSlice;
    typedef cSlice<cMatrixSliceTraits<N, 1, Traits>> tColumnSlice;
    static constexpr unsigned kSize = N;
    static constexpr unsigned kElementCount = N * N;

    // Leaves the elements unset.
    cSqMatrix() = default;

    explicit cSqMatrix(cZeroTag) { Fill(tType(0)); }
    explicit cSqMatrix(cIdentityTag) { MakeIdentity(); }

    // Element r + N*c is row r, column c.
    tType& operator[](unsigned index) { return mElements[index]; }
    const tType& operator[](unsigned index) const { return mElements[index]; }
    tType& operator()(unsigned row, unsigned column) { return mElements[row + N * column]; }
    const tType& operator()(unsigned row, unsigned column) const { return mElements[row + N * column]; }

    tType* Data() { return mElements; }
    const tType* Data() const { return mElements; }

    tRowSlice RowSlice(unsigned row) const { return tRowSlice(mElements + row); }
    tColumnSlice ColumnSlice(unsigned column) const { return tColumnSlice(mElements + N * column); }

    void Fill(tTypeParam value)
    {
        for (unsigned index = 0; index < kElementCount; ++index)
            mElements[index] = value;
    }

    void MakeIdentity()
    {
        Fill(tType(0));
        for (unsigned diagonal = 0; diagonal < N; ++diagonal)
            (*this)(diagonal, diagonal) = tType(1);
    }

    cSqMatrix& operator+=(const cSqMatrix& other)
    {
        for (unsigned index = 0; index < kElementCount; ++index)
            mElements[index] += other.mElements[index];
        return *this;
    }

    cSqMatrix& operator-=(const cSqMatrix& other)
    {
        for (unsigned index = 0; index < kElementCount; ++index)
            mElements[index] -= other.mElements[index];
        return *this;
    }

    cSqMatrix& operator*=(tTypeParam scale)
    {
        for (unsigned index = 0; index < kElementCount; ++index)
            mElements[index] *= scale;
        return *this;
    }

    // this = this * other. The product goes to a temporary first, so a matrix
    // may be multiplied by itself.
    cSqMatrix& operator*=(const cSqMatrix& other);

private:
    tType mElements[N * N];
};

template <unsigned N, class Traits>
cSqMatrix<N, Traits> operator-(const cSqMatrix<N, Traits>& a, const cSqMatrix<N, Traits>& b)
{
    cSqMatrix<N, Traits> result = a;
    result -= b;
    return result;
}

template <unsigned N, class Traits>
cSqMatrix<N, Traits> operator*(const cSqMatrix<N, Traits>& m, typename Traits::tTypeParam scale)
{
    cSqMatrix<N, Traits> result = m;
    result *= scale;
    return result;
}

// C(i, j) = sum over k of A(i, k) * B(k, j), each element one dot product of
// a row of A with a column of B, summed in ascending k.
template <unsigned N, class Traits>
cSqMatrix<N, Traits> operator*(const cSqMatrix<N, Traits>& a, const cSqMatrix<N, Traits>& b)
{
    cSqMatrix<N, Traits> result;
    for (unsigned column = 0; column < N; ++column)
        for (unsigned row = 0; row < N; ++row)
            result(row, column) = Dot(a.RowSlice(row), b.ColumnSlice(column));
    return result;
}

template <unsigned N, class Traits>
cSqMatrix<N, Traits>& cSqMatrix<N, Traits>::operator*=(const cSqMatrix& other)
{
    const cSqMatrix product = *this * other;
    *this = product;
    return *this;
}

// v * M: element c is the dot product of v with column c.
template <unsigned N, class Traits>
cVector<N, Traits> operator*(const cVector<N, Traits>& v, const cSqMatrix<N, Traits>& m)
{
    cVector<N, Traits> result;
    for (unsigned column = 0; column < N; ++column)
        result[column] = Dot(v, m.ColumnSlice(column));
    return result;
}

// Row j of the result is column j of the source.
template <unsigned N, class Traits>
cSqMatrix<N, Traits> Transpose(const cSqMatrix<N, Traits>& m)
{
    cSqMatrix<N, Traits> result;
    for (unsigned column = 0; column < N; ++column)
        for (unsigned row = 0; row < N; ++row)
            result(column, row) = m(row, column);
    return result;
}

// The sign bit of every element cleared.
template <unsigned N, class Traits>
cSqMatrix<N, Traits> Abs(const cSqMatrix<N, Traits>& m)
{
    cSqMatrix<N, Traits> result;
    for (unsigned index = 0; index < N * N; ++index)
        result[index] = nDetail::ClearSign(m[index]);
    return result;
}

// All element pairs equal by the 32-unit rule.
template <unsigned N, class Traits>
bool operator==(const cSqMatrix<N, Traits>& a, const cSqMatrix<N, Traits>& b)
{
    for (unsigned index = 0; index < N * N; ++index)
        if (!ApproxEqual(a[index], b[index]))
            return false;
    return true;
}

template <unsigned N, class Traits>
bool operator!=(const cSqMatrix<N, Traits>& a, const cSqMatrix<N, Traits>& b)
{
    return !(a == b);
}

static_assert(std::is_trivially_copyable<cVector<3, cTypeTraits<float>>>::value, "vectors copy as words");
static_assert(std::is_standard_layout<cVector<4, cTypeTraits<float>>>::value, "vectors are plain elements");
static_assert(sizeof(cVector<3, cTypeTraits<float>>) == 12, "a 3-vector is three floats");
static_assert(sizeof(cSqMatrix<4, cTypeTraits<float>>) == 64, "a 4x4 matrix is sixteen floats");
static_assert(std::is_trivially_copyable<cSqMatrix<4, cTypeTraits<float>>>::value, "matrices copy as words");

} // namespace nYXNumerics
