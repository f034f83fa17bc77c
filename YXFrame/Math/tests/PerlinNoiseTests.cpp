#include "YXFrame/Math/PerlinNoise.h"

#include "YXFrame/Dranny/Base/JBRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

using namespace nYXNumerics;

namespace {

// Holds one reference to a noise object made by the factory.
class NoiseHolder
{
public:
    NoiseHolder()
    {
        cIYXUnknown* unknown = CreatePerlinNoise();
        void* noise = nullptr;
        EXPECT_TRUE(unknown->QueryInterface(kIID_cIPerlinNoise, &noise));
        mNoise = static_cast<cIPerlinNoise*>(noise);
    }
    ~NoiseHolder() { mNoise->Release(); }
    NoiseHolder(const NoiseHolder&) = delete;
    NoiseHolder& operator=(const NoiseHolder&) = delete;

    cIPerlinNoise* operator->() const { return mNoise; }
    cIPerlinNoise& operator*() const { return *mNoise; }

private:
    cIPerlinNoise* mNoise = nullptr;
};

float Fade(float t)
{
    return t * t * (t * -2.0f + 3.0f);
}

} // namespace

TEST(PerlinNoise, NoiseAtLatticePointsIsZero)
{
    NoiseHolder noise;
    noise->Init(3, 1234);
    for (const float x : {0.0f, 1.0f, -1.0f, 17.0f, -300.0f}) {
        EXPECT_EQ(noise->Noise1(x), 0.0f) << x;
        EXPECT_EQ(noise->Noise2(x, 5.0f), 0.0f) << x;
        EXPECT_EQ(noise->Noise3(x, -7.0f, 2.0f), 0.0f) << x;
    }
}

TEST(PerlinNoise, OneDimensionalNoiseFollowsTheDrawnGradients)
{
    // The 1-D gradients are 1 - 2r for the generator's float draws in order;
    // with one dimension nothing else is drawn between them.
    const int32_t seed = 99;
    cJBRandom random(seed);
    float gradients[256];
    for (float& gradient : gradients)
        gradient = 1.0f - 2.0f * random.RandomFloat();

    NoiseHolder noise;
    noise->Init(1, seed);
    for (const int32_t lattice : {0, 5, 254, 255}) {
        const float t = 0.3f;
        const float g0 = gradients[lattice & 255];
        const float g1 = gradients[(lattice + 1) & 255];
        const float a = t * g0;
        EXPECT_EQ(noise->Noise1(lattice, t), a + Fade(t) * ((t - 1.0f) * g1 - a)) << lattice;
    }
    // -0.5 lies in lattice cell -1, which is index 255.
    EXPECT_EQ(noise->Noise1(-0.5f), noise->Noise1(-1, 0.5f));
    EXPECT_EQ(noise->Noise1(-0.5f), noise->Noise1(255, 0.5f));
}

TEST(PerlinNoise, PermutationIsShuffledByTheIntegerGenerator)
{
    const int32_t seed = 4242;
    cJBRandom random(seed);
    uint8_t expected[256];
    for (unsigned index = 0; index < 256; ++index)
        expected[index] = static_cast<uint8_t>(index);
    for (unsigned index = 0; index < 256; ++index)
        std::swap(expected[index], expected[random.RandomInt(256)]);

    // The gradients come from the float generator, whose state is separate
    // from the integer one: the shuffle is the same for every dimension.
    for (const uint32_t dimensions : {1u, 2u, 3u}) {
        cPerlinNoise* noise = new cPerlinNoise();
        noise->AddRef();
        noise->Init(dimensions, seed);
        for (unsigned index = 0; index < 256; ++index)
            ASSERT_EQ(noise->Permutation()[index], expected[index]) << dimensions << " dimensions, entry " << index;
        noise->Release();
    }
}

