#pragma once

// The small maths library of the animation code, built as expression
// templates: arithmetic over vectors, quaternions or matrices yields a light
// expression object that refers to its operands, and the result is computed
// when the expression is assigned or read.
//
// Its conventions differ from nYXNumerics: matrices are stored row by row
// (element (r, c) at stride * r + c) and act on column vectors, v' = M v.

#include <cmath>
#include <cstdint>
#include <type_traits>

namespace Math {

struct MatrixTag
{
};

template <unsigned N, typename T>
class Vector;

namespace Private {

// ---------------------------------------------------------------------------
// Vector expressions. Leaves refer to their vectors; inner nodes are held by
// value, so an expression is a small tree of references that is evaluated
// element by element.

template <class E>
class AExpr
{
public:
    typedef typename E::tType tType;
    static constexpr unsigned kSize = E::kSize;

    explicit AExpr(const E& expression) : mExpression(expression) {}
    tType operator[](unsigned index) const { return mExpression[index]; }

private:
    E mExpression;
};

template <unsigned N, typename T>
class VectorLeaf
{
public:
    typedef T tType;
    static constexpr unsigned kSize = N;

    explicit VectorLeaf(const Vector<N, T>& vector) : mVector(vector) {}
    T operator[](unsigned index) const { return mVector[index]; }

private:
    const Vector<N, T>& mVector;
};

template <class L, class R, class Op>
class BinaryAExpr
{
public:
    typedef typename L::tType tType;
    static constexpr unsigned kSize = L::kSize;
    static_assert(L::kSize == R::kSize, "vectors of equal size");

    BinaryAExpr(const L& left, const R& right) : mLeft(left), mRight(right) {}
    tType operator[](unsigned index) const { return Op::Apply(mLeft[index], mRight[index]); }

private:
    L mLeft;
    R mRight;
};

template <class E, class Op>
class ScalarAExpr
{
public:
    typedef typename E::tType tType;
    static constexpr unsigned kSize = E::kSize;

    ScalarAExpr(const E& expression, tType scalar) : mExpression(expression), mScalar(scalar) {}
    tType operator[](unsigned index) const { return Op::Apply(mExpression[index], mScalar); }

private:
    E mExpression;
    tType mScalar;
};

template <unsigned N, typename T>
class FillAExpr
{
public:
    typedef T tType;
    static constexpr unsigned kSize = N;

    explicit FillAExpr(T value) : mValue(value) {}
    T operator[](unsigned) const { return mValue; }

private:
    T mValue;
};

struct AddOp
{
    template <typename T>
    static T Apply(T a, T b) { return a + b; }
};
struct SubtractOp
{
    template <typename T>
    static T Apply(T a, T b) { return a - b; }
};
struct MultiplyOp
{
    template <typename T>
    static T Apply(T a, T b) { return a * b; }
};
struct DivideOp
{
    template <typename T>
    static T Apply(T a, T b) { return a / b; }
};
struct ScaleFirstOp
{
    // The scalar stands first: s * v.
    template <typename T>
    static T Apply(T element, T scalar) { return scalar * element; }
};

// What reads as a vector operand: a vector or a vector expression.
template <class T>
struct VectorOperand
{
};

template <unsigned N, typename T>
struct VectorOperand<Vector<N, T>>
{
    typedef VectorLeaf<N, T> tNode;
    typedef T tType;
    static tNode Node(const Vector<N, T>& vector) { return tNode(vector); }
};

template <class E>
struct VectorOperand<AExpr<E>>
{
    typedef AExpr<E> tNode;
    typedef typename E::tType tType;
    static tNode Node(const AExpr<E>& expression) { return expression; }
};

template <class A>
using tOperandNode = typename VectorOperand<A>::tNode;
template <class A>
using tOperandType = typename VectorOperand<A>::tType;

template <class Op, class A, class B>
AExpr<BinaryAExpr<tOperandNode<A>, tOperandNode<B>, Op>> MakeBinary(const A& a, const B& b)
{
    typedef BinaryAExpr<tOperandNode<A>, tOperandNode<B>, Op> tNode;
    return AExpr<tNode>(tNode(VectorOperand<A>::Node(a), VectorOperand<B>::Node(b)));
}

template <class Op, class A>
AExpr<ScalarAExpr<tOperandNode<A>, Op>> MakeScalar(const A& a, tOperandType<A> scalar)
{
    typedef ScalarAExpr<tOperandNode<A>, Op> tNode;
    return AExpr<tNode>(tNode(VectorOperand<A>::Node(a), scalar));
}

} // namespace Private

template <unsigned N, typename T>
class Vector
{
public:
    typedef T tType;
    static constexpr unsigned kSize = N;

