#pragma once

// The records the render-to-buffer engine hands the software span renderers
// and their blitters: spans, buffer descriptions, gradients, blit
// parameters and the walking records of stretched and tiled images.

#include <cstdint>

namespace nYXDrawSoftRender {

// A run of pixels of row y: start = (y << 16) | x0, end = (y << 16) | x1,
// x1 exclusive, so the span covers end - start pixels.
struct sSpan {
    uint32_t start;
    uint32_t end;
};

// A locked buffer: pixel (x, y) lies at bits + y * pitch + x * pixelBytes.
struct sBufferDesc {
    void* bits;
    int32_t pitch;
    int32_t width;
    int32_t height;
    int32_t colourType;
    int32_t pixelBytes;
};

// Fixed point with 16 fraction bits; channel 0 is blue, 1 green, 2 red, 3
// alpha. Channel k at pixel (x, y) is base[k] + x * dx[k] + y * dy[k] modulo
// 2^32, its bits 23-16 the 8-bit value. The engine folds a rounding bias of
// 0x8000 into base.
struct sGradient {
    int32_t base[4];
    int32_t dx[4];
    int32_t dy[4];
};

struct sBlitParams {
    // Tiling: added to the target column and row before wrapping.
    // Stretching: the source x and y of target column and row 0, 16.16.
    uint32_t offsetX;
    uint32_t offsetY;
    // Stretching: source advance per target pixel and per target row, 16.16.
    uint32_t stepX;
    uint32_t stepY;
    // The source's layout, 0 to 6 (ePixelLayout).
    uint32_t sourceIndex;
    // The context's colour as ARGB8888: its alpha byte is the constant
    // alpha, the whole value the modulation colour.
    uint32_t colour;
    // Already masked to the key bits of the source layout.
    uint32_t colourKey;
    // Only the low byte counts: 1 skips source pixels that match the key.
    uint32_t keyed;
};

struct cTileSpan {
    void* destination;
    const void* sourceRow;
    // The source column of the first pixel, below the source width.
    uint32_t column;
    uint32_t count;
};

struct cStretchSpan {
    void* destination;
    const void* sourceRow;
    uint32_t count;
    // The source column of the first pixel, 16.16.
    uint32_t column;
};

} // namespace nYXDrawSoftRender
