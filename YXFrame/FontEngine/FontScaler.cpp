#include "YXFrame/FontEngine/FontScaler.h"

#include "YXFrame/FontEngine/CharMap.h"
#include "YXFrame/FontEngine/TrueTypeInterpreter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace nYXFontEngine {

namespace {

constexpr Fixed kFixedOne = 0x10000;
constexpr uint32_t kSmallBitmapSlot = 256;
constexpr int32_t kReleaseBitmap = 1;
constexpr int32_t kReleaseBitmapSlot = 100;

// v font units as a 16.16 distance at the given pixels per unit. This is
// FixedMul(v × 65536, perUnit) without the intermediate overflow that v
// above 32767 would cause: the product is exact.
Fixed ScaleDistance(int32_t value, Fixed perUnit)
{
    return Fixed(uint32_t(int64_t(value) * perUnit));
}

FixedVector ScaleAdvanceX(const FontScaler* scaler, int32_t value)
{
    const Fixed b = ScaleDistance(value, scaler->fUnitToPixelX);
    if (scaler->unitMatrix) {
        return {b, 0};
    }
    return {FixedMul(scaler->xx, b), FixedMul(scaler->yx, b)};
}

FixedVector ScaleAdvanceY(const FontScaler* scaler, int32_t value)
{
    const Fixed b = ScaleDistance(value, scaler->fUnitToPixelY);
    if (scaler->unitMatrix) {
        return {0, b};
    }
    return {FixedMul(scaler->xy, b), FixedMul(scaler->yy, b)};
}

// Font-unit line metrics of one direction.
struct SourceMetrics {
    bool valid;
    int32_t ascender;
    int32_t descender;
    int32_t lineGap;
    int32_t maxAdvance;
    int32_t caretDx;
    int32_t caretDy;
};

struct LineMetricsSource {
    SourceMetrics horizontal;
    SourceMetrics vertical;
    int32_t underlinePosition;
    int32_t underlineThickness;
};

SourceMetrics FromLineMetricsTable(const LineMetricsTable* table)
{
    SourceMetrics metrics{};
    if (table == nullptr) {
        return metrics;
    }
    metrics.valid = true;
    metrics.ascender = table->ascender;
    metrics.descender = table->descender;
    metrics.lineGap = table->lineGap;
    metrics.maxAdvance = table->advanceMax;
    metrics.caretDx = table->caretSlopeRun;
    metrics.caretDy = table->caretSlopeRise;
    // The slope is a direction: doubling keeps it and gives the residual
    // matrix more bits to work with.
    for (int32_t doubling = 0; doubling < 16; ++doubling) {
        const int32_t dx = metrics.caretDx * 2;
        const int32_t dy = metrics.caretDy * 2;
        if (std::abs(dx) > 0xFFFF || std::abs(dy) > 0xFFFF) {
            break;
        }
        metrics.caretDx = dx;
        metrics.caretDy = dy;
    }
    return metrics;
}

// The Type 1 and CFF fonts carry their own metrics; until a face can hold
// such a font only the sfnt tables answer.
LineMetricsSource GetLineMetricsSource(const FontFace* face)
{
    LineMetricsSource source{};
    source.underlinePosition = face->underlinePosition;
    source.underlineThickness = face->underlineThickness;
    source.horizontal = FromLineMetricsTable(face->hhea);
    source.vertical = FromLineMetricsTable(face->vhea);
    return source;
}

void ScaleCaret(const FontScaler* scaler, const SourceMetrics& source, LineMetrics* out)
{
    if (scaler->unitMatrix) {
        out->caretDx = source.caretDx;
        out->caretDy = source.caretDy;
        return;
    }
    out->caretDx = FixedMul(scaler->xx, source.caretDx) + FixedMul(scaler->xy, source.caretDy);
    out->caretDy = FixedMul(scaler->yx, source.caretDx) + FixedMul(scaler->yy, source.caretDy);
}

void ScaleLineMetrics(FontScaler* scaler, const LineMetricsSource& source)
{
    scaler->hMetricsValid = source.horizontal.valid;
    if (source.horizontal.valid) {
        LineMetrics& h = scaler->hMetrics;
        h.ascender = ScaleAdvanceY(scaler, source.horizontal.ascender);
        h.descender = ScaleAdvanceY(scaler, source.horizontal.descender);
        h.lineGap = ScaleAdvanceY(scaler, source.horizontal.lineGap);
        h.maxAdvance = ScaleAdvanceX(scaler, source.horizontal.maxAdvance);
        ScaleCaret(scaler, source.horizontal, &h);
    }
    scaler->underlinePosition = ScaleAdvanceY(scaler, source.underlinePosition);
    scaler->underlineThickness = ScaleAdvanceY(scaler, source.underlineThickness);
    scaler->vMetricsValid = source.vertical.valid;
    if (source.vertical.valid) {
        LineMetrics& v = scaler->vMetrics;
        v.ascender = ScaleAdvanceX(scaler, source.vertical.ascender);
        v.descender = ScaleAdvanceX(scaler, source.vertical.descender);
        v.lineGap = ScaleAdvanceX(scaler, source.vertical.lineGap);
        v.maxAdvance = ScaleAdvanceY(scaler, source.vertical.maxAdvance);
        ScaleCaret(scaler, source.vertical, &v);
    }
}

void UpdateScanCache(FontScaler* scaler)
{
    ScanCache& cache = scaler->scanCache;
    if (cache.skipRowDropout == nullptr) {
        const int32_t glyphs = std::min(GetGlyphCount(scaler->face), kScanCacheGlyphs);
        cache.memory = scaler->memory;
        cache.byteLength = std::max((glyphs + 7) / 8, 1);
        cache.skipRowDropout = static_cast<uint8_t*>(FontAlloc(scaler->memory, uint32_t(cache.byteLength) * 2));
        cache.skipColumnDropout = cache.skipRowDropout + cache.byteLength;
        cache.cachePpem[0] = cache.cachePpem[1] = -1;
    }
    if (cache.cachePpem[0] != scaler->ppemX) {
        std::memset(cache.skipRowDropout, 0, size_t(cache.byteLength) * 2);
        cache.cachePpem[0] = cache.cachePpem[1] = scaler->ppemX;
    }
}

void FreeNames(FontScaler* scaler)
{
    FontFree(scaler->memory, scaler->name8);
    FontFree(scaler->memory, scaler->name16);
    scaler->name8 = nullptr;
    scaler->name16 = nullptr;
}

int32_t TrailingZeroBits(int32_t value)
{
    int32_t bits = 0;
    while (value != 0 && (value & 1) == 0) {
        value >>= 1;
        ++bits;
    }
    return bits;
}

// Runs an entry point of a scaler; a null scaler has no memory object to
// release and reports 10007 alone.
template <typename Result, typename Work>
Result RunScalerEntry(FontScaler* scaler, int32_t* errorOut, Result failed, Work&& work)
{
    if (scaler == nullptr) {
        if (errorOut != nullptr) {
            *errorOut = kFontErrorBadScaler;
        }
        return failed;
    }
    return RunEntryPoint(scaler->memory, errorOut, failed, work);
}

}  // namespace

