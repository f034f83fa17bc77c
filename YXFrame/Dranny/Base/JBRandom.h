#pragma once

#include <cstdint>

// The small generator used everywhere: a 32-bit linear congruential
// generator for integers and a 32-bit multiplicative generator for floating
// point values. A fixed seed repeats the sequence; the seed -1 takes one from
// the clocks.
class cJBRandom
{
public:
    explicit cJBRandom(int32_t seed);

    // Seeds both generators. With -1 the seed comes from the clocks and is
    // answered; a given seed answers 0.
    int32_t Seed(int32_t seed);

    // One integer step, answering the 64-bit step value shifted right by 16.
    uint64_t NextValue();
    // [0, range); 0 for a range of 0, without a step.
    uint32_t RandomInt(uint32_t range);
    // [min, max); min when min equals max, without a step.
    uint32_t RandomRange(uint32_t min, uint32_t max);
    // One float step, in [0, 1].
    float RandomFloat();
    // min + (one float step) * (max - min).
    double RandomDouble(double min, double max);

    uint32_t IntegerState() const { return mIntegerState; }
    uint32_t FloatState() const { return mFloatState; }

private:
    uint64_t Step();
    double NextFloatValue();

    uint32_t mIntegerState;
    // 0 means not yet seeded: the first float step takes the process clock.
    uint32_t mFloatState;
    uint32_t mUnused;
};

// The Mersenne Twister (MT19937), for the few users that want a long period.
class cJBRandomMT
{
public:
    static constexpr int kStateWords = 624;

    explicit cJBRandomMT(int32_t seed);

    // Fills the state from the seed (-1: from the clocks) and regenerates it.
    void Seed(int32_t seed);
    // The next tempered output.
    uint32_t Next();
    // (Next() * range) >> 32, in [0, range).
    uint32_t RandomInt(uint32_t range);
    // min + (Next() as a signed value * 2^-32 + 0.5) * (max - min).
    double RandomDouble(double min, double max);

private:
    void Regenerate();

    uint32_t mState[kStateWords];
    uint32_t* mNext;
    int32_t mWordsLeft;
};