    Vector() : mElements() {}
    Vector(T x, T y, T z)
    {
        static_assert(N == 3, "three elements need a 3-vector");
        mElements[0] = x;
        mElements[1] = y;
        mElements[2] = z;
    }
    // Every element one value.
    explicit Vector(T fill) { Assign(Private::AExpr<Private::FillAExpr<N, T>>(Private::FillAExpr<N, T>(fill))); }

    template <class E>
    Vector(const Private::AExpr<E>& expression) // NOLINT: expressions convert implicitly
    {
        Assign(expression);
    }

    template <class E>
    Vector& operator=(const Private::AExpr<E>& expression)
    {
        Assign(expression);
        return *this;
    }

    T& operator[](unsigned index) { return mElements[index]; }
    T operator[](unsigned index) const { return mElements[index]; }
    T* Data() { return mElements; }
    const T* Data() const { return mElements; }

    T& x() { return mElements[0]; }
    T& y() { return mElements[1]; }
    T& z() { return mElements[2]; }
    T x() const { return mElements[0]; }
    T y() const { return mElements[1]; }
    T z() const { return mElements[2]; }

    template <class B>
    Vector& operator+=(const B& other) { return *this = Private::MakeBinary<Private::AddOp>(*this, other); }
    template <class B>
    Vector& operator-=(const B& other) { return *this = Private::MakeBinary<Private::SubtractOp>(*this, other); }
    Vector& operator*=(T scalar) { return *this = Private::MakeScalar<Private::MultiplyOp>(*this, scalar); }
    Vector& operator/=(T scalar) { return *this = Private::MakeScalar<Private::DivideOp>(*this, scalar); }

private:
    // Element i of every expression depends only on element i of its
    // operands (or on scalars fixed when the expression was made), so the
    // expression may read this vector while it is written.
    template <class E>
    void Assign(const Private::AExpr<E>& expression)
    {
        static_assert(E::kSize == N, "an expression of the vector's size");
        for (unsigned index = 0; index < N; ++index)
            mElements[index] = expression[index];
    }