FUnitScale MakeFUnitScale(int32_t ppem, int32_t unitsPerEm)
{
    int32_t a = ppem * 64;
    int32_t b = unitsPerEm;
    while (b != 0 && (a & 1) == 0 && (b & 1) == 0) {
        a /= 2;
        b /= 2;
    }
    FUnitScale scale{};
    scale.ratio = FixedDiv(a, b);
    scale.kind = kScaleByFixed;
    if (a >= -0x7FFF && a <= 0x7FFF && b > 0) {
        scale.numerator = int16_t(a);
        scale.denominator = b;
        scale.half = b >> 1;
        scale.shift = int16_t(TrailingZeroBits(b));
        scale.kind = (b >> scale.shift) == 1 ? kScaleByShift : kScaleByDivision;
    }
    return scale;
}

void ScaleFUnits(const int16_t* values, int32_t* out, int32_t count, const FUnitScale& scale)
{
    for (int32_t index = 0; index < count; ++index) {
        const int64_t product = int64_t(values[index]) * scale.numerator;
        switch (scale.kind) {
        case kScaleByShift:
            out[index] = int32_t((scale.half + product) >> scale.shift);
            break;
        case kScaleByDivision:
            out[index] = product >= 0 ? int32_t((scale.half + product) / scale.denominator)
                                      : int32_t(-((scale.half - product) / scale.denominator));
            break;
        default:
            out[index] = FixedMul(scale.ratio, values[index]);
            break;
        }
    }
}

