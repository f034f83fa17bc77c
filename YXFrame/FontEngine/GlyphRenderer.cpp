#include "YXFrame/FontEngine/CharMap.h"
#include "YXFrame/FontEngine/FontScaler.h"
#include "YXFrame/FontEngine/TrueTypeInterpreter.h"

#include <algorithm>
#include <cstring>

namespace nYXFontEngine {

namespace {

constexpr Fixed kUnitFixed = 0x10000;
constexpr int16_t kFirstCompactDataFormat = 2000;
constexpr int16_t kLastCompactDataFormat = 2002;
constexpr int32_t kDropoutThresholdUnhinted = 255;

// Scaled coordinates can be pushed anywhere by a hostile transform: the
// arithmetic on them wraps in 32 bits instead of overflowing.
int32_t WrapAdd(int32_t a, int32_t b)
{
    return int32_t(uint32_t(a) + uint32_t(b));
}

int32_t WrapSub(int32_t a, int32_t b)
{
    return int32_t(uint32_t(a) - uint32_t(b));
}

int32_t RoundToPixel(int32_t value)
{
    return int32_t((uint32_t(value) + 32u) & ~63u);
}

int32_t RoundDownToPixel(int32_t value)
{
    return int32_t(uint32_t(value) & ~63u);
}

// Font units of a distance to 26.6 at a whole ppem, rounded to nearest.
int32_t ScaleOffset(int32_t units, int32_t ppem, int32_t unitsPerEm)
{
    return int32_t((int64_t(units) * ppem * 64 + unitsPerEm / 2) / unitsPerEm);
}

// Whether the outline is hinted. TrueType hinting needs the face's hinting
// instance and a ppem of at least lowestRecPPEM; Type 1 hinting needs the
// face's stem hinter. Without them the glyph is drawn unhinted and the hint
// flag is dropped.
bool HintingApplies(const FontScaler* scaler, uint32_t flags)
{
    if ((flags & kRenderHint) == 0) {
        return false;
    }
    const FontFace* face = scaler->face;
    const HeadTable* head = face->head;
    if (head != nullptr &&
        (head->glyphDataFormat < kFirstCompactDataFormat || head->glyphDataFormat > kLastCompactDataFormat) &&
        FindTable(face, MakeTag('C', 'F', 'F', ' ')) == nullptr) {
        return face->hinting != nullptr && scaler->ppemX >= head->lowestRecPPEM &&
               scaler->ppemY >= head->lowestRecPPEM;
    }
    return face->type1 != nullptr && face->type1Hinter != nullptr;
}

void RenderOutlineGlyph(FontScaler* scaler, uint32_t glyphOrCode, int32_t depth, int32_t xFraction,
                        int32_t yFraction, int32_t grey, uint32_t flags);

struct ComponentRecord {
    uint16_t flags;
    uint16_t glyph;
    int32_t arg1;
    int32_t arg2;
    Fixed matrix[4];  // xx, xy, yx, yy
};

// Reads one raw component record: its arguments (signed offsets or unsigned
// point numbers) and its transform, 2.14 values taken to 16.16.
ComponentRecord ReadComponent(const int16_t* record)
{
    ComponentRecord component{};
    component.flags = uint16_t(record[0]);
    component.glyph = uint16_t(record[1]);
    const bool offsets = (component.flags & kComponentArgsAreOffsets) != 0;
    const int16_t* scales = record + 3;
    if ((component.flags & kComponentArgsAreWords) != 0) {
        component.arg1 = offsets ? int32_t(record[2]) : int32_t(uint16_t(record[2]));
        component.arg2 = offsets ? int32_t(record[3]) : int32_t(uint16_t(record[3]));
        scales = record + 4;
    } else {
        const uint16_t word = uint16_t(record[2]);
        component.arg1 = offsets ? int32_t(int8_t(word >> 8)) : int32_t(word >> 8);
        component.arg2 = offsets ? int32_t(int8_t(word & 0xFF)) : int32_t(word & 0xFF);
    }
    auto toFixed = [](int16_t value) { return Fixed(int32_t(value) * 4); };
    Fixed* m = component.matrix;
    m[0] = kUnitFixed;
    m[1] = 0;
    m[2] = 0;
    m[3] = kUnitFixed;
    if ((component.flags & kComponentHasScale) != 0) {
        m[0] = m[3] = toFixed(scales[0]);
    } else if ((component.flags & kComponentHasXYScale) != 0) {
        m[0] = toFixed(scales[0]);
        m[3] = toFixed(scales[1]);
    } else if ((component.flags & kComponentHasTwoByTwo) != 0) {
        m[0] = toFixed(scales[0]);  // xx
        m[2] = toFixed(scales[1]);  // yx
        m[1] = toFixed(scales[2]);  // xy
        m[3] = toFixed(scales[3]);  // yy
    }
    return component;
}

// The font-unit coordinates of a merged outline, from its scaled points.
void RecomputeFUnits(GlyphOutline* outline, int32_t ppemX, int32_t ppemY, int32_t unitsPerEm)
{
    const Fixed toUnitsX = FixedDiv(unitsPerEm, int32_t(uint32_t(ppemX) * 64u));
    const Fixed toUnitsY = FixedDiv(unitsPerEm, int32_t(uint32_t(ppemY) * 64u));
    for (int32_t point = 0; point < outline->pointCount + kPhantomPointCount; ++point) {
        outline->x[point] = int16_t(FixedMul(outline->scaledX[point], toUnitsX));
        outline->y[point] = int16_t(FixedMul(outline->scaledY[point], toUnitsY));
    }
}

// Renders every component of the composite in scaler->currentOutline and
// leaves their merged outline there; answers whether the composite's own
// instructions ran on it.
bool ExpandComposite(FontScaler* scaler, int32_t depth, int32_t xFraction, int32_t yFraction, uint32_t flags,
                     int32_t advance)
{
    FontMemory* memory = scaler->memory;
    GlyphOutline* composite = scaler->currentOutline;
    const int32_t length = composite->componentLength;
    auto* records = static_cast<int16_t*>(FontAlloc(memory, uint32_t(std::max(length, 1)) * sizeof(int16_t)));
    std::memcpy(records, composite->components, size_t(length) * sizeof(int16_t));
    // The composite's own instructions run on the merged outline, after the
    // components have loaded theirs into the same scratch slot.
    const int32_t instructionLength = (flags & kRenderHint) != 0 ? composite->instructionLength : 0;
    uint8_t* instructions = nullptr;
    if (instructionLength > 0 && composite->instructions != nullptr) {
        instructions = static_cast<uint8_t*>(FontAlloc(memory, uint32_t(instructionLength)));
        std::memcpy(instructions, composite->instructions, size_t(instructionLength));
    }
    // Each component is rendered as the scaler's current glyph, which would
    // release the composite: its records were copied out first.
    scaler->currentOutline = nullptr;
    DestroyOutline(composite);

    const Fixed kept[4] = {scaler->xx, scaler->xy, scaler->yx, scaler->yy};
    const int32_t ppemX = scaler->ppemX;
    const int32_t ppemY = scaler->ppemY;
    const int32_t unitsPerEm = GetUnitsPerEm(scaler->face);
    GlyphOutline* merged = nullptr;
    bool useMyMetrics = false;
    for (int32_t offset = 0; offset < length;) {
        const uint16_t componentFlags = uint16_t(records[offset]);
        const int32_t recordLength = ComponentRecordLength(componentFlags);
        if (offset + recordLength > length) {
            RaiseFontError(memory, kFontErrorBadFont);
        }
        ComponentRecord component = ReadComponent(records + offset);
        if ((component.flags & kComponentArgsAreOffsets) != 0) {
            component.arg1 = ScaleOffset(component.arg1, ppemX, unitsPerEm);
            component.arg2 = ScaleOffset(component.arg2, ppemY, unitsPerEm);
        }
        SetResidualMatrix(scaler, component.matrix, ppemX, ppemY, false);
        RenderOutlineGlyph(scaler, component.glyph, depth + 1, xFraction, yFraction, 0,
                           (flags & (kRenderHint | kRenderFractional)) | kRenderKeepOutline | kRenderGlyphIndex);
        GlyphOutline* rendered = scaler->currentOutline;
        scaler->currentOutline = nullptr;
        SetResidualMatrix(scaler, kept, ppemX, ppemY, false);
        useMyMetrics = useMyMetrics || (component.flags & kComponentUseMyMetrics) != 0;
        MergeComponent(&merged, rendered, component.flags, component.arg1, component.arg2);
        if (rendered != merged) {
            DestroyOutline(rendered);
        }
        offset += recordLength;
        if ((component.flags & kComponentMoreComponents) == 0) {
            break;
        }
    }
    FontFree(memory, records);
    if (merged == nullptr) {
        RaiseFontError(memory, kFontErrorBadFont);
    }
    scaler->currentOutline = merged;

    if (!useMyMetrics) {
        const int32_t p0 = merged->pointCount;
        merged->x[p0] = 0;
        merged->x[p0 + 1] = int16_t(advance);
        merged->scaledX[p0] = 0;
        int32_t scaledAdvance = ScaleOffset(advance, ppemX, unitsPerEm);
        if ((flags & kRenderHint) != 0) {
            scaledAdvance = RoundToPixel(scaledAdvance);
        }
        merged->scaledX[p0 + 1] = scaledAdvance;
    }
    if (instructions == nullptr) {
        return false;
    }
    RecomputeFUnits(merged, ppemX, ppemY, unitsPerEm);
    ReleaseScratch(memory, merged->instructions, kScratchInstructions);
    // The outline now owns the copy: destroying it frees the block.
    merged->instructions = instructions;
    merged->instructionLength = instructionLength;
    return HintGlyph(scaler->face->hinting, merged) != kHintingNotRun;
}

// Font units to 26.6 for the points and the phantom points; with the
// fractional flag the pen fractions move the outline points.
void ScaleUnhinted(FontScaler* scaler, GlyphOutline* outline, int32_t xFraction, int32_t yFraction,
                   uint32_t flags)
{
    const int32_t count = outline->pointCount + kPhantomPointCount;
    ScaleFUnits(outline->x, outline->scaledX, count, scaler->xScale);
    ScaleFUnits(outline->y, outline->scaledY, count, scaler->yScale);
    if ((flags & kRenderFractional) != 0) {
        for (int32_t point = 0; point < outline->pointCount; ++point) {
            outline->scaledX[point] = WrapAdd(outline->scaledX[point], xFraction);
            outline->scaledY[point] = WrapSub(outline->scaledY[point], yFraction);
        }
    }
}

void ApplyResidualMatrix(const FontScaler* scaler, GlyphOutline* outline)
{
    const int32_t count = outline->pointCount + kPhantomPointCount;
    int32_t* xs = outline->scaledX;
    int32_t* ys = outline->scaledY;
    if (scaler->xy == 0 && scaler->yx == 0) {
        for (int32_t point = 0; point < count; ++point) {
            xs[point] = FixedMul(scaler->xx, xs[point]);
            ys[point] = FixedMul(scaler->yy, ys[point]);
        }
        return;
    }
    for (int32_t point = 0; point < count; ++point) {
        const int32_t x = xs[point];
        const int32_t y = ys[point];
        xs[point] = WrapAdd(FixedMul(scaler->xx, x), FixedMul(scaler->xy, y));
        ys[point] = WrapAdd(FixedMul(scaler->yx, x), FixedMul(scaler->yy, y));
    }
}

// Places the outline at the pen, rounds the advance and works out the
// glyph's advances.
void SetGlyphMetrics(FontScaler* scaler, GlyphOutline* outline, int32_t depth, uint32_t flags, bool hinted,
                     int32_t advance, int32_t advanceHeight)
{
    const int32_t points = outline->pointCount;
    const int32_t p0 = points;
    const int32_t p1 = points + 1;
    const int32_t p2 = points + 2;
    const int32_t p3 = points + 3;
    int32_t* xs = outline->scaledX;
    int32_t* ys = outline->scaledY;

    if (depth == 0) {
        const int32_t originX = xs[p0];
        const int32_t originY = ys[p0];
        for (int32_t point = 0; point < points + kPhantomPointCount; ++point) {
            xs[point] = WrapSub(xs[point], originX);
            ys[point] = WrapSub(ys[point], originY);
        }
        if ((flags & kRenderFractional) == 0) {
            const int32_t oldP0 = xs[p0];
            const int32_t oldP1 = xs[p1];
            const int32_t newP0 = RoundToPixel(oldP0);
            const int32_t newP1 = WrapAdd(newP0, RoundToPixel(WrapSub(oldP1, oldP0)));
            xs[p0] = newP0;
            xs[p1] = newP1;
            if ((flags & (kRenderCentre | kRenderOwnBitmap)) != 0 && !hinted && points > 0) {
                const int32_t shift = int32_t((int64_t(newP1) - oldP1 + int64_t(newP0) - oldP0) >> 1);
                for (int32_t point = 0; point < points; ++point) {
                    xs[point] = WrapAdd(xs[point], shift);
                }
            }
        }
    }
    // advance × 65536 scaled by FixedMul, exactly and without overflow.
    scaler->linearAdvance = {Fixed(uint32_t(int64_t(advance) * scaler->fUnitToPixelX)), 0};
    scaler->linearVAdvance = {0, Fixed(uint32_t(int64_t(advanceHeight) * scaler->fUnitToPixelY))};

    for (int32_t phantom = p0; phantom <= p3; ++phantom) {
        xs[phantom] = int32_t(uint32_t(xs[phantom]) << 10);
        ys[phantom] = int32_t(uint32_t(ys[phantom]) << 10);
    }
    if (!scaler->unitMatrix) {
        ApplyResidualMatrix(scaler, outline);
        const Fixed linearX = scaler->linearAdvance.x;
        const Fixed linearY = scaler->linearVAdvance.y;
        scaler->linearAdvance = {FixedMul(scaler->xx, linearX), FixedMul(scaler->yx, linearX)};
        scaler->linearVAdvance = {FixedMul(scaler->xy, linearY), FixedMul(scaler->yy, linearY)};
    }
    scaler->advance = {WrapSub(xs[p1], xs[p0]), WrapSub(ys[p1], ys[p0])};
    scaler->vAdvance = {WrapSub(xs[p2], xs[p3]), WrapSub(ys[p2], ys[p3])};
    for (int32_t phantom = p0; phantom <= p3; ++phantom) {
        xs[phantom] >>= 10;
        ys[phantom] >>= 10;
    }

    scaler->bitmapWidth = 0;
    scaler->bitmapHeight = 0;
    scaler->rowBytes = 0;
    scaler->bitmap = nullptr;
    scaler->bitmapOwnedByEngine = false;
    scaler->bitmapTop = 0;
    scaler->bitmapLeft = 0;
    scaler->vOriginTop = 0;
    scaler->vOriginLeft = 0;
}

bool ScanCacheBit(const uint8_t* bits, uint16_t glyph)
{
    return (bits[glyph >> 3] & (1u << (glyph & 7))) != 0;
}

void SetScanCacheBit(uint8_t* bits, uint16_t glyph)
{
    bits[glyph >> 3] = uint8_t(bits[glyph >> 3] | (1u << (glyph & 7)));
}

void ScanConvertGlyph(FontScaler* scaler, GlyphOutline* outline, int32_t grey, uint32_t flags, bool dropout)
{
    ScanCache& cache = scaler->scanCache;
    const uint16_t glyph = scaler->currentGlyph;
    const bool cacheApplies = grey == 0 && scaler->unitMatrix && cache.skipRowDropout != nullptr &&
                              glyph < kScanCacheGlyphs && glyph < cache.byteLength * 8;
    bool rowDropout = dropout;
    bool columnDropout = dropout;
    if (cacheApplies && dropout) {
        rowDropout = !ScanCacheBit(cache.skipRowDropout, glyph);
        columnDropout = !ScanCacheBit(cache.skipColumnDropout, glyph);
    }
    const bool metricsOnly = (flags & kRenderMetricsOnly) != 0;
    ScanConverter* sc = CreateScanConverter(scaler->memory, outline->contourCount, outline->contourStart,
                                            outline->contourEnd, outline->scaledX, outline->scaledY,
                                            outline->onCurve, uint8_t(grey), outline->curveKind, rowDropout,
                                            columnDropout, false, false, scaler->minFlatness);
    RenderScanConverter(sc, metricsOnly, scaler->useCallerAllocator ? scaler->bitmapAllocFn : nullptr,
                        scaler->bitmapAllocContext, scaler->fullGreyRange, scaler->greyTable,
                        (flags & kRenderOwnBitmap) != 0);
    scaler->bitmapOwnedByEngine = sc->bitmapOwned;
    scaler->bitmapWidth = sc->rightPixel - sc->leftPixel;
    scaler->bitmapHeight = sc->topRow - sc->bottomRow;
    scaler->bitmapTop = sc->topEdge;
    scaler->bitmapLeft = sc->leftEdge;
    scaler->vOriginTop = sc->topEdge;
    scaler->vOriginLeft = sc->leftEdge;
    scaler->rowBytes = sc->rowBytes;
    scaler->bitmap = sc->bitmap;
    if (cacheApplies && !metricsOnly) {
        if (!sc->rowDropoutUsed) {
            SetScanCacheBit(cache.skipRowDropout, glyph);
        }
        if (!sc->columnDropoutUsed) {
            SetScanCacheBit(cache.skipColumnDropout, glyph);
        }
    }
    const int32_t points = outline->pointCount;
    const int32_t* xs = outline->scaledX;
    const int32_t* ys = outline->scaledY;
    scaler->vOriginTop = RoundDownToPixel(WrapSub(scaler->vOriginTop, ys[points + 2]));
    scaler->vOriginLeft = RoundDownToPixel(WrapSub(scaler->vOriginLeft, xs[points + 2]));
    scaler->bitmapTop = RoundDownToPixel(WrapSub(scaler->bitmapTop, ys[points]));
    scaler->bitmapLeft = RoundDownToPixel(WrapSub(scaler->bitmapLeft, xs[points]));
    DestroyScanConverter(sc);
}

void RenderOutlineGlyph(FontScaler* scaler, uint32_t glyphOrCode, int32_t depth, int32_t xFraction,
                        int32_t yFraction, int32_t grey, uint32_t flags)
{
    FontMemory* memory = scaler->memory;
    FontFace* face = scaler->face;
    // A composite that names itself, or a cycle of composites, would
    // otherwise recurse until the stack overflows.
    if (depth > kMaxComponentDepth) {
        RaiseFontError(memory, kFontErrorBadFont);
    }

    // Hinting.
    const bool hinted = HintingApplies(scaler, flags);
    if (!hinted) {
        flags &= ~kRenderHint;
    }

    // Grey level, the previous glyph, the scales.
    if (grey < 0 || grey > kMaxGreyLevel) {
        RaiseFontError(memory, kFontErrorGreyLevel);
    }
    ReleaseGlyph(scaler, 1);
    face->xScale = scaler->xScale.ratio;
    face->yScale = scaler->yScale.ratio;

    // Load.
    int32_t advance = 0;
    int32_t advanceHeight = 0;
    GlyphOutline* outline = nullptr;
    if ((flags & kRenderGlyphIndex) != 0) {
        outline = LoadGlyphOutline(face, int32_t(glyphOrCode), hinted, &advance, &advanceHeight);
        LoadCharMap(face);
        if (depth == 0) {
            scaler->currentGlyph = uint16_t(glyphOrCode);
        }
    } else {
        outline = LoadGlyphOutline(face, GlyphForCode(face, glyphOrCode), hinted, &advance, &advanceHeight);
        if (depth == 0 && outline != nullptr) {
            scaler->currentGlyph = outline->glyphIndex;
        }
    }
    if (outline == nullptr) {
        RaiseFontError(memory, kFontErrorNoOutline);
    }
    scaler->currentOutline = outline;

    // Components, or the glyph's own points.
    bool bytecodeHinted = false;
    if (outline->contourCount < 0) {
        bytecodeHinted = ExpandComposite(scaler, depth, xFraction, yFraction, flags, advance);
        outline = scaler->currentOutline;
    } else {
        ScaleUnhinted(scaler, outline, xFraction, yFraction, flags);
        if (hinted) {
            bytecodeHinted = HintGlyph(face->hinting, outline) != kHintingNotRun;
        }
    }

    // Metrics.
    SetGlyphMetrics(scaler, outline, depth, flags, hinted, advance, advanceHeight);

    // Dropout control: without hinting instructions to say otherwise it
    // stops above 255 pixels per em.
    bool dropout = kDropoutThresholdUnhinted >= scaler->ppemX;
    if (bytecodeHinted) {
        const GraphicsState& state = face->hinting->currentState;
        int32_t threshold = kDropoutThresholdUnhinted;
        if (scaler->unitMatrix) {
            threshold = (state.scanControl & 0x2000) != 0 ? 0 : state.scanControl & 0xFF;
        }
        dropout = (state.scanType & 1) != 0 && threshold >= scaler->ppemX;
    }

    // Scan conversion.
    if ((flags & kRenderBitmap) != 0 && outline->pointCount > 0) {
        ScanConvertGlyph(scaler, outline, grey, flags, dropout);
    }

    // The outline.
    if ((flags & kRenderKeepOutline) == 0) {
        ReleaseGlyph(scaler, 0);
    }
}

}  // namespace

void RenderGlyph(FontScaler* scaler, uint32_t glyphOrCode, int8_t xFraction, int8_t yFraction, int32_t greyLevel,
                 uint32_t commandFlags, int32_t* errorOut)
{
    if (scaler == nullptr) {
        if (errorOut != nullptr) {
            *errorOut = kFontErrorBadScaler;
        }
        return;
    }
    RunEntryPoint(scaler->memory, errorOut, [&] {
        FontMemory* memory = scaler->memory;
        if (memory->state != kFontMemoryHealthy) {
            RaiseFontError(memory, kFontErrorUnhealthy);
        }
        FontFace* face = scaler->face;
        face->hintingRequested = commandFlags & kRenderHint;
        face->greyLevel = uint32_t(greyLevel);
        scaler->useCallerAllocator = scaler->bitmapAllocFn != nullptr && scaler->glyphDoneHook == nullptr &&
                                     (commandFlags & kRenderOwnBitmap) == 0;
        // Embedded bitmaps come only from a face's bitmap location table;
        // every glyph here is drawn from its outline.
        scaler->fromEmbeddedBitmap = false;
        RenderOutlineGlyph(scaler, glyphOrCode, 0, xFraction, yFraction, greyLevel, commandFlags);
        scaler->secondBuffer = nullptr;
        scaler->advanceValid = true;
        scaler->vAdvanceValid = false;
        if (scaler->glyphDoneHook != nullptr) {
            scaler->glyphDoneHook(scaler, scaler->glyphDoneContext);
        }
    });
}

}  // namespace nYXFontEngine
