#pragma once

// Control chrome drawn through a draw context: raised and sunken bevels,
// frames, images stretched by nine-slice cutting, and triangle gradients.

#include "YXFrame/Graphic/Draw/YXBufferInterfaces.h"
#include "YXFrame/Graphic/Draw/YXDrawInterfaces.h"

#include <cstdint>

// An opaque 0xAARRGGBB colour with delta added to each channel, clamped to
// 0..255.
uint32_t drr_get_color(int32_t red, int32_t green, int32_t blue, int32_t delta);

// Light one-pixel lines along the top and left, dark ones along the bottom
// and right; leaves the draw colour at dark.
void DrawBevelEdges(cIYXDrawContext* context, const sYXRect& rect, uint32_t light, uint32_t dark);
// Fills the rectangle with the colour and bevels it 56 lighter and darker.
void DrawBevelRGB(cIYXDrawContext* context, const sYXRect& rect, uint8_t red, uint8_t green, uint8_t blue,
                  bool raised);
// colour is 0x00RRGGBB; the last argument is not read.
void DrawBevel(cIYXDrawContext* context, const sYXRect& rect, uint32_t colour, bool raised, int32_t ignored);
// Four bands thickness wide inside the rectangle; the context's state is
// kept.
void DrawFrameRect(cIYXDrawContext* context, const sYXRect& rect, uint32_t colour, int32_t thickness);
// Draws an image cut into a 3 x 3 grid of cells the size of cell (the grid's
// top-left cell): the corners unscaled, the edges and, when drawCentre, the
// centre repeated over the rest of the destination.
void DrawNineSlice(cIYXDrawContext* context, cIYXBuffer* image, const sYXRect& cell, const sYXRect& destination,
                   bool drawCentre);
// Installs the linear gradient that takes each byte of the colours from
// colours[0] at the first point to colours[1] and colours[2] at the second
// and third; points are x, y pairs. A degenerate triangle gives the first
// colour everywhere.
bool SetTriangleGradient(cIYXDrawContext* context, const float points[6], const uint32_t colours[3]);
