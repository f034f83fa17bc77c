#include "YXFrame/FontEngine/ScanConverter.h"

#include "YXFrame/FontEngine/FontFixed.h"
#include "YXFrame/FontEngine/GlyphOutline.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace nYXFontEngine {

namespace {

constexpr int32_t kGreyFull = 126;
// Subdivision never goes deeper: a 32-bit deviation is below any flatness
// after 16 divisions by 4.
constexpr int32_t kMaxSubdivisionDepth = 16;

struct ScanPoint {
    int32_t x;
    int32_t y;
};

int32_t Midpoint(int32_t a, int32_t b)
{
    return int32_t((int64_t(a) + b + 1) >> 1);
}

ScanPoint Midpoint(ScanPoint a, ScanPoint b)
{
    return {Midpoint(a.x, b.x), Midpoint(a.y, b.y)};
}

// Only pixel centres matter, so an endpoint exactly on a centre line would be
// counted by both edges that meet there; moving it down by one unit makes
// each centre line meet exactly one of them.
int32_t OffCentre(int32_t value)
{
    return (value & 63) == 32 ? value - 1 : value;
}

Crossing** AllocateHeads(ScanConverter* sc, Crossing** inlineHeads, int32_t count)
{
    Crossing** heads = inlineHeads;
    if (count > kInlineListHeads) {
        heads = static_cast<Crossing**>(FontAlloc(sc->memory, uint32_t(count) * uint32_t(sizeof(Crossing*))));
    }
    std::memset(heads, 0, size_t(count) * sizeof(Crossing*));
    return heads;
}

Crossing* NewCrossing(ScanConverter* sc)
{
    if (sc->poolCursor == sc->poolEnd) {
        const int64_t nodes = ((int64_t(sc->outlineXMax) - sc->outlineXMin + int64_t(sc->outlineYMax) -
                                sc->outlineYMin) >> 6) + 256;
        const int64_t bytes = nodes * int64_t(sizeof(Crossing));
        if (bytes > int64_t(UINT32_MAX)) {
            RaiseFontError(sc->memory, kFontErrorOutOfMemory);
        }
        if (sc->poolCount == sc->poolCapacity) {
            const int32_t capacity = sc->poolCapacity * 2;
            Crossing** table =
                static_cast<Crossing**>(FontAlloc(sc->memory, uint32_t(capacity) * uint32_t(sizeof(Crossing*))));
            std::memcpy(table, sc->poolTable, size_t(sc->poolCount) * sizeof(Crossing*));
            if (sc->poolTable != sc->inlinePoolTable) {
                FontFree(sc->memory, sc->poolTable);
            }
            sc->poolTable = table;
            sc->poolCapacity = capacity;
        }
        Crossing* pool = static_cast<Crossing*>(FontAlloc(sc->memory, uint32_t(bytes)));
        sc->poolTable[sc->poolCount++] = pool;
        sc->poolCursor = pool;
        sc->poolEnd = pool + nodes;
    }
    return sc->poolCursor++;
}

// Keeps the list sorted by value; a crossing goes after equal ones.
void InsertCrossing(ScanConverter* sc, Crossing** heads, int32_t first, int32_t last, int32_t line,
                    int32_t value)
{
    if (line < first || line > last) {
        return;
    }
    Crossing** link = &heads[line - first];
    while (*link != nullptr && (*link)->value <= value) {
        link = &(*link)->next;
    }
    Crossing* crossing = NewCrossing(sc);
    crossing->value = value;
    crossing->next = *link;
    *link = crossing;
}

// The coordinate along the edge where it meets the centre line at c, from
// the end (low, lowOther) towards (high, highOther).
int32_t Interpolate(const ScanConverter* sc, int32_t c, int32_t low, int32_t lowOther, int32_t high,
                    int32_t highOther)
{
    const int32_t span = high - low;
    const int32_t otherSpan = highOther - lowOther;
    if (!sc->large || (std::abs(span) < 46340 && std::abs(otherSpan) < 46340)) {
        return int32_t(lowOther + int64_t(c - low) * otherSpan / span);
    }
    return int32_t(uint32_t(lowOther) + uint32_t(FixedMul(otherSpan, FixedDiv(c - low, span))));
}

// Adds the crossings of the edge with every centre line along one axis:
// "along" is the axis the lines are spaced on (y for rows), "other" the
// coordinate recorded.
void AddAxisCrossings(ScanConverter* sc, Crossing** heads, int32_t first, int32_t last, int32_t along0,
                      int32_t other0, int32_t along1, int32_t other1)
{
    if (along0 == along1) {
        return;
    }
    const int32_t direction = along1 > along0 ? 1 : 0;
    const int32_t low = std::min(along0, along1);
    const int32_t high = std::max(along0, along1);
    const int32_t lowOther = along0 < along1 ? other0 : other1;
    const int32_t highOther = along0 < along1 ? other1 : other0;
    for (int64_t c = ((int64_t(low) + 31) & ~int64_t(63)) | 32; c <= high; c += 64) {
        const int32_t other = Interpolate(sc, int32_t(c), low, lowOther, high, highOther);
        InsertCrossing(sc, heads, first, last, int32_t(c >> 6), int32_t(uint32_t(other) * 2u) | direction);
    }
}

void AddLineCrossings(ScanConverter* sc, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    x0 = OffCentre(x0);
    y0 = OffCentre(y0);
    x1 = OffCentre(x1);
    y1 = OffCentre(y1);
    if (sc->needColumns) {
        AddAxisCrossings(sc, sc->columnHeads, sc->firstColumn, sc->lastColumn, x0, y0, x1, y1);
    }
    AddAxisCrossings(sc, sc->rowHeads, sc->firstRow, sc->lastRow, y0, x0, y1, x1);
}

int32_t SubdivisionDepth(int32_t deviation, int32_t flatness)
{
    int32_t depth = 0;
    while (deviation > flatness && depth < kMaxSubdivisionDepth) {
        deviation >>= 2;
        ++depth;
    }
    return depth;
}

int32_t QuadraticDeviation(int32_t a, int32_t b, int32_t c)
{
    const int64_t magnitude = std::llabs(int64_t(a) + c - 2 * int64_t(b));
    return int32_t(std::min<int64_t>((magnitude + 3) / 4, INT32_MAX));
}

void AddQuadraticCurve(ScanConverter* sc, ScanPoint p0, ScanPoint p1, ScanPoint p2)
{
    const int32_t deviation = std::max(QuadraticDeviation(p0.x, p1.x, p2.x), QuadraticDeviation(p0.y, p1.y, p2.y));
    struct Subcurve {
        ScanPoint p0, p1, p2;
        int32_t depth;
    };
    Subcurve stack[kMaxSubdivisionDepth + 1];
    int32_t top = 0;
    stack[top++] = {p0, p1, p2, SubdivisionDepth(deviation, sc->flatness)};
    while (top > 0) {
        const Subcurve sub = stack[--top];
        if (sub.depth == 0) {
            AddLineCrossings(sc, sub.p0.x, sub.p0.y, sub.p2.x, sub.p2.y);
            continue;
        }
        const ScanPoint left = Midpoint(sub.p0, sub.p1);
        const ScanPoint right = Midpoint(sub.p1, sub.p2);
        const ScanPoint middle{
            int32_t((int64_t(sub.p0.x) + 2 * int64_t(sub.p1.x) + sub.p2.x + 2) >> 2),
            int32_t((int64_t(sub.p0.y) + 2 * int64_t(sub.p1.y) + sub.p2.y + 2) >> 2)};
        // The second half goes on first so the first is drawn first.
        stack[top++] = {middle, right, sub.p2, sub.depth - 1};
        stack[top++] = {sub.p0, left, middle, sub.depth - 1};
    }
}

int32_t CubicDeviation(int32_t a, int32_t b, int32_t c, int32_t d)
{
    const int64_t magnitude = std::llabs(3 * (int64_t(b) + c - a - d) + 4);
    return int32_t(std::min<int64_t>(magnitude / 8, INT32_MAX));
}

int32_t CubicPoint(int32_t a, int32_t b, int32_t c, int32_t d)
{
    return int32_t((int64_t(a) + 3 * int64_t(b) + 3 * int64_t(c) + d + 4) >> 3);
}

struct Cubic {
    ScanPoint p0, p1, p2, p3;
};

void SplitCubic(const Cubic& curve, Cubic* first, Cubic* second)
{
    const ScanPoint m01 = Midpoint(curve.p0, curve.p1);
    const ScanPoint m12 = Midpoint(curve.p1, curve.p2);
    const ScanPoint m23 = Midpoint(curve.p2, curve.p3);
    const ScanPoint m012 = Midpoint(m01, m12);
    const ScanPoint m123 = Midpoint(m12, m23);
    const ScanPoint middle{CubicPoint(curve.p0.x, curve.p1.x, curve.p2.x, curve.p3.x),
                           CubicPoint(curve.p0.y, curve.p1.y, curve.p2.y, curve.p3.y)};
    *first = {curve.p0, m01, m012, middle};
    *second = {middle, m123, m23, curve.p3};
}

int32_t CubicCurveDeviation(const Cubic& curve)
{
    return std::max(CubicDeviation(curve.p0.x, curve.p1.x, curve.p2.x, curve.p3.x),
                    CubicDeviation(curve.p0.y, curve.p1.y, curve.p2.y, curve.p3.y));
}

void AddCubicCurve(ScanConverter* sc, const Cubic& curve, int32_t bound)
{
    const int32_t deviation = std::max(CubicCurveDeviation(curve), bound);
    struct Subcurve {
        Cubic curve;
        int32_t depth;
    };
    Subcurve stack[kMaxSubdivisionDepth + 1];
    int32_t top = 0;
    stack[top++] = {curve, SubdivisionDepth(deviation, sc->flatness)};
    while (top > 0) {
        const Subcurve sub = stack[--top];
        if (sub.depth == 0) {
            AddLineCrossings(sc, sub.curve.p0.x, sub.curve.p0.y, sub.curve.p3.x, sub.curve.p3.y);
            continue;
        }
        Cubic first;
        Cubic second;
        SplitCubic(sub.curve, &first, &second);
        stack[top++] = {second, sub.depth - 1};
        stack[top++] = {first, sub.depth - 1};
    }
}

ScanPoint PointAt(const ScanConverter* sc, int32_t index)
{
    return {sc->x[index], sc->y[index]};
}

void WalkQuadraticContour(ScanConverter* sc, int32_t start, int32_t end)
{
    ScanPoint first;
    int32_t from = start;
    if (sc->onCurve[start] != 0) {
        first = PointAt(sc, start);
        from = start + 1;
    } else if (sc->onCurve[end] != 0) {
        first = PointAt(sc, end);
    } else {
        first = Midpoint(PointAt(sc, start), PointAt(sc, end));
    }
    ScanPoint current = first;
    ScanPoint control{};
    bool haveControl = false;
    // A contour that starts at its last point must not draw that point twice.
    const int32_t to = (sc->onCurve[start] == 0 && sc->onCurve[end] != 0) ? end - 1 : end;
    for (int32_t index = from; index <= to; ++index) {
        const ScanPoint point = PointAt(sc, index);
        if (sc->onCurve[index] != 0) {
            if (haveControl) {
                AddQuadraticCurve(sc, current, control, point);
            } else {
                AddLineCrossings(sc, current.x, current.y, point.x, point.y);
            }
            current = point;
            haveControl = false;
        } else if (haveControl) {
            const ScanPoint middle = Midpoint(control, point);
            AddQuadraticCurve(sc, current, control, middle);
            current = middle;
            control = point;
        } else {
            control = point;
            haveControl = true;
        }
    }
    if (haveControl) {
        AddQuadraticCurve(sc, current, control, first);
    } else {
        AddLineCrossings(sc, current.x, current.y, first.x, first.y);
    }
}

void AddSplitCubic(ScanConverter* sc, const Cubic& curve)
{
    const int32_t bound = (CubicCurveDeviation(curve) + 2) >> 2;
    Cubic first;
    Cubic second;
    SplitCubic(curve, &first, &second);
    AddCubicCurve(sc, first, bound);
    AddCubicCurve(sc, second, bound);
}

void WalkCubicContour(ScanConverter* sc, int32_t start, int32_t end)
{
    const int32_t count = end - start + 1;
    int32_t origin = start;
    while (origin <= end && sc->onCurve[origin] == 0) {
        ++origin;
    }
    if (origin > end) {
        origin = start;  // no on-curve point: walk from the first
    }
    auto at = [&](int32_t index) { return PointAt(sc, start + (origin - start + index) % count); };
    auto onCurveAt = [&](int32_t index) { return sc->onCurve[start + (origin - start + index) % count] != 0; };
    ScanPoint current = at(0);
    for (int32_t walked = 0; walked < count;) {
        if (onCurveAt(walked + 1)) {
            const ScanPoint next = at(walked + 1);
            AddLineCrossings(sc, current.x, current.y, next.x, next.y);
            current = next;
            walked += 1;
        } else {
            const Cubic curve{current, at(walked + 1), at(walked + 2), at(walked + 3)};
            AddSplitCubic(sc, curve);
            current = curve.p3;
            walked += 3;
        }
    }
}

// Crossing coordinates: value >> 1, the direction bit dropped.
int32_t CoordinateOf(const Crossing* crossing)
{
    return crossing->value >> 1;
}

int32_t WindingOf(const Crossing* crossing)
{
    return (crossing->value & 1) != 0 ? 1 : -1;
}

// Calls span(low, high) for every non-zero winding span of the list.
template <typename SpanFn>
void ForEachSpan(const Crossing* list, SpanFn&& span)
{
    while (list != nullptr) {
        const int32_t low = CoordinateOf(list);
        int32_t winding = WindingOf(list);
        list = list->next;
        while (list != nullptr && winding != 0) {
            winding += WindingOf(list);
            if (winding == 0) {
                break;
            }
            list = list->next;
        }
        if (list == nullptr) {
            return;  // an unclosed span: the outline was not closed
        }
        span(low, CoordinateOf(list));
        list = list->next;
    }
}

void ComputeBounds(ScanConverter* sc)
{
    bool any = false;
    int32_t xMin = 0;
    int32_t xMax = 0;
    int32_t yMin = 0;
    int32_t yMax = 0;
    auto widen = [&](int32_t xLow, int32_t xHigh, int32_t yLow, int32_t yHigh) {
        if (!any) {
            xMin = xLow;
            xMax = xHigh;
            yMin = yLow;
            yMax = yHigh;
            any = true;
            return;
        }
        xMin = std::min(xMin, xLow);
        xMax = std::max(xMax, xHigh);
        yMin = std::min(yMin, yLow);
        yMax = std::max(yMax, yHigh);
    };
    for (int32_t row = sc->firstRow; row <= sc->lastRow; ++row) {
        const Crossing* list = sc->rowHeads[row - sc->firstRow];
        if (list == nullptr) {
            continue;
        }
        const Crossing* last = list;
        while (last->next != nullptr) {
            last = last->next;
        }
        const int32_t centre = row * 64 + 32;
        widen(CoordinateOf(list), CoordinateOf(last), centre, centre);
    }
    if (sc->columnHeads != nullptr) {
        for (int32_t column = sc->firstColumn; column <= sc->lastColumn; ++column) {
            const Crossing* list = sc->columnHeads[column - sc->firstColumn];
            if (list == nullptr) {
                continue;
            }
            const Crossing* last = list;
            while (last->next != nullptr) {
                last = last->next;
            }
            const int32_t centre = column * 64 + 32;
            widen(centre, centre, CoordinateOf(list), CoordinateOf(last));
        }
    }
    sc->xMin = xMin;
    sc->xMax = xMax;
    sc->yMin = yMin;
    sc->yMax = yMax;
    sc->boundsKnown = any;
}

// Addresses of the bitmap by pixel column and scanline.
struct BitmapView {
    uint8_t* bits;
    int32_t rowBytes;
    int32_t leftPixel;
    int32_t rightPixel;
    int32_t bottomRow;
    int32_t topRow;

