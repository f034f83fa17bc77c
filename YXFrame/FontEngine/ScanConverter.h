#pragma once

// Scan conversion of scaled glyph outlines into bitmaps: one bit per pixel
// with dropout control along rows and columns, or one byte per pixel of grey
// coverage.
//
// Coordinates are 26.6. Pixel row r spans y from 64r to 64r + 64 and has its
// centre at 64r + 32; columns likewise in x. Edges are recorded where they
// cross the line through a row centre (row lists) or a column centre (column
// lists); filling follows the non-zero winding rule along those lists.
//
// Bitmaps come back with rows from the top: scanline r is bitmap row
// topRow - 1 - r. One bit per pixel packs (width + 7) / 8 bytes a row, bit 7
// of the first byte the leftmost pixel; grey uses one byte per pixel.

#include "YXFrame/FontEngine/FontMemory.h"

#include <cstdint>

namespace nYXFontEngine {

// One crossing of an edge with a centre line. value = 2 × coordinate | the
// direction bit (1 when the edge runs towards increasing y in a row list,
// towards increasing x in a column list).
struct Crossing {
    int32_t value;
    Crossing* next;
};

constexpr int32_t kInlineListHeads = 32;
constexpr int32_t kInlineCrossings = 1024;
constexpr int32_t kInlinePoolTable = 32;
// Outlines whose extent passes this many 26.6 units compute line crossings
// in 16.16 so that the products cannot overflow 32 bits.
constexpr int32_t kLargeOutlineExtent = 46339;

// A client's bitmap allocator: (context, byte count) → buffer, or null to
// let the engine supply the bitmap.
using BitmapAllocFn = void* (*)(void* context, int32_t byteCount);

struct ScanConverter {
    int32_t leftPixel;
    int32_t rightPixel;  // exclusive
    int32_t bottomRow;
    int32_t topRow;  // exclusive
    int32_t topEdge;
    int32_t leftEdge;
    int32_t rowBytes;
    uint8_t* bitmap;
    bool bitmapOwned;  // the bitmap is the engine's (scratch slot 5)
    bool boundsKnown;
    // Extents of the crossings (pixel-centre positions), 0 when none.
    int32_t xMin;
    int32_t xMax;
    int32_t yMin;
    int32_t yMax;
    // Extents of the outline's points.
    int32_t outlineXMin;
    int32_t outlineXMax;
    int32_t outlineYMin;
    int32_t outlineYMax;
    Crossing* inlineRowHeads[kInlineListHeads];
    Crossing* inlineColumnHeads[kInlineListHeads];
    Crossing** rowHeads;  // indexed by row - firstRow
    int32_t firstRow;
    int32_t lastRow;
    Crossing** columnHeads;  // indexed by column - firstColumn; null without columns
    int32_t firstColumn;
    int32_t lastColumn;
    Crossing* poolCursor;
    Crossing* poolEnd;
    Crossing inlinePool[kInlineCrossings];
    Crossing* inlinePoolTable[kInlinePoolTable];
    Crossing** poolTable;  // the further pools, each a block of the memory object
    int32_t poolCount;
    int32_t poolCapacity;
    int32_t flatness;
    uint8_t grey;
    bool rowDropout;
    bool columnDropout;
    bool withStubs;  // carried, selects no different rule
    bool smart;      // carried, selects no different rule
    bool needColumns;
    bool large;
    bool rowDropoutUsed;
    bool columnDropoutUsed;
    int32_t contourCount;
    const int16_t* contourStart;
    const int16_t* contourEnd;
    const int32_t* x;
    const int32_t* y;
    const uint8_t* onCurve;
    FontMemory* memory;
};

// Builds every crossing list of the outline (26.6 points, curveKind 2 for
// quadratic and 3 for cubic curves). The record comes from scratch slot 4.
ScanConverter* CreateScanConverter(FontMemory* memory, int32_t contourCount, const int16_t* contourStart,
                                   const int16_t* contourEnd, const int32_t* x, const int32_t* y,
                                   const uint8_t* onCurve, uint8_t grey, uint8_t curveKind, bool rowDropout,
                                   bool columnDropout, bool smart, bool withStubs, int32_t minimumFlatness);
// Works out the bounds and, unless metricsOnly, fills the bitmap. allocFn
// may be null; when it is or it answers null the bitmap is scratch slot 5.
// greyTable, when given, maps the grey values 0..126 (127 entries).
void RenderScanConverter(ScanConverter* converter, bool metricsOnly, BitmapAllocFn allocFn, void* allocContext,
                         bool fullGreyRange, const uint8_t* greyTable, bool extraLeftColumn);
// Frees the lists and the further pools and gives the record back; the
// bitmap is left to whoever took it. Null is ignored.
void DestroyScanConverter(ScanConverter* converter);

}  // namespace nYXFontEngine