TEST(PerlinNoise, SameSeedSameValuesAndDimensionsThatWereNotDrawnAreZero)
{
    NoiseHolder first;
    NoiseHolder second;
    first->Init(3, 77);
    second->Init(3, 77);
    EXPECT_EQ(first->Noise3(0.3f, 1.7f, -2.2f), second->Noise3(0.3f, 1.7f, -2.2f));
    EXPECT_EQ(first->Fractal2(0.3f, 1.7f, 1.0f, 0.5f, 5), second->Fractal2(0.3f, 1.7f, 1.0f, 0.5f, 5));
    EXPECT_NE(first->Noise2(0.3f, 0.6f), 0.0f);

    NoiseHolder other;
    other->Init(3, 78);
    EXPECT_NE(first->Noise3(0.3f, 1.7f, -2.2f), other->Noise3(0.3f, 1.7f, -2.2f));

    NoiseHolder flat;
    flat->Init(1, 77);
    EXPECT_TRUE(flat->SupportsDimensions(1));
    EXPECT_FALSE(flat->SupportsDimensions(2));
    EXPECT_EQ(flat->Noise2(0.3f, 0.6f), 0.0f);
    EXPECT_EQ(flat->Noise3(0.3f, 0.6f, 0.2f), 0.0f);
    NoiseHolder plane;
    plane->Init(2, 77);
    EXPECT_TRUE(plane->SupportsDimensions(2));
    EXPECT_FALSE(plane->SupportsDimensions(3));
    EXPECT_EQ(plane->Noise3(0.3f, 0.6f, 0.2f), 0.0f);
    NoiseHolder fresh;
    EXPECT_FALSE(fresh->SupportsDimensions(1));
    EXPECT_EQ(fresh->Noise1(0.5f), 0.0f);
}

TEST(PerlinNoise, ThreeDimensionalGradientsAreUnitAndPositive)
{
    // Just off a lattice corner along x the 3-D noise is the corner
    // gradient's x part times the offset (the far corner enters with a fade
    // weight of about 3e-12). Every gradient lies in the positive octant with
    // unit length, so that part lies in [0, 1].
    NoiseHolder noise;
    noise->Init(3, 5);
    const float offset = 1e-6f;
    for (int32_t cell = 0; cell < 256; cell += 17) {
        const float xPart = noise->Noise3(cell, offset, 0, 0.0f, 0, 0.0f) / offset;
        EXPECT_GE(xPart, -1e-4f);
        EXPECT_LE(xPart, 1.0f + 1e-4f);
        const float yPart = noise->Noise3(cell, 0.0f, 0, offset, 0, 0.0f) / offset;
        const float zPart = noise->Noise3(cell, 0.0f, 0, 0.0f, 0, offset) / offset;
        EXPECT_NEAR(xPart * xPart + yPart * yPart + zPart * zPart, 1.0f, 1e-3f);
    }
}

TEST(PerlinNoise, FractalSumsDoubleTheFrequencyPerOctave)
{
    NoiseHolder noise;
    noise->Init(2, 31);
    EXPECT_EQ(noise->Fractal1(0.37f, 2.0f, 0.5f, 0), 0.0f);
    EXPECT_EQ(noise->Fractal1(0.37f, 2.0f, 0.5f, 1), 2.0f * noise->Noise1(0.37f));
    const float twoOctaves = noise->Fractal2(1.375f, -0.625f, 1.0f, 0.5f, 2);
    EXPECT_FLOAT_EQ(twoOctaves, noise->Noise2(1.375f, -0.625f) + 0.5f * noise->Noise2(2.75f, -1.25f));
    // The integer bit of the doubled fraction moves into the lattice.
    const float threeOctaves = noise->Fractal1(3, 0.75f, 1.0f, 1.0f, 3);
    EXPECT_FLOAT_EQ(threeOctaves, noise->Noise1(3.75f) + noise->Noise1(7.5f) + noise->Noise1(15.0f));

    NoiseHolder deep;
    deep->Init(3, 31);
    EXPECT_FLOAT_EQ(deep->Fractal3(0.5f, 0.25f, 0.125f, 1.0f, 0.5f, 2),
                    deep->Noise3(0.5f, 0.25f, 0.125f) + 0.5f * deep->Noise3(1.0f, 0.5f, 0.25f));
}

