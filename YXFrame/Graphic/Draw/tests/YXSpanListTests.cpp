#include "YXFrame/Graphic/Draw/YXSpanList.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::vector<int32_t>> Rows(const SpanList& spans)
{
    std::vector<std::vector<int32_t>> rows;
    for (const ::Span& span : spans) {
        rows.push_back({span.row, span.x1, span.x2});
    }
    return rows;
}

} // namespace

TEST(PolygonSpans, ConvexPolygonsInEitherOrder)
{
    const struct {
        std::vector<float> points;
        std::vector<std::vector<int32_t>> rows;
    } cases[] = {
        {{0, 0, 4, 0, 4, 2, 0, 2}, {{0, 0, 4}, {1, 0, 4}}},
        // The other way round gives the same spans, smaller column first.
        {{0, 0, 0, 2, 4, 2, 4, 0}, {{0, 0, 4}, {1, 0, 4}}},
        // The start vertex is the topmost, wherever it sits in the list.
        {{4, 2, 0, 2, 0, 0, 4, 0}, {{0, 0, 4}, {1, 0, 4}}},
        // A triangle: a centre on the right edge is outside, so the first
        // row is empty.
        {{0, 0, 4, 4, 0, 4}, {{0, 0, 0}, {1, 0, 1}, {2, 0, 2}, {3, 0, 3}}},
        // Fewer than 3 points, and points all on one row.
        {{0, 0, 4, 4}, {}},
        {{0, 1, 2, 1, 5, 1}, {}},
    };
    for (const auto& c : cases) {
        SpanList spans = {::Span{9, 9, 9}};
        PolygonSpans(spans, c.points.data(), static_cast<int32_t>(c.points.size() / 2));
        EXPECT_EQ(Rows(spans), c.rows) << c.points[0] << "," << c.points[1] << " x" << c.points.size() / 2;
    }
}

TEST(PolygonSpans, EdgeSetUpRoundsIntoTheFirstCoveredColumn)
{
    // Working vertex (10, 0) to (20, 10): the edge's x at row 0 is
    // 10 x 65536 + 0xffff, stepping one column per row, so the forward
    // edge's column is 10 at row 0 and 11 at row 1.
    const float points[6] = {10.5f, 0.5f, 20.5f, 10.5f, 0.5f, 10.5f};
    SpanList spans;
    PolygonSpans(spans, points, 3);
    ASSERT_GE(spans.size(), 2u);
    EXPECT_EQ(spans[0].row, 0);
    EXPECT_EQ(spans[0].x2, 10);
    EXPECT_EQ(spans[1].x2, 11);
}
