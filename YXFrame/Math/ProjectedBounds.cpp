#include "YXFrame/Math/ProjectedBounds.h"

#include <cmath>

namespace nYXCompGeom {

namespace {

// W must exceed this for a point to lie in front of the viewer.
constexpr float kProjectionNearW = 1e-5f;
constexpr float kProjectionLimit = 1e6f;

typedef cVector<4, cTypeTraits<float>> tClipVector;

// The box's edges as pairs of corner indices (GetCorner's numbering).
constexpr unsigned kProjectedBoxEdges[12][2] = {
    {0, 1}, {1, 3}, {3, 2}, {2, 0}, {4, 5}, {5, 7}, {7, 6}, {6, 4}, {4, 0}, {5, 1}, {7, 3}, {6, 2},
};

tClipVector Homogeneous(const cPoint<3, cTypeTraits<float>>& point)
{
    return tClipVector(point[0], point[1], point[2], 1.0f);
}

float DepthOf(const tClipVector& clip)
{
    return clip[3] > kProjectionNearW ? clip[2] / clip[3] : 0.0f;
}

} // namespace

bool cProjectedBounds::Compute(const tProjectedBox& box, const tProjectionMatrix& matrix)
{
    orthographic = matrix(1, 3) == 0.0f && matrix(2, 3) == 0.0f;
    const unsigned depthColumn = orthographic ? 2 : 3;
    for (unsigned corner = 0; corner < 8; ++corner) {
        const float depth = Dot(Homogeneous(box.GetCorner(corner)), matrix.ColumnSlice(depthColumn));
        if (depth < minDepth)
            minDepth = depth;
        if (depth > maxDepth)
            maxDepth = depth;
    }

    bool inView = true;
    if (orthographic)
        ComputeOrthographic(box, matrix);
    else
        inView = ComputePerspective(box, matrix);

    if (inView && max[0] >= min[0]) {
        for (unsigned axis = 0; axis < 3; ++axis) {
            if (min[axis] < -kProjectionLimit)
                min[axis] = -kProjectionLimit;
            if (max[axis] > kProjectionLimit)
                max[axis] = kProjectionLimit;
        }
        visible = true;
    } else {
        min = tProjectedPoint(-1.0f);
        max = tProjectedPoint(-1.0f);
        visible = false;
    }
    return visible;
}

// No division by W: the depth is the depth column's value.
void cProjectedBounds::ComputeOrthographic(const tProjectedBox& box, const tProjectionMatrix& matrix)
{
    for (unsigned corner = 0; corner < 8; ++corner) {
        const tClipVector point = Homogeneous(box.GetCorner(corner));
        AddPoint(Dot(point, matrix.ColumnSlice(0)), Dot(point, matrix.ColumnSlice(1)),
                 Dot(point, matrix.ColumnSlice(2)), 1.0f);
    }
}

// False when nothing of the box lies in front of the viewer. A box that
// straddles the near plane adds the corners in front and the points where
// its edges cross the plane W = 1e-5, so its rectangle grows towards the
// screen edges instead of flipping through infinity.
bool cProjectedBounds::ComputePerspective(const tProjectedBox& box, const tProjectionMatrix& matrix)
{
    if (!(maxDepth > kProjectionNearW))
        return false;
    tClipVector clip[8];
    bool inFront[8];
    unsigned frontCount = 0;
    for (unsigned corner = 0; corner < 8; ++corner) {
        clip[corner] = Homogeneous(box.GetCorner(corner)) * matrix;
        inFront[corner] = clip[corner][3] > kProjectionNearW;
        frontCount += inFront[corner] ? 1 : 0;
    }
    if (frontCount == 0)
        return false;
    if (frontCount == 8) {
        for (const tClipVector& point : clip)
            AddPoint(point[0], point[1], point[2], 1.0f / point[3]);
        return true;
    }
    for (const auto& edge : kProjectedBoxEdges) {
        const tClipVector& from = clip[edge[0]];
        const tClipVector& to = clip[edge[1]];
        if (inFront[edge[0]])
            AddPoint(from[0], from[1], from[2], 1.0f / from[3]);
        if (inFront[edge[0]] == inFront[edge[1]])
            continue;
        const float span = to[3] - from[3];
        const float along =
            std::fabs(span) > kProjectionNearW ? (kProjectionNearW - from[3]) / span : (inFront[edge[0]] ? 0.0f : 1.0f);
        AddPoint(from[0] + along * (to[0] - from[0]), from[1] + along * (to[1] - from[1]),
                 from[2] + along * (to[2] - from[2]), 1.0f / kProjectionNearW);
    }
    return true;
}

void cProjectedBounds::AddPoint(float x, float y, float z, float scale)
{
    tProjectedPoint point(x, y, z);
    if (scale != 1.0f)
        point = Product(point, scale);
    min = MinElements(min, point);
    max = MaxElements(max, point);
}

void ComputeScreenBounds(const tProjectedBox& box, const tProjectionMatrix& matrix, tProjectedPoint& min,
                         tProjectedPoint& max)
{
    cProjectedBounds bounds;
    bounds.Compute(box, matrix);
    min = bounds.min;
    max = bounds.max;
}

float MinProjectedDepth(const tProjectedBox& box, const tProjectionMatrix& matrix)
{
    float nearest = kProjectionLimit;
    for (unsigned corner = 0; corner < 8; ++corner) {
        const float depth = DepthOf(Homogeneous(box.GetCorner(corner)) * matrix);
        if (depth < nearest)
            nearest = depth;
    }
    return nearest;
}

float CenterProjectedDepth(const tProjectedBox& box, const tProjectionMatrix& matrix)
{
    return DepthOf(Homogeneous(box.GetCenter()) * matrix);
}

} // namespace nYXCompGeom
