// The draw context's rasterizer: shapes in target coordinates become what
// the engine asks for, polygons or clipped horizontal spans.

#include "YXFrame/Graphic/Draw/YXDrawContext.h"
#include "YXFrame/Graphic/Draw/YXSpanList.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr float kTwoPi = 6.28318f;
constexpr float kKappa = 0.5522848f;

// 24.8 fixed point of a coordinate.
int32_t ToFixed248(float v)
{
    return YXSaturateInt32(std::floor(static_cast<double>(v) * 256.0 + 0.5));
}

void PushPoint(std::vector<float>& out, float x, float y)
{
    out.push_back(x);
    out.push_back(y);
}

// The diamond of a pixel: the points whose fractions lie within 128 of the
// centre in the sum of both axes.
bool InsidePixelDiamond(int32_t fractionA, int32_t fractionB)
{
    return std::abs(fractionA - 128) + std::abs(fractionB - 128) <= 128;
}

int64_t Abs64(int64_t value)
{
    return value < 0 ? -value : value;
}

// How many whole steps of `step` bring a negative error back to 0 or above.
int64_t StepsToNonNegative(int64_t error, int64_t step)
{
    return step > 0 ? (-error + step - 1) / step : 0;
}

} // namespace

std::vector<float>& cYXDrawContext::ScratchFor(const float* input)
{
    // Every conversion reads all of its input before it dispatches the
    // result (filled ellipses, which dispatch one by one, never come from a
    // scratch vector), so alternating between the two is enough.
    const bool inA = !mScratchA.empty() && input >= mScratchA.data() && input < mScratchA.data() + mScratchA.size();
    return inA ? mScratchB : mScratchA;
}

void cYXDrawContext::RasterizePrimitive(int32_t type, const float* xy, int32_t count)
{
    if (type < kYXPrimitivePoints || type > kYXPrimitivePolygon || !mEngine || count <= 0) {
        return;
    }
    const int32_t answer = mEngine->DrawPrimitive(type, xy, count);
    if (answer == kYXEngineWantsPolygons) {
        ConvertPrimitive(type, xy, count);
    } else if (answer == kYXEngineWantsSpans) {
        SpanPrimitive(type, xy, count);
    }
}

// ---- Conversions into polygons --------------------------------------------------------

