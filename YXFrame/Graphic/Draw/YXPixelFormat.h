#pragma once

// The seven pixel layouts of the software drawing path and the per-pixel
// functions between them. Every conversion goes through ARGB8888: unpacking
// widens each channel by repeating its top bits, packing keeps the top bits
// of each channel, so converting between two layouts is exactly packing the
// unpacked pixel and no pair rounds differently.
//
// Each layout is a tag type whose static functions the blitter and
// conversion templates call with the layout fixed at compile time; the
// lower-case functions at the end do the same for a layout chosen at run
// time.

#include "YXFrame/Graphic/Draw/YXDrawTypes.h"

#include <cstdint>

namespace nYXDrawSoftRender {

// Numbered as the blitter tables number their source layouts.
enum ePixelLayout : uint32_t {
    kLayoutARGB4444 = 0,
    kLayoutARGB1555 = 1,
    kLayoutXRGB1555 = 2,
    kLayoutRGB565 = 3,
    kLayoutARGB8888 = 4,
    kLayoutXRGB8888 = 5,
    kLayoutA8 = 6,
};

constexpr uint32_t kPixelLayoutCount = 7;

namespace nPixelDetail {

constexpr uint32_t Widen4(uint32_t nibble)
{
    return nibble * 17;
}

constexpr uint32_t Widen5(uint32_t value)
{
    return (value << 3) | (value >> 2);
}

constexpr uint32_t Widen6(uint32_t value)
{
    return (value << 2) | (value >> 4);
}

constexpr uint32_t MakeARGB(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}

constexpr uint32_t Alpha(uint32_t argb)
{
    return argb >> 24;
}

constexpr uint32_t Red(uint32_t argb)
{
    return (argb >> 16) & 0xFF;
}

constexpr uint32_t Green(uint32_t argb)
{
    return (argb >> 8) & 0xFF;
}

constexpr uint32_t Blue(uint32_t argb)
{
    return argb & 0xFF;
}

} // namespace nPixelDetail

// ---- The layouts ------------------------------------------------------------------
//
// kKeyBits: the bits of a raw pixel that a colour key compares.

struct ARGB4444 {
    typedef uint16_t tPixel;
    static constexpr ePixelLayout kLayout = kLayoutARGB4444;
    static constexpr uint32_t kKeyBits = 0x0FFF;

    static constexpr uint32_t Unpack(uint32_t pixel)
    {
        using namespace nPixelDetail;
        return MakeARGB(Widen4((pixel >> 12) & 0xF), Widen4((pixel >> 8) & 0xF), Widen4((pixel >> 4) & 0xF),
                        Widen4(pixel & 0xF));
    }

    static constexpr uint32_t Pack(uint32_t argb)
    {
        using namespace nPixelDetail;
        return ((Alpha(argb) >> 4) << 12) | ((Red(argb) >> 4) << 8) | ((Green(argb) >> 4) << 4) | (Blue(argb) >> 4);
    }
};

struct ARGB1555 {
    typedef uint16_t tPixel;
    static constexpr ePixelLayout kLayout = kLayoutARGB1555;
    static constexpr uint32_t kKeyBits = 0x7FFF;

    static constexpr uint32_t Unpack(uint32_t pixel)
    {
        using namespace nPixelDetail;
        return MakeARGB((pixel & 0x8000) ? 0xFF : 0x00, Widen5((pixel >> 10) & 31), Widen5((pixel >> 5) & 31),
                        Widen5(pixel & 31));
    }

    static constexpr uint32_t Pack(uint32_t argb)
    {
        using namespace nPixelDetail;
        return ((Alpha(argb) >> 7) << 15) | ((Red(argb) >> 3) << 10) | ((Green(argb) >> 3) << 5) | (Blue(argb) >> 3);
    }
};

// The ARGB1555 bits with the alpha bit ignored: read as opaque, and written
// with the bit set, as the buffers of that colour type store it.
struct XRGB1555 {
    typedef uint16_t tPixel;
    static constexpr ePixelLayout kLayout = kLayoutXRGB1555;
    static constexpr uint32_t kKeyBits = 0x7FFF;

    static constexpr uint32_t Unpack(uint32_t pixel) { return ARGB1555::Unpack(pixel | 0x8000); }
    static constexpr uint32_t Pack(uint32_t argb) { return ARGB1555::Pack(argb) | 0x8000; }
};

struct RGB565 {
    typedef uint16_t tPixel;
    static constexpr ePixelLayout kLayout = kLayoutRGB565;
    static constexpr uint32_t kKeyBits = 0xFFFF;

    static constexpr uint32_t Unpack(uint32_t pixel)
    {
        using namespace nPixelDetail;
        return MakeARGB(0xFF, Widen5((pixel >> 11) & 31), Widen6((pixel >> 5) & 63), Widen5(pixel & 31));
    }

