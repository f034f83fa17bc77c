#pragma once

// Element policies, tags and scalar helpers shared by the numerics library:
// the approximate float equality every vector and matrix comparison uses,
// clamping with the usual arithmetic conversions, and a two-word hash.

#include <cstdint>
#include <type_traits>

namespace nYXNumerics {

// The element policy of the vectors and matrices: the element type and the
// type in which a scalar parameter is passed (by value). Instances exist for
// float, double and signed 32-bit integers.
template <typename T>
struct cTypeTraits;

template <>
struct cTypeTraits<float>
{
    typedef float tType;
    typedef float tTypeParam;
    // The type lengths and other real-valued results are given in.
    typedef float tRealType;
};

template <>
struct cTypeTraits<double>
{
    typedef double tType;
    typedef double tTypeParam;
    typedef double tRealType;
};

template <>
struct cTypeTraits<int32_t>
{
    typedef int32_t tType;
    typedef int32_t tTypeParam;
    typedef float tRealType;
};

// Tag of the constructors that set every element to 0.
struct cZeroTag
{
};
inline constexpr cZeroTag kZero{};

// Tag of the constructors that build an identity.
struct cIdentityTag
{
};
inline constexpr cIdentityTag kIdentity{};

// The ordered integer image of a float: positive floats keep their bit
// pattern, negative ones become the negated magnitude pattern, and both
// zeros map to 0, so neighbouring floats have neighbouring images.
int32_t OrderedImage(float value);
int64_t OrderedImage(double value);

// Approximate equality: the images differ by -32 to 31 units in the last
// place (the window is asymmetric). +0 equals -0; values of opposite sign are
// equal only within a few units of zero.
bool ApproxEqual(float a, float b);
bool ApproxEqual(double a, double b);
inline bool ApproxEqual(int32_t a, int32_t b)
{
    return a == b;
}

// The float equality by name, as the geometry code calls it.
inline bool FloatEqual(float a, float b)
{
    return ApproxEqual(a, b);
}

// value < low gives low; then high < value gives high. When low > high the
// result is therefore high. The comparisons follow the usual arithmetic
// conversions of the argument types (an unsigned bound compares unsigned); a
// NaN passes both comparisons unchanged.
template <typename V, typename L, typename H>
void Clamp(V& value, L low, H high)
{
    typedef typename std::common_type<V, L>::type tLowCompare;
    typedef typename std::common_type<V, H>::type tHighCompare;
    if (static_cast<tLowCompare>(value) < static_cast<tLowCompare>(low))
        value = static_cast<V>(low);
    if (static_cast<tHighCompare>(high) < static_cast<tHighCompare>(value))
        value = static_cast<V>(high);
}

template <typename V, typename L, typename H>
V Clamped(V value, L low, H high)
{
    Clamp(value, low, high);
    return value;
}

// Two words to one: the first word's 32-bit hash is the high half and the
// second's the low half of a 64-bit key, whose 64-bit hash's low word is the
// result. The order of the arguments matters.
uint32_t Hash32(uint32_t a, uint32_t b);

} // namespace nYXNumerics
