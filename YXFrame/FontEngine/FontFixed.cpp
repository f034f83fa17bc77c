#include "YXFrame/FontEngine/FontFixed.h"

namespace nYXFontEngine {

namespace {

uint32_t Magnitude(int32_t value)
{
    return value < 0 ? 0u - uint32_t(value) : uint32_t(value);
}

int32_t WithSign(uint32_t magnitude, bool negative)
{
    return int32_t(negative ? 0u - magnitude : magnitude);
}

}  // namespace

Fixed FixedMul(Fixed a, Fixed b)
{
    const uint32_t x = Magnitude(a);
    const uint32_t y = Magnitude(b);
    const uint32_t xHigh = x >> 16;
    const uint32_t xLow = x & 0xFFFF;
    const uint32_t yHigh = y >> 16;
    const uint32_t yLow = y & 0xFFFF;
    const uint32_t product = ((xHigh * yHigh) << 16) + xHigh * yLow + xLow * yHigh + ((xLow * yLow) >> 16);
    return WithSign(product, (a < 0) != (b < 0));
}

Fixed FixedDiv(Fixed a, Fixed b)
{
    if (b == 0) {
        if (a == 0) {
            return 0;
        }
        return a < 0 ? -0x7FFFFFFF : 0x7FFFFFFF;
    }
    const uint32_t x = Magnitude(a);
    uint32_t divisor = Magnitude(b);
    const uint32_t quotient = x / divisor;
    uint32_t remainder = x % divisor;
    // Halving both keeps the fraction while remainder × 65536 fits in 32 bits.
    while (remainder > 0xFFFF) {
        remainder >>= 1;
        divisor >>= 1;
    }
    const uint32_t result = (quotient << 16) + (remainder << 16) / divisor;
    return WithSign(result, (a < 0) != (b < 0));
}

int32_t Mul26Dot6(int32_t a, int32_t b)
{
    const uint32_t x = Magnitude(a);
    const uint32_t y = Magnitude(b);
    const uint32_t xHigh = x >> 16;
    const uint32_t xLow = x & 0xFFFF;
    const uint32_t yHigh = y >> 16;
    const uint32_t yLow = y & 0xFFFF;
    const uint32_t product =
        ((xHigh * yHigh) << 26) + (xHigh * yLow + xLow * yHigh) * 1024 + ((xLow * yLow) >> 6);
    return WithSign(product, (a < 0) != (b < 0));
}

int32_t MulF2Dot14(int32_t a, int32_t f)
{
    const int16_t factor = int16_t(uint16_t(uint32_t(f) & 0xFFFF));
    const uint32_t scale = Magnitude(factor);
    const uint32_t x = Magnitude(a);
    const uint32_t product = ((scale * (x & 0xFFFF) + 0x2000) >> 14) + scale * (x >> 16) * 4;
    return WithSign(product, (a < 0) != (factor < 0));
}

Fixed VectorLength(Fixed a, Fixed b)
{
    const Fixed x = int32_t(Magnitude(a));
    const Fixed y = int32_t(Magnitude(b));
    if (x == 0) {
        return y;
    }
    if (y == 0) {
        return x;
    }
    const Fixed larger = x > y ? x : y;
    const Fixed smaller = x > y ? y : x;
    Fixed length = int32_t(uint32_t(larger) + uint32_t(smaller >> 1));
    for (int step = 0; step < 3; ++step) {
        if (length == 0) {
            break;
        }
        const uint32_t sum = uint32_t(length) + uint32_t(FixedMul(x, FixedDiv(x, length))) +
                             uint32_t(FixedMul(y, FixedDiv(y, length))) + 1u;
        length = int32_t(sum) >> 1;
    }
    return length;
}

Fixed FixedSinDegrees(Fixed angle)
{
    if (angle > 0x5A0000) {
        return 0x10000;
    }
    if (angle < 0) {
        return 2;
    }
    // x is the angle's place in the quarter turn around 45 degrees, in Q15;
    // the sine is a polynomial in it. Every product stays within 31 bits.
    const int32_t x = angle / 90 - 0x8000;
    const int32_t b = (x * x) >> 15;
    const int32_t xb = (x * b) >> 15;
    const int32_t value = 46343 + ((x * 18198) >> 14) + ((b * -14284) >> 15) + ((xb * -3742) >> 15) +
                          (((b * b) >> 15) * 711 >> 15) + (((b * xb) >> 15) * 57 >> 14);
    return value > 65536 ? 0x10000 : value;
}

}  // namespace nYXFontEngine
