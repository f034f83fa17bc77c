// Costs of the two numeric operations the renderer and the animation code
// run most: 4x4 matrix products and quaternion interpolation.

#include "YXFrame/Math/MathLib.h"
#include "YXFrame/Math/MatrixBuilders.h"
#include "YXFrame/Math/Quaternion.h"
#include "YXFrame/Math/Numerics/VectorMatrix.h"

#include <benchmark/benchmark.h>

namespace {

using nYXNumerics::cQuaternion;
using nYXNumerics::cSqMatrix;
using nYXNumerics::cTypeTraits;
using nYXNumerics::cVector;

typedef cSqMatrix<4, cTypeTraits<float>> Matrix4;
typedef cQuaternion<cTypeTraits<float>> Quaternion;
typedef cVector<3, cTypeTraits<float>> Vector3;

void MatrixMultiply4x4(benchmark::State& state)
{
    Matrix4 a = nYXNumerics::ComposeMatrix4(nYXNumerics::EulerToMatrix(0.3f, -0.7f, 1.1f), Vector3(1, 2, 3),
                                            Vector3(4, 5, 6));
    const Matrix4 b = nYXNumerics::MakeTranslation4(Vector3(-1, 0.5f, 2));
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        Matrix4 product = a * b;
        benchmark::DoNotOptimize(product);
    }
}
BENCHMARK(MatrixMultiply4x4);

void MatrixMultiply4x4InPlaceChain(benchmark::State& state)
{
    const Matrix4 step = nYXNumerics::ComposeMatrix4(nYXNumerics::EulerToMatrix(0.01f, 0.02f, 0.03f),
                                                     Vector3(1, 1, 1), Vector3(0, 0, 0));
    Matrix4 accumulated(nYXNumerics::kIdentity);
    for (auto _ : state) {
        accumulated *= step;
        benchmark::DoNotOptimize(accumulated);
    }
}
BENCHMARK(MatrixMultiply4x4InPlaceChain);

void QuaternionSlerp(benchmark::State& state)
{
    const Quaternion q0 = Quaternion::FromAngleAxis(Vector3(1, 2, 3), 0.4f);
    const Quaternion q1 = Quaternion::FromAngleAxis(Vector3(-2, 1, 0.5f), 2.1f);
    float t = 0.0f;
    for (auto _ : state) {
        t = t < 1.0f ? t + 0.001f : 0.0f;
        Quaternion result = nYXNumerics::Slerp(t, q0, q1);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(QuaternionSlerp);

void AnimationQuaternionSlerp(benchmark::State& state)
{
    const Math::Quaternion<float> q0 = Math::Quaternion<float>::FromAxisAngle(Math::Vector<3, float>(1, 2, 3), 0.4f);
    const Math::Quaternion<float> q1 =
        Math::Quaternion<float>::FromAxisAngle(Math::Vector<3, float>(-2, 1, 0.5f), 2.1f);
    float t = 0.0f;
    for (auto _ : state) {
        t = t < 1.0f ? t + 0.001f : 0.0f;
        Math::Quaternion<float> result = Math::Slerp(t, q0, q1);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(AnimationQuaternionSlerp);

} // namespace
