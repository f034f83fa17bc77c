#include "YXFrame/SceneDB/YXSceneGraph/source/SGHash.h"

namespace nYXSceneGraph {

void Mix(uint32_t& a, uint32_t& b, uint32_t& c)
{
    a -= b; a -= c; a ^= c >> 13;
    b -= c; b -= a; b ^= a << 8;
    c -= a; c -= b; c ^= b >> 13;
    a -= b; a -= c; a ^= c >> 12;
    b -= c; b -= a; b ^= a << 16;
    c -= a; c -= b; c ^= b >> 5;
    a -= b; a -= c; a ^= c >> 3;
    b -= c; b -= a; b ^= a << 10;
    c -= a; c -= b; c ^= b >> 15;
}

namespace {

uint32_t HashWordAt(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

} // namespace

uint32_t HashBytes(const void* key, uint32_t length, uint32_t initial)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(key);
    uint32_t a = 0x9e3779b9u;
    uint32_t b = 0x9e3779b9u;
    uint32_t c = initial;
    uint32_t left = length;
    while (left >= 12) {
        a += HashWordAt(bytes);
        b += HashWordAt(bytes + 4);
        c += HashWordAt(bytes + 8);
        Mix(a, b, c);
        bytes += 12;
        left -= 12;
    }
    c += length;
    // The tail falls through from its highest byte; c's low byte is taken by
    // the length.
    switch (left) {
    case 11: c += uint32_t(bytes[10]) << 24; [[fallthrough]];
    case 10: c += uint32_t(bytes[9]) << 16; [[fallthrough]];
    case 9: c += uint32_t(bytes[8]) << 8; [[fallthrough]];
    case 8: b += uint32_t(bytes[7]) << 24; [[fallthrough]];
    case 7: b += uint32_t(bytes[6]) << 16; [[fallthrough]];
    case 6: b += uint32_t(bytes[5]) << 8; [[fallthrough]];
    case 5: b += bytes[4]; [[fallthrough]];
    case 4: a += uint32_t(bytes[3]) << 24; [[fallthrough]];
    case 3: a += uint32_t(bytes[2]) << 16; [[fallthrough]];
    case 2: a += uint32_t(bytes[1]) << 8; [[fallthrough]];
    case 1: a += bytes[0]; break;
    default: break;
    }
    Mix(a, b, c);
    return c;
}

} // namespace nYXSceneGraph