void cYXDrawContext::ConvertPrimitive(int32_t type, const float* xy, int32_t count)
{
    switch (type) {
    case kYXPrimitivePoints: {
        std::vector<float>& quads = ScratchFor(xy);
        quads.clear();
        for (int32_t index = 0; index < count; ++index) {
            const float x = xy[2 * index];
            const float y = xy[2 * index + 1];
            PushPoint(quads, x - 0.5f, y - 0.5f);
            PushPoint(quads, x + 0.5f, y - 0.5f);
            PushPoint(quads, x + 0.5f, y + 0.5f);
            PushPoint(quads, x - 0.5f, y + 0.5f);
        }
        RasterizePrimitive(kYXPrimitiveQuads, quads.data(), 4 * count);
        break;
    }
    case kYXPrimitiveLines: {
        std::vector<float>& quads = ScratchFor(xy);
        ConvertLines(quads, xy, count >> 1);
        OfferLineQuads(quads.data(), static_cast<int32_t>(quads.size() / 8));
        break;
    }
    case kYXPrimitiveBeziers: {
        std::vector<float>& quads = ScratchFor(xy);
        quads.clear();
        for (int32_t curve = 0; curve < (count >> 2); ++curve) {
            const float* p = xy + 8 * curve;
            float previousX = p[0];
            float previousY = p[1];
            for (int32_t step = 1; step <= 16; ++step) {
                const float t = static_cast<float>(step) / 16.0f;
                const float u = 1.0f - t;
                const float w0 = u * u * u;
                const float w1 = 3.0f * u * u * t;
                const float w2 = 3.0f * u * t * t;
                const float w3 = t * t * t;
                const float x = w0 * p[0] + w1 * p[2] + w2 * p[4] + w3 * p[6];
                const float y = w0 * p[1] + w1 * p[3] + w2 * p[5] + w3 * p[7];
                AddLineQuad(quads, previousX, previousY, x, y);
                previousX = x;
                previousY = y;
            }
        }
        RasterizePrimitive(kYXPrimitiveQuads, quads.data(), static_cast<int32_t>(quads.size() / 2));
        break;
    }
    case kYXPrimitiveRects: {
        std::vector<float>& quads = ScratchFor(xy);
        quads.clear();
        for (int32_t rect = 0; rect < (count >> 1); ++rect) {
            const float* p = xy + 4 * rect;
            PushPoint(quads, p[0], p[1]);
            PushPoint(quads, p[2], p[1]);
            PushPoint(quads, p[2], p[3]);
            PushPoint(quads, p[0], p[3]);
        }
        RasterizePrimitive(kYXPrimitiveQuads, quads.data(), static_cast<int32_t>(quads.size() / 2));
        break;
    }
    case kYXPrimitiveEllipses: {
        std::vector<float>& out = ScratchFor(xy);
        if (mSentState.antiAlias) {
            EllipseCurves(out, xy, count >> 1);
            RasterizePrimitive(kYXPrimitiveBeziers, out.data(), static_cast<int32_t>(out.size() / 2));
        } else {
            ConvertEllipseBand(out, xy, count >> 1);
            RasterizePrimitive(kYXPrimitiveQuads, out.data(), static_cast<int32_t>(out.size() / 2));
        }
        break;
    }
    case kYXPrimitiveFilledEllipses: {
        for (int32_t ellipse = 0; ellipse < (count >> 1); ++ellipse) {
            const float* p = xy + 4 * ellipse;
            const float rx = std::fabs(p[2] - p[0]) / 2.0f;
            const float ry = std::fabs(p[3] - p[1]) / 2.0f;
            const float cx = (p[0] + p[2]) / 2.0f;
            const float cy = (p[1] + p[3]) / 2.0f;
            const float r = std::max(rx, ry);
            const int32_t pointCount = r > 1.0f ? 4 * YXSaturateInt32(std::ceil(std::sqrt(r))) : 4;
            std::vector<float>& polygon = ScratchFor(xy);
            polygon.clear();
            for (int32_t index = 0; index < pointCount; ++index) {
                const float angle = -static_cast<float>(index + 1) * kTwoPi / static_cast<float>(pointCount);
                PushPoint(polygon, cx + std::cos(angle) * rx, cy + std::sin(angle) * ry);
            }
            RasterizePrimitive(kYXPrimitivePolygon, polygon.data(), pointCount);
        }
        break;
    }
    case kYXPrimitiveTriangles:
        // An engine that cannot draw triangles draws nothing.
        break;
    case kYXPrimitiveQuads: {
        std::vector<float>& triangles = ScratchFor(xy);
        triangles.clear();
        for (int32_t quad = 0; quad < (count >> 2); ++quad) {
            const float* p = xy + 8 * quad;
            PushPoint(triangles, p[0], p[1]);
            PushPoint(triangles, p[2], p[3]);
            PushPoint(triangles, p[4], p[5]);
            PushPoint(triangles, p[0], p[1]);
            PushPoint(triangles, p[4], p[5]);
            PushPoint(triangles, p[6], p[7]);
        }
        RasterizePrimitive(kYXPrimitiveTriangles, triangles.data(), static_cast<int32_t>(triangles.size() / 2));
        break;
    }
    case kYXPrimitivePolygon: {
        std::vector<float>& triangles = ScratchFor(xy);
        triangles.clear();
        for (int32_t index = 2; index < count; ++index) {
            PushPoint(triangles, xy[0], xy[1]);
            PushPoint(triangles, xy[2 * (index - 1)], xy[2 * (index - 1) + 1]);
            PushPoint(triangles, xy[2 * index], xy[2 * index + 1]);
        }
        if (!triangles.empty()) {
            // The fan is offered once; whatever the engine answers, nothing
            // more can be made of it.
            mEngine->DrawPrimitive(kYXPrimitiveTriangles, triangles.data(),
                                   static_cast<int32_t>(triangles.size() / 2));
        }
        break;
    }
    default:
        break;
    }
}

