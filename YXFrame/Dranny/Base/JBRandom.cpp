#include "YXFrame/Dranny/Base/JBRandom.h"

#include <ctime>

namespace {

const uint64_t kLcgMultiplier = 1103515245u;
const uint64_t kLcgIncrement = 12345u;
const uint32_t kFloatMultiplier = 663608941u;

const uint32_t kTwisterMiddle = 397;
const uint32_t kTwisterMatrix = 0x9908B0DFu;
const uint32_t kTwisterUpperMask = 0x80000000u;
const uint32_t kTwisterLowerMask = 0x7FFFFFFFu;

// Added into every clock-derived twister seed, so that two generators seeded
// from the clocks in the same tick still differ.
uint32_t gClockSeedCounter = 0;

uint32_t ClockReading()
{
    return static_cast<uint32_t>(clock());
}

uint32_t TimeReading()
{
    return static_cast<uint32_t>(time(nullptr));
}

// The four bytes of a word, lowest first, folded as b = b * 257 + byte.
uint32_t FoldBytes(uint32_t word)
{
    uint32_t folded = 0;
    for (int byteIndex = 0; byteIndex < 4; ++byteIndex)
        folded = folded * 257u + ((word >> (8 * byteIndex)) & 0xFFu);
    return folded;
}

} // namespace

cJBRandom::cJBRandom(int32_t seed)
    : mIntegerState(0), mFloatState(0), mUnused(0)
{
    Seed(seed);
    mUnused = 0;
}

int32_t cJBRandom::Seed(int32_t seed)
{
    int32_t answer = 0;
    if (seed == -1) {
        const uint32_t now = TimeReading();
        const uint32_t ticks = ClockReading();
        seed = static_cast<int32_t>(now ^ (ticks | (ticks << 16)));
        answer = seed;
    }
    mIntegerState = static_cast<uint32_t>(seed);
    mFloatState = static_cast<uint32_t>(seed);
    return answer;
}

uint64_t cJBRandom::Step()
{
    const uint64_t step = static_cast<uint64_t>(mIntegerState) * kLcgMultiplier + kLcgIncrement;
    mIntegerState = static_cast<uint32_t>(step);
    return step;
}

uint64_t cJBRandom::NextValue()
{
    return Step() >> 16;
}

uint32_t cJBRandom::RandomInt(uint32_t range)
{
    if (range == 0)
        return 0;
    const uint64_t bits = static_cast<uint32_t>(Step() >> 16);
    return static_cast<uint32_t>((bits * range) >> 32);
}

uint32_t cJBRandom::RandomRange(uint32_t min, uint32_t max)
{
    if (min == max)
        return min;
    const uint64_t bits = static_cast<uint32_t>(Step() >> 16);
    return min + static_cast<uint32_t>((bits * static_cast<uint32_t>(max - min)) >> 32);
}

double cJBRandom::NextFloatValue()
{
    if (mFloatState == 0)
        mFloatState = ClockReading();
    mFloatState *= kFloatMultiplier;
    // The product is formed in single precision, so the largest states round
    // up to exactly 0.5 and the value reaches 1.
    const float scaled = static_cast<float>(static_cast<int32_t>(mFloatState)) * (1.0f / 4294967296.0f);
    return static_cast<double>(scaled) + 0.5;
}

float cJBRandom::RandomFloat()
{
    return static_cast<float>(NextFloatValue());
}

double cJBRandom::RandomDouble(double min, double max)
{
    return min + NextFloatValue() * (max - min);
}

cJBRandomMT::cJBRandomMT(int32_t seed)
    : mState(), mNext(nullptr), mWordsLeft(kStateWords)
{
    Seed(seed);
}

void cJBRandomMT::Seed(int32_t seed)
{
    uint32_t value = static_cast<uint32_t>(seed);
    if (seed == -1) {
        const uint32_t timeFold = FoldBytes(TimeReading());
        const uint32_t clockFold = FoldBytes(ClockReading());
        value = clockFold ^ (timeFold + gClockSeedCounter);
        ++gClockSeedCounter;
    }
    value |= 1u;
    for (int index = 0; index < kStateWords; ++index) {
        mState[index] = (value & 0xFFFF0000u) | ((value * 69069u) >> 16);
        // Two steps of value * 69069 + 1 at once.
        value = value * 475559465u + 69070u;
    }
    Regenerate();
    mNext = mState;
    mWordsLeft = kStateWords;
}

void cJBRandomMT::Regenerate()
{
    for (uint32_t index = 0; index < static_cast<uint32_t>(kStateWords); ++index) {
        const uint32_t following = mState[(index + 1) % kStateWords];
        const uint32_t joined = (mState[index] & kTwisterUpperMask) | (following & kTwisterLowerMask);
        mState[index] = mState[(index + kTwisterMiddle) % kStateWords] ^ (joined >> 1)
            ^ ((joined & 1u) ? kTwisterMatrix : 0u);
    }
}

uint32_t cJBRandomMT::Next()
{
    if (--mWordsLeft < 0) {
        Regenerate();
        mNext = mState;
        mWordsLeft = kStateWords - 1;
    }
    uint32_t word = *mNext++;
    word ^= word >> 11;
    word ^= (word << 7) & 0x9D2C5680u;
    word ^= (word << 15) & 0xEFC60000u;
    word ^= word >> 18;
    return word;
}

uint32_t cJBRandomMT::RandomInt(uint32_t range)
{
    return static_cast<uint32_t>((static_cast<uint64_t>(Next()) * range) >> 32);
}

double cJBRandomMT::RandomDouble(double min, double max)
{
    const double unit = static_cast<int32_t>(Next()) * (1.0 / 4294967296.0) + 0.5;
    return min + unit * (max - min);
}