    uint8_t* Row(int32_t row) const { return bits + size_t(topRow - 1 - row) * size_t(rowBytes); }
    bool InColumns(int32_t pixel) const { return pixel >= leftPixel && pixel < rightPixel; }
    bool InRows(int32_t row) const { return row >= bottomRow && row < topRow; }
    bool Bit(int32_t pixel, int32_t row) const
    {
        const int32_t k = pixel - leftPixel;
        return (Row(row)[k >> 3] & (0x80 >> (k & 7))) != 0;
    }
    void SetBit(int32_t pixel, int32_t row) const
    {
        const int32_t k = pixel - leftPixel;
        Row(row)[k >> 3] |= uint8_t(0x80 >> (k & 7));
    }
    uint8_t& Grey(int32_t pixel, int32_t row) const { return Row(row)[pixel - leftPixel]; }
};

void FillRowsOneBit(ScanConverter* sc, const BitmapView& view)
{
    for (int32_t row = sc->firstRow; row <= sc->lastRow; ++row) {
        if (!view.InRows(row)) {
            continue;
        }
        ForEachSpan(sc->rowHeads[row - sc->firstRow], [&](int32_t xl, int32_t xr) {
            const int32_t from = std::max((xl + 31) >> 6, view.leftPixel);
            const int32_t to = std::min((xr + 32) >> 6, view.rightPixel);
            for (int32_t pixel = from; pixel < to; ++pixel) {
                view.SetBit(pixel, row);
            }
        });
    }
}

// Dropout along one axis: every span narrower than a pixel whose two pixels
// around its midpoint are both clear gets the pixel holding the midpoint, or,
// when the midpoint lies on a pixel edge, the one nearer the glyph's centre.
// Answers whether a pixel was added.
template <typename IsSet, typename SetPixel>
bool AddDropouts(const Crossing* list, int32_t first, int32_t last, int32_t glyphCentre, IsSet&& isSet,
                 SetPixel&& setPixel)
{
    bool added = false;
    ForEachSpan(list, [&](int32_t low, int32_t high) {
        if (high - low >= 64) {
            return;
        }
        const int32_t sum = low + high;
        const int32_t below = std::clamp((sum - 64) >> 7, first, last);
        const int32_t above = std::clamp(((sum - 64) >> 7) + 1, first, last);
        if (isSet(below) || isSet(above)) {
            return;
        }
        const int32_t middle = sum >> 1;
        int32_t pixel = middle >> 6;
        if ((sum & 127) == 0 && middle > glyphCentre) {
            pixel -= 1;  // on an edge: the pixel nearer the centre
        }
        pixel = std::clamp(pixel, first, last);
        setPixel(pixel);
        added = true;
    });
    return added;
}

void RowDropout(ScanConverter* sc, const BitmapView& view)
{
    const int32_t glyphCentre = (sc->leftEdge + sc->xMax) / 2;
    for (int32_t row = view.bottomRow + 1; row < view.topRow - 1; ++row) {
        if (row < sc->firstRow || row > sc->lastRow) {
            continue;
        }
        if (AddDropouts(
                sc->rowHeads[row - sc->firstRow], view.leftPixel, view.rightPixel - 1, glyphCentre,
                [&](int32_t pixel) { return view.Bit(pixel, row); },
                [&](int32_t pixel) { view.SetBit(pixel, row); })) {
            sc->rowDropoutUsed = true;
        }
    }
}

void ColumnDropout(ScanConverter* sc, const BitmapView& view)
{
    const int32_t glyphCentre = (sc->yMin + sc->yMax) / 2;
    for (int32_t column = view.leftPixel + 1; column < view.rightPixel - 1; ++column) {
        if (column < sc->firstColumn || column > sc->lastColumn) {
            continue;
        }
        if (AddDropouts(
                sc->columnHeads[column - sc->firstColumn], view.bottomRow, view.topRow - 1, glyphCentre,
                [&](int32_t row) { return view.Bit(column, row); },
                [&](int32_t row) { view.SetBit(column, row); })) {
            sc->columnDropoutUsed = true;
        }
    }
}

void FillRowsGrey(ScanConverter* sc, const BitmapView& view)
{
    for (int32_t row = sc->firstRow; row <= sc->lastRow; ++row) {
        if (!view.InRows(row)) {
            continue;
        }
        ForEachSpan(sc->rowHeads[row - sc->firstRow], [&](int32_t xl, int32_t xr) {
            const int32_t left = xl >> 6;
            const int32_t right = xr >> 6;
            if (!view.InColumns(left) || !view.InColumns(right)) {
                return;
            }
            if (left == right) {
                uint8_t& value = view.Grey(left, row);
                value = uint8_t(std::min(kGreyFull, value + ((xr & 63) - (xl & 63)) * 2));
                return;
            }
            uint8_t& leftValue = view.Grey(left, row);
            leftValue = uint8_t(std::min(kGreyFull, leftValue + (63 - (xl & 63)) * 2));
            for (int32_t pixel = left + 1; pixel < right; ++pixel) {
                view.Grey(pixel, row) = kGreyFull;
            }
            view.Grey(right, row) = uint8_t((xr & 63) * 2);
        });
    }
}

int32_t BlendWeight(int32_t value)
{
    return 3970 - (63 - value) * (63 - value);
}

// The row estimate h and the column estimate v of one pixel's coverage,
// weighted towards the one nearer half coverage.
uint8_t BlendCoverage(int32_t h, int32_t v)
{
    v = std::clamp(v, 0, kGreyFull);
    const int32_t wh = BlendWeight(h);
    const int32_t wv = BlendWeight(v);
    return uint8_t((h * wh + v * wv) / (wh + wv));
}

void BlendColumnsGrey(ScanConverter* sc, const BitmapView& view)
{
    for (int32_t column = sc->firstColumn; column <= sc->lastColumn; ++column) {
        if (!view.InColumns(column)) {
            continue;
        }
        int32_t pendingRow = 0;
        int32_t pendingValue = 0;
        bool pending = false;
        auto blend = [&](int32_t row, int32_t v) {
            if (view.InRows(row)) {
                uint8_t& value = view.Grey(column, row);
                value = BlendCoverage(value, v);
            }
        };
        ForEachSpan(sc->columnHeads[column - sc->firstColumn], [&](int32_t yl, int32_t yr) {
            const int32_t bottom = yl >> 6;
            const int32_t top = yr >> 6;
            int32_t carried = 0;
            if (pending) {
                if (pendingRow == bottom) {
                    carried = pendingValue;
                } else {
                    blend(pendingRow, pendingValue);
                }
                pending = false;
            }
            if (bottom == top) {
                pendingRow = top;
                pendingValue = carried + ((yr & 63) - (yl & 63)) * 2;
            } else {
                blend(bottom, carried + (63 - (yl & 63)) * 2);
                pendingRow = top;
                pendingValue = (yr & 63) * 2;
            }
            pending = true;
        });
        if (pending) {
            blend(pendingRow, pendingValue);
        }
    }
}

void MapGreyValues(const BitmapView& view, int32_t width, int32_t height, bool fullGreyRange,
                   const uint8_t* greyTable)
{
    if (!fullGreyRange && greyTable == nullptr) {
        return;
    }
    for (int32_t line = 0; line < height; ++line) {
        uint8_t* row = view.bits + size_t(line) * size_t(view.rowBytes);
        for (int32_t k = 0; k < width; ++k) {
            const int32_t value = std::min<int32_t>(row[k], kGreyFull);
            row[k] = fullGreyRange ? uint8_t(value / 32 + 2 * value) : greyTable[value];
        }
    }
}

}  // namespace