void cYXDrawContext::OfferLineQuads(const float* quads, int32_t quadCount)
{
    if (quadCount <= 0) {
        return;
    }
    const int32_t answer = mEngine->DrawPrimitive(kYXPrimitiveQuads, quads, 4 * quadCount);
    if (answer == kYXEngineWantsPolygons) {
        ConvertPrimitive(kYXPrimitiveQuads, quads, 4 * quadCount);
    } else if (answer == kYXEngineWantsSpans) {
        PolygonGroupSpans(quads, quadCount, 4);
    }
}

void cYXDrawContext::ConvertLines(std::vector<float>& out, const float* xy, int32_t lineCount) const
{
    out.clear();
    for (int32_t line = 0; line < lineCount; ++line) {
        const float* p = xy + 4 * line;
        AddLineQuad(out, p[0], p[1], p[2], p[3]);
    }
}

void cYXDrawContext::AddLineQuad(std::vector<float>& out, float x0, float y0, float x1, float y1) const
{
    const float dx = x1 - x0;
    const float dy = y1 - y0;
    if (mSentState.antiAlias) {
        const float squared = dx * dx + dy * dy;
        if (squared <= 1e-8f) {
            return;
        }
        const float f = (mSentState.penWidth / 2.0f) / std::sqrt(squared);
        PushPoint(out, x0 + dy * f, y0 - dx * f);
        PushPoint(out, x0 - dy * f, y0 + dx * f);
        PushPoint(out, x1 - dy * f, y1 + dx * f);
        PushPoint(out, x1 + dy * f, y1 - dx * f);
        return;
    }
    float h = static_cast<float>(mSentState.penPixels) / 2.0f;
    float e = 0.5f;
    if (std::fabs(dx) < std::fabs(dy)) {
        if (dy <= 0.0f) {
            h = -h;
            e = -e;
        }
        PushPoint(out, x0 + h, y0 - e);
        PushPoint(out, x0 - h, y0 - e);
        PushPoint(out, x1 - h, y1 + e);
        PushPoint(out, x1 + h, y1 + e);
    } else {
        if (dx <= 0.0f) {
            h = -h;
            e = -e;
        }
        PushPoint(out, x0 - e, y0 - h);
        PushPoint(out, x0 - e, y0 + h);
        PushPoint(out, x1 + e, y1 + h);
        PushPoint(out, x1 + e, y1 - h);
    }
}

void cYXDrawContext::ConvertEllipseBand(std::vector<float>& out, const float* xy, int32_t ellipseCount) const
{
    out.clear();
    for (int32_t ellipse = 0; ellipse < ellipseCount; ++ellipse) {
        const float* p = xy + 4 * ellipse;
        const float rx = std::fabs(p[2] - p[0]) / 2.0f;
        const float ry = std::fabs(p[3] - p[1]) / 2.0f;
        const float cx = (p[0] + p[2]) / 2.0f;
        const float cy = (p[1] + p[3]) / 2.0f;
        const float r = std::max(rx, ry);
        const int32_t quarterSteps = r > 1.0f ? (YXSaturateInt32(std::ceil(std::sqrt(r))) + 1) >> 1 : 1;
        const int32_t steps = 8 * quarterSteps;
        const float stepAngle = kTwoPi / static_cast<float>(steps);
        // Each quarter of the band is centred on an axis, so it starts half
        // a quarter before angle 0; its width points to the centre along
        // that axis: in from the right, up from the bottom, in from the
        // left, down from the top.
        static const float kInward[4][2] = {{-1.0f, 0.0f}, {0.0f, -1.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}};
        const float startAngle = -kTwoPi / 8.0f;
        for (int32_t step = 0; step < steps; ++step) {
            const float a0 = startAngle + static_cast<float>(step) * stepAngle;
            const float a1 = a0 + stepAngle;
            const float* inward = kInward[step / (2 * quarterSteps)];
            const float x0 = cx + std::cos(a0) * rx;
            const float y0 = cy + std::sin(a0) * ry;
            const float x1 = cx + std::cos(a1) * rx;
            const float y1 = cy + std::sin(a1) * ry;
            PushPoint(out, x0, y0);
            PushPoint(out, x1, y1);
            PushPoint(out, x1 + inward[0], y1 + inward[1]);
            PushPoint(out, x0 + inward[0], y0 + inward[1]);
        }
    }
}

