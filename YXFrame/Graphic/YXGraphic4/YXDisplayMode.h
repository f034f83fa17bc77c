#pragma once

// A full-screen display mode and the walk over a device's list of them.

#include "YXFrame/Dranny/Events/YXIterator.h"
#include "YXFrame/Graphic/YXGraphic4/YXPixelFormat.h"

#include <cstdint>

namespace nYXGraphic4 {

// A mode whose five words are all zero stands for the windowed (desktop)
// mode.
struct cDisplayMode {
    uint32_t width = 0;
    uint32_t height = 0;
    // Carried along unchanged.
    float pixelAspect = 0.0f;
    // Hz.
    uint32_t refreshRate = 0;
    // Not counted: formats are statics.
    const cIPixelFormat* format = nullptr;

    // All five fields equal, the float exactly.
    bool operator==(const cDisplayMode& other) const
    {
        return width == other.width && height == other.height && pixelAspect == other.pixelAspect &&
               refreshRate == other.refreshRate && format == other.format;
    }
    bool operator!=(const cDisplayMode& other) const { return !(*this == other); }
};

typedef cIYXBidirectionalIterator<cDisplayMode, cYXElementByValue<cDisplayMode>> tDisplayModeIterator;
typedef cYXSequence<cIYXIteratorTraits<tDisplayModeIterator>> tDisplayModeSequence;

} // namespace nYXGraphic4