void SetResidualMatrix(FontScaler* scaler, const Fixed* matrix, int32_t ppemX, int32_t ppemY, bool prepareNow)
{
    scaler->xx = matrix[0];
    scaler->xy = matrix[1];
    scaler->yx = matrix[2];
    scaler->yy = matrix[3];
    scaler->ppemX = ppemX;
    scaler->ppemY = ppemY;
    scaler->unitMatrix = scaler->xx == kFixedOne && scaler->xy == 0 && scaler->yx == 0 && scaler->yy == kFixedOne;
    if (prepareNow && (ppemX != scaler->hintedPpemX || ppemY != scaler->hintedPpemY)) {
        scaler->hintedPpemX = ppemX;
        scaler->hintedPpemY = ppemY;
        SetHintingSize(scaler->face->hinting, ppemX, ppemY);
    }
}

void ReleaseGlyph(FontScaler* scaler, int32_t level)
{
    FontMemory* memory = scaler->memory;
    GlyphOutline* outline = scaler->currentOutline;
    scaler->currentOutline = nullptr;
    DestroyOutline(outline);
    if (level < kReleaseBitmap) {
        return;
    }
    if (scaler->bitmapOwnedByEngine) {
        uint8_t* bitmap = scaler->bitmap;
        scaler->bitmap = nullptr;
        scaler->bitmapOwnedByEngine = false;
        ReleaseScratch(memory, bitmap, kScratchBitmap);
    }
    if (level >= kReleaseBitmapSlot) {
        ScratchSlot& slot = memory->scratch[kScratchBitmap];
        if (slot.available && slot.buffer != nullptr && slot.size > kSmallBitmapSlot) {
            void* buffer = slot.buffer;
            slot.buffer = nullptr;
            slot.size = 0;
            FontFree(memory, buffer);
        }
    }
}

FontScaler* CreateScaler(FontMemory* memory, FontFace* face, int32_t* errorOut)
{
    if (memory == nullptr) {
        if (errorOut != nullptr) {
            *errorOut = kFontErrorScalerWithoutMemory;
        }
        return nullptr;
    }
    return RunEntryPoint(memory, errorOut, static_cast<FontScaler*>(nullptr), [&] {
        if (face == nullptr) {
            RaiseFontError(memory, kFontErrorBadFont);
        }
        auto* scaler = static_cast<FontScaler*>(FontAlloc(memory, uint32_t(sizeof(FontScaler))));
        std::memset(scaler, 0, sizeof(FontScaler));
        scaler->stamp = kScalerStamp;
        scaler->endStamp = kScalerEndStamp;
        scaler->memory = memory;
        scaler->face = face;
        scaler->fontCount = face->fontCount;
        scaler->isFixedPitch = face->isFixedPitch;
        scaler->firstChar = face->firstChar;
        scaler->lastChar = face->lastChar;
        scaler->hintedPpemX = -1;
        scaler->hintedPpemY = -1;
        face->cmapPlatform = -1;
        face->cmapEncoding = -1;
        return scaler;
    });
}

