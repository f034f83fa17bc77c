#include "YXFrame/Math/TriangleLineTests.h"

#include <cmath>
#include <limits>

namespace nYXCompGeom {

template <class Traits>
bool SolveTriangleLineIntersect(typename Traits::tType& t, const typename cTriangle3<Traits>::tVector& e1,
                                const typename cTriangle3<Traits>::tVector& e2,
                                const typename cTriangle3<Traits>::tVector& s,
                                const typename cTriangle3<Traits>::tDirection& d)
{
    typedef typename Traits::tType tType;
    // Two-sided and without a division until the end: u and v are scaled by
    // det, and the bounds flip with its sign.
    const cVector<3, Traits> p = nYXNumerics::Cross(d, e2);
    const tType det = nYXNumerics::Dot(p, e1);
    if (std::fabs(det) <= cParallelTolerance<Traits>::kEpsilon)
        return false;
    const tType u = nYXNumerics::Dot(p, s);
    if (det > 0 ? (u < 0 || u > det) : (u > 0 || u < det))
        return false;
    const cVector<3, Traits> q = nYXNumerics::Cross(s, e1);
    const tType v = nYXNumerics::Dot(q, d);
    if (det > 0 ? (v < 0 || u + v > det) : (v > 0 || u + v < det))
        return false;
    t = nYXNumerics::Dot(e2, q) / det;
    return true;
}

namespace {

// The triangle against the line through source with the given direction.
template <class Traits>
bool SolveTriangle(typename Traits::tType& t, const cTriangle3<Traits>& triangle, const cPoint<3, Traits>& source,
                   const cVector<3, Traits>& direction)
{
    return SolveTriangleLineIntersect<Traits>(t, triangle[1] - triangle[0], triangle[2] - triangle[0],
                                              source - triangle[0], direction);
}

} // namespace

template <class Traits>
bool TriangleIntersection(typename Traits::tType& t, const cTriangle3<Traits>& triangle, const cLine<3, Traits>& line)
{
    return SolveTriangle(t, triangle, line.source, line.direction);
}

template <class Traits>
bool TriangleIntersection(typename Traits::tType& t, const cTriangle3<Traits>& triangle, const cRay<3, Traits>& ray)
{
    typename Traits::tType crossing;
    if (!SolveTriangle(crossing, triangle, ray.source, ray.direction) || !(crossing >= 0))
        return false;
    t = crossing;
    return true;
}

template <class Traits>
bool TriangleIntersection(typename Traits::tType& t, const cTriangle3<Traits>& triangle,
                          const cSegment<3, Traits>& segment)
{
    typename Traits::tType crossing;
    if (!SolveTriangle(crossing, triangle, segment.source, segment.Direction()) || !(crossing >= 0) ||
        !(crossing <= 1))
        return false;
    t = crossing;
    return true;
}

template bool SolveTriangleLineIntersect<cTypeTraits<float>>(float&, const cVector<3, cTypeTraits<float>>&,
                                                             const cVector<3, cTypeTraits<float>>&,
                                                             const cVector<3, cTypeTraits<float>>&,
                                                             const cVector<3, cTypeTraits<float>>&);
template bool SolveTriangleLineIntersect<cTypeTraits<double>>(double&, const cVector<3, cTypeTraits<double>>&,
                                                              const cVector<3, cTypeTraits<double>>&,
                                                              const cVector<3, cTypeTraits<double>>&,
                                                              const cVector<3, cTypeTraits<double>>&);
template bool TriangleIntersection(float&, const cTriangle3<cTypeTraits<float>>&, const cLine<3, cTypeTraits<float>>&);
template bool TriangleIntersection(float&, const cTriangle3<cTypeTraits<float>>&, const cRay<3, cTypeTraits<float>>&);
template bool TriangleIntersection(float&, const cTriangle3<cTypeTraits<float>>&,
                                   const cSegment<3, cTypeTraits<float>>&);

// ---------------------------------------------------------------------------
// Walking a set's tree.

namespace {

typedef cTypeTraits<float> tFloat;
typedef tFloatTriangleSet::tConstNodePtr tNodePtr;
typedef tFloatTriangleSet::tBVHierarchy::tNode tNode;

cCuboid<tFloat> NodeCuboid(tNodePtr node)
{
    return cCuboid<tFloat>{node->halfExtent};
}

cTranslation<3, tFloat> NodePlacement(tNodePtr node)
{
    return cTranslation<3, tFloat>(node->centre);
}

// The node box against the line; a segment inside the box counts.
template <class L>
bool BoxMeets(tNodePtr node, const L& line)
{
    return Intersects(NodeCuboid(node), NodePlacement(node), line);
}

template <class Set>
typename Set::tConstNodePtr ChildNode(const Set& set, uint32_t code)
{
    return set.Tree().Nodes() + tNode::NodeOf(code);
}

template <class Set, class L>
bool TriangleMeets(const Set& set, uint32_t code, const L& line, float& t)
{
    typename Set::tTriangle triangle;
    return set.GetTriangle(tNode::TriangleOf(code), triangle) && TriangleIntersection(t, triangle, line);
}

} // namespace

template <class Set, class L>
bool TestBVTreeBranchIntersect(typename Set::tConstNodePtr node, const Set& set, const L& line)
{
    if (!BoxMeets(node, line))
        return false;
    const uint32_t left = node->leftCode;
    const uint32_t right = node->rightCode;
    const bool leftTriangle = tNode::IsTriangle(left);
    const bool rightTriangle = tNode::IsTriangle(right);
    float t;
    if (!leftTriangle && rightTriangle)
        return TriangleMeets(set, right, line, t) || TestBVTreeBranchIntersect(ChildNode(set, left), set, line);
    if (!leftTriangle)
        return TestBVTreeBranchIntersect(ChildNode(set, left), set, line) ||
               TestBVTreeBranchIntersect(ChildNode(set, right), set, line);
    if (rightTriangle)
        return TriangleMeets(set, left, line, t) || TriangleMeets(set, right, line, t);
    return TriangleMeets(set, left, line, t) || TestBVTreeBranchIntersect(ChildNode(set, right), set, line);
}

template <class T, class Set, class L>
bool SolveBVTreeBranchIntersect(T& best, T lowest, typename Set::tConstNodePtr node, const Set& set, const L& line)
{
    bool found = false;
    const uint32_t codes[2] = {node->leftCode, node->rightCode};

    for (const uint32_t code : codes) {
        if (!tNode::IsTriangle(code))
            continue;
        T t;
        if (TriangleMeets(set, code, line, t) && lowest <= t && t <= best) {
            best = t;
            found = true;
        }
    }

    // An interior child is a candidate when the line meets its box within
    // [lowest, best]; its entry parameter orders the descent.
    bool candidate[2] = {false, false};
    T entry[2] = {0, 0};
    for (unsigned side = 0; side < 2; ++side) {
        if (tNode::IsTriangle(codes[side]))
            continue;
        const tNodePtr child = ChildNode(set, codes[side]);
        T exit;
        candidate[side] = SurfaceIntersections(&entry[side], &exit, NodeCuboid(child), NodePlacement(child), line) == 2 &&
                          entry[side] <= best && exit >= lowest;
    }

    if (candidate[0] && candidate[1]) {
        // Nearest box first, so its crossings lower `best` before the other
        // is walked; the right one first on a tie.
        const unsigned first = entry[0] < entry[1] ? 0 : 1;
        const bool nearFound = SolveBVTreeBranchIntersect(best, lowest, ChildNode(set, codes[first]), set, line);
        const bool farFound = SolveBVTreeBranchIntersect(best, lowest, ChildNode(set, codes[1 - first]), set, line);
        return nearFound || farFound || found;
    }
    for (unsigned side = 0; side < 2; ++side)
        if (candidate[side])
            return SolveBVTreeBranchIntersect(best, lowest, ChildNode(set, codes[side]), set, line) || found;
    return found;
}

template bool TestBVTreeBranchIntersect(tNodePtr, const tFloatTriangleSet&, const cLine<3, tFloat>&);
template bool TestBVTreeBranchIntersect(tNodePtr, const tFloatTriangleSet&, const cRay<3, tFloat>&);
template bool TestBVTreeBranchIntersect(tNodePtr, const tFloatTriangleSet&, const cSegment<3, tFloat>&);
template bool SolveBVTreeBranchIntersect(float&, float, tNodePtr, const tFloatTriangleSet&, const cLine<3, tFloat>&);

// ---------------------------------------------------------------------------
// The public tests.

namespace {

template <class L>
bool SetIntersects(const tFloatTriangleSet& set, const L& line)
{
    const tNodePtr root = set.Tree().Root();
    return root != nullptr && TestBVTreeBranchIntersect(root, set, line);
}

// The root box must meet the line first; then the walk starts from `start`
// and searches [lowest, start].
template <class L>
bool SetSurfaceIntersection(float* t, const tFloatTriangleSet& set, const L& line, float start, float lowest)
{
    const tNodePtr root = set.Tree().Root();
    if (root == nullptr || !BoxMeets(root, line))
        return false;
    *t = start;
    return SolveBVTreeBranchIntersect(*t, lowest, root, set, LineOf(line));
}

const float kLargest = std::numeric_limits<float>::max();

} // namespace

bool Intersects(const tFloatTriangleSet& set, const cLine<3, tFloat>& line)
{
    return SetIntersects(set, line);
}

bool Intersects(const tFloatTriangleSet& set, const cRay<3, tFloat>& ray)
{
    return SetIntersects(set, ray);
}

bool Intersects(const tFloatTriangleSet& set, const cSegment<3, tFloat>& segment)
{
    return SetIntersects(set, segment);
}

bool Intersects(const tFloatTriangleSet& set, const cAffineTransform<3, tFloat>& transform, const cLine<3, tFloat>& line)
{
    return SetIntersects(set, InverseTransform(line, transform));
}

bool Intersects(const tFloatTriangleSet& set, const cAffineTransform<3, tFloat>& transform, const cRay<3, tFloat>& ray)
{
    return SetIntersects(set, InverseTransform(ray, transform));
}

bool Intersects(const tFloatTriangleSet& set, const cAffineTransform<3, tFloat>& transform,
                const cSegment<3, tFloat>& segment)
{
    return SetIntersects(set, InverseTransform(segment, transform));
}

bool SurfaceIntersection(float* t, const tFloatTriangleSet& set, const cLine<3, tFloat>& line)
{
    return SetSurfaceIntersection(t, set, line, kLargest, -kLargest);
}

bool SurfaceIntersection(float* t, const tFloatTriangleSet& set, const cRay<3, tFloat>& ray)
{
    return SetSurfaceIntersection(t, set, ray, kLargest, 0.0f);
}

bool SurfaceIntersection(float* t, const tFloatTriangleSet& set, const cSegment<3, tFloat>& segment)
{
    return SetSurfaceIntersection(t, set, segment, 1.0f, 0.0f);
}

bool SurfaceIntersection(float* t, const tFloatTriangleSet& set, const cAffineTransform<3, tFloat>& transform,
                         const cLine<3, tFloat>& line)
{
    return SurfaceIntersection(t, set, InverseTransform(line, transform));
}

bool SurfaceIntersection(float* t, const tFloatTriangleSet& set, const cAffineTransform<3, tFloat>& transform,
                         const cRay<3, tFloat>& ray)
{
    return SurfaceIntersection(t, set, InverseTransform(ray, transform));
}

bool SurfaceIntersection(float* t, const tFloatTriangleSet& set, const cAffineTransform<3, tFloat>& transform,
                         const cSegment<3, tFloat>& segment)
{
    return SurfaceIntersection(t, set, InverseTransform(segment, transform));
}

} // namespace nYXCompGeom