    T mElements[N];
};

template <class A, class B>
auto operator+(const A& a, const B& b) -> decltype(Private::MakeBinary<Private::AddOp>(a, b))
{
    return Private::MakeBinary<Private::AddOp>(a, b);
}

template <class A, class B>
auto operator-(const A& a, const B& b) -> decltype(Private::MakeBinary<Private::SubtractOp>(a, b))
{
    return Private::MakeBinary<Private::SubtractOp>(a, b);
}

// Element-wise product of two vectors.
template <class A, class B>
auto operator*(const A& a, const B& b) -> decltype(Private::MakeBinary<Private::MultiplyOp>(a, b))
{
    return Private::MakeBinary<Private::MultiplyOp>(a, b);
}

template <class A>
auto operator*(const A& a, Private::tOperandType<A> scalar) -> decltype(Private::MakeScalar<Private::MultiplyOp>(a, scalar))
{
    return Private::MakeScalar<Private::MultiplyOp>(a, scalar);
}

template <class A>
auto operator*(Private::tOperandType<A> scalar, const A& a) -> decltype(Private::MakeScalar<Private::ScaleFirstOp>(a, scalar))
{
    return Private::MakeScalar<Private::ScaleFirstOp>(a, scalar);
}

template <class A>
auto operator/(const A& a, Private::tOperandType<A> scalar) -> decltype(Private::MakeScalar<Private::DivideOp>(a, scalar))
{
    return Private::MakeScalar<Private::DivideOp>(a, scalar);
}

template <class A>
auto operator-(const A& a) -> decltype(Private::MakeScalar<Private::ScaleFirstOp>(a, Private::tOperandType<A>(-1)))
{
    return Private::MakeScalar<Private::ScaleFirstOp>(a, Private::tOperandType<A>(-1));
}

// a.z b.z + (a.x b.x + a.y b.y).
template <class A, class B>
Private::tOperandType<A> Dot(const A& a, const B& b)
{
    return a[2] * b[2] + (a[0] * b[0] + a[1] * b[1]);
}

// v.z^2 + (v.x^2 + v.y^2).
template <class A>
Private::tOperandType<A> SquaredNorm(const A& v)
{
    return v[2] * v[2] + (v[0] * v[0] + v[1] * v[1]);
}

template <class A>
Private::tOperandType<A> Norm(const A& v)
{
    return std::sqrt(SquaredNorm(v));
}

template <class A, class B>
Vector<3, Private::tOperandType<A>> Cross(const A& a, const B& b)
{
    return Vector<3, Private::tOperandType<A>>(a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                                               a[0] * b[1] - a[1] * b[0]);
}

// v * (1 / sqrt(SquaredNorm(v))), the square root in double; no zero test.
template <class A>
auto Normalize(const A& v) -> decltype(Private::MakeScalar<Private::MultiplyOp>(v, Private::tOperandType<A>(1)))
{
    typedef Private::tOperandType<A> tType;
    const tType inverse = tType(1.0 / std::sqrt(static_cast<double>(SquaredNorm(v))));
    return Private::MakeScalar<Private::MultiplyOp>(v, inverse);
}

// Every element pair exactly equal: +0 equals -0, NaN equals nothing.
template <class A, class B>
bool Equal(const A& a, const B& b)
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

void SinCos(float angle, float& sine, float& cosine);

// The tolerance of n steps, (2^n - 1) * 2^-22: 0 for n = 0, about 6.08e-5 for
// n = 8, just under 2 for n = 23. Steps past 23 read the last entry.
float FloatTolerance(unsigned steps);

// |x| within the tolerance of n steps; false for NaN.
template <typename T>
bool FloatApproxEqualZero(T value, unsigned steps)
{
    return FloatTolerance(steps) >= std::fabs(value);
}

// ---------------------------------------------------------------------------
// Quaternions (x, y, z, w), vector part first.

template <typename T>
class Quaternion;

namespace Private {

template <class E>
class QExpr
{
public:
    typedef typename E::tType tType;

    explicit QExpr(const E& expression) : mExpression(expression) {}
    tType operator[](unsigned index) const { return mExpression[index]; }

private:
    E mExpression;
};

template <typename T>
class QuaternionLeaf
{
public:
    typedef T tType;

    explicit QuaternionLeaf(const Quaternion<T>& quaternion) : mQuaternion(quaternion) {}
    T operator[](unsigned index) const { return mQuaternion[index]; }

private:
    const Quaternion<T>& mQuaternion;
};

template <class L, class R, class Op>
class BinaryQExpr
{
public:
    typedef typename L::tType tType;

    BinaryQExpr(const L& left, const R& right) : mLeft(left), mRight(right) {}
    tType operator[](unsigned index) const { return Op::Apply(mLeft[index], mRight[index]); }

private:
    L mLeft;
    R mRight;
};

template <class E>
class ScaledQExpr
{
public:
    typedef typename E::tType tType;

