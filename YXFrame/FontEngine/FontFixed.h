#pragma once

// The engine's fixed-point arithmetic. Everything is integer so that hinting
// and scan conversion give the same pixels everywhere; each routine's
// rounding is part of its result. Formats: 16.16 (0x10000 = 1.0), 26.6
// (64 = 1.0), 2.14 (0x4000 = 1.0). Results wrap in 32 bits like the integer
// operations they are made of.

#include <cstdint>

namespace nYXFontEngine {

using Fixed = int32_t;

// a × b / 65536, truncated toward zero.
Fixed FixedMul(Fixed a, Fixed b);
// a × 65536 / b, truncated toward zero. A zero divisor gives the largest
// magnitude with the sign of a (0 for 0 / 0), rather than trapping.
Fixed FixedDiv(Fixed a, Fixed b);
// a × b / 64, truncated toward zero.
int32_t Mul26Dot6(int32_t a, int32_t b);
// a times the 2.14 factor in the low 16 bits of f, the low part rounded.
int32_t MulF2Dot14(int32_t a, int32_t f);
// The length of (a, b) by three Newton steps.
Fixed VectorLength(Fixed a, Fixed b);
// The sine of an angle in 16.16 degrees, in 16.16.
Fixed FixedSinDegrees(Fixed angle);

}  // namespace nYXFontEngine