void cYXDrawContext::EllipseCurves(std::vector<float>& out, const float* xy, int32_t ellipseCount) const
{
    out.clear();
    for (int32_t ellipse = 0; ellipse < ellipseCount; ++ellipse) {
        const float* p = xy + 4 * ellipse;
        const float rx = std::fabs(p[2] - p[0]) / 2.0f;
        const float ry = std::fabs(p[3] - p[1]) / 2.0f;
        const float cx = (p[0] + p[2]) / 2.0f;
        const float cy = (p[1] + p[3]) / 2.0f;
        const float kx = kKappa * rx;
        const float ky = kKappa * ry;
        const float curves[32] = {
            cx + rx, cy,      cx + rx, cy + ky, cx + kx, cy + ry, cx,      cy + ry,
            cx,      cy + ry, cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy,
            cx - rx, cy,      cx - rx, cy - ky, cx - kx, cy - ry, cx,      cy - ry,
            cx,      cy - ry, cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy,
        };
        out.insert(out.end(), curves, curves + 32);
    }
}

// ---- Span rasterizers -------------------------------------------------------------------

void cYXDrawContext::SpanPrimitive(int32_t type, const float* xy, int32_t count)
{
    switch (type) {
    case kYXPrimitivePoints: {
        std::vector<float>& rects = ScratchFor(xy);
        rects.clear();
        for (int32_t index = 0; index < count; ++index) {
            const float x = xy[2 * index];
            const float y = xy[2 * index + 1];
            PushPoint(rects, x - 0.5f, y - 0.5f);
            PushPoint(rects, x + 0.5f, y + 0.5f);
        }
        RasterizePrimitive(kYXPrimitiveRects, rects.data(), 2 * count);
        break;
    }
    case kYXPrimitiveLines:
        LineSpans(xy, count >> 1);
        break;
    case kYXPrimitiveBeziers:
        BezierSpans(xy, count >> 2);
        break;
    case kYXPrimitiveRects:
        RectSpans(xy, count >> 1);
        break;
    case kYXPrimitiveEllipses: {
        std::vector<float>& curves = ScratchFor(xy);
        EllipseCurves(curves, xy, count >> 1);
        RasterizePrimitive(kYXPrimitiveBeziers, curves.data(), static_cast<int32_t>(curves.size() / 2));
        break;
    }
    case kYXPrimitiveFilledEllipses:
        EllipseSpans(xy, count >> 1);
        break;
    case kYXPrimitiveTriangles:
        PolygonGroupSpans(xy, count / 3, 3);
        break;
    case kYXPrimitiveQuads:
        PolygonGroupSpans(xy, count >> 2, 4);
        break;
    case kYXPrimitivePolygon:
        PolygonGroupSpans(xy, 1, count);
        break;
    default:
        break;
    }
}

void cYXDrawContext::AddSpan(int32_t y, int32_t x0, int32_t x1)
{
    const uint32_t row = static_cast<uint32_t>(y) << 16;
    mSpans.push_back(row + static_cast<uint32_t>(x0));
    mSpans.push_back(row + static_cast<uint32_t>(x1));
}

void cYXDrawContext::SendSpans()
{
    if (!mSpans.empty()) {
        mEngine->FillSpans(mSpans.data(), static_cast<int32_t>(mSpans.size() / 2));
    }
}

void cYXDrawContext::RectSpans(const float* xy, int32_t rectCount)
{
    mSpans.clear();
    for (int32_t rect = 0; rect < rectCount; ++rect) {
        const float* p = xy + 4 * rect;
        const int32_t left = std::max(YXFirstCoveredPixel(p[0]), mSentClip.left);
        const int32_t top = std::max(YXFirstCoveredPixel(p[1]), mSentClip.top);
        const int32_t right = std::min(YXFirstCoveredPixel(p[2]), mSentClip.right);
        const int32_t bottom = std::min(YXFirstCoveredPixel(p[3]), mSentClip.bottom);
        if (top < bottom && left < right) {
            for (int32_t y = top; y < bottom; ++y) {
                AddSpan(y, left, right);
            }
        }
    }
    SendSpans();
}

