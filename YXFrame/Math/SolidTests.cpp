#include "YXFrame/Math/SolidTests.h"

#include <algorithm>
#include <cmath>

namespace nYXCompGeom {

namespace {

typedef cTypeTraits<float> tFloat;
typedef cVector<3, tFloat> tVector3;
typedef cPoint<3, tFloat> tPoint3;
typedef cSqMatrix<3, tFloat> tMatrix3;
typedef cAffineTransform<3, tFloat> tAffine;
typedef cTriangle3<tFloat> tTriangle;
typedef cTriangleSet<tFloat> tSet;
typedef tSet::tConstNodePtr tNodePtr;
typedef tSet::tBVHierarchy::tNode tNode;

// Added to the absolute rotation terms of the box tests (bit pattern
// 0x34000000, the float machine epsilon).
const float kAxisEpsilon = 1.1920929e-07f;

// The rotation and half-extents of a placed cuboid with any scale moved from
// the matrix into the half-extents.
void SplitScale(const tAffine& placement, const tVector3& halfExtents, tMatrix3& rotation, tVector3& extents)
{
    rotation = placement.matrix;
    extents = halfExtents;
    if (!(placement.flags & kAffineScale))
        return;
    const tVector3 scale = placement.GetScale();
    for (unsigned row = 0; row < 3; ++row) {
        extents[row] *= scale[row];
        const float inverse = 1.0f / scale[row];
        for (unsigned column = 0; column < 3; ++column)
            rotation(row, column) *= inverse;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Boxes.

bool SeparatingAxisTest(const tVector3& a, const tVector3& b, const tMatrix3& R, const tVector3& T)
{
    // r(i, j): along b's axis i, of a's axis j.
    auto r = [&](unsigned i, unsigned j) { return R(j, i); };
    auto absR = [&](unsigned i, unsigned j) { return std::fabs(R(j, i)) + kAxisEpsilon; };

    for (unsigned i = 0; i < 3; ++i) {
        const float radius = b[i] + a[0] * absR(i, 0) + a[1] * absR(i, 1) + a[2] * absR(i, 2);
        if (std::fabs(T[i]) > radius)
            return false;
    }
    for (unsigned j = 0; j < 3; ++j) {
        const float along = T[0] * r(0, j) + T[1] * r(1, j) + T[2] * r(2, j);
        const float radius = a[j] + b[0] * absR(0, j) + b[1] * absR(1, j) + b[2] * absR(2, j);
        if (std::fabs(along) > radius)
            return false;
    }
    // The axes b_i x a_j.
    for (unsigned i = 0; i < 3; ++i) {
        const unsigned i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (unsigned j = 0; j < 3; ++j) {
            const unsigned j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float along = T[i2] * r(i1, j) - T[i1] * r(i2, j);
            const float radius = b[i1] * absR(i2, j) + b[i2] * absR(i1, j) + a[j1] * absR(i, j2) + a[j2] * absR(i, j1);
            if (std::fabs(along) > radius)
                return false;
        }
    }
    return true;
}

bool Intersect(const cCuboid<tFloat>& A, const tAffine& PA, const cCuboid<tFloat>& B, const tAffine& PB)
{
    tMatrix3 rotationA, rotationB;
    tVector3 a, b;
    SplitScale(PA, A.halfExtents, rotationA, a);
    SplitScale(PB, B.halfExtents, rotationB, b);

    // A in B's frame: the offset along B's axes, and A's axes (rows) along
    // B's axes.
    const tVector3 offset = PA.translation - PB.translation;
    tVector3 T;
    tMatrix3 R;
    for (unsigned i = 0; i < 3; ++i) {
        T[i] = nYXNumerics::Dot(offset, rotationB.RowSlice(i));
        for (unsigned j = 0; j < 3; ++j)
            R(j, i) = nYXNumerics::Dot(rotationA.RowSlice(j), rotationB.RowSlice(i));
    }
    return SeparatingAxisTest(a, b, R, T);
}

// ---------------------------------------------------------------------------
// Triangle against cuboid.

bool TriangleCuboidIntersect(const tTriangle& triangle, const tVector3& h)
{
    const tPoint3& p = triangle[0];
    const tPoint3& q = triangle[1];
    const tPoint3& r = triangle[2];

    // The nine axes cuboid axis x edge. Both ends of an edge project to one
    // value, so one end and the third vertex give the interval.
    const struct
    {
        tVector3 edge;
        const tPoint3* end;
        const tPoint3* third;
    } edges[3] = {{q - p, &p, &r}, {r - q, &q, &p}, {p - r, &r, &q}};
    for (const auto& edge : edges) {
        for (unsigned axis = 0; axis < 3; ++axis) {
            tVector3 unit(nYXNumerics::kZero);
            unit[axis] = 1.0f;
            const tVector3 across = nYXNumerics::Cross(unit, edge.edge);
            const float onEnd = nYXNumerics::Dot(edge.end->AsVector(), across);
            const float onThird = nYXNumerics::Dot(edge.third->AsVector(), across);
            const float radius = nYXNumerics::Dot(h, nYXNumerics::Abs(across));
            if (std::min(onEnd, onThird) > radius || std::max(onEnd, onThird) < -radius)
                return false;
        }
    }

    // The cuboid's faces.
    for (unsigned axis = 0; axis < 3; ++axis) {
        const float low = std::min({p[axis], q[axis], r[axis]});
        const float high = std::max({p[axis], q[axis], r[axis]});
        if (low > h[axis] || high < -h[axis])
            return false;
    }

    // The triangle's plane against the cuboid's nearest and farthest corners.
    const cVector<4, tFloat> plane = PlaneOfPoints(p, q, r);
    const tVector3 normal(plane[0], plane[1], plane[2]);
    tVector3 nearCorner;
    for (unsigned axis = 0; axis < 3; ++axis)
        nearCorner[axis] = normal[axis] > 0 ? -h[axis] : h[axis];
    const tVector3 farCorner(-nearCorner[0], -nearCorner[1], -nearCorner[2]);
    if (nYXNumerics::Dot(normal, nearCorner) + plane[3] > 0)
        return false;
    return nYXNumerics::Dot(normal, farCorner) + plane[3] >= 0;
}

// ---------------------------------------------------------------------------
// Triangle against triangle.

namespace {

const float kPlaneEpsilon = cParallelTolerance<tFloat>::kEpsilon;

// Signed distances of the three points from the plane, tiny ones as 0.
void PlaneDistances(const cVector<4, tFloat>& plane, const tTriangle& triangle, float distances[3])
{
    const tVector3 normal(plane[0], plane[1], plane[2]);
    for (unsigned index = 0; index < 3; ++index) {
        const float distance = nYXNumerics::Dot(normal, triangle[index].AsVector()) + plane[3];
        distances[index] = std::fabs(distance) <= kPlaneEpsilon ? 0.0f : distance;
    }
}

bool AllOnOneSide(const float d[3])
{
    return d[0] * d[1] > 0 && d[0] * d[2] > 0;
}

// The interval of a triangle on the line where the planes meet, in the
// scaled form: the interval is a + b / x0 .. a + c / x1, kept undivided.
// False when all three distances are 0 (the triangles are coplanar).
bool ScaledInterval(const float v[3], const float d[3], float& a, float& b, float& c, float& x0, float& x1)
{
    auto take = [&](unsigned lone, unsigned first, unsigned second) {
        a = v[lone];
        b = (v[first] - v[lone]) * d[lone];
        c = (v[second] - v[lone]) * d[lone];
        x0 = d[lone] - d[first];
        x1 = d[lone] - d[second];
    };
    if (d[0] * d[1] > 0)
        take(2, 0, 1);
    else if (d[0] * d[2] > 0)
        take(1, 0, 2);
    else if (d[1] * d[2] > 0 || d[0] != 0)
        take(0, 1, 2);
    else if (d[1] != 0)
        take(1, 0, 2);
    else if (d[2] != 0)
        take(2, 0, 1);
    else
        return false;
    return true;
}

unsigned LargestAxis(const tVector3& v)
{
    // Ties go to the lower axis.
    const tVector3 size = nYXNumerics::Abs(v);
    unsigned axis = 0;
    if (size[1] > size[axis])
        axis = 1;
    if (size[2] > size[axis])
        axis = 2;
    return axis;
}

// The edge from `from` with the given run (ax, ay) against the edge u0-u1,
// in the two kept axes, inclusive at the ends.
bool EdgeAgainstEdge(float ax, float ay, const tPoint3& from, const tPoint3& u0, const tPoint3& u1, unsigned i0,
                     unsigned i1)
{
    const float bx = u0[i0] - u1[i0];
    const float by = u0[i1] - u1[i1];
    const float cx = from[i0] - u0[i0];
    const float cy = from[i1] - u0[i1];
    const float f = ay * bx - ax * by;
    const float d = by * cx - bx * cy;
    if ((f > 0 && d >= 0 && d <= f) || (f < 0 && d <= 0 && d >= f)) {
        const float e = ax * cy - ay * cx;
        if (f > 0)
            return e >= 0 && e <= f;
        return e <= 0 && e >= f;
    }
    return false;
}

} // namespace

bool PointInTriangle(const tPoint3& point, const tTriangle& triangle, unsigned axis0, unsigned axis1)
{
    float sides[3];
    for (unsigned edge = 0; edge < 3; ++edge) {
        const tPoint3& from = triangle[edge];
        const tPoint3& to = triangle[(edge + 1) % 3];
        const float a = to[axis1] - from[axis1];
        const float b = -(to[axis0] - from[axis0]);
        const float c = -a * from[axis0] - b * from[axis1];
        sides[edge] = a * point[axis0] + b * point[axis1] + c;
    }
    return sides[0] * sides[1] > 0 && sides[0] * sides[2] > 0;
}

bool CoplanarTriangleTriangleIntersect(const tTriangle& first, const tTriangle& second)
{
    const tVector3 normal = nYXNumerics::Cross(first[1] - first[0], first[2] - first[0]);
    const unsigned dropped = LargestAxis(normal);
    const unsigned i0 = (dropped + 1) % 3;
    const unsigned i1 = (dropped + 2) % 3;

    for (unsigned edge = 0; edge < 3; ++edge) {
        const tPoint3& from = second[edge];
        const tPoint3& to = second[(edge + 1) % 3];
        const float ax = to[i0] - from[i0];
        const float ay = to[i1] - from[i1];
        for (unsigned other = 0; other < 3; ++other)
            if (EdgeAgainstEdge(ax, ay, from, first[other], first[(other + 1) % 3], i0, i1))
                return true;
    }
    return PointInTriangle(second[0], first, i0, i1) || PointInTriangle(first[0], second, i0, i1);
}

bool TriangleTriangleIntersect(const tTriangle& first, const tTriangle& second)
{
    const cVector<4, tFloat> plane1 = PlaneOfPoints(first[0], first[1], first[2]);
    float secondDistances[3];
    PlaneDistances(plane1, second, secondDistances);
    if (AllOnOneSide(secondDistances))
        return false;

    const cVector<4, tFloat> plane2 = PlaneOfPoints(second[0], second[1], second[2]);
    float firstDistances[3];
    PlaneDistances(plane2, first, firstDistances);
    if (AllOnOneSide(firstDistances))
        return false;

    const tVector3 normal1(plane1[0], plane1[1], plane1[2]);
    const tVector3 normal2(plane2[0], plane2[1], plane2[2]);
    const unsigned axis = LargestAxis(nYXNumerics::Cross(normal1, normal2));
    const float firstProjected[3] = {first[0][axis], first[1][axis], first[2][axis]};
    const float secondProjected[3] = {second[0][axis], second[1][axis], second[2][axis]};

    float a, b, c, x0, x1;
    if (!ScaledInterval(firstProjected, firstDistances, a, b, c, x0, x1))
        return CoplanarTriangleTriangleIntersect(first, second);
    float d, e, f, y0, y1;
    if (!ScaledInterval(secondProjected, secondDistances, d, e, f, y0, y1))
        return CoplanarTriangleTriangleIntersect(first, second);

    // Both intervals brought to the common denominator x0 x1 y0 y1.
    const float xx = x0 * x1;
    const float yy = y0 * y1;
    const float xxyy = xx * yy;
    float firstInterval[2] = {a * xxyy + b * x1 * yy, a * xxyy + c * x0 * yy};
    float secondInterval[2] = {d * xxyy + e * xx * y1, d * xxyy + f * xx * y0};
    if (firstInterval[0] > firstInterval[1])
        std::swap(firstInterval[0], firstInterval[1]);
    if (secondInterval[0] > secondInterval[1])
        std::swap(secondInterval[0], secondInterval[1]);
    return !(firstInterval[1] < secondInterval[0] || secondInterval[1] < firstInterval[0]);
}

// ---------------------------------------------------------------------------
// Triangle sets.

namespace {

// The six face axes of the two boxes only, so boxes that do not touch may
// still pass; the triangle tests decide.
bool BoxesSeparated(const tVector3& halfA, const tVector3& centreA, const tVector3& halfB, const tVector3& centreB,
                    const tFloatIntersectContext& context)
{
    const tVector3 T = context.M.TransformPoint(centreA) - centreB;
    for (unsigned i = 0; i < 3; ++i) {
        const float radius = halfB[i] + nYXNumerics::Dot(halfA, context.absM.ColumnSlice(i));
        if (std::fabs(T[i]) > radius)
            return true;
    }
    const tVector3 back = context.Minv.TransformPoint(centreB) - centreA;
    for (unsigned j = 0; j < 3; ++j) {
        const float radius = halfA[j] + nYXNumerics::Dot(halfB, context.absMinv.ColumnSlice(j));
        if (std::fabs(back[j]) > radius)
            return true;
    }
    return false;
}

// A's triangle carried into B's frame; false when the set no longer has it.
bool TriangleOfA(const tFloatIntersectContext& context, uint32_t code, tTriangle& triangle)
{
    if (!context.setA->GetTriangle(tNode::TriangleOf(code), triangle))
        return false;
    triangle.Transform(context.M);
    return true;
}

bool TriangleMeetsCuboid(const tFloatIntersectContext& context, uint32_t code)
{
    tTriangle triangle;
    return TriangleOfA(context, code, triangle) && TriangleCuboidIntersect(triangle, context.halfExtentsB);
}

bool TrianglesMeet(const tFloatIntersectContext& context, uint32_t codeA, uint32_t codeB)
{
    tTriangle first, second;
    return TriangleOfA(context, codeA, first) && context.setB->GetTriangle(tNode::TriangleOf(codeB), second) &&
           TriangleTriangleIntersect(first, second);
}

} // namespace

bool TestBranchBranchIntersect(tNodePtr node, tNodePtr nodesA, const tFloatIntersectContext& context)
{
    if (BoxesSeparated(node->halfExtent, node->centre, context.halfExtentsB, tVector3(nYXNumerics::kZero), context))
        return false;
    const uint32_t left = node->leftCode;
    const uint32_t right = node->rightCode;
    auto walk = [&](uint32_t code) {
        return TestBranchBranchIntersect(nodesA + tNode::NodeOf(code), nodesA, context);
    };
    auto test = [&](uint32_t code) { return TriangleMeetsCuboid(context, code); };

    const bool leftTriangle = tNode::IsTriangle(left);
    const bool rightTriangle = tNode::IsTriangle(right);
    if (!leftTriangle && rightTriangle)
        return test(right) || walk(left);
    if (!leftTriangle)
        return walk(left) || walk(right);
    if (rightTriangle)
        return test(left) || test(right);
    return test(left) || walk(right);
}

bool TestBranchBranchIntersect(tNodePtr nodesA, tNodePtr nodesB, tNodePtr a, tNodePtr b,
                               const tFloatIntersectContext& context)
{
    if (BoxesSeparated(a->halfExtent, a->centre, b->halfExtent, b->centre, context))
        return false;

    const uint32_t aL = a->leftCode, aR = a->rightCode;
    const uint32_t bL = b->leftCode, bR = b->rightCode;
    // A pair of triangles is a triangle test; a pair of nodes a recursion.
    auto tri = [&](uint32_t codeA, uint32_t codeB) { return TrianglesMeet(context, codeA, codeB); };
    auto pair = [&](tNodePtr nodeA, tNodePtr nodeB) {
        return TestBranchBranchIntersect(nodesA, nodesB, nodeA, nodeB, context);
    };
    auto childA = [&](uint32_t code) { return nodesA + tNode::NodeOf(code); };
    auto childB = [&](uint32_t code) { return nodesB + tNode::NodeOf(code); };

    const bool aLT = tNode::IsTriangle(aL), aRT = tNode::IsTriangle(aR);
    const bool bLT = tNode::IsTriangle(bL), bRT = tNode::IsTriangle(bR);

    if (aLT && aRT) {
        if (bLT && bRT)
            return tri(aL, bL) || tri(aL, bR) || tri(aR, bL) || tri(aR, bR);
        if (bLT)
            return tri(aL, bL) || tri(aR, bL) || pair(a, childB(bR));
        if (bRT)
            return tri(aL, bR) || tri(aR, bR) || pair(a, childB(bL));
        return pair(a, childB(bR)) || pair(a, childB(bL));
    }
    if (aLT) {
        if (!bLT && !bRT)
            return pair(a, childB(bR)) || pair(a, childB(bL));
        if (!bLT)
            return tri(aL, bR) || pair(a, childB(bL)) || pair(childA(aR), b);
        if (!bRT)
            return tri(aL, bL) || pair(a, childB(bR)) || pair(childA(aR), b);
        return tri(aL, bL) || tri(aL, bR) || pair(childA(aR), b);
    }
    if (aRT) {
        if (!bLT && !bRT)
            return pair(a, childB(bR)) || pair(a, childB(bL));
        if (!bLT)
            return tri(aR, bR) || pair(a, childB(bL)) || pair(childA(aL), b);
        if (!bRT)
            return tri(aR, bL) || pair(a, childB(bR)) || pair(childA(aL), b);
        return tri(aR, bL) || tri(aR, bR) || pair(childA(aL), b);
    }
    if (bLT || bRT)
        return pair(childA(aR), b) || pair(childA(aL), b);
    return pair(childA(aL), childB(bL)) || pair(childA(aL), childB(bR)) || pair(childA(aR), childB(bL)) ||
           pair(childA(aR), childB(bR));
}

bool Intersect(const tSet& A, const tAffine& PA, const cCuboid<tFloat>& B, const tAffine& PB)
{
    const tNodePtr root = A.Tree().Root();
    if (root == nullptr)
        return false;
    const tFloatIntersectContext context(&A, nullptr, B.halfExtents, PA, PB);
    return TestBranchBranchIntersect(root, A.Tree().Nodes(), context);
}

bool Intersect(const tSet& A, const tAffine& PA, const tSet& B, const tAffine& PB)
{
    const tNodePtr rootA = A.Tree().Root();
    const tNodePtr rootB = B.Tree().Root();
    if (rootA == nullptr || rootB == nullptr)
        return false;
    const tFloatIntersectContext context(&A, &B, tVector3(nYXNumerics::kZero), PA, PB);
    return TestBranchBranchIntersect(A.Tree().Nodes(), B.Tree().Nodes(), rootA, rootB, context);
}

} // namespace nYXCompGeom
