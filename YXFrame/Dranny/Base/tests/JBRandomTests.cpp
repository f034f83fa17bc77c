#include "YXFrame/Dranny/Base/JBRandom.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>

TEST(JBRandom, FirstStepFromSeedOneAnswersTheShiftedStepValue)
{
    cJBRandom random(1);
    EXPECT_EQ(random.NextValue(), 16838u);
    EXPECT_EQ(random.IntegerState(), 1103527590u);
}

TEST(JBRandom, RandomIntScalesBits16To47OfTheStep)
{
    cJBRandom random(1);
    const uint64_t step = 1103515245ull + 12345ull;
    const uint64_t bits = (step >> 16) & 0xFFFFFFFFull;
    EXPECT_EQ(random.RandomInt(0x10000), static_cast<uint32_t>((bits * 0x10000) >> 32));
    EXPECT_EQ(random.IntegerState(), static_cast<uint32_t>(step));

    // A state with bit 31 set: the step value exceeds 32 bits, and the
    // answer must use its bits 32 to 47 too.
    cJBRandom high(static_cast<int32_t>(0xFFFFFFFFu - 1));
    const uint64_t bigStep = 0xFFFFFFFEull * 1103515245ull + 12345ull;
    const uint64_t bigBits = (bigStep >> 16) & 0xFFFFFFFFull;
    EXPECT_EQ(high.RandomInt(1000), static_cast<uint32_t>((bigBits * 1000) >> 32));
    EXPECT_EQ(high.NextValue(), (static_cast<uint64_t>(static_cast<uint32_t>(bigStep)) * 1103515245ull + 12345ull) >> 16);
}

TEST(JBRandom, EmptyRangesAnswerWithoutAStep)
{
    cJBRandom random(77);
    EXPECT_EQ(random.RandomInt(0), 0u);
    EXPECT_EQ(random.RandomRange(5, 5), 5u);
    EXPECT_EQ(random.IntegerState(), 77u);
}

TEST(JBRandom, RangesStayInsideTheirBounds)
{
    cJBRandom random(12345);
    for (int draw = 0; draw < 2000; ++draw) {
        EXPECT_LT(random.RandomInt(7), 7u);
        const uint32_t value = random.RandomRange(100, 110);
        EXPECT_GE(value, 100u);
        EXPECT_LT(value, 110u);
        const double real = random.RandomDouble(-2.0, 3.0);
        EXPECT_GE(real, -2.0);
        EXPECT_LE(real, 3.0);
    }
}

TEST(JBRandom, SameSeedGivesTheSameSequences)
{
    cJBRandom first(424242);
    cJBRandom second(424242);
    for (int draw = 0; draw < 100; ++draw) {
        EXPECT_EQ(first.RandomInt(1000), second.RandomInt(1000));
        EXPECT_EQ(first.RandomFloat(), second.RandomFloat());
    }
}

TEST(JBRandom, FloatStepIsTheMultiplicativeGenerator)
{
    cJBRandom random(1);
    const uint32_t state = 663608941u;
    const float expected = static_cast<float>(
        static_cast<double>(static_cast<float>(static_cast<int32_t>(state)) * (1.0f / 4294967296.0f)) + 0.5);
    EXPECT_EQ(random.RandomFloat(), expected);
    EXPECT_EQ(random.FloatState(), state);
    // The integer generator is separate.
    EXPECT_EQ(random.IntegerState(), 1u);
}

TEST(JBRandom, FloatValuesCoverTheClosedUnitInterval)
{
    // The largest positive state rounds to exactly 1 in single precision;
    // the most negative one gives exactly 0. Seeds whose first product lands
    // on these states: state = seed * 663608941, so seed = state * inverse.
    // Newton iteration for the inverse of an odd number modulo 2^32.
    uint32_t multiplierInverse = 663608941u;
    for (int round = 0; round < 5; ++round)
        multiplierInverse *= 2u - 663608941u * multiplierInverse;
    ASSERT_EQ(multiplierInverse * 663608941u, 1u);

    cJBRandom top(static_cast<int32_t>(0x7FFFFFFFu * multiplierInverse));
    EXPECT_EQ(top.RandomFloat(), 1.0f);
    cJBRandom bottom(static_cast<int32_t>(0x80000000u * multiplierInverse));
    EXPECT_EQ(bottom.RandomFloat(), 0.0f);
}

