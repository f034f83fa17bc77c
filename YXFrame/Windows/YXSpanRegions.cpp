#include "YXFrame/Windows/YXSpanRegions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr uint32_t kSpanFillLockFlags = 0x8001;
constexpr uint32_t kSpanReadLockFlags = 0x8040;
constexpr int32_t kCircleCoordinateLimit = 4096;

// A row or column from floating point: values outside the 32-bit range, and
// NaN, become the smallest 32-bit integer.
int32_t SpanRowFromDouble(double value)
{
    if (!(value >= static_cast<double>(std::numeric_limits<int32_t>::min()) &&
          value <= static_cast<double>(std::numeric_limits<int32_t>::max()))) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

int16_t SpanColumn(int64_t value)
{
    return static_cast<int16_t>(std::clamp<int64_t>(value, std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
}

bool SpanLess(const Span& a, const Span& b)
{
    if (a.row != b.row) {
        return a.row < b.row;
    }
    if (a.x1 != b.x1) {
        return a.x1 < b.x1;
    }
    return a.x2 < b.x2;
}

// Reads one pixel of bytes bytes, least significant first.
uint32_t ReadSpanPixel(const uint8_t* at, int32_t bytes)
{
    uint32_t value = 0;
    for (int32_t i = 0; i < bytes; ++i) {
        value |= static_cast<uint32_t>(at[i]) << (8 * i);
    }
    return value;
}

// Extends a run with the heads of one list that lie on its row and start
// at or before its end; answers whether any did.
bool AbsorbSpanHeads(Span& run, const SpanList& list, size_t& index)
{
    bool absorbed = false;
    while (index < list.size() && list[index].row == run.row && list[index].x1 <= run.x2) {
        run.x2 = std::max(run.x2, list[index].x2);
        ++index;
        absorbed = true;
    }
    return absorbed;
}

// The largest column of each row offset 0..radius on the midpoint circle of
// the radius, first octant and its mirror.
std::vector<int32_t> CircleRowExtents(int32_t radius)
{
    std::vector<int32_t> extent(static_cast<size_t>(radius) + 1, 0);
    auto mark = [&extent](int32_t px, int32_t py) {
        extent[static_cast<size_t>(py)] = std::max(extent[static_cast<size_t>(py)], px);
    };
    mark(radius, 0);
    mark(0, radius);
    int32_t d = 1 - radius;
    int32_t dE = 3;
    int32_t dSE = 5 - 2 * radius;
    int32_t x = 0;
    int32_t y = radius;
    while (x < y) {
        ++x;
        if (d < 0) {
            d += dE;
            dE += 2;
            dSE += 2;
        } else {
            d += dSE;
            dE += 2;
            dSE += 4;
            --y;
        }
        mark(x, y);
        mark(y, x);
    }
    return extent;
}

} // namespace

void RectSpans(SpanList& out, const sYXRect& rect)
{
    out.clear();
    if (rect.top >= rect.bottom || rect.left >= rect.right) {
        return;
    }
    out.reserve(static_cast<size_t>(static_cast<int64_t>(rect.bottom) - rect.top));
    for (int32_t row = rect.top; row < rect.bottom; ++row) {
        out.push_back({row, SpanColumn(rect.left), SpanColumn(rect.right)});
    }
}

void EllipseSpans(SpanList& out, float left, float top, float right, float bottom)
{
    out.clear();
    const double l = left;
    const double t = top;
    const double r = right;
    const double b = bottom;
    const int32_t y0 = SpanRowFromDouble(std::ceil(t - 0.5));
    const int32_t y1 = SpanRowFromDouble(std::ceil(b - 0.5));
    if (y1 < y0) {
        return;
    }
    const double room = std::max(b + 1.0 - t, 0.0);
    const int64_t rows = static_cast<int64_t>(y1) - y0 + 1;
    out.reserve(static_cast<size_t>(std::min<double>(room, static_cast<double>(rows))));
    const double centreY = (t + b) / 2.0 - 0.5;
    const double centreX = (l + r) / 2.0 - 0.5;
    const double halfHeightSquared = (b - t) * (b - t) / 4.0;
    for (int64_t y = y0; y <= y1; ++y) {
        const double dy = static_cast<double>(y) - centreY;
        const double q = halfHeightSquared - dy * dy;
        if (!(q > 0.0)) {
            continue;
        }
        const double h = (r - l) / (b - t) * std::sqrt(q);
        const double x1 = std::ceil(centreX - h);
        const double x2 = std::ceil(centreX + h);
        if (x1 < x2) {
            out.push_back({static_cast<int32_t>(y), SpanColumn(static_cast<int64_t>(std::max(x1, -65536.0))),
                           SpanColumn(static_cast<int64_t>(std::min(x2, 65536.0)))});
        }
    }
}

void OpaqueSpansFromColorKey(SpanList& out, cIYXBuffer* buffer)
{
    out.clear();
    if (buffer == nullptr) {
        return;
    }
    const sYXRect* const area = buffer->GetRectRef();
    const int32_t width = area->right - area->left;
    const int32_t height = area->bottom - area->top;
    uint32_t key = 0;
    if (!buffer->HasColorKey() || !buffer->GetColorKey(&key)) {
        RectSpans(out, {0, 0, width, height});
        return;
    }
    if (!buffer->Lock(kSpanReadLockFlags)) {
        return;
    }
    const int32_t bits = buffer->GetBitsPerPixel();
    if (bits == 8 || bits == 16 || bits == 24 || bits == 32) {
        const int32_t bytes = bits / 8;
        const uint32_t compareKey = bits == 8 ? (key & 0xff) : bits == 16 ? (key & 0xffff) : key;
        const auto* row = static_cast<const uint8_t*>(buffer->GetBits());
        const int32_t pitch = buffer->GetPitch();
        for (int32_t y = 0; y < height && row != nullptr; ++y, row += pitch) {
            int32_t x = 0;
            while (x < width) {
                while (x < width && ReadSpanPixel(row + static_cast<ptrdiff_t>(x) * bytes, bytes) == compareKey) {
                    ++x;
                }
                if (x >= width) {
                    break;
                }
                const int32_t start = x;
                while (x < width && ReadSpanPixel(row + static_cast<ptrdiff_t>(x) * bytes, bytes) != compareKey) {
                    ++x;
                }
                out.push_back({y, SpanColumn(start), SpanColumn(x)});
            }
        }
    }
    buffer->Unlock(kSpanReadLockFlags);
}

void UnionSpans(SpanList& out, const SpanList& a, const SpanList& b)
{
    out.clear();
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const bool fromA = !SpanLess(b[j], a[i]);
        Span run = fromA ? a[i++] : b[j++];
        // Alternate between the lists, the other one first, until a step
        // adds nothing.
        bool stepOnA = !fromA;
        while (stepOnA ? AbsorbSpanHeads(run, a, i) : AbsorbSpanHeads(run, b, j)) {
            stepOnA = !stepOnA;
        }
        out.push_back(run);
    }
    out.insert(out.end(), a.begin() + static_cast<ptrdiff_t>(i), a.end());
    out.insert(out.end(), b.begin() + static_cast<ptrdiff_t>(j), b.end());
}

bool SpansContainPoint(const SpanList& list, int32_t x, int32_t y)
{
    if (list.empty()) {
        return false;
    }
    // The first span not smaller than (y, x + 1, x + 1), compared in 32 bits.
    const int64_t keyX = static_cast<int64_t>(x) + 1;
    const auto notSmaller = std::lower_bound(list.begin(), list.end(), y, [keyX](const Span& span, int32_t row) {
        if (span.row != row) {
            return span.row < row;
        }
        if (span.x1 != keyX) {
            return span.x1 < keyX;
        }
        return span.x2 < keyX;
    });
    const Span& candidate = notSmaller == list.begin() ? list.front() : *(notSmaller - 1);
    return candidate.row == y && candidate.x1 <= x && x < candidate.x2;
}

void FillSpans(const SpanList& list, cIYXBuffer* buffer, uint32_t colour)
{
    if (buffer == nullptr) {
        return;
    }
    const sYXRect area = *buffer->GetRectRef();
    size_t index = 0;
    while (index < list.size() && list[index].row < area.top) {
        ++index;
    }
    if (!buffer->Lock(kSpanFillLockFlags)) {
        return;
    }
    for (; index < list.size() && list[index].row < area.bottom; ++index) {
        const Span& span = list[index];
        const int32_t x1 = std::max<int32_t>(span.x1, area.left);
        const int32_t x2 = std::min<int32_t>(span.x2, area.right);
        if (x1 < x2) {
            buffer->FillRect(colour, x1, span.row, x2, span.row + 1, nullptr);
        }
    }
    buffer->Unlock(kSpanFillLockFlags);
}

void FillEllipse(cIYXBuffer* buffer, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour)
{
    if (buffer == nullptr || !buffer->Lock(kSpanFillLockFlags)) {
        return;
    }
    SpanList spans;
    // Right and bottom are included, so the ellipse's box ends one further.
    const auto rightEdge = static_cast<float>(static_cast<int64_t>(right) + 1);
    const auto bottomEdge = static_cast<float>(static_cast<int64_t>(bottom) + 1);
    EllipseSpans(spans, static_cast<float>(left), static_cast<float>(top), rightEdge, bottomEdge);
    FillSpans(spans, buffer, colour);
    buffer->Unlock(kSpanFillLockFlags);
}

void FillTriangle(cIYXBuffer* buffer, float x0, float y0, float x1, float y1, float x2, float y2, uint32_t colour)
{
    const float points[6] = {x0, y0, x1, y1, x2, y2};
    SpanList spans;
    PolygonSpans(spans, points, 3);
    FillSpans(spans, buffer, colour);
}

bool DrawFrame(cIYXBuffer* buffer, const sYXRect& rect, uint32_t colour, int32_t thickness)
{
    if (buffer == nullptr) {
        return false;
    }
    const int32_t l = rect.left;
    const int32_t t = rect.top;
    const int32_t r = rect.right;
    const int32_t b = rect.bottom;
    return buffer->DrawLine(l, t, r - 1, t, colour, thickness) &&
           buffer->DrawLine(l, b - thickness, r - 1, b - thickness, colour, thickness) &&
           buffer->DrawLine(r - thickness, t, r - thickness, b - 1, colour, thickness) &&
           buffer->DrawLine(l, t, l, b - 1, colour, thickness);
}

bool DrawCircle16(cIYXBuffer* buffer, int32_t left, int32_t top, int32_t right, int32_t /*ignored*/, uint32_t colour,
                  int32_t thickness)
{
    if (buffer == nullptr) {
        return false;
    }
    const int64_t bottom = static_cast<int64_t>(top) + right - left;
    const int64_t radius64 = (static_cast<int64_t>(right) - left) / 2;
    if (static_cast<uint32_t>(thickness) >= static_cast<uint32_t>(radius64)) {
        FillEllipse(buffer, left, top, right, static_cast<int32_t>(std::clamp<int64_t>(bottom, INT32_MIN, INT32_MAX)),
                    colour);
        return true;
    }
    auto outside = [](int64_t v) { return v > kCircleCoordinateLimit || v < -kCircleCoordinateLimit; };
    if (thickness == 0 || outside(left) || outside(top) || outside(right) || outside(bottom) || right < left) {
        return false;
    }
    const int32_t radius = static_cast<int32_t>(radius64);
    const int32_t cx = (left + right) / 2;
    const int32_t cy = top + radius;
    auto* const bits = static_cast<uint16_t*>(buffer->GetBits());
    if (bits == nullptr) {
        return false;
    }
    const int32_t pitch = buffer->GetPitch() / 2;
    const int32_t width = buffer->GetWidth();
    const int32_t height = buffer->GetHeight();
    const auto pixel = static_cast<uint16_t>(colour);
    auto plot = [&](int32_t x, int32_t y) {
        if (x >= 0 && x < width && y >= 0 && y < height) {
            bits[static_cast<ptrdiff_t>(y) * pitch + x] = pixel;
        }
    };
    auto run = [&](int32_t x1, int32_t x2, int32_t y) {
        for (int32_t x = x1; x <= x2; ++x) {
            plot(x, y);
        }
    };

    if (thickness == 1) {
        plot(cx + radius, cy);
        plot(cx - radius, cy);
        plot(cx, cy - radius);
        plot(cx, cy + radius);
        int32_t d = 1 - radius;
        int32_t dE = 3;
        int32_t dSE = 5 - 2 * radius;
        int32_t x = 0;
        int32_t y = radius;
        while (x < y) {
            ++x;
            if (d < 0) {
                d += dE;
                dE += 2;
                dSE += 2;
            } else {
                d += dSE;
                dE += 2;
                dSE += 4;
                --y;
            }
            plot(cx + x, cy + y);
            plot(cx - x, cy + y);
            plot(cx + x, cy - y);
            plot(cx - x, cy - y);
            plot(cx + y, cy + x);
            plot(cx - y, cy + x);
            plot(cx + y, cy - x);
            plot(cx - y, cy - x);
        }
        return true;
    }

    // A ring: per row, the columns between the inner and the outer circle.
    const int32_t inner = radius - thickness;
    const std::vector<int32_t> outerExtent = CircleRowExtents(radius);
    const std::vector<int32_t> innerExtent = CircleRowExtents(inner);
    for (int32_t dy = 0; dy <= radius; ++dy) {
        const int32_t outerX = outerExtent[static_cast<size_t>(dy)];
        const int32_t innerX = dy <= inner ? innerExtent[static_cast<size_t>(dy)] + 1 : 0;
        for (const int32_t y : {cy - dy, cy + dy}) {
            if (innerX == 0) {
                run(cx - outerX, cx + outerX, y);
            } else {
                run(cx + innerX, cx + outerX, y);
                run(cx - outerX, cx - innerX, y);
            }
            if (dy == 0) {
                break;
            }
        }
    }
    return true;
}

bool SetOwnerRecursive(cIYXWin* /*parent*/, uint32_t /*childId*/, void* child, void* newOwner)
{
    auto* const window = static_cast<cIYXWin*>(child);
    if (window == nullptr) {
        return true;
    }
    auto* const owner = static_cast<cIYXWin*>(newOwner);
    window->SetOwnerWin(owner);
    window->EnumChildren(kIID_cIYXWin, SetOwnerRecursive, owner);
    return true;
}
