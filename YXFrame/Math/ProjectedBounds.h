#pragma once

// Where a 3-D box lands in normalised device space under a 4x4
// view-projection matrix: the rectangle and depth range it covers, clipped
// against the near plane, and depths for sorting. Points go through the
// matrix as row vectors: a corner c becomes (c.x, c.y, c.z, 1) * M =
// (X, Y, Z, W), and a point counts as in front of the viewer when W exceeds
// 1e-5.

#include "YXFrame/Math/Bounds.h"
#include "YXFrame/Math/Numerics/VectorMatrix.h"

namespace nYXCompGeom {

typedef cBoundingBox<3, cTypeTraits<float>> tProjectedBox;
typedef cSqMatrix<4, cTypeTraits<float>> tProjectionMatrix;
typedef cVector<3, cTypeTraits<float>> tProjectedPoint;

class cProjectedBounds {
public:
    // Fills the record for the box under the matrix; answers `visible`.
    bool Compute(const tProjectedBox& box, const tProjectionMatrix& matrix);

    // True when the matrix's elements (1, 3) and (2, 3) are both exactly 0:
    // W does not depend on y or z.
    bool orthographic = false;
    bool visible = false;
    tProjectedPoint min = tProjectedPoint(1e6f);
    tProjectedPoint max = tProjectedPoint(-1e6f);
    float minDepth = 1e6f;
    float maxDepth = -1e6f;

private:
    void ComputeOrthographic(const tProjectedBox& box, const tProjectionMatrix& matrix);
    bool ComputePerspective(const tProjectedBox& box, const tProjectionMatrix& matrix);
    void AddPoint(float x, float y, float z, float scale);
};

// The rectangle of the box in device space, with its depth range. A box
// wholly behind the viewer gives min = max = (-1, -1, -1). Values are clamped
// to +-1e6.
void ComputeScreenBounds(const tProjectedBox& box, const tProjectionMatrix& matrix, tProjectedPoint& min,
                         tProjectedPoint& max);

// The smallest Z / W over the box's corners, a corner behind the viewer
// counting as 0.
float MinProjectedDepth(const tProjectedBox& box, const tProjectionMatrix& matrix);

// Z / W of the box's centre, or 0 when the centre is behind the viewer.
float CenterProjectedDepth(const tProjectedBox& box, const tProjectionMatrix& matrix);

} // namespace nYXCompGeom
