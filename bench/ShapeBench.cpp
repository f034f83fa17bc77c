// Frustum culling of a scene's worth of boxes: 100,000 cuboids scattered in
// and around a perspective view, each tested from an empty plane mask, once
// as translated cuboids and once as bounding boxes under an affine
// placement.

#include "YXFrame/Math/Frustum.h"
#include "YXFrame/Math/FrustumCulling.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

using nYXCompGeom::cAffineTransform;
using nYXCompGeom::cBoundingBox;
using nYXCompGeom::cCuboid;
using nYXCompGeom::cFrustum;
using nYXCompGeom::cPoint;
using nYXCompGeom::cTranslation;
using nYXNumerics::cSqMatrix;
using nYXNumerics::cTypeTraits;
using nYXNumerics::cVector;

typedef cTypeTraits<float> F;
typedef cVector<3, F> Vector3;
typedef cFrustum<F> Frustum;

const int kBoxCount = 100000;

// A perspective projection with w = z: 90 degrees across, near 1, far 100.
Frustum ViewFrustum()
{
    const float nearPlane = 1.0f, farPlane = 100.0f;
    cSqMatrix<4, F> projection(nYXNumerics::kZero);
    projection(0, 0) = 1.0f;
    projection(1, 1) = 1.0f;
    projection(2, 2) = farPlane / (farPlane - nearPlane);
    projection(2, 3) = 1.0f;
    projection(3, 2) = -nearPlane * farPlane / (farPlane - nearPlane);
    Frustum frustum;
    frustum.SetFromMatrix(projection);
    return frustum;
}

struct cScene
{
    std::vector<cCuboid<F>> boxes;
    std::vector<cTranslation<3, F>> placements;
    std::vector<cBoundingBox<3, F>> bounds;
};

const cScene& Scene()
{
    static const cScene scene = [] {
        cScene built;
        uint32_t state = 12345;
        auto next = [&](float low, float high) {
            state = state * 1664525u + 1013904223u;
            return low + (high - low) * static_cast<float>(state >> 8) / 16777216.0f;
        };
        for (int index = 0; index < kBoxCount; ++index) {
            const Vector3 half(next(0.1f, 2.0f), next(0.1f, 2.0f), next(0.1f, 2.0f));
            const Vector3 centre(next(-120, 120), next(-120, 120), next(-10, 130));
            built.boxes.push_back(cCuboid<F>{half});
            built.placements.push_back(cTranslation<3, F>(centre));
            const cPoint<3, F> middle(centre);
            built.bounds.push_back(cBoundingBox<3, F>(middle - half, middle + half));
        }
        return built;
    }();
    return scene;
}

void CullTranslatedCuboids(benchmark::State& state)
{
    const Frustum frustum = ViewFrustum();
    const cScene& scene = Scene();
    for (auto _ : state) {
        int visible = 0;
        for (int index = 0; index < kBoxCount; ++index) {
            Frustum::tPlanesMask mask = 0;
            visible += frustum.Cull(&mask, scene.boxes[index], scene.placements[index]) != 1;
        }
        benchmark::DoNotOptimize(visible);
    }
    state.SetItemsProcessed(state.iterations() * kBoxCount);
}
BENCHMARK(CullTranslatedCuboids);

void CullBoundingBoxesUnderAffinePlacement(benchmark::State& state)
{
    const Frustum frustum = ViewFrustum();
    const cScene& scene = Scene();
    const cAffineTransform<3, F> placement(nYXNumerics::cQuaternion<F>::FromAngleAxis(Vector3(0, 1, 0), 0.2f), 1.5f,
                                           Vector3(3, 0, 10));
    for (auto _ : state) {
        int visible = 0;
        for (int index = 0; index < kBoxCount; ++index) {
            Frustum::tPlanesMask mask = 0;
            visible += frustum.IntersectsBox(&mask, scene.bounds[index], placement) != 1;
        }
        benchmark::DoNotOptimize(visible);
    }
    state.SetItemsProcessed(state.iterations() * kBoxCount);
}
BENCHMARK(CullBoundingBoxesUnderAffinePlacement);

} // namespace
