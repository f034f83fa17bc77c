#include "YXFrame/Math/Numerics/NumericsScalar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

using namespace nYXNumerics;

namespace {

float FloatFromBits(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

uint32_t BitsOf(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

} // namespace

TEST(NumericsScalar, OrderedImageKeepsPositivesAndNegatesNegativeMagnitudes)
{
    EXPECT_EQ(OrderedImage(0.0f), 0);
    EXPECT_EQ(OrderedImage(-0.0f), 0);
    EXPECT_EQ(OrderedImage(1.0f), 0x3f800000);
    EXPECT_EQ(OrderedImage(-1.0f), -0x3f800000);
    EXPECT_EQ(OrderedImage(0.0), 0);
    EXPECT_EQ(OrderedImage(-0.0), 0);
    EXPECT_EQ(OrderedImage(-2.0), -static_cast<int64_t>(0x4000000000000000ll));
    // Neighbouring floats across zero have neighbouring images.
    EXPECT_EQ(OrderedImage(FloatFromBits(0x80000001u)), -1);
    EXPECT_EQ(OrderedImage(FloatFromBits(0x00000001u)), 1);
}

TEST(NumericsScalar, ApproxEqualWindowIsMinus32To31Units)
{
    const uint32_t one = BitsOf(1.0f);
    struct Case {
        int32_t unitsAbove;
        bool equal;
    };
    const Case cases[] = {{0, true}, {32, true}, {33, false}, {-31, true}, {-32, false}, {1, true}, {-1, true}};
    for (const Case& c : cases) {
        const float other = FloatFromBits(static_cast<uint32_t>(static_cast<int32_t>(one) + c.unitsAbove));
        EXPECT_EQ(ApproxEqual(1.0f, other), c.equal) << c.unitsAbove << " units from 1.0";
    }
    EXPECT_TRUE(ApproxEqual(0.0f, -0.0f));
    // Opposite signs meet only within a few units of zero.
    EXPECT_TRUE(ApproxEqual(FloatFromBits(5), FloatFromBits(0x80000005u)));
    EXPECT_FALSE(ApproxEqual(1e-30f, -1e-30f));
    EXPECT_FALSE(ApproxEqual(std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()));
}

TEST(NumericsScalar, DoubleApproxEqualUsesTheSameWindowOnSixtyFourBits)
{
    const double one = 1.0;
    uint64_t bits;
    std::memcpy(&bits, &one, sizeof bits);
    double above32, above33;
    const uint64_t bits32 = bits + 32, bits33 = bits + 33;
    std::memcpy(&above32, &bits32, sizeof above32);
    std::memcpy(&above33, &bits33, sizeof above33);
    EXPECT_TRUE(ApproxEqual(one, above32));
    EXPECT_FALSE(ApproxEqual(one, above33));
    EXPECT_TRUE(ApproxEqual(0.0, -0.0));
}

TEST(NumericsScalar, ClampAppliesLowThenHigh)
{
    int32_t value = 10;
    Clamp(value, 5, 3);
    EXPECT_EQ(value, 3);
    value = -10;
    Clamp(value, 5, 3);
    EXPECT_EQ(value, 3);

    float real = 2.5f;
    Clamp(real, 0, 1);
    EXPECT_EQ(real, 1.0f);
    real = std::nanf("");
    Clamp(real, 0.0f, 1.0f);
    EXPECT_TRUE(std::isnan(real));

    int16_t small = 300;
    Clamp(small, 0, static_cast<int16_t>(255));
    EXPECT_EQ(small, 255);
    EXPECT_EQ(Clamped(7, static_cast<int16_t>(-2), static_cast<int16_t>(4)), 4);
}

TEST(NumericsScalar, ClampWithAnUnsignedBoundComparesUnsigned)
{
    // -1 passes the signed low bound, but read as unsigned it is above 100,
    // so it is clamped down to 100.
    int32_t value = -1;
    Clamp(value, -5, static_cast<uint32_t>(100));
    EXPECT_EQ(value, 100);
}

TEST(NumericsScalar, Hash32MixesBothWordsInOrder)
{
    EXPECT_NE(Hash32(1, 2), Hash32(2, 1));
    EXPECT_NE(Hash32(0, 0), Hash32(0, 1));
    EXPECT_EQ(Hash32(12345, 678), Hash32(12345, 678));

    // The first word's hash feeds the high half: a hand evaluation of the
    // two published mixing functions for (0, 0).
    uint32_t key = 0;
    key += ~(key << 15);
    key ^= key >> 10;
    key *= 9u;
    key ^= key >> 6;
    key += ~(key << 11);
    key ^= key >> 16;
    uint64_t wide = (static_cast<uint64_t>(key) << 32) | key;
    wide += ~(wide << 32);
    wide ^= wide >> 22;
    wide += ~(wide << 13);
    wide ^= wide >> 8;
    wide += wide << 3;
    wide ^= wide >> 15;
    wide += ~(wide << 27);
    wide ^= wide >> 31;
    EXPECT_EQ(Hash32(0, 0), static_cast<uint32_t>(wide));
}
