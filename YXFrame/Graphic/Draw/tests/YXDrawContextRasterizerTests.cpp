#include "YXFrame/Graphic/Draw/tests/DrawTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

using namespace nDrawTest;

namespace {

typedef std::vector<std::vector<int32_t>> tSpans;

} // namespace

TEST(DrawContextRasterizer, RectanglesCoverPixelsWhoseCentresAreInside)
{
    const struct {
        float corners[4];
        tSpans spans;
    } cases[] = {
        {{0, 0, 2, 2}, {{0, 0, 2}, {1, 0, 2}}},
        {{10, 10, 10, 20}, {}},
        {{5.4f, 0, 6.4f, 1}, {{0, 5, 6}}},
        {{5.6f, 0, 6.6f, 1}, {{0, 6, 7}}},
        {{4, 0, 2, 1}, {}},              // corners are not reordered
        {{-5, -5, 2, 1}, {{0, 0, 2}}},   // clamped into the clip
        {{98, 99, 300, 300}, {{99, 98, 100}}},
    };
    for (const auto& c : cases) {
        cRecordedContext r;
        r.context->DrawPrimitive(kYXPrimitiveRects, c.corners, 2);
        EXPECT_EQ(r.Spans(), c.spans) << c.corners[0] << "," << c.corners[1];
        EXPECT_EQ(r.engine->fillCalls, c.spans.empty() ? 0 : 1);
    }
}

TEST(DrawContextRasterizer, FillRectSendsTheSpanWords)
{
    cRecordedContext r;
    r.context->FillRect(sYXRect{0, 0, 2, 2});
    EXPECT_EQ(r.engine->spans, (std::vector<uint32_t>{0x00000000, 0x00000002, 0x00010000, 0x00010002}));
}

TEST(DrawContextRasterizer, PointsAndLines)
{
    const struct {
        int32_t type;
        std::vector<int32_t> ends;
        tSpans spans;
    } cases[] = {
        {kYXPrimitivePoints, {3, 4}, {{4, 3, 4}}},
        // The end pixel of a line is not drawn.
        {kYXPrimitiveLines, {0, 0, 4, 0}, {{0, 0, 1}, {0, 1, 2}, {0, 2, 3}, {0, 3, 4}}},
        // Drawn the other way, the start pixel is lit and the end one is not.
        {kYXPrimitiveLines, {4, 0, 0, 0}, {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 5}}},
        {kYXPrimitiveLines, {0, 0, 0, 3}, {{0, 0, 1}, {1, 0, 1}, {2, 0, 1}}},
        {kYXPrimitiveLines, {0, 0, 3, 3}, {{0, 0, 1}, {1, 1, 2}, {2, 2, 3}}},
        {kYXPrimitiveLines, {2, 2, 2, 2}, {}},
        // Clipped on both ends.
        {kYXPrimitiveLines, {-10, 5, 200, 5}, {}},
    };
    for (const auto& c : cases) {
        cRecordedContext r;
        if (c.type == kYXPrimitivePoints) {
            r.context->DrawPoint(c.ends[0], c.ends[1]);
        } else {
            r.context->DrawLine(c.ends[0], c.ends[1], c.ends[2], c.ends[3]);
        }
        if (c.ends.size() == 4 && c.ends[0] == -10) {
            const tSpans spans = r.Spans();
            ASSERT_EQ(spans.size(), 100u);
            EXPECT_EQ(spans.front(), (std::vector<int32_t>{5, 0, 1}));
            EXPECT_EQ(spans.back(), (std::vector<int32_t>{5, 99, 100}));
            continue;
        }
        EXPECT_EQ(r.Spans(), c.spans) << c.ends[0] << "," << c.ends[1] << " " << c.ends[2] << "," << c.ends[3];
    }
}

TEST(DrawContextRasterizer, ThickLinesWidenAcrossTheMajorAxis)
{
    cRecordedContext r;
    r.context->SetPenWidth(3.0f);
    r.context->DrawLine(10, 0, 10, 3); // y-major: one span per row, three wide
    const tSpans spans = r.Spans();
    ASSERT_EQ(spans.size(), 3u);
    for (const auto& span : spans) {
        EXPECT_EQ(span[2] - span[1], 3);
    }
}

TEST(DrawContextRasterizer, ShapesOutsideTheClipSendNothing)
{
    cRecordedContext r;
    r.context->IntersectClipAbsolute(sYXRect{0, 0, 10, 10});
    r.context->FillRect(sYXRect{20, 20, 30, 30});
    r.context->DrawLine(20, 20, 40, 25);
    r.context->FillEllipse(20, 20, 30, 30);
    const float triangle[6] = {20, 20, 30, 20, 25, 30};
    r.context->DrawPrimitive(kYXPrimitiveTriangles, triangle, 3);
    EXPECT_EQ(r.engine->fillCalls, 0);
}

