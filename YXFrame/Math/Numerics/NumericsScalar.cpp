#include "YXFrame/Math/Numerics/NumericsScalar.h"

#include <cstring>

namespace nYXNumerics {

int32_t OrderedImage(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const uint32_t sign = bits >> 31;
    return static_cast<int32_t>((bits ^ (sign ? 0x7fffffffu : 0u)) + sign);
}

int64_t OrderedImage(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const uint64_t sign = bits >> 63;
    return static_cast<int64_t>((bits ^ (sign ? 0x7fffffffffffffffull : 0ull)) + sign);
}

bool ApproxEqual(float a, float b)
{
    // The difference wraps like 32-bit two's complement arithmetic.
    const int32_t difference = static_cast<int32_t>(
        static_cast<uint32_t>(OrderedImage(a)) - static_cast<uint32_t>(OrderedImage(b)));
    return difference >= -32 && difference <= 31;
}

bool ApproxEqual(double a, double b)
{
    const int64_t difference = static_cast<int64_t>(
        static_cast<uint64_t>(OrderedImage(a)) - static_cast<uint64_t>(OrderedImage(b)));
    return difference >= -32 && difference <= 31;
}

namespace {

uint32_t WangHash32(uint32_t key)
{
    key += ~(key << 15);
    key ^= key >> 10;
    key *= 9u;
    key ^= key >> 6;
    key += ~(key << 11);
    key ^= key >> 16;
    return key;
}

uint64_t WangHash64(uint64_t key)
{
    key += ~(key << 32);
    key ^= key >> 22;
    key += ~(key << 13);
    key ^= key >> 8;
    key += key << 3;
    key ^= key >> 15;
    key += ~(key << 27);
    key ^= key >> 31;
    return key;
}

} // namespace

uint32_t Hash32(uint32_t a, uint32_t b)
{
    const uint64_t key = (static_cast<uint64_t>(WangHash32(a)) << 32) | WangHash32(b);
    return static_cast<uint32_t>(WangHash64(key));
}

} // namespace nYXNumerics
