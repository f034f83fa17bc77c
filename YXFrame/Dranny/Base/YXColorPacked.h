#pragma once

// The graphics layer's colour of four 8-bit channels. It sits here, below the
// layer, because the render-state records carry it.

#include <cstdint>

namespace nYXGraphic4 {

// Stored red, green, blue, alpha in memory.
struct cColorARGBPacked {
    uint8_t mRed = 0;
    uint8_t mGreen = 0;
    uint8_t mBlue = 0;
    uint8_t mAlpha = 0;

    // From a 32-bit 0xAARRGGBB value.
    static cColorARGBPacked FromARGB(uint32_t argb)
    {
        cColorARGBPacked color;
        color.mAlpha = static_cast<uint8_t>(argb >> 24);
        color.mRed = static_cast<uint8_t>(argb >> 16);
        color.mGreen = static_cast<uint8_t>(argb >> 8);
        color.mBlue = static_cast<uint8_t>(argb);
        return color;
    }

    // As a 32-bit 0xAARRGGBB value.
    uint32_t ToARGB() const
    {
        return (uint32_t{mAlpha} << 24) | (uint32_t{mRed} << 16) | (uint32_t{mGreen} << 8) | mBlue;
    }
};

} // namespace nYXGraphic4
