#include "YXFrame/Graphic/Draw/YXSpanList.h"

#include "YXFrame/Graphic/Draw/YXDrawMath.h"

#include <algorithm>
#include <cmath>

namespace {

// One edge of a chain in 16.16 fixed point: x at the current row and its
// advance per row.
struct sPolygonEdge {
    int64_t x;
    int64_t step;
    int32_t endRow;
};

sPolygonEdge SetUpPolygonEdge(const sPolygonPoint& p, const sPolygonPoint& q, int32_t row)
{
    const double slope = (static_cast<double>(q.x) - p.x) / (static_cast<double>(q.y) - p.y);
    sPolygonEdge edge;
    // The 0xffff makes the later shift a ceiling: the first pixel whose
    // centre is at or right of the edge.
    edge.x = static_cast<int64_t>(YXSaturateInt32(std::floor((p.x + (row - p.y) * slope) * 65536.0 + 0.5))) + 0xffff;
    edge.step = YXSaturateInt32(std::floor(slope * 65536.0 + 0.5));
    edge.endRow = q.row;
    return edge;
}

int32_t PolygonEdgeColumn(int64_t x)
{
    return static_cast<int32_t>(x >> 16);
}

} // namespace

void PolygonSpans(SpanList& out, const float* xy, int32_t count)
{
    out.clear();
    if (count < 3) {
        return;
    }
    int32_t start = 0;
    for (int32_t index = 1; index < count; ++index) {
        if (xy[2 * index + 1] < xy[2 * start + 1]) {
            start = index;
        }
    }
    std::vector<sPolygonPoint> points(static_cast<size_t>(count));
    for (int32_t index = 0; index < count; ++index) {
        const int32_t source = (start + index) % count;
        sPolygonPoint& point = points[static_cast<size_t>(index)];
        point.x = xy[2 * source] - 0.5f;
        point.y = xy[2 * source + 1] - 0.5f;
        point.row = YXSaturateInt32(std::ceil(static_cast<double>(point.y)));
    }

    int32_t row = points[0].row;
    int32_t forward = 0;      // last vertex of the forward chain
    int32_t backward = count; // last vertex of the backward chain, count standing for 0
    sPolygonEdge forwardEdge{0, 0, row};
    sPolygonEdge backwardEdge{0, 0, row};
    for (;;) {
        // The forward chain is set up first: for points that all lie on one
        // row it runs past the last vertex and ends the conversion, where
        // the backward chain would step before vertex 0.
        if (forwardEdge.endRow == row) {
            int32_t next = forward + 1;
            while (next < count && points[static_cast<size_t>(next)].row <= row) {
                forward = next;
                ++next;
            }
            if (next >= count) {
                return;
            }
            forwardEdge = SetUpPolygonEdge(points[static_cast<size_t>(forward)], points[static_cast<size_t>(next)], row);
            forward = next;
        }
        if (backwardEdge.endRow == row) {
            int32_t next = backward - 1;
            while (next > 0 && points[static_cast<size_t>(next)].row == row) {
                backward = next;
                --next;
            }
            if (next <= 0 || points[static_cast<size_t>(next)].row < row) {
                return;
            }
            backwardEdge = SetUpPolygonEdge(points[static_cast<size_t>(backward % count)],
                                            points[static_cast<size_t>(next)], row);
            backward = next;
        }
        const int32_t forwardColumn = PolygonEdgeColumn(forwardEdge.x);
        const int32_t backwardColumn = PolygonEdgeColumn(backwardEdge.x);
        out.push_back(Span{row, YXSaturateInt16(std::min(forwardColumn, backwardColumn)),
                           YXSaturateInt16(std::max(forwardColumn, backwardColumn))});
        forwardEdge.x += forwardEdge.step;
        backwardEdge.x += backwardEdge.step;
        if (row == std::numeric_limits<int32_t>::max()) {
            return;
        }
        ++row;
    }
}