    static constexpr uint32_t Pack(uint32_t argb)
    {
        using namespace nPixelDetail;
        return ((Red(argb) >> 3) << 11) | ((Green(argb) >> 2) << 5) | (Blue(argb) >> 3);
    }
};

struct ARGB8888 {
    typedef uint32_t tPixel;
    static constexpr ePixelLayout kLayout = kLayoutARGB8888;
    static constexpr uint32_t kKeyBits = 0xFFFFFF;

    static constexpr uint32_t Unpack(uint32_t pixel) { return pixel; }
    static constexpr uint32_t Pack(uint32_t argb) { return argb; }
};

// The ARGB8888 bits with the alpha byte ignored: read as opaque, and written
// with the byte 0xFF, as the buffers of that colour type store it.
struct XRGB8888 {
    typedef uint32_t tPixel;
    static constexpr ePixelLayout kLayout = kLayoutXRGB8888;
    static constexpr uint32_t kKeyBits = 0xFFFFFF;

    static constexpr uint32_t Unpack(uint32_t pixel) { return pixel | 0xFF000000; }
    static constexpr uint32_t Pack(uint32_t argb) { return argb | 0xFF000000; }
};

// Alpha only: it stands for white with the given alpha. It has no key.
struct A8 {
    typedef uint8_t tPixel;
    static constexpr ePixelLayout kLayout = kLayoutA8;

    static constexpr uint32_t Unpack(uint32_t pixel) { return ((pixel & 0xFF) << 24) | 0x00FFFFFF; }
    static constexpr uint32_t Pack(uint32_t argb) { return nPixelDetail::Alpha(argb); }
};

// Every channel, alpha included, becomes (v channel * k channel + 128) >> 8,
// computed as two packed products that cannot disturb each other: red with
// blue, alpha with green. A channel of 255 modulated by 255 gives 254.
constexpr uint32_t modulate(uint32_t value, uint32_t colour)
{
    using namespace nPixelDetail;
    const uint32_t redBlue =
        ((((value & 0x00FF0000) * Red(colour)) + ((value & 0x000000FF) * Blue(colour)) + 0x00800080) >> 8) &
        0x00FF00FF;
    const uint32_t alphaGreen = ((((value >> 8) & 0x00FF0000) * Alpha(colour)) +
                                 (((value >> 8) & 0x000000FF) * Green(colour)) + 0x00800080) &
                                0xFF00FF00;
    return redBlue + alphaGreen;
}

// ---- The layouts chosen at run time -----------------------------------------------
//
// A layout outside the enumeration unpacks to 0 and packs to 0.

constexpr uint32_t unpack(ePixelLayout layout, uint32_t pixel)
{
    switch (layout) {
    case kLayoutARGB4444:
        return ARGB4444::Unpack(pixel);
    case kLayoutARGB1555:
        return ARGB1555::Unpack(pixel);
    case kLayoutXRGB1555:
        return XRGB1555::Unpack(pixel);
    case kLayoutRGB565:
        return RGB565::Unpack(pixel);
    case kLayoutARGB8888:
        return ARGB8888::Unpack(pixel);
    case kLayoutXRGB8888:
        return XRGB8888::Unpack(pixel);
    case kLayoutA8:
        return A8::Unpack(pixel);
    }
    return 0;
}

constexpr uint32_t pack(ePixelLayout layout, uint32_t argb)
{
    switch (layout) {
    case kLayoutARGB4444:
        return ARGB4444::Pack(argb);
    case kLayoutARGB1555:
        return ARGB1555::Pack(argb);
    case kLayoutXRGB1555:
        return XRGB1555::Pack(argb);
    case kLayoutRGB565:
        return RGB565::Pack(argb);
    case kLayoutARGB8888:
        return ARGB8888::Pack(argb);
    case kLayoutXRGB8888:
        return XRGB8888::Pack(argb);
    case kLayoutA8:
        return A8::Pack(argb);
    }
    return 0;
}

constexpr uint32_t convert(ePixelLayout source, ePixelLayout destination, uint32_t pixel)
{
    return pack(destination, unpack(source, pixel));
}

// The layout that holds the pixels of a buffer colour type; false for the
// types without one (none and the unresolved display types).
constexpr bool LayoutOfColorType(int32_t colorType, ePixelLayout* layout)
{
    switch (colorType) {
    case kYXColorTypeA8:
        *layout = kLayoutA8;
        return true;
    case kYXColorTypeXRGB1555:
        *layout = kLayoutXRGB1555;
        return true;
    case kYXColorTypeRGB565:
        *layout = kLayoutRGB565;
        return true;
    case kYXColorTypeARGB1555:
        *layout = kLayoutARGB1555;
        return true;
    case kYXColorTypeARGB4444:
        *layout = kLayoutARGB4444;
        return true;
    case kYXColorTypeXRGB8888:
        *layout = kLayoutXRGB8888;
        return true;
    case kYXColorTypeARGB8888:
        *layout = kLayoutARGB8888;
        return true;
    default:
        return false;
    }
}

} // namespace nYXDrawSoftRender
