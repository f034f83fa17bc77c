#pragma once

// Small helpers that code across the program shares with the graphics layer:
// the proportional clip of a scaled copy's two rectangles, and the layer's
// image-manipulation object looked up once.

#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "mac/include/Win32Gdi.h"

namespace nYXGraphic4 {

// Clips a scaled copy of source (inside sourceBounds) onto destination
// (inside destinationBounds) so that each rectangle lies inside its bounds,
// cutting the other in proportion wherever one is cut. The scale factors
// are worked in single precision and the carried amounts truncated toward
// zero. True with both rectangles replaced by their clipped forms; false,
// with neither touched, when nothing of the copy remains (a rectangle of no
// width or height, or an inverted one, included).
bool ClipStretchRects(RECT& source, const RECT& sourceBounds, RECT& destination, const RECT& destinationBounds);

// The graphic system's image-manipulation object, fetched once and then
// kept for the run; the caller holds no reference. Null while the graphic
// system (0x85522803) is not registered or has none to give, and a null
// answer is asked for again on the next call.
cIYXUnknown* GetImageManip();

} // namespace nYXGraphic4