TEST(JBRandom, ZeroSeedTakesTheFloatStateFromTheClock)
{
    cJBRandom random(0);
    EXPECT_EQ(random.FloatState(), 0u);
    const float value = random.RandomFloat();
    EXPECT_GE(value, 0.0f);
    EXPECT_LE(value, 1.0f);
    // A process that has run this far has used processor time, so the clock
    // reading is not 0 and the state has left 0.
    EXPECT_NE(random.FloatState(), 0u);
}

TEST(JBRandom, ClockSeedIsAnsweredAndGivenSeedAnswersZero)
{
    cJBRandom random(5);
    EXPECT_EQ(random.Seed(99), 0);
    EXPECT_EQ(random.IntegerState(), 99u);
    const int32_t clockSeed = random.Seed(-1);
    EXPECT_EQ(random.IntegerState(), static_cast<uint32_t>(clockSeed));
    EXPECT_EQ(random.FloatState(), static_cast<uint32_t>(clockSeed));
}

namespace {

// The seeded state words before the first regeneration, as the twister's
// seeding fills them.
void SeededWords(uint32_t seed, uint32_t* words)
{
    seed |= 1u;
    for (int index = 0; index < cJBRandomMT::kStateWords; ++index) {
        words[index] = (seed & 0xFFFF0000u) | ((seed * 69069u) >> 16);
        seed = seed * 69069u + 1u;
        seed = seed * 69069u + 1u;
    }
}

} // namespace

TEST(JBRandomMT, MatchesTheStandardTwisterFromTheSameState)
{
    // The standard library's engine reads a raw state of 624 words and then
    // regenerates before its first output, as ours does after seeding.
    uint32_t words[cJBRandomMT::kStateWords];
    SeededWords(4357u, words);
    std::stringstream state;
    for (uint32_t word : words)
        state << word << ' ';
    // libstdc++ also keeps its position in the state text, after the words:
    // at the end, so the first output regenerates.
    state << cJBRandomMT::kStateWords;
    std::mt19937 reference;
    state >> reference;
    ASSERT_FALSE(state.fail());

    cJBRandomMT twister(4357);
    // Past 624 outputs, so the second regeneration is covered too.
    for (int draw = 0; draw < 2000; ++draw)
        ASSERT_EQ(twister.Next(), reference()) << "draw " << draw;
}

TEST(JBRandomMT, LowestSeedBitIsForcedOn)
{
    cJBRandomMT odd(5489);
    cJBRandomMT even(5488);
    for (int draw = 0; draw < 50; ++draw)
        EXPECT_EQ(odd.Next(), even.Next());
}

TEST(JBRandomMT, RangesAndDoublesFollowTheOutputs)
{
    cJBRandomMT twister(17);
    cJBRandomMT copy(17);
    for (int draw = 0; draw < 200; ++draw) {
        const uint32_t raw = copy.Next();
        EXPECT_EQ(twister.RandomInt(10), static_cast<uint32_t>((static_cast<uint64_t>(raw) * 10) >> 32));
    }
    for (int draw = 0; draw < 200; ++draw) {
        const uint32_t raw = copy.Next();
        const double expected = 1.0 + (static_cast<int32_t>(raw) * (1.0 / 4294967296.0) + 0.5) * 4.0;
        const double value = twister.RandomDouble(1.0, 5.0);
        EXPECT_EQ(value, expected);
        EXPECT_GE(value, 1.0);
        EXPECT_LT(value, 5.0);
    }
}