TEST(PerlinNoise, CoordinatesSplitIntoFloorAndFraction)
{
    struct Case {
        float x;
        int32_t lattice;
        float fraction;
    };
    const Case cases[] = {
        {3.25f, 3, 0.25f},   {-0.5f, -1, 0.5f}, {-2.0f, -2, 0.0f},   {0.0f, 0, 0.0f},
        {-0.0f, 0, 0.0f},    {1e10f, 0, 0.0f},  {-1e10f, 0, 0.0f},   {std::numeric_limits<float>::infinity(), 0, 0.0f},
        {-2147483648.0f, 0, 0.0f}, {2147483520.0f, 2147483520, 0.0f},
    };
    for (const Case& c : cases) {
        int32_t lattice = 123;
        float fraction = 9.0f;
        SplitCoordinate(c.x, lattice, fraction);
        EXPECT_EQ(lattice, c.lattice) << c.x;
        EXPECT_EQ(fraction, c.fraction) << c.x;
    }
    int32_t lattice = 5;
    float fraction = 0.0f;
    SplitCoordinate(std::nanf(""), lattice, fraction);
    EXPECT_EQ(lattice, 0);
    EXPECT_TRUE(std::isnan(fraction));
}

TEST(PerlinNoise, SeedThatStopsTheFloatGeneratorStillInitialises)
{
    // The seed -2^31 leaves the multiplicative state at 2^31, whose every
    // draw is 0, so the unit-ball test never passes on its own.
    NoiseHolder noise;
    noise->Init(3, std::numeric_limits<int32_t>::min());
    EXPECT_TRUE(noise->SupportsDimensions(3));
    EXPECT_TRUE(std::isfinite(noise->Noise3(0.5f, 0.5f, 0.5f)));
}

TEST(PerlinNoise, CountingAndInterfaces)
{
    cPerlinNoise* noise = new cPerlinNoise();
    void* out = nullptr;
    EXPECT_FALSE(noise->QueryInterface(2, &out));
    EXPECT_EQ(out, nullptr);
    EXPECT_FALSE(noise->QueryInterface(kIID_cIPerlinNoise, nullptr));
    EXPECT_TRUE(noise->QueryInterface(kIID_cIYXUnknown, &out));
    EXPECT_EQ(out, static_cast<cIYXUnknown*>(noise));
    EXPECT_TRUE(noise->QueryInterface(kIID_cIPerlinNoise, &out));
    EXPECT_EQ(out, static_cast<cIPerlinNoise*>(noise));
    EXPECT_EQ(noise->AddRef(), 3u);
    EXPECT_EQ(noise->Release(), 2u);
    EXPECT_EQ(noise->Release(), 1u);
    // The last reference destroys it (AddressSanitizer reports a leak
    // otherwise).
    EXPECT_EQ(noise->Release(), 0u);

    // A fresh object released once is destroyed, not left at -1.
    cIYXUnknown* fresh = CreatePerlinNoise();
    EXPECT_EQ(fresh->Release(), 0u);
}

TEST(PerlinNoise, OctaveCountFromTheLimits)
{
    struct Case {
        float a, b, c, d, e;
        uint32_t expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {1, 1, 0, 1, 1, 1},                   // c = 0
        {1, 100, 0.5f, 0, 1, 7},              // log2(100) = 6.64, rounded
        {1024, 100, 0.5f, 1, 1, 7},           // detail limit 10 does not bind
        {8, 100, 0.5f, 1, 1, 3},              // detail limit log2(8) = 3 binds
        {1, 1, 0.5f, 0, 0, 0xffffffffu},      // no limit at all
        {1024, 1, 0.5f, 1, 0, 10},            // only the detail limit
        {1, 1, 0.5f, -1, 0, 0xffffffffu},     // FLT_MAX, no detail limit
        {1, 1.5f, 0.5f, 0, 1, 1},             // below one octave
        {1, 1, 0.5f, 0, nan, 0},              // not a number
    };
    for (const Case& c : cases)
        EXPECT_EQ(OctaveCount(c.a, c.b, c.c, c.d, c.e), c.expected) << c.a << " " << c.b << " " << c.c << " " << c.d << " " << c.e;
    NoiseHolder noise;
    EXPECT_EQ(noise->OctaveCount(1, 100, 0.5f, 0, 1), 7u);
}
