#pragma once

// The scaler: draws the glyphs of one face at one size and orientation.
//
// The client sets a transformation (a 2×2 matrix in 16.16 points and the
// device resolution); the scaler derives the pixels per em, the font-unit
// scales and the residual matrix left once the size is taken out, and works
// out the font's line metrics in device space. Each rendered glyph leaves
// its bitmap and metrics in the scaler until the next glyph or PurgeGlyph.
//
// Formats: 16.16 for matrices, scales, advances and line metrics; 26.6 for
// scaled outline points and bitmap positions; font units for loaded
// outlines.

#include "YXFrame/FontEngine/FontFace.h"
#include "YXFrame/FontEngine/FontFixed.h"
#include "YXFrame/FontEngine/GlyphOutline.h"
#include "YXFrame/FontEngine/ScanConverter.h"

#include <cstdint>

namespace nYXFontEngine {

constexpr uint32_t kScalerStamp = 0x5A1234A5;
constexpr uint32_t kScalerEndStamp = 0xA5FEDC5A;
// The scan cache remembers the dropout passes of glyphs below this index.
constexpr int32_t kScanCacheGlyphs = 2048;
// Composite glyphs nest no deeper than this; real fonts use two or three.
constexpr int32_t kMaxComponentDepth = 16;
// Grey levels RenderGlyph accepts (0 = one bit per pixel).
constexpr int32_t kMaxGreyLevel = 5;

// Command flags of RenderGlyph.
enum : uint32_t {
    kRenderBitmap = 0x002,         // produce a bitmap
    kRenderKeepOutline = 0x004,    // keep the outline after rendering
    kRenderGlyphIndex = 0x008,     // the number is a glyph index, not a code
    kRenderFractional = 0x010,     // add the pen fractions, do not round the advance
    kRenderMetricsOnly = 0x020,    // bounds but no bitmap
    kRenderCentre = 0x040,         // centre an unhinted outline in its rounded advance
    kRenderHint = 0x080,           // hint the outline
    kRenderOwnBitmap = 0x100,      // no client allocator, an empty left column, centre
};

enum : int16_t {
    kScaleByShift = 0,
    kScaleByDivision = 1,
    kScaleByFixed = 2,
};

// How font units become 26.6 at one ppem.
struct FUnitScale {
    int16_t numerator;
    int16_t shift;
    int32_t denominator;
    int32_t half;
    Fixed ratio;
    int16_t kind;
};

struct FixedVector {
    Fixed x;
    Fixed y;
};

struct LineMetrics {
    FixedVector ascender;
    FixedVector descender;
    FixedVector lineGap;
    FixedVector maxAdvance;
    Fixed caretDx;
    Fixed caretDy;
};

// Per-glyph memory of dropout passes that added no pixel, for one ppemX.
struct ScanCache {
    FontMemory* memory;
    int32_t cachePpem[2];
    int32_t byteLength;
    uint8_t* skipRowDropout;
    uint8_t* skipColumnDropout;
};

struct FontScaler;
using GlyphDoneHook = void (*)(FontScaler* scaler, void* context);

struct FontScaler {
    uint32_t stamp;
    FontMemory* memory;
    // The residual matrix: x' = xx·x + xy·y, y' = yx·x + yy·y.
    Fixed xx;
    Fixed xy;
    Fixed yx;
    Fixed yy;
    ScanCache scanCache;
    bool unitMatrix;
    // Optional client bitmap allocator; the client writes these fields.
    void* bitmapAllocContext;
    BitmapAllocFn bitmapAllocFn;
    bool useCallerAllocator;
    uint32_t flagWord;
    bool bitmapOwnedByEngine;
    uint32_t unusedWords[3];
    GlyphDoneHook glyphDoneHook;
    void* glyphDoneContext;
    bool fullGreyRange;        // grey values 0..255 instead of 0..126
    const uint8_t* greyTable;  // optional mapping of the values 0..126
    char* name8;
    uint16_t* name16;
    int32_t fontCount;
    uint32_t isFixedPitch;
    uint16_t firstChar;
    uint16_t lastChar;
    bool hMetricsValid;
    LineMetrics hMetrics;
    FixedVector underlinePosition;
    FixedVector underlineThickness;
    bool vMetricsValid;
    LineMetrics vMetrics;
    bool advanceValid;
    FixedVector advance;        // as rounded or hinted
    FixedVector linearAdvance;  // unrounded
    int32_t bitmapTop;   // 26.6, whole pixels
    int32_t bitmapLeft;
    bool vAdvanceValid;
    FixedVector vAdvance;
    FixedVector linearVAdvance;
    int32_t vOriginTop;
    int32_t vOriginLeft;
    GlyphOutline* currentOutline;
    uint16_t currentGlyph;
    int32_t bitmapWidth;
    int32_t bitmapHeight;
    int32_t rowBytes;
    uint8_t* bitmap;
    uint8_t* secondBuffer;  // always null after rendering
    bool fromEmbeddedBitmap;
    int32_t ppemX;
    int32_t ppemY;
    Fixed pixelsPerEmX;
    Fixed pixelsPerEmY;
    Fixed fUnitToPixelX;  // pixels per font unit
    Fixed fUnitToPixelY;
    FUnitScale xScale;
    FUnitScale yScale;
    int32_t minFlatness;
    int32_t hintedPpemX;
    int32_t hintedPpemY;
    bool embeddedBitmapsOn;
    uint16_t unitsPerEm;
    FontFace* face;
    uint32_t reserved;
    uint32_t endStamp;
};

// Entry points. Each reports through errorOut; after an error the whole
// memory object is released. A null scaler reports 10007.
FontScaler* CreateScaler(FontMemory* memory, FontFace* face, int32_t* errorOut);
// matrix = {xx, xy, yx, yy} in 16.16 points; resolutions in dots per inch.
void SetTransform(FontScaler* scaler, bool prepareNow, int32_t xResolution, int32_t yResolution,
                  const Fixed* matrix, bool allowEmbeddedBitmaps, int32_t* errorOut);
// The fractions are signed 26.6 pen offsets, used with kRenderFractional.
void RenderGlyph(FontScaler* scaler, uint32_t glyphOrCode, int8_t xFraction, int8_t yFraction,
                 int32_t greyLevel, uint32_t commandFlags, int32_t* errorOut);
void PurgeGlyph(FontScaler* scaler, int32_t level, int32_t* errorOut);
// Leaves the name in name8 or name16 (the other null; both null when the
// face has none).
void GetFaceName(FontScaler* scaler, uint16_t languageId, uint16_t nameId, int32_t* errorOut);
void DestroyScaler(FontScaler* scaler, int32_t* errorOut);
// Glyph lookups through the scaler's face; 0 or false after an error.
uint16_t GetGlyphIndex(FontScaler* scaler, uint32_t code, int32_t* errorOut);
bool HasGlyph(FontScaler* scaler, uint32_t code, uint32_t commandFlags, int32_t* errorOut);
uint16_t GetCodeForGlyphName(FontScaler* scaler, const char* name, int32_t* errorOut);

// Inner functions (errors travel to the calling entry point).
// Frees the current outline; level > 0 also gives back an engine-owned
// bitmap, and level >= 100 frees the bitmap slot's buffer when it is larger
// than 256 bytes.
void ReleaseGlyph(FontScaler* scaler, int32_t level);
// Stores the residual matrix (xx, xy, yx, yy) and the ppem pair; with
// prepareNow a new ppem pair is prepared for hinting.
void SetResidualMatrix(FontScaler* scaler, const Fixed* matrix, int32_t ppemX, int32_t ppemY, bool prepareNow);
FUnitScale MakeFUnitScale(int32_t ppem, int32_t unitsPerEm);
// Font units to 26.6.
void ScaleFUnits(const int16_t* values, int32_t* out, int32_t count, const FUnitScale& scale);

}  // namespace nYXFontEngine