TEST(DrawContextRasterizer, Ellipses)
{
    cRecordedContext r;
    r.context->FillEllipse(0, 0, 10, 0);
    EXPECT_EQ(r.engine->fillCalls, 0);
    r.context->FillEllipse(0, 0, 4, 4);
    // Rows 0 to 3; the middle rows are wider.
    EXPECT_EQ(r.Spans(), (tSpans{{0, 1, 3}, {1, 0, 4}, {2, 0, 4}, {3, 1, 3}}));
    r.engine->spans.clear();
    r.context->FillEllipse(4, 4, 0, 0); // corners ordered
    EXPECT_EQ(r.Spans().size(), 4u);
}

TEST(DrawContextRasterizer, PolygonsBecomeSpans)
{
    cRecordedContext r;
    const float quad[8] = {0, 0, 4, 0, 4, 2, 0, 2};
    r.context->DrawPrimitive(kYXPrimitiveQuads, quad, 4);
    EXPECT_EQ(r.Spans(), (tSpans{{0, 0, 4}, {1, 0, 4}}));
    r.engine->spans.clear();
    const float counterClockwise[8] = {0, 0, 0, 2, 4, 2, 4, 0};
    r.context->DrawPrimitive(kYXPrimitivePolygon, counterClockwise, 4);
    EXPECT_EQ(r.Spans(), (tSpans{{0, 0, 4}, {1, 0, 4}}));
}

TEST(DrawContextRasterizer, OutlineEllipseAndCurvesGiveConnectedPixels)
{
    cRecordedContext r;
    r.context->DrawPrimitive(kYXPrimitiveEllipses, std::vector<float>{10, 10, 30, 20}.data(), 2);
    const tSpans spans = r.Spans();
    ASSERT_FALSE(spans.empty());
    int32_t top = 100;
    int32_t bottom = 0;
    int32_t left = 100;
    int32_t right = 0;
    for (const auto& span : spans) {
        top = std::min(top, span[0]);
        bottom = std::max(bottom, span[0]);
        left = std::min(left, span[1]);
        right = std::max(right, span[2]);
    }
    EXPECT_EQ(top, 10);
    EXPECT_EQ(bottom, 19);
    EXPECT_EQ(left, 10);
    EXPECT_EQ(right, 30);
}

TEST(DrawContextRasterizer, EnginesThatWantPolygonsGetThemInTheirChain)
{
    cRecordedContext r;
    r.engine->answer = kYXEngineWantsPolygons;
    r.context->FillRect(sYXRect{0, 0, 2, 2});
    ASSERT_EQ(r.engine->offers.size(), 3u);
    EXPECT_EQ(r.engine->offers[0].type, kYXPrimitiveRects);
    EXPECT_EQ(r.engine->offers[1].type, kYXPrimitiveQuads);
    EXPECT_EQ(r.engine->offers[1].points, (std::vector<float>{0, 0, 2, 0, 2, 2, 0, 2}));
    EXPECT_EQ(r.engine->offers[2].type, kYXPrimitiveTriangles);
    EXPECT_EQ(r.engine->offers[2].points, (std::vector<float>{0, 0, 2, 0, 2, 2, 0, 0, 2, 2, 0, 2}));
    EXPECT_EQ(r.engine->fillCalls, 0) << "triangles offered to an engine that answers 1 are not drawn";

    // A line is offered as one quad; an engine that then wants spans gets
    // the quad's spans.
    r.engine->offers.clear();
    r.engine->answers[kYXPrimitiveQuads] = kYXEngineWantsSpans;
    r.context->DrawLine(0, 0, 4, 0);
    ASSERT_EQ(r.engine->offers.size(), 2u);
    EXPECT_EQ(r.engine->offers[1].points, (std::vector<float>{0, 0, 0, 1, 5, 1, 5, 0}));
    EXPECT_EQ(r.Spans(), (tSpans{{0, 0, 5}}));

    // A curve outline offered as polygons nests three conversions deep.
    r.engine->offers.clear();
    r.engine->answers.clear();
    r.context->SetAntiAlias(true);
    r.context->DrawPrimitive(kYXPrimitiveEllipses, std::vector<float>{0, 0, 10, 10}.data(), 2);
    ASSERT_GE(r.engine->offers.size(), 3u);
    EXPECT_EQ(r.engine->offers[1].type, kYXPrimitiveBeziers);
    EXPECT_EQ(r.engine->offers[1].points.size(), 32u);
    EXPECT_EQ(r.engine->offers[2].type, kYXPrimitiveQuads);
    EXPECT_EQ(r.engine->offers[2].points.size(), 4u * 16 * 4 * 2);
}