    ScaledQExpr(tType scalar, const E& expression) : mScalar(scalar), mExpression(expression) {}
    tType operator[](unsigned index) const { return mScalar * mExpression[index]; }

private:
    tType mScalar;
    E mExpression;
};

template <class T>
struct QuaternionOperand
{
};

template <typename T>
struct QuaternionOperand<Quaternion<T>>
{
    typedef QuaternionLeaf<T> tNode;
    typedef T tType;
    static tNode Node(const Quaternion<T>& quaternion) { return tNode(quaternion); }
};

template <class E>
struct QuaternionOperand<QExpr<E>>
{
    typedef QExpr<E> tNode;
    typedef typename E::tType tType;
    static tNode Node(const QExpr<E>& expression) { return expression; }
};

template <class A>
using tQuaternionNode = typename QuaternionOperand<A>::tNode;
template <class A>
using tQuaternionType = typename QuaternionOperand<A>::tType;

template <class Op, class A, class B>
QExpr<BinaryQExpr<tQuaternionNode<A>, tQuaternionNode<B>, Op>> MakeQuaternionBinary(const A& a, const B& b)
{
    typedef BinaryQExpr<tQuaternionNode<A>, tQuaternionNode<B>, Op> tNode;
    return QExpr<tNode>(tNode(QuaternionOperand<A>::Node(a), QuaternionOperand<B>::Node(b)));
}

template <class A>
QExpr<ScaledQExpr<tQuaternionNode<A>>> MakeQuaternionScaled(tQuaternionType<A> scalar, const A& a)
{
    typedef ScaledQExpr<tQuaternionNode<A>> tNode;
    return QExpr<tNode>(tNode(scalar, QuaternionOperand<A>::Node(a)));
}

} // namespace Private

template <typename T>
class Quaternion
{
public:
    typedef T tType;

    // The identity (0, 0, 0, 1).
    Quaternion() : x(0), y(0), z(0), w(1) {}
    Quaternion(T x_, T y_, T z_, T w_) : x(x_), y(y_), z(z_), w(w_) {}

    template <class E>
    Quaternion(const Private::QExpr<E>& expression) // NOLINT: expressions convert implicitly
    {
        *this = expression;
    }

    template <class E>
    Quaternion& operator=(const Private::QExpr<E>& expression)
    {
        const T values[4] = {expression[0], expression[1], expression[2], expression[3]};
        x = values[0];
        y = values[1];
        z = values[2];
        w = values[3];
        return *this;
    }

    T operator[](unsigned index) const { return index == 0 ? x : index == 1 ? y : index == 2 ? z : w; }

    // p *= r makes p the Hamilton product r (x) p: p first, then r. Not
    // normalised.
    Quaternion& operator*=(const Quaternion& r)
    {
        const Quaternion p = *this;
        x = r.w * p.x + r.x * p.w + r.y * p.z - r.z * p.y;
        y = r.w * p.y - r.x * p.z + p.w * r.y + r.z * p.x;
        z = r.w * p.z + r.x * p.y - p.x * r.y + r.z * p.w;
        w = r.w * p.w - p.x * r.x - r.y * p.y - p.z * r.z;
        return *this;
    }

    Quaternion& operator*=(T scalar)
    {
        x *= scalar;
        y *= scalar;
        z *= scalar;
        w *= scalar;
        return *this;
    }

    // The axis read at a stride (1 for a plain vector) is scaled by
    // sin(angle / 2) / |axis|, the inverse length taken in double.
    static Quaternion FromAxisAngle(const T* axis, unsigned stride, T angle)
    {
        const T ax = axis[0], ay = axis[stride], az = axis[2 * stride];
        float sine, cosine;
        SinCos(static_cast<float>(angle / T(2)), sine, cosine);
        const T inverseLength = T(1.0 / std::sqrt(static_cast<double>(ax * ax + ay * ay + az * az)));
        const T scale = T(sine) * inverseLength;
        return Quaternion(ax * scale, ay * scale, az * scale, T(cosine));
    }

