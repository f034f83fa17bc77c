#include "YXFrame/FontEngine/GlyphOutline.h"

namespace nYXFontEngine {

namespace {

struct CodedMove {
    int32_t dx;
    int32_t dy;
    bool onCurve;
};

// One coded point: a 16-bit word whose top two bits give the quadrant and
// whose low 14 bits select how the move's two magnitudes c and d are coded.
CodedMove ReadCodedMove(FontStream* stream)
{
    const uint16_t word = ReadU16(stream);
    const int32_t quadrant = word >> 14;
    const int32_t value = word & 0x3FFF;
    if (value == 0 && quadrant <= 1) {
        const int32_t dx = ReadI16(stream);
        const int32_t dy = ReadI16(stream);
        return CodedMove{dx, dy, quadrant == 0};
    }
    int32_t c = 0;
    int32_t d = 0;
    if (value < 2200) {
        c = value;
    } else if (value < 12604) {
        const int32_t t = value - 2200;
        c = t / 102 + 1;
        d = t % 102 + 1;
    } else if (value < 14652) {
        const int32_t t = (value - 12604) * 256 + ReadByte(stream);
        c = t / 724 + 1;
        d = t % 724 + 1;
    } else {
        const int32_t high = ReadByte(stream);
        const int32_t t = (value - 14652) * 65536 + high * 256 + ReadByte(stream);
        c = t / 10650;
        d = t % 10650;
    }
    switch (quadrant) {
    case 0:
        return CodedMove{c >> 1, d, (c & 1) == 0};
    case 1:
        return CodedMove{(-d) >> 1, c, (d & 1) == 0};
    case 2:
        return CodedMove{(-c) >> 1, -d, (c & 1) == 0};
    default:
        return CodedMove{d >> 1, -c, (d & 1) == 0};
    }
}

}  // namespace

GlyphOutline* DecodeCompactGlyph(FontMemory* memory, FontStream* stream, int32_t leftSideBearing,
                                 int32_t advance, int32_t topSideBearing, int32_t advanceHeight)
{
    GlyphOutline* outline = NewOutlineRecord(memory);
    const int16_t contourCount = ReadI16(stream);
    if (contourCount < 0) {
        ReadComponentRecords(outline, stream);
        AllocatePointArrays(outline, 0);
        outline->contourCount = contourCount;
        SetPhantomPoints(outline, 0, 0, leftSideBearing, advance, topSideBearing, advanceHeight);
        return outline;
    }

    if (contourCount > kInlineContourCount) {
        GrowContourArrays(outline, contourCount);
    }
    // Each contour's point count is a variable-length number: the total
    // must still fit the 16-bit point count.
    int64_t pointTotal = 0;
    for (int32_t contour = 0; contour < contourCount; ++contour) {
        pointTotal += int64_t(ReadVarUInt(stream)) + 1;
        if (pointTotal > kMaxOutlinePoints) {
            RaiseFontError(memory, kFontErrorBadFont);
        }
        outline->contourStart[contour] = int16_t(contour == 0 ? 0 : outline->contourEnd[contour - 1] + 1);
        outline->contourEnd[contour] = int16_t(pointTotal - 1);
    }
    const int32_t pointCount = int32_t(pointTotal);
    AllocatePointArrays(outline, pointCount);
    outline->contourCount = contourCount;

    int16_t x = 0;
    int16_t y = 0;
    int16_t xMin = 0;
    int16_t yMax = 0;
    for (int32_t point = 0; point < pointCount; ++point) {
        const CodedMove move = ReadCodedMove(stream);
        x = int16_t(x + move.dx);
        y = int16_t(y + move.dy);
        outline->x[point] = x;
        outline->y[point] = y;
        outline->onCurve[point] = move.onCurve ? 1 : 0;
        if (point == 0 || x < xMin) {
            xMin = x;
        }
        if (point == 0 || y > yMax) {
            yMax = y;
        }
    }
    outline->pointCount = int16_t(pointCount);
    outline->xMin = xMin;
    outline->yMax = yMax;
    SetPhantomPoints(outline, xMin, yMax, leftSideBearing, advance, topSideBearing, advanceHeight);
    return outline;
}

}  // namespace nYXFontEngine
