#pragma once

// Small builders shared by the geometry tests.

#include "YXFrame/Math/Solids.h"
#include "YXFrame/Math/TriangleSet.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace nGeometryFixtures {

typedef nYXCompGeom::cTypeTraits<float> F;
typedef nYXCompGeom::cVector<3, F> V3;
typedef nYXCompGeom::cPoint<3, F> P3;
typedef nYXCompGeom::cTriangleSet<F> TriangleSet;
typedef nYXCompGeom::cAffineTransform<3, F> Affine;

const Affine kIdentityAffine(nYXNumerics::kIdentity);

inline Affine At(float x, float y, float z)
{
    return Affine(V3(x, y, z));
}

inline nYXCompGeom::cCuboid<F> Cube(float half)
{
    return nYXCompGeom::cCuboid<F>{V3(half, half, half)};
}

struct cTriangleIndices
{
    uint16_t a, b, c;
};

// Fills the set with the vertices and triangles and builds its tree.
inline void Fill(TriangleSet& set, const std::vector<P3>& vertices, const std::vector<cTriangleIndices>& triangles)
{
    set.Resize(static_cast<unsigned>(vertices.size()), static_cast<unsigned>(triangles.size()));
    for (size_t index = 0; index < vertices.size(); ++index)
        ASSERT_TRUE(set.SetVertex(static_cast<uint16_t>(index), vertices[index]));
    for (size_t index = 0; index < triangles.size(); ++index)
        ASSERT_TRUE(set.SetTriangle(static_cast<unsigned>(index), triangles[index].a, triangles[index].b,
                                    triangles[index].c));
    set.BuildTree();
}

// The unit square 0..1 x 0..1 at height z, as two triangles sharing the
// diagonal from (0, 0) to (1, 1).
inline void AddQuad(std::vector<P3>& vertices, std::vector<cTriangleIndices>& triangles, float z)
{
    const uint16_t first = static_cast<uint16_t>(vertices.size());
    vertices.push_back(P3(0, 0, z));
    vertices.push_back(P3(1, 0, z));
    vertices.push_back(P3(1, 1, z));
    vertices.push_back(P3(0, 1, z));
    triangles.push_back({first, uint16_t(first + 1), uint16_t(first + 2)});
    triangles.push_back({first, uint16_t(first + 2), uint16_t(first + 3)});
}

inline TriangleSet UnitQuad(float z = 0.0f)
{
    std::vector<P3> vertices;
    std::vector<cTriangleIndices> triangles;
    AddQuad(vertices, triangles, z);
    TriangleSet set;
    Fill(set, vertices, triangles);
    return set;
}

inline void ExpectPointNear(const P3& actual, const P3& expected, float tolerance = 1e-5f)
{
    for (unsigned axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(actual[axis], expected[axis], tolerance) << "axis " << axis;
}

inline void ExpectVectorNear(const V3& actual, const V3& expected, float tolerance = 1e-5f)
{
    for (unsigned axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(actual[axis], expected[axis], tolerance) << "axis " << axis;
}

// The position of a virtual operation in its table: on this platform's C++
// ABI a pointer to a virtual member holds 1 + the byte offset of its entry.
template <class Member>
std::size_t SlotOf(Member member)
{
    static_assert(sizeof(Member) == 2 * sizeof(std::ptrdiff_t), "a member pointer is two words");
    std::ptrdiff_t words[2];
    std::memcpy(words, &member, sizeof words);
    return static_cast<std::size_t>(words[0] - 1) / sizeof(void*);
}

// A deterministic stream of floats in [low, high).
class cFixtureRandom
{
public:
    explicit cFixtureRandom(uint32_t seed) : mState(seed) {}

    float Next(float low, float high)
    {
        mState = mState * 1664525u + 1013904223u;
        return low + (high - low) * static_cast<float>(mState >> 8) / 16777216.0f;
    }

private:
    uint32_t mState;
};

} // namespace nGeometryFixtures
