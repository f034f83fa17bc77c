#pragma once

// Seeded gradient noise in one, two and three dimensions, with fractal
// (octave) sums. Everything is deterministic for a seed: the permutation and
// the gradients are drawn from cJBRandom in a fixed order, and the noise
// values depend on that order.

#include "YXFrame/Dranny/Base/JBRefCount.h"

#include <cstdint>

namespace nYXNumerics {

constexpr uint32_t kCLSID_cPerlinNoise = 0x9d332114;
constexpr uint32_t kIID_cIPerlinNoise = 0xbd33210e;

// Lattice coordinates (i, j, k) are signed and taken modulo 256; the fraction
// coordinates (fx, fy, fz) lie in [0, 1).
class cIPerlinNoise : public cIYXUnknown
{
public:
    // Fills the tables for 1, 2 or 3 dimensions from the seed (-1: from the
    // clocks).
    virtual void Init(uint32_t dimensions, int32_t seed) = 0;
    virtual bool SupportsDimensions(uint32_t dimensions) const = 0;
    virtual float Noise1(float x) const = 0;
    virtual float Noise1(int32_t i, float fx) const = 0;
    virtual float Noise2(float x, float y) const = 0;
    virtual float Noise2(int32_t i, float fx, int32_t j, float fy) const = 0;
    virtual float Noise3(float x, float y, float z) const = 0;
    virtual float Noise3(int32_t i, float fx, int32_t j, float fy, int32_t k, float fz) const = 0;
    // Octave sums: each octave doubles the frequency and multiplies the
    // amplitude by the gain.
    virtual float Fractal1(float x, float amp, float gain, uint32_t octaves) const = 0;
    virtual float Fractal1(int32_t i, float fx, float amp, float gain, uint32_t octaves) const = 0;
    virtual float Fractal2(float x, float y, float amp, float gain, uint32_t octaves) const = 0;
    virtual float Fractal2(int32_t i, float fx, int32_t j, float fy, float amp, float gain, uint32_t octaves) const = 0;
    virtual float Fractal3(float x, float y, float z, float amp, float gain, uint32_t octaves) const = 0;
    virtual float Fractal3(int32_t i, float fx, int32_t j, float fy, int32_t k, float fz, float amp, float gain,
                           uint32_t octaves) const = 0;
    virtual uint32_t OctaveCount(float a, float b, float c, float d, float e) const = 0;
    virtual ~cIPerlinNoise() = default;
};

JB_INTERFACE_ID(cIPerlinNoise);

class cPerlinNoise : public cJBUnknownT<cJBCountPlain, cIPerlinNoise>
{
public:
    static constexpr unsigned kTableSize = 256;

    cPerlinNoise();
    cPerlinNoise(const cPerlinNoise&) = delete;
    cPerlinNoise& operator=(const cPerlinNoise&) = delete;

    void Init(uint32_t dimensions, int32_t seed) override;
    bool SupportsDimensions(uint32_t dimensions) const override;
    float Noise1(float x) const override;
    float Noise1(int32_t i, float fx) const override;
    float Noise2(float x, float y) const override;
    float Noise2(int32_t i, float fx, int32_t j, float fy) const override;
    float Noise3(float x, float y, float z) const override;
    float Noise3(int32_t i, float fx, int32_t j, float fy, int32_t k, float fz) const override;
    float Fractal1(float x, float amp, float gain, uint32_t octaves) const override;
    float Fractal1(int32_t i, float fx, float amp, float gain, uint32_t octaves) const override;
    float Fractal2(float x, float y, float amp, float gain, uint32_t octaves) const override;
    float Fractal2(int32_t i, float fx, int32_t j, float fy, float amp, float gain, uint32_t octaves) const override;
    float Fractal3(float x, float y, float z, float amp, float gain, uint32_t octaves) const override;
    float Fractal3(int32_t i, float fx, int32_t j, float fy, int32_t k, float fz, float amp, float gain,
                   uint32_t octaves) const override;
    uint32_t OctaveCount(float a, float b, float c, float d, float e) const override;
    ~cPerlinNoise() override;

    // The lattice permutation Init drew.
    const uint8_t* Permutation() const { return mPermutation; }

private:
    // 0 until Init; says which gradient tables were filled. The tables start
    // cleared, so noise of dimensions that were not filled is 0 rather than
    // whatever the memory held.
    uint32_t mDimensions;
    float mGradients1[kTableSize];
    float mGradients2[kTableSize][2];
    float mGradients3[kTableSize][3];
    uint8_t mPermutation[kTableSize];
};

// The new object as the root interface, without a reference: the caller's
// QueryInterface adds the first one.
cIYXUnknown* CreatePerlinNoise();

// Splits a coordinate into its lattice coordinate floor(x) and its fraction
// x - floor(x). Coordinates beyond the 32-bit lattice (multiples of 256
// there) split into lattice 0, which is the same modulo 256, and fraction 0;
// a NaN splits into lattice 0 and a NaN fraction.
void SplitCoordinate(float x, int32_t& lattice, float& fraction);

// The number of octaves for the given limits: 1 when c is 0; otherwise
// log(b / e) / log(1 / c), capped by log2(a / d) when d > 0, rounded, and at
// least 1. e = 0 with d = 0 sets no limit (all bits set); a result that is
// not a number gives 0.
uint32_t OctaveCount(float a, float b, float c, float d, float e);

} // namespace nYXNumerics
