#pragma once

// Span lists: the rows of a shape as horizontal runs, and the scan
// conversion of a convex polygon into one. The draw context's rasterizer,
// the render-to-buffer engine's anti-aliased fill and the window drawing
// routines share them.

#include <cstdint>
#include <vector>

// The pixels x1 <= x < x2 of one row; x1 >= x2 covers nothing.
struct Span {
    int32_t row;
    int16_t x1;
    int16_t x2;
};

// Named from the global namespace: the name Span is common enough to meet
// another in scope where this header is included.
typedef std::vector<::Span> SpanList;

// A working vertex of the polygon scan conversion: the point moved by half
// a pixel up and left, and the first row whose pixel centres lie at or below
// it.
struct sPolygonPoint {
    float x;
    float y;
    int32_t row;
};

// Clears out, then adds one span per row of the convex polygon given by
// count (x, y) points, rows increasing, a pixel inside when its centre is.
// Each span holds its smaller column first, whichever way round the points
// run. Fewer than 3 points give an empty list.
void PolygonSpans(SpanList& out, const float* xy, int32_t count);
