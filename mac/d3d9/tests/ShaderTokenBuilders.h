#pragma once

// Small writers of shader token streams for the tests.

#include "mac/include/Win32Types.h"

#include <cstring>
#include <vector>

namespace nD3D9Test {

constexpr DWORD kVS11 = 0xFFFE0101;
constexpr DWORD kVS20 = 0xFFFE0200;
constexpr DWORD kVS30 = 0xFFFE0300;
constexpr DWORD kEnd = 0x0000FFFF;
constexpr DWORD kFullMask = 0xF;
constexpr DWORD kIdentity = 0xE4;

// Register types.
constexpr DWORD kTemp = 0;
constexpr DWORD kInput = 1;
constexpr DWORD kConst = 2;
constexpr DWORD kAddress = 3;
constexpr DWORD kRaster = 4;
constexpr DWORD kColourOut = 5;
constexpr DWORD kTexCoordOut = 6;

inline DWORD TypeBits(DWORD type)
{
    return ((type & 7) << 28) | ((type & 0x18) << 8);
}

inline DWORD Dst(DWORD type, DWORD number, DWORD mask = kFullMask)
{
    return 0x80000000u | TypeBits(type) | (mask << 16) | number;
}

inline DWORD Src(DWORD type, DWORD number, DWORD swizzle = kIdentity, bool negate = false)
{
    return 0x80000000u | TypeBits(type) | (swizzle << 16) | number | (negate ? 0x1000000u : 0u);
}

inline std::vector<DWORD> Dcl(DWORD usage, DWORD index, DWORD type, DWORD number)
{
    return {31, 0x80000000u | usage | (index << 16), Dst(type, number)};
}

inline std::vector<DWORD> Def(DWORD number, float x, float y, float z, float w)
{
    std::vector<DWORD> tokens = {81, Dst(kConst, number)};
    for (const float value : {x, y, z, w}) {
        DWORD word = 0;
        std::memcpy(&word, &value, sizeof(word));
        tokens.push_back(word);
    }
    return tokens;
}

inline void Append(std::vector<DWORD>& stream, const std::vector<DWORD>& more)
{
    stream.insert(stream.end(), more.begin(), more.end());
}

// dcl_position v0, dcl_color v1, m4x4 oPos, v0, c0, mov oD0, v1.
inline std::vector<DWORD> PositionColourShader(DWORD version = kVS11)
{
    std::vector<DWORD> stream = {version};
    Append(stream, Dcl(0, 0, kInput, 0));
    Append(stream, Dcl(10, 0, kInput, 1));
    Append(stream, {20, Dst(kRaster, 0), Src(kInput, 0), Src(kConst, 0)});
    Append(stream, {1, Dst(kColourOut, 0), Src(kInput, 1)});
    stream.push_back(kEnd);
    return stream;
}

} // namespace nD3D9Test
