#pragma once

// Conversions from floating point to the integers of the drawing code. A
// float that lies outside the target type has no defined conversion in C++,
// and shapes handed in by callers can be anywhere, so every conversion goes
// through one saturating helper.

#include "YXFrame/Graphic/Draw/YXDrawTypes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

// Truncates toward zero; values beyond the range give its nearest end, NaN
// gives the lowest value.
inline int32_t YXSaturateInt32(double value)
{
    if (!(value >= -2147483648.0)) {
        return std::numeric_limits<int32_t>::min();
    }
    if (value >= 2147483647.0) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(value);
}

// The first pixel whose centre lies at or beyond the edge v.
inline int32_t YXFirstCoveredPixel(double v)
{
    return YXSaturateInt32(std::ceil(v - 0.5));
}

inline int16_t YXSaturateInt16(int32_t value)
{
    if (value < -32768) {
        return -32768;
    }
    if (value > 32767) {
        return 32767;
    }
    return static_cast<int16_t>(value);
}

// Rectangle intersection of the clip operations: (0, 0, 0, 0) when the two
// do not overlap, so an empty clip stays empty.
inline sYXRect YXIntersectRect(const sYXRect& a, const sYXRect& b)
{
    if (a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom) {
        return sYXRect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                       std::min(a.bottom, b.bottom)};
    }
    return sYXRect{0, 0, 0, 0};
}
