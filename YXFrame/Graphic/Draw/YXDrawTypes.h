#pragma once

// The small types every drawing class shares: the rectangle, the colour type
// codes of pixel buffers and what each code means for storage and colour
// keys.

#include <cstdint>

// Right and bottom are exclusive; empty when left >= right or top >= bottom.
struct sYXRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;

    bool IsEmpty() const { return left >= right || top >= bottom; }
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
};

// The colour type codes of pixel buffers. The two display codes stand for
// whatever the display uses and are resolved when a buffer gets its pixels.
enum eYXColorType : int32_t {
    kYXColorTypeNone = 0,
    kYXColorTypeDisplay = 1,
    kYXColorTypeA8 = 2,
    kYXColorTypeDisplay16 = 3,
    kYXColorTypeXRGB1555 = 4,
    kYXColorTypeRGB565 = 5,
    kYXColorTypeARGB1555 = 6,
    kYXColorTypeARGB4444 = 7,
    kYXColorTypeXRGB8888 = 8,
    kYXColorTypeARGB8888 = 9,
};

// A colour type with its bits per pixel, as buffers report the pair.
struct sYXColorType {
    int32_t colorType;
    int32_t bitsPerPixel;
};

// The bits a colour key compares in a pixel of the type: the colour bits of
// the 16- and 32-bit types, all 32 bits for every other type.
constexpr uint32_t YXColorKeyMask(int32_t colorType)
{
    switch (colorType) {
    case kYXColorTypeXRGB1555:
    case kYXColorTypeARGB1555:
        return 0x7FFF;
    case kYXColorTypeRGB565:
        return 0xFFFF;
    case kYXColorTypeARGB4444:
        return 0x0FFF;
    case kYXColorTypeXRGB8888:
    case kYXColorTypeARGB8888:
        return 0xFFFFFF;
    default:
        return 0xFFFFFFFF;
    }
}

// Bits per pixel that attached pixels of the type are taken to have.
constexpr int32_t YXBitsPerPixelOfColorType(int32_t colorType)
{
    if (colorType == kYXColorTypeA8) {
        return 8;
    }
    if (colorType >= kYXColorTypeDisplay16 && colorType <= kYXColorTypeARGB4444) {
        return 16;
    }
    if (colorType == kYXColorTypeXRGB8888 || colorType == kYXColorTypeARGB8888) {
        return 32;
    }
    return 0;
}
