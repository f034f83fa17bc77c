#pragma once

// Free helpers of the graphics layer's users: the choice of a display mode,
// a colour format and a depth-stencil format from what a device offers, and
// the ARGB formats named by a small kind number.

#include "YXFrame/Graphic/YXGraphic4/YXDisplayMode.h"
#include "YXFrame/Graphic/YXGraphic4/YXPixelFormat.h"

#include <cstdint>

namespace nYXGraphic4 {

// The ARGB format of a kind: 2 A8, 4 X1R5G5B5, 5 R5G6B5, 6 A1R5G5B5,
// 7 A4R4G4B4, 8 X8R8G8B8, 9 A8R8G8B8; null for any other kind.
const cIPixelFormatARGB* MakePixelFormat(int32_t kind);

// Picks, among the modes at least minWidth x minHeight with format bits and
// refresh rate in their ranges, the smallest area, then the smaller width,
// then more format bits, then fewer unused bits, then the lower refresh.
// False, and out untouched, when no mode qualifies.
bool ChooseDisplayMode(tDisplayModeSequence& modes, uint32_t minWidth, uint32_t minHeight, uint32_t minBits,
                       uint32_t maxBits, int32_t minRefresh, int32_t maxRefresh, cDisplayMode& out);

// The ARGB format with at least minBits and minAlpha that wastes least; null
// when none qualifies.
const cIPixelFormat* ChooseColorFormat(tPixelFormatSequence& formats, uint32_t minBits, int32_t minAlpha);

// The depth-stencil format with at least minDepth and minStencil (and a
// floating-point depth when requireFloat) that has the most depth bits and,
// at equal depth, the fewest stencil bits; floating-point depth wins. Null
// when none qualifies.
const cIPixelFormat* ChooseDepthStencilFormat(tPixelFormatSequence& formats, int32_t minDepth, int32_t minStencil,
                                              bool requireFloat);

// The first format of the sequence that is format or sorts after it; null
// when none does.
const cIPixelFormat* FindFormatNotLess(tPixelFormatSequence& formats, const cIPixelFormat* format);

// As FindFormatNotLess, but answering the last format of the sequence (null
// only for an empty one) when none qualifies.
const cIPixelFormat* FindClosestPixelFormat(tPixelFormatSequence& formats, const cIPixelFormat* format);

} // namespace nYXGraphic4
