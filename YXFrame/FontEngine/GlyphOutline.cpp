#include "YXFrame/FontEngine/GlyphOutline.h"

#include <cstring>

namespace nYXFontEngine {

namespace {

// Per point: scaledX and scaledY (i32), x and y (i16), onCurve (u8).
constexpr uint32_t kBytesPerPoint = 13;
constexpr int32_t kFirstComponentCapacity = 1024;
constexpr int32_t kComponentRoomNeeded = 10;

uint32_t PointBufferSize(int32_t capacity)
{
    return uint32_t(capacity + kPhantomPointCount) * kBytesPerPoint;
}

void SetPointArrays(GlyphOutline* outline, void* buffer, int32_t capacity)
{
    const int32_t entries = capacity + kPhantomPointCount;
    outline->scaledX = static_cast<int32_t*>(buffer);
    outline->scaledY = outline->scaledX + entries;
    outline->x = reinterpret_cast<int16_t*>(outline->scaledY + entries);
    outline->y = outline->x + entries;
    outline->onCurve = reinterpret_cast<uint8_t*>(outline->y + entries);
    outline->pointCapacity = capacity;
}

void* NewPointBuffer(FontMemory* memory, int32_t capacity)
{
    const uint32_t size = PointBufferSize(capacity);
    void* buffer = GetScratch(memory, size, kScratchPoints);
    std::memset(buffer, 0, size);
    return buffer;
}

void ReleasePointArrays(GlyphOutline* outline)
{
    ReleaseScratch(outline->memory, outline->scaledX, kScratchPoints);
    outline->scaledX = nullptr;
    outline->scaledY = nullptr;
    outline->x = nullptr;
    outline->y = nullptr;
    outline->onCurve = nullptr;
}

bool ContoursAreInline(const GlyphOutline* outline)
{
    return outline->contourStart == outline->inlineContourStart;
}

void FreeContourArrays(GlyphOutline* outline)
{
    if (!ContoursAreInline(outline)) {
        FontFree(outline->memory, outline->contourStart);
    }
    outline->contourStart = outline->inlineContourStart;
    outline->contourEnd = outline->inlineContourEnd;
}

void RaiseBadOutline(const GlyphOutline* outline)
{
    RaiseFontError(outline->memory, kFontErrorBadFont);
}

void CopyPoint(GlyphOutline* target, int32_t to, const GlyphOutline* source, int32_t from, int32_t dx,
               int32_t dy)
{
    target->scaledX[to] = int32_t(uint32_t(source->scaledX[from]) + uint32_t(dx));
    target->scaledY[to] = int32_t(uint32_t(source->scaledY[from]) + uint32_t(dy));
    target->onCurve[to] = source->onCurve[from];
}

void ReversePoints(int32_t* xs, int32_t* ys, uint8_t* flags, int32_t first, int32_t last)
{
    for (; first < last; ++first, --last) {
        const int32_t x = xs[first];
        xs[first] = xs[last];
        xs[last] = x;
        const int32_t y = ys[first];
        ys[first] = ys[last];
        ys[last] = y;
        const uint8_t flag = flags[first];
        flags[first] = flags[last];
        flags[last] = flag;
    }
}

void ReversePoints(int16_t* xs, int16_t* ys, uint8_t* flags, int32_t first, int32_t last)
{
    for (; first < last; ++first, --last) {
        const int16_t x = xs[first];
        xs[first] = xs[last];
        xs[last] = x;
        const int16_t y = ys[first];
        ys[first] = ys[last];
        ys[last] = y;
        const uint8_t flag = flags[first];
        flags[first] = flags[last];
        flags[last] = flag;
    }
}

}  // namespace

int32_t ComponentRecordLength(uint16_t flags)
{
    int32_t length = 2 + ((flags & kComponentArgsAreWords) != 0 ? 2 : 1);
    if ((flags & kComponentHasScale) != 0) {
        length += 1;
    } else if ((flags & kComponentHasXYScale) != 0) {
        length += 2;
    } else if ((flags & kComponentHasTwoByTwo) != 0) {
        length += 4;
    }
    return length;
}

GlyphOutline* NewOutlineRecord(FontMemory* memory)
{
    GlyphOutline* outline = static_cast<GlyphOutline*>(GetScratch(memory, sizeof(GlyphOutline), kScratchOutline));
    std::memset(outline, 0, sizeof(GlyphOutline));
    outline->memory = memory;
    outline->contourCapacity = kInlineContourCount;
    outline->contourStart = outline->inlineContourStart;
    outline->contourEnd = outline->inlineContourEnd;
    outline->curveKind = kCurveQuadratic;
    return outline;
}

uint16_t ReadComponentRecords(GlyphOutline* outline, FontStream* stream)
{
    FontMemory* memory = outline->memory;
    outline->componentCapacity = kFirstComponentCapacity;
    outline->componentLength = 0;
    outline->components =
        static_cast<int16_t*>(FontAlloc(memory, uint32_t(kFirstComponentCapacity) * sizeof(int16_t)));
    uint16_t flags = 0;
    do {
        if (outline->componentCapacity - outline->componentLength < kComponentRoomNeeded) {
            const int32_t capacity = outline->componentCapacity + outline->componentCapacity / 2;
            outline->components = static_cast<int16_t*>(
                FontRealloc(memory, outline->components, uint32_t(capacity) * sizeof(int16_t)));
            outline->componentCapacity = capacity;
        }
        flags = uint16_t(ReadI16(stream));
        const int32_t length = ComponentRecordLength(flags);
        int16_t* record = outline->components + outline->componentLength;
        record[0] = int16_t(flags);
        for (int32_t unit = 1; unit < length; ++unit) {
            record[unit] = ReadI16(stream);
        }
        outline->componentLength += length;
    } while ((flags & kComponentMoreComponents) != 0);
    return flags;
}

void SetPhantomPoints(GlyphOutline* outline, int32_t xMin, int32_t yMax, int32_t leftSideBearing,
                      int32_t advance, int32_t topSideBearing, int32_t advanceHeight)
{
    const int32_t n = outline->pointCount;
    outline->x[n] = int16_t(xMin - leftSideBearing);
    outline->y[n] = 0;
    outline->x[n + 1] = int16_t(outline->x[n] + advance);
    outline->y[n + 1] = 0;
    const int16_t middle = int16_t((outline->x[n] + outline->x[n + 1]) >> 1);
    outline->x[n + 2] = middle;
    outline->y[n + 2] = int16_t(topSideBearing + yMax);
    outline->x[n + 3] = middle;
    outline->y[n + 3] = int16_t(outline->y[n + 2] - advanceHeight);
}

void AllocatePointArrays(GlyphOutline* outline, int32_t pointCount)
{
    if (pointCount < 0 || pointCount > kMaxOutlinePoints) {
        RaiseBadOutline(outline);
    }
    ReleasePointArrays(outline);
    SetPointArrays(outline, NewPointBuffer(outline->memory, pointCount), pointCount);
}

void GrowContourArrays(GlyphOutline* outline, int32_t capacity)
{
    if (capacity > kMaxOutlineContours) {
        capacity = kMaxOutlineContours;
    }
    int16_t* block = static_cast<int16_t*>(FontAlloc(outline->memory, uint32_t(capacity) * 2 * sizeof(int16_t)));
    const int32_t kept = outline->contourCount > 0 ? outline->contourCount : 0;
    std::memcpy(block, outline->contourStart, size_t(kept) * sizeof(int16_t));
    std::memcpy(block + capacity, outline->contourEnd, size_t(kept) * sizeof(int16_t));
    FreeContourArrays(outline);
    outline->contourStart = block;
    outline->contourEnd = block + capacity;
    outline->contourCapacity = int16_t(capacity);
}

void AppendPoint(GlyphOutline* outline, int32_t x, int32_t y, bool onCurve)
{
    if (outline->pointCount >= outline->pointCapacity) {
        const int32_t oldCapacity = outline->pointCapacity;
        if (oldCapacity >= kMaxOutlinePoints) {
            RaiseBadOutline(outline);
        }
        int32_t capacity = oldCapacity + oldCapacity / 2 + 32;
        if (capacity > kMaxOutlinePoints) {
            capacity = kMaxOutlinePoints;
        }
        void* buffer = NewPointBuffer(outline->memory, capacity);
        GlyphOutline grown = *outline;
        SetPointArrays(&grown, buffer, capacity);
        const size_t entries = size_t(oldCapacity + kPhantomPointCount);
        if (outline->x != nullptr) {
            std::memcpy(grown.x, outline->x, entries * sizeof(int16_t));
            std::memcpy(grown.y, outline->y, entries * sizeof(int16_t));
            std::memcpy(grown.onCurve, outline->onCurve, entries);
        }
        ReleasePointArrays(outline);
        SetPointArrays(outline, buffer, capacity);
    }
    const int32_t index = outline->pointCount;
    outline->x[index] = int16_t(x);
    outline->y[index] = int16_t(y);
    outline->onCurve[index] = onCurve ? 1 : 0;
    outline->pointCount = int16_t(index + 1);
}

void AppendPointIfNew(GlyphOutline* outline, int32_t x, int32_t y)
{
    const int32_t last = outline->pointCount - 1;
    if (last >= 0 && outline->x[last] == int16_t(x) && outline->y[last] == int16_t(y)) {
        return;
    }
    AppendPoint(outline, x, y, true);
}

int32_t CloseContour(GlyphOutline* outline)
{
    const int32_t lastPoint = outline->pointCount - 1;
    const int32_t count = outline->contourCount;
    if (lastPoint < 0 || (count > 0 && outline->contourEnd[count - 1] == lastPoint)) {
        return lastPoint;
    }
    if (count + 1 > kMaxOutlineContours) {
        RaiseBadOutline(outline);
    }
    if (outline->contourCapacity < count + 1) {
        GrowContourArrays(outline, count + 2);
    }
    outline->contourEnd[count] = int16_t(lastPoint);
    outline->contourCount = int16_t(count + 1);
    int32_t start = 0;
    for (int32_t contour = 0; contour <= count; ++contour) {
        outline->contourStart[contour] = int16_t(start);
        start = outline->contourEnd[contour] + 1;
    }
    const int32_t first = outline->contourStart[count];
    if (lastPoint - first >= 1 && outline->x[lastPoint] == outline->x[first] &&
        outline->y[lastPoint] == outline->y[first] && outline->onCurve[lastPoint] == outline->onCurve[first]) {
        outline->pointCount = int16_t(lastPoint);
        outline->contourEnd[count] = int16_t(lastPoint - 1);
    }
    return outline->pointCount - 1;
}

GlyphOutline* CreateEmptyOutline(FontMemory* memory, int32_t, int32_t advance, int32_t topSideBearing,
                                 int32_t advanceHeight)
{
    GlyphOutline* outline = NewOutlineRecord(memory);
    AllocatePointArrays(outline, 0);
    outline->x[1] = int16_t(advance);
    outline->y[2] = int16_t(topSideBearing);
    outline->y[3] = int16_t(topSideBearing - advanceHeight);
    return outline;
}

void MergeComponent(GlyphOutline** composite, GlyphOutline* component, uint16_t flags, int32_t arg1,
                    int32_t arg2)
{
    GlyphOutline* base = *composite;
    int32_t dx = 0;
    int32_t dy = 0;
    if ((flags & kComponentArgsAreOffsets) != 0) {
        dx = arg1;
        dy = arg2;
        if ((flags & kComponentRoundOffsets) != 0) {
            dx = (dx + 32) & ~63;
            dy = (dy + 32) & ~63;
        }
    } else if (base != nullptr) {
        // The matched points come from the file: both must exist.
        if (arg1 < 0 || arg1 >= base->pointCount || arg2 < 0 || arg2 >= component->pointCount) {
            RaiseBadOutline(component);
        }
        dx = int32_t(uint32_t(base->scaledX[arg1]) - uint32_t(component->scaledX[arg2]));
        dy = int32_t(uint32_t(base->scaledY[arg1]) - uint32_t(component->scaledY[arg2]));
    }

    if (base == nullptr) {
        for (int32_t point = 0; point < component->pointCount; ++point) {
            CopyPoint(component, point, component, point, dx, dy);
        }
        *composite = component;
        return;
    }

    const int32_t basePoints = base->pointCount;
    const int32_t componentPoints = component->pointCount;
    const int32_t baseContours = base->contourCount > 0 ? base->contourCount : 0;
    const int32_t componentContours = component->contourCount > 0 ? component->contourCount : 0;
    const int32_t points = basePoints + componentPoints;
    const int32_t contours = baseContours + componentContours;
    if (points > kMaxOutlinePoints || contours > kMaxOutlineContours) {
        RaiseBadOutline(component);
    }

    GlyphOutline merged = *base;
    SetPointArrays(&merged, NewPointBuffer(base->memory, points), points);
    for (int32_t point = 0; point < basePoints; ++point) {
        CopyPoint(&merged, point, base, point, 0, 0);
    }
    for (int32_t point = 0; point < componentPoints; ++point) {
        CopyPoint(&merged, basePoints + point, component, point, dx, dy);
    }
    const GlyphOutline* metrics = (flags & kComponentUseMyMetrics) != 0 ? component : base;
    for (int32_t phantom = 0; phantom < kPhantomPointCount; ++phantom) {
        const int32_t from = metrics->pointCount + phantom;
        CopyPoint(&merged, points + phantom, metrics, from, 0, 0);
        merged.x[points + phantom] = metrics->x[from];
        merged.y[points + phantom] = metrics->y[from];
    }

    int16_t* starts = base->inlineContourStart;
    int16_t* ends = base->inlineContourEnd;
    int32_t contourCapacity = kInlineContourCount;
    if (contours > kInlineContourCount) {
        starts = static_cast<int16_t*>(FontAlloc(base->memory, uint32_t(contours) * 2 * sizeof(int16_t)));
        ends = starts + contours;
        contourCapacity = contours;
    }
    std::memmove(starts, base->contourStart, size_t(baseContours) * sizeof(int16_t));
    std::memmove(ends, base->contourEnd, size_t(baseContours) * sizeof(int16_t));
    for (int32_t contour = 0; contour < componentContours; ++contour) {
        starts[baseContours + contour] = int16_t(component->contourStart[contour] + basePoints);
        ends[baseContours + contour] = int16_t(component->contourEnd[contour] + basePoints);
    }
    if (starts != base->contourStart) {
        FreeContourArrays(base);
    }
    ReleasePointArrays(base);

    SetPointArrays(base, merged.scaledX, points);
    base->contourStart = starts;
    base->contourEnd = ends;
    base->contourCapacity = int16_t(contourCapacity);
    base->pointCount = int16_t(points);
    base->contourCount = int16_t(contours);
    base->curveKind = component->curveKind;
}

void ReverseContours(GlyphOutline* outline, bool scaled)
{
    for (int32_t contour = 0; contour < outline->contourCount; ++contour) {
        const int32_t first = outline->contourStart[contour] + 1;
        const int32_t last = outline->contourEnd[contour];
        if (first < 1 || last >= outline->pointCount) {
            continue;
        }
        if (scaled) {
            ReversePoints(outline->scaledX, outline->scaledY, outline->onCurve, first, last);
        } else {
            ReversePoints(outline->x, outline->y, outline->onCurve, first, last);
        }
    }
}

void DestroyOutline(GlyphOutline* outline)
{
    if (outline == nullptr) {
        return;
    }
    FontMemory* memory = outline->memory;
    ReleasePointArrays(outline);
    FreeContourArrays(outline);
    ReleaseScratch(memory, outline->instructions, kScratchInstructions);
    FontFree(memory, outline->components);
    ReleaseScratch(memory, outline, kScratchOutline);
}

}  // namespace nYXFontEngine