void SetTransform(FontScaler* scaler, bool prepareNow, int32_t xResolution, int32_t yResolution,
                  const Fixed* matrix, bool allowEmbeddedBitmaps, int32_t* errorOut)
{
    RunScalerEntry(scaler, errorOut, 0, [&] {
        FontMemory* memory = scaler->memory;
        FontFace* face = scaler->face;
        // Arguments.
        if (matrix == nullptr) {
            RaiseFontError(memory, kFontErrorNoMatrix);
        }
        if (xResolution <= 0 || yResolution <= 0) {
            RaiseFontError(memory, kFontErrorBadResolution);
        }
        Fixed xx = matrix[0];
        Fixed xy = matrix[1];
        Fixed yx = matrix[2];
        Fixed yy = matrix[3];

        // Units per em.
        const int32_t unitsPerEm = GetUnitsPerEm(face);
        scaler->unitsPerEm = uint16_t(unitsPerEm);

        // The size along each axis.
        Fixed sx = 0;
        Fixed sy = 0;
        if (yx != 0 && xy != 0) {
            sx = VectorLength(xx, yx);
            sy = VectorLength(xy, yy);
        } else {
            sx = Fixed(uint32_t(std::abs(int64_t(xx))));
            sy = Fixed(uint32_t(std::abs(int64_t(yy))));
        }

        // Pixels per em and per font unit.
        const Fixed xFactor = Fixed(int64_t(xResolution) * kFixedOne / 72);
        const Fixed yFactor = Fixed(int64_t(yResolution) * kFixedOne / 72);
        scaler->pixelsPerEmX = FixedMul(sx, xFactor);
        scaler->pixelsPerEmY = FixedMul(sy, yFactor);
        // FixedDiv(pixelsPerEm, unitsPerEm × 65536), without the overflow
        // of that product for large units per em.
        scaler->fUnitToPixelX = Fixed(int64_t(scaler->pixelsPerEmX) / unitsPerEm);
        scaler->fUnitToPixelY = Fixed(int64_t(scaler->pixelsPerEmY) / unitsPerEm);

        // Whole pixels per em and the residual matrix.
        const int32_t ppemX = int32_t((int64_t(scaler->pixelsPerEmX) + 0x8000) >> 16);
        const int32_t ppemY = int32_t((int64_t(scaler->pixelsPerEmY) + 0x8000) >> 16);
        if (ppemX >= 1 && ppemY >= 1) {
            xx = FixedDiv(xx, sx);
            yx = FixedDiv(yx, sx);
            xy = FixedDiv(xy, sy);
            yy = FixedDiv(yy, sy);
        } else {
            // Too small to draw: every glyph collapses to no extent.
            xx = xy = yx = yy = 0;
        }
        face->ppemX = ppemX;
        face->ppemY = ppemY;

        // Store it.
        const Fixed residual[4] = {xx, xy, yx, yy};
        SetResidualMatrix(scaler, residual, ppemX, ppemY, prepareNow);

        // Scales, the scan cache and the flatness.
        scaler->xScale = MakeFUnitScale(ppemX, unitsPerEm);
        scaler->yScale = MakeFUnitScale(ppemY, unitsPerEm);
        UpdateScanCache(scaler);
        scaler->minFlatness = std::min(ppemX, ppemY) * 64 / (2 * unitsPerEm);

        // Line metrics. Only a face with a bitmap location table can
        // have strikes; without one the outlines' metrics are scaled.
        scaler->hMetricsValid = false;
        scaler->vMetricsValid = false;
        scaler->embeddedBitmapsOn = allowEmbeddedBitmaps && face->bitmapLocation != nullptr && scaler->unitMatrix;
        ScaleLineMetrics(scaler, GetLineMetricsSource(face));
        return 0;
    });
}

void PurgeGlyph(FontScaler* scaler, int32_t level, int32_t* errorOut)
{
    RunScalerEntry(scaler, errorOut, 0, [&] {
        ReleaseGlyph(scaler, level);
        return 0;
    });
}

void GetFaceName(FontScaler* scaler, uint16_t languageId, uint16_t nameId, int32_t* errorOut)
{
    RunScalerEntry(scaler, errorOut, 0, [&] {
        FreeNames(scaler);
        ReadNameString(scaler->face, languageId, nameId, &scaler->name8, &scaler->name16);
        return 0;
    });
}

void DestroyScaler(FontScaler* scaler, int32_t* errorOut)
{
    RunScalerEntry(scaler, errorOut, 0, [&] {
        FontMemory* memory = scaler->memory;
        if (scaler->stamp != kScalerStamp || scaler->endStamp != kScalerEndStamp) {
            RaiseFontError(memory, kFontErrorBadScaler);
        }
        ReleaseGlyph(scaler, 2);
        FreeNames(scaler);
        FontFree(memory, scaler->scanCache.skipRowDropout);
        FreeScratch(memory);
        FontFree(memory, scaler);
        return 0;
    });
}

uint16_t GetGlyphIndex(FontScaler* scaler, uint32_t code, int32_t* errorOut)
{
    return RunScalerEntry(scaler, errorOut, uint16_t(0), [&] { return GlyphForCode(scaler->face, code); });
}

bool HasGlyph(FontScaler* scaler, uint32_t code, uint32_t commandFlags, int32_t* errorOut)
{
    return RunScalerEntry(scaler, errorOut, false, [&] {
        if ((commandFlags & kRenderGlyphIndex) != 0) {
            return true;
        }
        // Only Type 1 and CFF encodings can map a code to glyph 0 itself.
        return GlyphForCode(scaler->face, code) != 0;
    });
}

uint16_t GetCodeForGlyphName(FontScaler* scaler, const char* name, int32_t* errorOut)
{
    // Glyph names belong to Type 1 and CFF fonts; an sfnt face without a
    // CFF font has none to look up.
    (void)name;
    return RunScalerEntry(scaler, errorOut, uint16_t(0), [&] { return uint16_t(0); });
}

}  // namespace nYXFontEngine