ScanConverter* CreateScanConverter(FontMemory* memory, int32_t contourCount, const int16_t* contourStart,
                                   const int16_t* contourEnd, const int32_t* x, const int32_t* y,
                                   const uint8_t* onCurve, uint8_t grey, uint8_t curveKind, bool rowDropout,
                                   bool columnDropout, bool smart, bool withStubs, int32_t minimumFlatness)
{
    ScanConverter* sc =
        static_cast<ScanConverter*>(GetScratch(memory, uint32_t(sizeof(ScanConverter)), kScratchScanConverter));
    std::memset(sc, 0, sizeof(ScanConverter));
    sc->memory = memory;
    sc->contourCount = contourCount;
    sc->contourStart = contourStart;
    sc->contourEnd = contourEnd;
    sc->x = x;
    sc->y = y;
    sc->onCurve = onCurve;
    sc->grey = grey;
    sc->rowDropout = rowDropout;
    sc->columnDropout = columnDropout;
    sc->smart = smart;
    sc->withStubs = withStubs;
    sc->poolCursor = sc->inlinePool;
    sc->poolEnd = sc->inlinePool + kInlineCrossings;
    sc->poolTable = sc->inlinePoolTable;
    sc->poolCapacity = kInlinePoolTable;

    // Flatness and the column lists.
    sc->flatness = std::min(std::max(grey != 0 ? 4 : 2, minimumFlatness), 16);
    sc->needColumns = grey != 0 || columnDropout;

    // Outline extents.
    bool anyPoint = false;
    for (int32_t contour = 0; contour < contourCount; ++contour) {
        for (int32_t point = contourStart[contour]; point <= contourEnd[contour]; ++point) {
            if (!anyPoint) {
                sc->outlineXMin = sc->outlineXMax = x[point];
                sc->outlineYMin = sc->outlineYMax = y[point];
                anyPoint = true;
            }
            sc->outlineXMin = std::min(sc->outlineXMin, x[point]);
            sc->outlineXMax = std::max(sc->outlineXMax, x[point]);
            sc->outlineYMin = std::min(sc->outlineYMin, y[point]);
            sc->outlineYMax = std::max(sc->outlineYMax, y[point]);
        }
    }
    sc->large = int64_t(sc->outlineXMax) - sc->outlineXMin > kLargeOutlineExtent ||
                int64_t(sc->outlineYMax) - sc->outlineYMin > kLargeOutlineExtent;

    // List heads.
    sc->firstRow = int32_t((int64_t(sc->outlineYMin) - 64) >> 6);
    sc->lastRow = int32_t((int64_t(sc->outlineYMax) + 64) >> 6);
    sc->rowHeads = AllocateHeads(sc, sc->inlineRowHeads, sc->lastRow - sc->firstRow + 1);
    if (sc->needColumns) {
        sc->firstColumn = int32_t((int64_t(sc->outlineXMin) - 64) >> 6);
        sc->lastColumn = int32_t((int64_t(sc->outlineXMax) + 64) >> 6);
        sc->columnHeads = AllocateHeads(sc, sc->inlineColumnHeads, sc->lastColumn - sc->firstColumn + 1);
    }

    // The contours.
    for (int32_t contour = 0; contour < contourCount; ++contour) {
        const int32_t start = contourStart[contour];
        const int32_t end = contourEnd[contour];
        if (start > end) {
            continue;
        }
        if (curveKind == kCurveCubic) {
            WalkCubicContour(sc, start, end);
        } else {
            WalkQuadraticContour(sc, start, end);
        }
    }
    return sc;
}

