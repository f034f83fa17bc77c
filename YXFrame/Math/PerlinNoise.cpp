#include "YXFrame/Math/PerlinNoise.h"

#include "YXFrame/Dranny/Base/JBRandom.h"

#include <cfloat>
#include <cmath>
#include <utility>

namespace nYXNumerics {

namespace {

const float kTwoPi = 6.2831855f;
// A healthy generator fails the unit-ball test about half the time, so this
// many failures in a row only happens when its float sequence is stuck (the
// seed -2^31 leaves the multiplicative state at 2^31, which answers 0 for
// ever).
const unsigned kGradientAttempts = 100;

uint32_t Wrap(uint32_t index)
{
    return index & 0xffu;
}

float Fade(float t)
{
    return t * t * (t * -2.0f + 3.0f);
}

float Lerp(float a, float b, float weight)
{
    return a + weight * (b - a);
}

// One octave step of an axis: the fraction doubles and its integer bit moves
// into the lattice coordinate, so no precision is lost in the lattice.
void DoubleAxis(int32_t& lattice, float& fraction)
{
    fraction = fraction + fraction;
    const bool carry = fraction >= 1.0f;
    lattice = static_cast<int32_t>((static_cast<uint32_t>(lattice) << 1) | (carry ? 1u : 0u));
    if (carry)
        fraction = fraction - 1.0f;
}

} // namespace

void SplitCoordinate(float x, int32_t& lattice, float& fraction)
{
    if (std::isnan(x)) {
        lattice = 0;
        fraction = x;
        return;
    }
    // Beyond +-2^31 truncating would overflow. Every float there is a
    // multiple of 256, so its lattice coordinate modulo 256 is 0.
    if (!(x > -2147483648.0f && x < 2147483648.0f)) {
        lattice = 0;
        fraction = 0.0f;
        return;
    }
    const int32_t truncated = static_cast<int32_t>(x);
    if (x < 0.0f && x - static_cast<float>(truncated) < 0.0f) {
        lattice = truncated - 1;
        fraction = x - static_cast<float>(truncated) + 1.0f;
    } else {
        lattice = truncated;
        fraction = x - static_cast<float>(truncated);
    }
}

uint32_t OctaveCount(float a, float b, float c, float d, float e)
{
    if (c == 0.0f)
        return 1;
    double octaves;
    if (e != 0.0f) {
        octaves = std::log(static_cast<double>(b / e)) / std::log(static_cast<double>(1.0f / c));
    } else if (d == 0.0f) {
        return 0xffffffffu;
    } else {
        octaves = FLT_MAX;
    }
    if (d > 0.0f) {
        const double detailLimit = std::log(static_cast<double>(a / d)) / std::log(2.0);
        if (detailLimit < octaves)
            octaves = detailLimit;
    }
    octaves = octaves < 1.0 ? 1.5 : octaves + 0.5;
    // Not a number fails every comparison; converting it would be undefined,
    // so it counts as no octaves.
    if (!(octaves >= 0.0))
        return 0;
    if (octaves >= 4294967296.0)
        return 0xffffffffu;
    return static_cast<uint32_t>(octaves);
}

cPerlinNoise::cPerlinNoise()
    : mDimensions(0), mGradients1(), mGradients2(), mGradients3(), mPermutation()
{
}

cPerlinNoise::~cPerlinNoise() = default;

void cPerlinNoise::Init(uint32_t dimensions, int32_t seed)
{
    cJBRandom random(-1);
    random.Seed(seed);
    mDimensions = dimensions;

    for (unsigned index = 0; index < kTableSize; ++index) {
        mPermutation[index] = static_cast<uint8_t>(index);
        mGradients1[index] = 1.0f - 2.0f * random.RandomFloat();
        if (dimensions > 1) {
            const float angle = random.RandomFloat() * kTwoPi;
            mGradients2[index][0] = std::cos(angle);
            mGradients2[index][1] = std::sin(angle);
        }
        if (dimensions > 2) {
            float a = 0.0f, b = 0.0f, c = 0.0f, squared = 0.0f;
            for (unsigned attempt = 0; attempt < kGradientAttempts; ++attempt) {
                a = random.RandomFloat();
                b = random.RandomFloat();
                c = random.RandomFloat();
                squared = a * a + b * b + c * c;
                if (squared > 0.0f && squared <= 1.0f)
                    break;
            }
            if (!(squared > 0.0f)) {
                // A stuck generator: an even diagonal, still in the octant
                // the draws cover.
                a = b = c = 1.0f;
                squared = 3.0f;
            }
            const float inverse = static_cast<float>(1.0 / std::sqrt(static_cast<double>(squared)));
            mGradients3[index][0] = a * inverse;
            mGradients3[index][1] = b * inverse;
            mGradients3[index][2] = c * inverse;
        }
    }

    for (unsigned index = 0; index < kTableSize; ++index)
        std::swap(mPermutation[index], mPermutation[random.RandomInt(kTableSize)]);
}

bool cPerlinNoise::SupportsDimensions(uint32_t dimensions) const
{
    return mDimensions >= dimensions;
}

float cPerlinNoise::Noise1(float x) const
{
    int32_t i;
    float fx;
    SplitCoordinate(x, i, fx);
    return Noise1(i, fx);
}

float cPerlinNoise::Noise1(int32_t i, float fx) const
{
    const uint32_t lattice = static_cast<uint32_t>(i);
    const float g0 = mGradients1[Wrap(lattice)];
    const float g1 = mGradients1[Wrap(lattice + 1)];
    const float a = fx * g0;
    return a + Fade(fx) * ((fx - 1.0f) * g1 - a);
}

float cPerlinNoise::Noise2(float x, float y) const
{
    int32_t i, j;
    float fx, fy;
    SplitCoordinate(x, i, fx);
    SplitCoordinate(y, j, fy);
    return Noise2(i, fx, j, fy);
}

float cPerlinNoise::Noise2(int32_t i, float fx, int32_t j, float fy) const
{
    const uint32_t column = static_cast<uint32_t>(i);
    const uint32_t row = static_cast<uint32_t>(j);
    const uint32_t a = mPermutation[Wrap(column)];
    const uint32_t b = mPermutation[Wrap(column + 1)];
    const float* g00 = mGradients2[Wrap(row + a)];
    const float* g10 = mGradients2[Wrap(row + b)];
    const float* g01 = mGradients2[Wrap(row + 1 + a)];
    const float* g11 = mGradients2[Wrap(row + 1 + b)];
    const float d00 = g00[0] * fx + g00[1] * fy;
    const float d10 = g10[0] * (fx - 1.0f) + g10[1] * fy;
    const float d01 = g01[0] * fx + g01[1] * (fy - 1.0f);
    const float d11 = g11[0] * (fx - 1.0f) + g11[1] * (fy - 1.0f);
    const float sx = Fade(fx);
    return Lerp(Lerp(d00, d10, sx), Lerp(d01, d11, sx), Fade(fy));
}

float cPerlinNoise::Noise3(float x, float y, float z) const
{
    int32_t i, j, k;
    float fx, fy, fz;
    SplitCoordinate(x, i, fx);
    SplitCoordinate(y, j, fy);
    SplitCoordinate(z, k, fz);
    return Noise3(i, fx, j, fy, k, fz);
}

float cPerlinNoise::Noise3(int32_t i, float fx, int32_t j, float fy, int32_t k, float fz) const
{
    const uint32_t column = static_cast<uint32_t>(i);
    const uint32_t row = static_cast<uint32_t>(j);
    const uint32_t layer = static_cast<uint32_t>(k);
    const uint32_t a = Wrap(row + mPermutation[Wrap(column)]);
    const uint32_t b = mPermutation[Wrap(column + 1)];
    // The permutation level of the four (x, y) edges, indexed [x corner][y corner].
    const uint32_t edge[2][2] = {
        {mPermutation[a], mPermutation[Wrap(a + 1)]},
        {mPermutation[Wrap(row + b)], mPermutation[Wrap(row + 1 + b)]},
    };
    float corner[2][2][2];
    for (unsigned ci = 0; ci < 2; ++ci) {
        for (unsigned cj = 0; cj < 2; ++cj) {
            for (unsigned ck = 0; ck < 2; ++ck) {
                const float* g = mGradients3[Wrap(layer + ck + edge[ci][cj])];
                corner[ci][cj][ck] = g[0] * (fx - static_cast<float>(ci)) + g[1] * (fy - static_cast<float>(cj))
                    + g[2] * (fz - static_cast<float>(ck));
            }
        }
    }
    const float sx = Fade(fx);
    const float sy = Fade(fy);
    const float sz = Fade(fz);
    const float near = Lerp(Lerp(corner[0][0][0], corner[1][0][0], sx), Lerp(corner[0][1][0], corner[1][1][0], sx), sy);
    const float far = Lerp(Lerp(corner[0][0][1], corner[1][0][1], sx), Lerp(corner[0][1][1], corner[1][1][1], sx), sy);
    return Lerp(near, far, sz);
}

float cPerlinNoise::Fractal1(float x, float amp, float gain, uint32_t octaves) const
{
    int32_t i;
    float fx;
    SplitCoordinate(x, i, fx);
    return Fractal1(i, fx, amp, gain, octaves);
}

float cPerlinNoise::Fractal1(int32_t i, float fx, float amp, float gain, uint32_t octaves) const
{
    float sum = 0.0f;
    for (uint32_t octave = 0; octave < octaves; ++octave) {
        const float noise = Noise1(i, fx);
        DoubleAxis(i, fx);
        sum = sum + noise * amp;
        amp = amp * gain;
    }
    return sum;
}

float cPerlinNoise::Fractal2(float x, float y, float amp, float gain, uint32_t octaves) const
{
    int32_t i, j;
    float fx, fy;
    SplitCoordinate(x, i, fx);
    SplitCoordinate(y, j, fy);
    return Fractal2(i, fx, j, fy, amp, gain, octaves);
}

float cPerlinNoise::Fractal2(int32_t i, float fx, int32_t j, float fy, float amp, float gain, uint32_t octaves) const
{
    float sum = 0.0f;
    for (uint32_t octave = 0; octave < octaves; ++octave) {
        const float noise = Noise2(i, fx, j, fy);
        DoubleAxis(i, fx);
        DoubleAxis(j, fy);
        sum = sum + noise * amp;
        amp = amp * gain;
    }
    return sum;
}

float cPerlinNoise::Fractal3(float x, float y, float z, float amp, float gain, uint32_t octaves) const
{
    int32_t i, j, k;
    float fx, fy, fz;
    SplitCoordinate(x, i, fx);
    SplitCoordinate(y, j, fy);
    SplitCoordinate(z, k, fz);
    return Fractal3(i, fx, j, fy, k, fz, amp, gain, octaves);
}

float cPerlinNoise::Fractal3(int32_t i, float fx, int32_t j, float fy, int32_t k, float fz, float amp, float gain,
                             uint32_t octaves) const
{
    float sum = 0.0f;
    for (uint32_t octave = 0; octave < octaves; ++octave) {
        const float noise = Noise3(i, fx, j, fy, k, fz);
        DoubleAxis(i, fx);
        DoubleAxis(j, fy);
        DoubleAxis(k, fz);
        sum = sum + noise * amp;
        amp = amp * gain;
    }
    return sum;
}

uint32_t cPerlinNoise::OctaveCount(float a, float b, float c, float d, float e) const
{
    return nYXNumerics::OctaveCount(a, b, c, d, e);
}

cIYXUnknown* CreatePerlinNoise()
{
    return static_cast<cIPerlinNoise*>(new cPerlinNoise());
}

} // namespace nYXNumerics