TEST(DrawContextRasterizer, FilledEllipseAsPolygonHasFourTimesTheRootOfTheRadiusPoints)
{
    cRecordedContext r;
    r.engine->answer = kYXEngineWantsPolygons;
    r.context->FillEllipse(0, 0, 18, 10); // r = 9: 12 points
    ASSERT_GE(r.engine->offers.size(), 2u);
    EXPECT_EQ(r.engine->offers[1].type, kYXPrimitivePolygon);
    EXPECT_EQ(r.engine->offers[1].points.size(), 24u);
    // The fan of the polygon is offered once, whatever the answer.
    EXPECT_EQ(r.engine->offers.back().type, kYXPrimitiveTriangles);
    EXPECT_EQ(r.engine->offers.back().points.size(), 10u * 3 * 2);
}

TEST(DrawContextRasterizer, IncompleteGroupsAreIgnored)
{
    cRecordedContext r;
    const float points[10] = {0, 0, 4, 0, 4, 4, 0, 4, 9, 9};
    r.context->DrawPrimitive(kYXPrimitiveQuads, points, 5);
    EXPECT_EQ(r.Spans().size(), 4u);
    r.engine->spans.clear();
    r.context->DrawPrimitive(kYXPrimitiveTriangles, points, 2);
    EXPECT_EQ(r.engine->fillCalls, 1);
    r.context->DrawPrimitive(9, points, 5); // no such type
    EXPECT_EQ(r.engine->offers.size(), 2u);
}

namespace {

std::set<std::pair<int32_t, int32_t>> PixelsOf(const tSpans& spans)
{
    std::set<std::pair<int32_t, int32_t>> pixels;
    for (const auto& span : spans) {
        for (int32_t x = span[1]; x < span[2]; ++x) {
            pixels.emplace(x, span[0]);
        }
    }
    return pixels;
}

} // namespace

TEST(DrawContextRasterizer, ClippedLinesKeepTheUnclippedPixelsInsideTheClip)
{
    const sYXRect clip = {20, 20, 60, 60};
    const float lines[][4] = {
        {3.2f, 5.7f, 90.1f, 77.3f},  {90.1f, 77.3f, 3.2f, 5.7f}, {10.5f, 95.5f, 80.5f, 4.5f},
        {80.5f, 4.5f, 10.5f, 95.5f}, {30.3f, 2.2f, 41.9f, 97.6f}, {41.9f, 97.6f, 30.3f, 2.2f},
        {1.5f, 40.5f, 99.5f, 41.5f}, {45.5f, 0.5f, 44.5f, 99.5f},
    };
    for (const auto& line : lines) {
        cRecordedContext whole;
        whole.context->DrawPrimitive(kYXPrimitiveLines, line, 2);
        cRecordedContext clipped;
        clipped.context->IntersectClipAbsolute(clip);
        clipped.context->DrawPrimitive(kYXPrimitiveLines, line, 2);
        std::set<std::pair<int32_t, int32_t>> expected;
        for (const auto& pixel : PixelsOf(whole.Spans())) {
            if (pixel.first >= clip.left && pixel.first < clip.right && pixel.second >= clip.top &&
                pixel.second < clip.bottom) {
                expected.insert(pixel);
            }
        }
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(PixelsOf(clipped.Spans()), expected) << line[0] << "," << line[1] << " " << line[2] << "," << line[3];
        // One pixel per major step: no pixel twice.
        EXPECT_EQ(PixelsOf(whole.Spans()).size(), whole.Spans().size());
    }
}

TEST(DrawContextRasterizer, StraightCurveFlattensIntoTheLinesPixels)
{
    cRecordedContext curve;
    const float points[8] = {0.5f, 0.5f, 3.5f, 0.5f, 6.5f, 0.5f, 9.5f, 0.5f};
    curve.context->DrawPrimitive(kYXPrimitiveBeziers, points, 4);
    cRecordedContext line;
    line.context->DrawLine(0, 0, 9, 0);
    EXPECT_EQ(PixelsOf(curve.Spans()), PixelsOf(line.Spans()));
    EXPECT_EQ(curve.Spans().size(), 9u) << "joints between chords are lit once";
    EXPECT_EQ(curve.engine->fillCalls, 1);
}

TEST(DrawContextRasterizer, OutlineBandOfAnEngineThatWantsPolygons)
{
    cRecordedContext r;
    r.engine->answer = kYXEngineWantsPolygons;
    r.context->DrawPrimitive(kYXPrimitiveEllipses, std::vector<float>{0, 0, 32, 18}.data(), 2);
    ASSERT_GE(r.engine->offers.size(), 2u);
    // r = 16: q = (4 + 1) >> 1 = 2, so 16 quads of one pixel's width.
    const auto& band = r.engine->offers[1];
    EXPECT_EQ(band.type, kYXPrimitiveQuads);
    ASSERT_EQ(band.points.size(), 16u * 8);
    for (size_t quad = 0; quad < 16; ++quad) {
        const float* p = band.points.data() + 8 * quad;
        const float widthX = p[6] - p[0];
        const float widthY = p[7] - p[1];
        EXPECT_FLOAT_EQ(std::fabs(widthX) + std::fabs(widthY), 1.0f) << quad;
        EXPECT_TRUE(widthX == 0.0f || widthY == 0.0f) << quad;
    }
}