    static Quaternion FromAxisAngle(const Vector<3, T>& axis, T angle) { return FromAxisAngle(axis.Data(), 1, angle); }

    T x;
    T y;
    T z;
    T w;
};

// A copy of p, then *= r.
template <typename T>
Quaternion<T> operator*(const Quaternion<T>& p, const Quaternion<T>& r)
{
    Quaternion<T> product = p;
    product *= r;
    return product;
}

template <class A, class B>
auto operator+(const A& a, const B& b) -> decltype(Private::MakeQuaternionBinary<Private::AddOp>(a, b))
{
    return Private::MakeQuaternionBinary<Private::AddOp>(a, b);
}

template <class A, class B>
auto operator-(const A& a, const B& b) -> decltype(Private::MakeQuaternionBinary<Private::SubtractOp>(a, b))
{
    return Private::MakeQuaternionBinary<Private::SubtractOp>(a, b);
}

template <class A>
auto operator*(Private::tQuaternionType<A> scalar, const A& a) -> decltype(Private::MakeQuaternionScaled(scalar, a))
{
    return Private::MakeQuaternionScaled(scalar, a);
}

// The conjugate divided by the squared norm.
template <typename T>
Quaternion<T> Inverse(const Quaternion<T>& q)
{
    const T squaredNorm = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    return Quaternion<T>(-q.x / squaredNorm, -q.y / squaredNorm, -q.z / squaredNorm, q.w / squaredNorm);
}

// Four-element dot product.
template <typename T>
T Dot(const Quaternion<T>& a, const Quaternion<T>& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

// Spherical interpolation along the shorter arc, falling back to the
// normalised linear blend when |q0 . q1| >= 0.95.
Quaternion<float> Slerp(float t, const Quaternion<float>& q0, const Quaternion<float>& q1);

// ---------------------------------------------------------------------------
// Matrices, stored row by row.

template <unsigned R, unsigned C, typename T, unsigned Stride, typename Tag>
class Matrix;

typedef Matrix<3, 3, float, 3, MatrixTag> Matrix3;

namespace Private {

template <class E>
class MExpr
{
public:
    explicit MExpr(const E& expression) : mExpression(expression) {}
    // Writes the whole result, reading every operand before the first store,
    // so the destination may be one of the operands.
    void EvaluateInto(float* destination, unsigned stride) const { mExpression.EvaluateInto(destination, stride); }

private:
    E mExpression;
};

// Writes R(q) row by row with the given row stride. The diagonal uses the
// squares of all four elements, so a non-unit quaternion yields a scaled
// rotation.
void WriteRotationMatrix(const Quaternion<float>& q, float* destination, unsigned stride);

class QuaternionToRotationMatrixExpr
{
public:
    explicit QuaternionToRotationMatrixExpr(const Quaternion<float>& quaternion) : mQuaternion(quaternion) {}
    void EvaluateInto(float* destination, unsigned stride) const;

private:
    const Quaternion<float>& mQuaternion;
};

// destination = b . a in ordinary notation: applied to column vectors, a acts
// first and then b. Element (r, c) is b(r, 0) a(0, c) + b(r, 1) a(1, c) +
// b(r, 2) a(2, c), all nine sums formed before anything is stored.
void EvaluateProduct3x3(float* destination, unsigned destinationStride, const Matrix3& a, const Matrix3& b);

struct MatrixMultiplyOp
{
    static void Evaluate(float* destination, unsigned stride, const Matrix3& a, const Matrix3& b)
    {
        EvaluateProduct3x3(destination, stride, a, b);
    }
};

template <class Op>
class BinaryMExprMatrixMatrix
{
public:
    BinaryMExprMatrixMatrix(const Matrix3& a, const Matrix3& b) : mA(a), mB(b) {}
    void EvaluateInto(float* destination, unsigned stride) const { Op::Evaluate(destination, stride, mA, mB); }

private:
    const Matrix3& mA;
    const Matrix3& mB;
};

} // namespace Private

template <unsigned R, unsigned C, typename T, unsigned Stride, typename Tag>
class Matrix
{
public:
    static_assert(Stride >= C, "a row fits in its stride");
    static constexpr unsigned kRows = R;
    static constexpr unsigned kColumns = C;
    static constexpr unsigned kStride = Stride;

    // The identity.
    Matrix() : mElements()
    {
        for (unsigned diagonal = 0; diagonal < R && diagonal < C; ++diagonal)
            (*this)(diagonal, diagonal) = T(1);
    }

    template <class E>
    Matrix(const Private::MExpr<E>& expression) : mElements() // NOLINT: expressions convert implicitly
    {
        expression.EvaluateInto(mElements, Stride);
    }

    template <class E>
    Matrix& operator=(const Private::MExpr<E>& expression)
    {
        expression.EvaluateInto(mElements, Stride);
        return *this;
    }

    T& operator()(unsigned row, unsigned column) { return mElements[Stride * row + column]; }
    T operator()(unsigned row, unsigned column) const { return mElements[Stride * row + column]; }
    T& operator[](unsigned index) { return mElements[index]; }
    T operator[](unsigned index) const { return mElements[index]; }
    T* Data() { return mElements; }
    const T* Data() const { return mElements; }

private:
    T mElements[R * Stride];
};

inline Private::MExpr<Private::QuaternionToRotationMatrixExpr> ConvertToMatrix(const Quaternion<float>& q)
{
    return Private::MExpr<Private::QuaternionToRotationMatrixExpr>(Private::QuaternionToRotationMatrixExpr(q));
}

// The product expression of a and b; it evaluates to b . a (a acts first),
// the composition order the animation solvers build their corrections in.
inline Private::MExpr<Private::BinaryMExprMatrixMatrix<Private::MatrixMultiplyOp>> operator*(const Matrix3& a,
                                                                                             const Matrix3& b)
{
    typedef Private::BinaryMExprMatrixMatrix<Private::MatrixMultiplyOp> tNode;
    return Private::MExpr<tNode>(tNode(a, b));
}

// R(q) v, the rotation of v by q (scaled for a non-unit q).
Vector<3, float> Rotate(const Quaternion<float>& q, const Vector<3, float>& v);
void RotateInPlace(const Quaternion<float>& q, Vector<3, float>& v);

// ---------------------------------------------------------------------------
// Euler angles.

template <typename T>
struct EulerAngles
{
    // Bits 0-7 first axis i, 8-15 second axis j, 16-17 third axis k (0 = x,
    // 1 = y, 2 = z). An order that repeats its first axis (k = i) keeps the
    // remaining axis in bits 20-21. Bits 24-31 are a signed byte, +1 or -1,
    // that multiplies all three angles.
    typedef uint32_t Order;
    // x, y, z: M = Rz(a2) Ry(a1) Rx(a0).
    static constexpr Order kOrderXYZ = 0x01020100u;
    // x, z, y with the factor -1: M = Ry(a2) Rz(a1) Rx(a0).
    static constexpr Order kOrderXZY = 0xff010200u;

    T angles[3];
    Order order;
};

namespace Private {

// The angles of a 3x3 rotation matrix (nine floats row by row) for an order
// code. Order codes are not checked.
EulerAngles<float> ConvertRotationMatrixToEuler(const float* rows, uint32_t order);
EulerAngles<float> ConvertRotationMatrixToEuler(const Matrix3& m, uint32_t order);

} // namespace Private

EulerAngles<float> ConvertToEulerAngles(const Matrix3& m, uint32_t order);
EulerAngles<float> ConvertToEulerAngles(const Quaternion<float>& q, uint32_t order);

// Expressions live in Private, so argument-dependent lookup looks there for
// the operators of an expression operand.
namespace Private {
using Math::operator+;
using Math::operator-;
using Math::operator*;
using Math::operator/;
} // namespace Private

} // namespace Math