void cYXDrawContext::EllipseSpans(const float* xy, int32_t ellipseCount)
{
    mSpans.clear();
    for (int32_t ellipse = 0; ellipse < ellipseCount; ++ellipse) {
        const float* p = xy + 4 * ellipse;
        const float x0 = std::min(p[0], p[2]);
        const float x1 = std::max(p[0], p[2]);
        const float y0 = std::min(p[1], p[3]);
        const float y1 = std::max(p[1], p[3]);
        const int32_t top = std::max(YXFirstCoveredPixel(y0), mSentClip.top);
        const int32_t bottom = std::min(YXFirstCoveredPixel(y1), mSentClip.bottom);
        const float cx = (x0 + x1) / 2.0f;
        const float cy = (y0 + y1) / 2.0f;
        const float ry = (y1 - y0) / 2.0f;
        if (ry * ry <= 0.0f) {
            continue;
        }
        const float k = ((x1 - x0) / 2.0f) / ry;
        if (top < bottom) {
            mSpans.reserve(mSpans.size() + 2 * static_cast<size_t>(bottom - top));
        }
        for (int32_t y = top; y < bottom; ++y) {
            const float d = static_cast<float>(y) - (cy - 0.5f);
            const float t = ry * ry - d * d;
            if (t <= 0.0f) {
                continue;
            }
            const float w = static_cast<float>(std::sqrt(static_cast<double>(t)) * static_cast<double>(k));
            const int32_t left = std::max(YXFirstCoveredPixel(cx - w), mSentClip.left);
            const int32_t right = std::min(YXFirstCoveredPixel(cx + w), mSentClip.right);
            if (left < right) {
                AddSpan(y, left, right);
            }
        }
    }
    SendSpans();
}

void cYXDrawContext::PolygonGroupSpans(const float* xy, int32_t groupCount, int32_t groupSize)
{
    mSpans.clear();
    SpanList rows;
    for (int32_t group = 0; group < groupCount; ++group) {
        PolygonSpans(rows, xy + 2 * static_cast<size_t>(group) * static_cast<size_t>(groupSize), groupSize);
        for (const Span& span : rows) {
            if (span.row < mSentClip.top) {
                continue;
            }
            if (span.row >= mSentClip.bottom) {
                break;
            }
            const int32_t left = std::max<int32_t>(span.x1, mSentClip.left);
            const int32_t right = std::min<int32_t>(span.x2, mSentClip.right);
            if (left < right) {
                AddSpan(span.row, left, right);
            }
        }
    }
    SendSpans();
}

void cYXDrawContext::LineSpans(const float* xy, int32_t lineCount)
{
    mSpans.clear();
    for (int32_t line = 0; line < lineCount; ++line) {
        const float* p = xy + 4 * line;
        RasterizeLine(ToFixed248(p[0]), ToFixed248(p[1]), ToFixed248(p[2]), ToFixed248(p[3]));
    }
    SendSpans();
}