void RenderScanConverter(ScanConverter* sc, bool metricsOnly, BitmapAllocFn allocFn, void* allocContext,
                         bool fullGreyRange, const uint8_t* greyTable, bool extraLeftColumn)
{
    // Bounds.
    ComputeBounds(sc);
    if (!sc->boundsKnown) {
        // Nothing crosses a pixel centre: no extent and no bitmap.
        sc->leftEdge = sc->topEdge = 0;
        sc->leftPixel = sc->rightPixel = sc->bottomRow = sc->topRow = 0;
        sc->rowBytes = 0;
        sc->bitmap = nullptr;
        sc->bitmapOwned = false;
        return;
    }
    sc->leftEdge = extraLeftColumn ? sc->xMin - 64 : sc->xMin;
    sc->leftPixel = sc->leftEdge >> 6;
    sc->rightPixel = (sc->xMax + 64) >> 6;
    sc->bottomRow = sc->yMin >> 6;
    sc->topRow = (sc->yMax + 64) >> 6;
    sc->topEdge = sc->yMax + 64;
    const int32_t width = sc->rightPixel - sc->leftPixel;
    const int32_t height = sc->topRow - sc->bottomRow;
    sc->rowBytes = sc->grey != 0 ? width : (width + 7) / 8;
    if (metricsOnly) {
        return;
    }

    // The bitmap.
    const int64_t byteCount = int64_t(sc->rowBytes) * height;
    if (byteCount > INT32_MAX) {
        RaiseFontError(sc->memory, kFontErrorOutOfMemory);
    }
    sc->bitmap = allocFn != nullptr ? static_cast<uint8_t*>(allocFn(allocContext, int32_t(byteCount))) : nullptr;
    sc->bitmapOwned = sc->bitmap == nullptr;
    if (sc->bitmapOwned) {
        sc->bitmap = static_cast<uint8_t*>(GetScratch(sc->memory, uint32_t(byteCount), kScratchBitmap));
    }
    std::memset(sc->bitmap, 0, size_t(byteCount));
    const BitmapView view{sc->bitmap, sc->rowBytes, sc->leftPixel, sc->rightPixel, sc->bottomRow, sc->topRow};

    // Spans, then dropout or grey.
    if (sc->grey == 0) {
        FillRowsOneBit(sc, view);
        if (sc->rowDropout) {
            RowDropout(sc, view);
        }
        if (sc->columnDropout && sc->columnHeads != nullptr) {
            ColumnDropout(sc, view);
        }
    } else {
        FillRowsGrey(sc, view);
        BlendColumnsGrey(sc, view);
        MapGreyValues(view, width, height, fullGreyRange, greyTable);
    }
}

void DestroyScanConverter(ScanConverter* sc)
{
    if (sc == nullptr) {
        return;
    }
    FontMemory* memory = sc->memory;
    for (int32_t pool = 0; pool < sc->poolCount; ++pool) {
        FontFree(memory, sc->poolTable[pool]);
    }
    if (sc->poolTable != sc->inlinePoolTable) {
        FontFree(memory, sc->poolTable);
    }
    if (sc->rowHeads != nullptr && sc->rowHeads != sc->inlineRowHeads) {
        FontFree(memory, sc->rowHeads);
    }
    if (sc->columnHeads != nullptr && sc->columnHeads != sc->inlineColumnHeads) {
        FontFree(memory, sc->columnHeads);
    }
    ReleaseScratch(memory, sc, kScratchScanConverter);
}

}  // namespace nYXFontEngine
