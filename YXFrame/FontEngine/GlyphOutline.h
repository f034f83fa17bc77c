#pragma once

// Glyph outlines: contours of points in font units with on-curve flags,
// four phantom points after them that carry the glyph's metrics, and room
// for the scaled 26.6 coordinates that hinting and scan conversion use.
// Composite glyphs keep their raw component records until they are merged.

#include "YXFrame/FontEngine/FontFace.h"
#include "YXFrame/FontEngine/FontStream.h"

#include <cstdint>

namespace nYXFontEngine {

constexpr int32_t kPhantomPointCount = 4;
constexpr int32_t kInlineContourCount = 8;
// Point and contour counts are 16-bit.
constexpr int32_t kMaxOutlinePoints = 32767;
constexpr int32_t kMaxOutlineContours = 32767;

enum : uint8_t {
    kCurveQuadratic = 2,  // TrueType B-splines
    kCurveCubic = 3,      // Type 1 and CFF Béziers
};

// Flags of a composite glyph's component records.
enum : uint16_t {
    kComponentArgsAreWords = 0x0001,
    kComponentArgsAreOffsets = 0x0002,
    kComponentRoundOffsets = 0x0004,
    kComponentHasScale = 0x0008,
    kComponentMoreComponents = 0x0020,
    kComponentHasXYScale = 0x0040,
    kComponentHasTwoByTwo = 0x0080,
    kComponentHasInstructions = 0x0100,
    kComponentUseMyMetrics = 0x0200,
};

struct GlyphOutline {
    FontMemory* memory;
    int16_t contourCapacity;
    int32_t pointCapacity;  // outline points the arrays hold, phantoms not counted
    int16_t inlineContourStart[kInlineContourCount];
    int16_t inlineContourEnd[kInlineContourCount];
    uint8_t curveKind;
    int16_t contourCount;  // negative for a composite not yet expanded
    int16_t pointCount;    // phantoms not counted
    int16_t* contourStart;
    int16_t* contourEnd;
    // Point arrays, pointCapacity + 4 entries each; the phantom points are
    // at pointCount to pointCount + 3. One buffer holds them all, scaledX
    // first.
    int16_t* x;
    int16_t* y;
    uint8_t* onCurve;
    int32_t* scaledX;
    int32_t* scaledY;
    int16_t* components;  // raw component records, as stored
    int32_t componentLength;  // in 16-bit units
    int32_t componentCapacity;
    uint8_t* instructions;
    int32_t instructionLength;
    int16_t xMin;
    int16_t yMin;
    int16_t xMax;
    int16_t yMax;
    uint8_t dropout;
    uint16_t glyphIndex;
};

// The number of 16-bit units of a component record with these flags:
// flags, glyph index, the arguments, then one, two or four scale values.
int32_t ComponentRecordLength(uint16_t flags);

// A fresh outline record (scratch slot 0 when it is free): no points, no
// contours, quadratic curves, no instructions.
GlyphOutline* NewOutlineRecord(FontMemory* memory);
// Copies a composite's component records from the stream into the outline,
// up to the first record without kComponentMoreComponents, and answers that
// record's flags.
uint16_t ReadComponentRecords(GlyphOutline* outline, FontStream* stream);
// Sets the four phantom points after the outline's points from the glyph's
// box and metrics: P0 = (xMin - lsb, 0), P1 = (P0.x + advance, 0),
// P2 = ((P0.x + P1.x) >> 1, tsb + yMax), P3 = (P2.x, P2.y - advanceHeight).
void SetPhantomPoints(GlyphOutline* outline, int32_t xMin, int32_t yMax, int32_t leftSideBearing,
                      int32_t advance, int32_t topSideBearing, int32_t advanceHeight);

// Gives the outline arrays for n points (+4) and sets pointCapacity = n;
// any arrays it had are released. Raises 10025 beyond 32767 points.
void AllocatePointArrays(GlyphOutline* outline, int32_t pointCount);
// Gives the outline contour arrays of the capacity, keeping its contours.
void GrowContourArrays(GlyphOutline* outline, int32_t capacity);
// Adds a point in font units, growing the arrays by half plus 32 points when
// full. Raises 10025 beyond 32767 points.
void AppendPoint(GlyphOutline* outline, int32_t x, int32_t y, bool onCurve);
// Adds an on-curve point unless it equals the last point.
void AppendPointIfNew(GlyphOutline* outline, int32_t x, int32_t y);
// Ends the current contour at the last point and answers the index of the
// outline's last point. Nothing happens for an empty outline or when no point
// was added since the last contour ended. A last point that repeats the
// contour's first is dropped.
int32_t CloseContour(GlyphOutline* outline);
// An outline without points whose phantom points are (0, 0), (advance, 0),
// (0, tsb) and (0, tsb - advanceHeight). The left side bearing is not used.
GlyphOutline* CreateEmptyOutline(FontMemory* memory, int32_t leftSideBearing, int32_t advance,
                                 int32_t topSideBearing, int32_t advanceHeight);
// Reads one glyph of the compact glyph data (glyphDataFormat 2000).
GlyphOutline* DecodeCompactGlyph(FontMemory* memory, FontStream* stream, int32_t leftSideBearing,
                                 int32_t advance, int32_t topSideBearing, int32_t advanceHeight);
// Appends a loaded and scaled component to the composite being built
// (*composite, null before the first component). With kComponentArgsAreOffsets
// arg1 and arg2 are 26.6 offsets, else point numbers of the composite and of
// the component that must meet. Raises 10025 for a point number outside its
// outline or a result beyond 32767 points or contours.
void MergeComponent(GlyphOutline** composite, GlyphOutline* component, uint16_t flags, int32_t arg1,
                    int32_t arg2);
// In every contour keeps the first point and reverses the order of the
// others, in the scaled arrays or in the font-unit arrays.
void ReverseContours(GlyphOutline* outline, bool scaled);
// Null is ignored.
void DestroyOutline(GlyphOutline* outline);

// Loads a glyph's outline with its phantom points; never null: an index the
// face cannot serve gives an empty outline. advanceOut and advanceHeightOut
// receive the advances in font units (0 when the face has no 'glyf').
// Raises 10025 when the glyph's data is damaged or lies outside 'glyf'.
GlyphOutline* LoadGlyphOutline(FontFace* face, int32_t glyph, bool loadInstructions, int32_t* advanceOut,
                               int32_t* advanceHeightOut);

}  // namespace nYXFontEngine