void cYXDrawContext::BezierSpans(const float* xy, int32_t curveCount)
{
    mSpans.clear();
    for (int32_t curve = 0; curve < curveCount; ++curve) {
        const float* p = xy + 8 * curve;
        int64_t fixed[4][2];
        for (int32_t point = 0; point < 4; ++point) {
            fixed[point][0] = ToFixed248(p[2 * point]);
            fixed[point][1] = ToFixed248(p[2 * point + 1]);
        }
        int64_t a[2];
        int64_t b[2];
        int64_t c[2];
        int64_t largest = 0;
        for (int32_t axis = 0; axis < 2; ++axis) {
            a[axis] = (fixed[3][axis] - fixed[0][axis]) - 3 * (fixed[2][axis] - fixed[1][axis]);
            b[axis] = 3 * (fixed[0][axis] + fixed[2][axis]) - 6 * fixed[1][axis];
            c[axis] = 3 * (fixed[1][axis] - fixed[0][axis]);
            largest = std::max(largest, Abs64(2 * (3 * a[axis] + b[axis])));
            largest = std::max(largest, Abs64(2 * b[axis]));
        }
        int32_t k = 0;
        while (k < 10 && (int64_t{1} << (2 * (k + 1))) < largest) {
            ++k;
        }
        const int32_t stepCount = 1 << k;
        const uint64_t t = static_cast<uint64_t>(1024 / stepCount);
        // Forward differences carry 30 fraction bits below the 24.8 unit;
        // they are summed as unsigned words so far-off curves wrap instead
        // of overflowing.
        uint64_t position[2];
        uint64_t d1[2];
        uint64_t d2[2];
        uint64_t d3[2];
        for (int32_t axis = 0; axis < 2; ++axis) {
            const uint64_t ua = static_cast<uint64_t>(a[axis]);
            const uint64_t ub = static_cast<uint64_t>(b[axis]);
            const uint64_t uc = static_cast<uint64_t>(c[axis]);
            position[axis] = (static_cast<uint64_t>(fixed[0][axis]) << 30) + (uint64_t{1} << 29);
            d1[axis] = ua * t * t * t + ((ub * t * t) << 10) + ((uc * t) << 20);
            d2[axis] = 6 * ua * t * t * t + ((2 * ub * t * t) << 10);
            d3[axis] = 6 * ua * t * t * t;
        }
        int32_t previousX = static_cast<int32_t>(fixed[0][0]);
        int32_t previousY = static_cast<int32_t>(fixed[0][1]);
        for (int32_t step = 1; step <= stepCount; ++step) {
            int32_t next[2];
            for (int32_t axis = 0; axis < 2; ++axis) {
                position[axis] += d1[axis];
                d1[axis] += d2[axis];
                d2[axis] += d3[axis];
                next[axis] = static_cast<int32_t>(static_cast<int64_t>(position[axis]) >> 30);
            }
            if (step == stepCount) {
                next[0] = static_cast<int32_t>(fixed[3][0]);
                next[1] = static_cast<int32_t>(fixed[3][1]);
            }
            RasterizeLine(previousX, previousY, next[0], next[1]);
            previousX = next[0];
            previousY = next[1];
        }
    }
    SendSpans();
}

