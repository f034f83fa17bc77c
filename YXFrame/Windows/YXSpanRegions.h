#pragma once

// Span regions: shapes as sorted lists of horizontal runs, built from
// rectangles, ellipses, convex polygons and the opaque pixels of a buffer,
// joined, tested against points and filled into buffers; and direct buffer
// drawing of frames, ellipses, triangles and 16-bit circles.

#include "YXFrame/Graphic/Draw/YXBufferInterfaces.h"
#include "YXFrame/Graphic/Draw/YXSpanList.h"
#include "YXFrame/Windows/YXWinInterfaces.h"

#include <cstdint>

// Lists built here are sorted by row, then x1, then x2, and the spans of one
// row do not overlap. Every builder clears its output first.

// One span per row of the rectangle; nothing for an empty rectangle.
void RectSpans(SpanList& out, const sYXRect& rect);
// The ellipse inscribed in the rectangle, a pixel inside when its centre is.
void EllipseSpans(SpanList& out, float left, float top, float right, float bottom);
// The pixels that differ from the buffer's colour key; the whole buffer
// without a key; nothing when the buffer cannot be locked or has a depth
// other than 8, 16, 24 or 32 bits.
void OpaqueSpansFromColorKey(SpanList& out, cIYXBuffer* buffer);
// The union of two sorted lists; touching spans of different lists merge.
void UnionSpans(SpanList& out, const SpanList& a, const SpanList& b);

// Whether a span of the sorted list covers the pixel (x, y).
bool SpansContainPoint(const SpanList& list, int32_t x, int32_t y);
// Fills the spans, clipped to the buffer, with a pixel value.
void FillSpans(const SpanList& list, cIYXBuffer* buffer, uint32_t colour);
// The ellipse inscribed in the rectangle whose right and bottom edges are
// included.
void FillEllipse(cIYXBuffer* buffer, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour);
void FillTriangle(cIYXBuffer* buffer, float x0, float y0, float x1, float y1, float x2, float y2, uint32_t colour);
// A frame of lines thickness wide inside the rectangle; false at the first
// line that fails. The caller holds the buffer's lock.
bool DrawFrame(cIYXBuffer* buffer, const sYXRect& rect, uint32_t colour, int32_t thickness);
// A circle (thickness 1) or ring of 16-bit pixels as wide and high as
// right - left; the fifth argument is not read. Thickness at least the
// radius fills the disc. False for thickness 0, coordinates beyond 4096 in
// size, or right < left. The caller holds the buffer's lock.
bool DrawCircle16(cIYXBuffer* buffer, int32_t left, int32_t top, int32_t right, int32_t ignored, uint32_t colour,
                  int32_t thickness);

// An EnumChildren callback: gives the child, and everything below it, the
// owner passed as context. Always true.
bool SetOwnerRecursive(cIYXWin* parent, uint32_t childId, void* child, void* newOwner);
