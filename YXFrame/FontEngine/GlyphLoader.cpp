#include "YXFrame/FontEngine/GlyphOutline.h"

namespace nYXFontEngine {

namespace {

constexpr int32_t kAdvanceWithoutHmtx = 2048;
constexpr int16_t kCompactGlyphData = 2000;

enum : uint8_t {
    kPointOnCurve = 0x01,
    kPointXIsByte = 0x02,
    kPointYIsByte = 0x04,
    kPointRepeat = 0x08,
    kPointXSameOrPositive = 0x10,
    kPointYSameOrPositive = 0x20,
};

struct GlyphMetrics {
    int32_t advanceWidth;
    int32_t leftSideBearing;
    int32_t advanceHeight;
    int32_t topSideBearing;
};

GlyphMetrics MetricsOf(const FontFace* face, int32_t glyph)
{
    GlyphMetrics metrics{kAdvanceWithoutHmtx, 0, 0, 0};
    if (face->hmtx != nullptr && glyph < face->hmtx->glyphCount) {
        metrics.advanceWidth = uint16_t(face->hmtx->advances[glyph]);
        metrics.leftSideBearing = face->hmtx->bearings[glyph];
    }
    if (face->vmtx != nullptr) {
        if (glyph < face->vmtx->glyphCount) {
            metrics.advanceHeight = face->vmtx->advances[glyph];
            metrics.topSideBearing = face->vmtx->bearings[glyph];
        }
    } else if (face->hhea != nullptr) {
        const uint16_t height =
            uint16_t(face->hhea->ascender - face->hhea->descender + face->hhea->lineGap);
        metrics.advanceHeight = height;
        metrics.topSideBearing = height / 10;
    }
    return metrics;
}

// Instructions: a 16-bit length, then the bytes, kept in scratch slot 3
// when they are wanted and skipped otherwise.
void ReadInstructions(GlyphOutline* outline, FontStream* stream, bool loadInstructions)
{
    const uint16_t length = ReadU16(stream);
    if (loadInstructions && length > 0) {
        outline->instructions = static_cast<uint8_t*>(GetScratch(outline->memory, length, kScratchInstructions));
        outline->instructionLength = length;
        ReadBytes(stream, outline->instructions, length);
    } else {
        SeekStream(stream, uint64_t(TellStream(stream)) + length);
        outline->instructionLength = 0;
    }
}

void ReadCoordinates(GlyphOutline* outline, FontStream* stream, int16_t* values, uint8_t byteFlag,
                     uint8_t sameOrPositiveFlag)
{
    int16_t value = 0;
    for (int32_t point = 0; point < outline->pointCount; ++point) {
        const uint8_t flags = outline->onCurve[point];
        if ((flags & byteFlag) != 0) {
            const uint8_t delta = ReadByte(stream);
            value = int16_t((flags & sameOrPositiveFlag) != 0 ? value + delta : value - delta);
        } else if ((flags & sameOrPositiveFlag) == 0) {
            value = int16_t(value + ReadI16(stream));
        }
        values[point] = value;
    }
}

void ReadSimpleGlyph(GlyphOutline* outline, FontStream* stream, int16_t contourCount, bool loadInstructions)
{
    FontMemory* memory = outline->memory;
    if (contourCount > kInlineContourCount) {
        GrowContourArrays(outline, contourCount);
    }
    int32_t previousEnd = -1;
    for (int32_t contour = 0; contour < contourCount; ++contour) {
        const int32_t end = ReadU16(stream);
        // Each contour needs at least one point of its own.
        if (end <= previousEnd) {
            RaiseFontError(memory, kFontErrorBadFont);
        }
        outline->contourStart[contour] = int16_t(previousEnd + 1);
        outline->contourEnd[contour] = int16_t(end);
        previousEnd = end;
    }
    outline->contourCount = contourCount;
    const int32_t pointCount = previousEnd + 1;
    if (pointCount > kMaxOutlinePoints) {
        RaiseFontError(memory, kFontErrorBadFont);
    }
    ReadInstructions(outline, stream, loadInstructions);
    AllocatePointArrays(outline, pointCount);
    outline->contourCapacity = contourCount;
    outline->pointCount = int16_t(pointCount);

    // The flags go in the onCurve array until the coordinates are read.
    for (int32_t point = 0; point < pointCount;) {
        const uint8_t flags = ReadByte(stream);
        outline->onCurve[point++] = flags;
        if ((flags & kPointRepeat) != 0) {
            for (int32_t repeat = ReadByte(stream); repeat > 0 && point < pointCount; --repeat) {
                outline->onCurve[point++] = flags;
            }
        }
    }
    ReadCoordinates(outline, stream, outline->x, kPointXIsByte, kPointXSameOrPositive);
    ReadCoordinates(outline, stream, outline->y, kPointYIsByte, kPointYSameOrPositive);
    for (int32_t point = 0; point < pointCount; ++point) {
        outline->onCurve[point] &= kPointOnCurve;
    }
}

GlyphOutline* ReadTrueTypeGlyph(FontMemory* memory, FontStream* stream, bool loadInstructions,
                                const GlyphMetrics& metrics)
{
    GlyphOutline* outline = NewOutlineRecord(memory);
    const int16_t contourCount = ReadI16(stream);
    outline->xMin = ReadI16(stream);
    outline->yMin = ReadI16(stream);
    outline->xMax = ReadI16(stream);
    outline->yMax = ReadI16(stream);
    if (contourCount < 0) {
        const uint16_t lastFlags = ReadComponentRecords(outline, stream);
        if ((lastFlags & kComponentHasInstructions) != 0) {
            ReadInstructions(outline, stream, loadInstructions);
        }
        AllocatePointArrays(outline, 0);
        outline->contourCount = contourCount;
    } else if (contourCount > 0) {
        ReadSimpleGlyph(outline, stream, contourCount, loadInstructions);
    } else {
        // Data without contours: no points, and the phantom points of an
        // empty glyph.
        AllocatePointArrays(outline, 0);
        outline->x[1] = int16_t(metrics.advanceWidth);
        outline->y[2] = int16_t(metrics.topSideBearing);
        outline->y[3] = int16_t(metrics.topSideBearing - metrics.advanceHeight);
        return outline;
    }
    SetPhantomPoints(outline, outline->xMin, outline->yMax, metrics.leftSideBearing, metrics.advanceWidth,
                     metrics.topSideBearing, metrics.advanceHeight);
    return outline;
}

}  // namespace

GlyphOutline* LoadGlyphOutline(FontFace* face, int32_t glyph, bool loadInstructions, int32_t* advanceOut,
                               int32_t* advanceHeightOut)
{
    FontMemory* memory = face->memory;
    *advanceOut = 0;
    *advanceHeightOut = 0;
    const TableEntry* glyf = FindTable(face, MakeTag('g', 'l', 'y', 'f'));
    if (glyf == nullptr || face->loca == nullptr || (face->hmtx == nullptr && face->vmtx == nullptr) ||
        glyph < 0 || glyph >= face->glyphCount) {
        GlyphOutline* outline = CreateEmptyOutline(memory, 0, 0, 0, 0);
        outline->glyphIndex = uint16_t(glyph);
        return outline;
    }
    const uint32_t start = face->loca->offsets[glyph];
    const uint32_t end = face->loca->offsets[glyph + 1];
    const GlyphMetrics metrics = MetricsOf(face, glyph);

    GlyphOutline* outline = nullptr;
    if (start >= end) {
        outline = CreateEmptyOutline(memory, metrics.leftSideBearing, metrics.advanceWidth,
                                     metrics.topSideBearing, metrics.advanceHeight);
    } else {
        // loca comes from the file: the glyph's bytes must lie in 'glyf'.
        if (end > glyf->length) {
            RaiseFontError(memory, kFontErrorBadFont);
        }
        FontStream* stream =
            OpenSubStream(memory, face->stream, uint64_t(glyf->offset) + start, end - start, true, nullptr);
        const int16_t glyphDataFormat = face->head->glyphDataFormat;
        if (glyphDataFormat == kCompactGlyphData) {
            outline = DecodeCompactGlyph(memory, stream, metrics.leftSideBearing, metrics.advanceWidth,
                                         metrics.topSideBearing, metrics.advanceHeight);
        } else if (glyphDataFormat != 0) {
            RaiseFontError(memory, kFontErrorBadFont);
        } else {
            outline = ReadTrueTypeGlyph(memory, stream, loadInstructions, metrics);
        }
        CloseStream(stream, nullptr);
    }
    *advanceOut = metrics.advanceWidth;
    *advanceHeightOut = metrics.advanceHeight;
    outline->glyphIndex = uint16_t(glyph);
    return outline;
}

}  // namespace nYXFontEngine