void cYXDrawContext::RasterizeLine(int32_t fx0, int32_t fy0, int32_t fx1, int32_t fy1)
{
    // No endpoint lies exactly on a pixel edge or centre.
    int64_t x0 = fx0 | 1;
    int64_t y0 = fy0 | 1;
    int64_t x1 = fx1 | 1;
    int64_t y1 = fy1 | 1;
    const int64_t dx = Abs64(x1 - x0);
    const int64_t dy = Abs64(y1 - y0);
    const bool xMajor = dx >= dy;
    const int64_t dmaj = xMajor ? dx : dy;
    const int64_t dmin = xMajor ? dy : dx;

    int64_t xLow = mSentClip.left;
    int64_t xHigh = static_cast<int64_t>(mSentClip.right) - 1;
    int64_t yLow = mSentClip.top;
    int64_t yHigh = static_cast<int64_t>(mSentClip.bottom) - 1;
    if (x1 < x0) {
        std::swap(xLow, xHigh);
    }
    if (y1 < y0) {
        std::swap(yLow, yHigh);
    }
    int64_t majStart = xMajor ? x0 : y0;
    int64_t minStart = xMajor ? y0 : x0;
    int64_t majEnd = xMajor ? x1 : y1;
    int64_t minEnd = xMajor ? y1 : x1;
    int64_t majLow = xMajor ? xLow : yLow;
    int64_t majHigh = xMajor ? xHigh : yHigh;
    int64_t minLow = xMajor ? yLow : xLow;
    int64_t minHigh = xMajor ? yHigh : xHigh;
    const bool reversed = majEnd < majStart;
    if (reversed) {
        std::swap(majStart, majEnd);
        std::swap(minStart, minEnd);
        std::swap(majLow, majHigh);
        std::swap(minLow, minHigh);
    }
    const int64_t s = minLow < minHigh ? 1 : -1;

    const int32_t pen = mSentState.penPixels;
    if (pen > 1) {
        minStart -= static_cast<int64_t>(pen - 1) * 128;
        minEnd -= static_cast<int64_t>(pen - 1) * 128;
    }

    const int32_t startMajFraction = static_cast<int32_t>(majStart & 255);
    const int32_t endMajFraction = static_cast<int32_t>(majEnd & 255);
    const bool startInside = InsidePixelDiamond(startMajFraction, static_cast<int32_t>(minStart & 255));
    const bool endInside = InsidePixelDiamond(endMajFraction, static_cast<int32_t>(minEnd & 255));
    bool drawFirst;
    bool drawLast;
    if (!reversed) {
        drawFirst = startMajFraction < 128 || startInside;
        drawLast = endMajFraction >= 128 && !endInside;
    } else {
        drawFirst = startMajFraction < 128 && !startInside;
        drawLast = endMajFraction >= 128 || endInside;
    }

    int64_t major = majStart >> 8;
    int64_t minor = minStart >> 8;
    int64_t majorEnd = majEnd >> 8;
    const int64_t minorEnd = minEnd >> 8;
    const int64_t twoMaj = 2 * dmaj;
    const int64_t twoMin = 2 * dmin;
    // The error at the first pixel centre; shifts of negative values are
    // written as products.
    int64_t e = dmaj + (((major * 256 + 128 - majStart) * (-twoMin) + (minor * 256 + 128 - minStart) * s * twoMaj) >> 8);

    if (!drawFirst) {
        ++major;
        e -= twoMin;
        if (e < 0) {
            e += twoMaj;
            minor += s;
        }
    }
    if (!drawLast) {
        --majorEnd;
    }
    if (e < 0) {
        minor += s;
        e += twoMaj;
    }
    if (e >= twoMaj) {
        minor -= s;
        e -= twoMaj;
    }

    if (major < majLow) {
        e -= (majLow - major) * twoMin;
        if (e < 0) {
            const int64_t steps = StepsToNonNegative(e, twoMaj);
            e += steps * twoMaj;
            minor += s * steps;
        }
        major = majLow;
    }
    majorEnd = std::min(majorEnd, majHigh);
    if (major > majorEnd) {
        return;
    }

    // Minor clipping, written for a minor coordinate that grows; the
    // mirrored case compares the other way round.
    const int64_t l = minLow;
    const int64_t h = minHigh;
    const bool lowCut = s > 0 ? l > minor : l < minor;
    if (lowCut) {
        if (s > 0 ? l > minorEnd : l < minorEnd) {
            return;
        }
        e += (s > 0 ? l - minor : minor - l) * twoMaj;
        if (e >= twoMaj) {
            if (twoMin == 0) {
                return;
            }
            const int64_t j = (e - twoMaj) / twoMin + 1;
            major += j;
            e -= j * twoMin;
        }
        minor = l;
    }
    const bool highCut = s > 0 ? h < minorEnd : h > minorEnd;
    if (highCut) {
        if (s > 0 ? h < minor : h > minor) {
            return;
        }
        if (twoMin != 0) {
            const int64_t rows = s > 0 ? h - minor : minor - h;
            majorEnd = std::min(majorEnd, major + (e + (rows + 1) * twoMaj - twoMaj) / twoMin);
        }
    }
    if (major > majorEnd) {
        return;
    }

    mSpans.reserve(mSpans.size() + 2 * static_cast<size_t>(majorEnd - major + 1) * (pen > 1 && xMajor ? pen : 1));
    for (; major <= majorEnd; ++major) {
        if (pen <= 1) {
            if (xMajor) {
                AddSpan(static_cast<int32_t>(minor), static_cast<int32_t>(major), static_cast<int32_t>(major) + 1);
            } else {
                AddSpan(static_cast<int32_t>(major), static_cast<int32_t>(minor), static_cast<int32_t>(minor) + 1);
            }
        } else if (!xMajor) {
            const int64_t right = std::min<int64_t>(minor + pen, mSentClip.right);
            if (minor < right) {
                AddSpan(static_cast<int32_t>(major), static_cast<int32_t>(minor), static_cast<int32_t>(right));
            }
        } else {
            for (int64_t row = minor; row < minor + pen && row < mSentClip.bottom; ++row) {
                AddSpan(static_cast<int32_t>(row), static_cast<int32_t>(major), static_cast<int32_t>(major) + 1);
            }
        }
        e -= twoMin;
        if (e < 0) {
            e += twoMaj;
            minor += s;
        }
    }
}
