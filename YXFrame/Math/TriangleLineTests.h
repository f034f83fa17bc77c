#pragma once

// Lines, rays and segments against single triangles and against triangle
// sets. A set answers by walking its compact box tree, testing each node box
// as a translated cuboid, and testing the triangles at the leaves with one
// two-sided line-against-triangle routine whose edges are inclusive.
//
// A set whose tree is empty (never built, or no triangles) meets nothing. A
// leaf naming a triangle the set no longer has (a tree left stale by a
// shrinking Resize) is a miss.

#include "YXFrame/Math/LineTests.h"
#include "YXFrame/Math/TriangleSet.h"

namespace nYXCompGeom {

// The line source + t d against the triangle with edges e1 = b - a and
// e2 = c - a from its first vertex a, given s = source - a. Writes the line
// parameter of the crossing; the range of t is the caller's business. A line
// parallel to the triangle's plane misses.
template <class Traits>
bool SolveTriangleLineIntersect(typename Traits::tType& t, const typename cTriangle3<Traits>::tVector& e1,
                                const typename cTriangle3<Traits>::tVector& e2,
                                const typename cTriangle3<Traits>::tVector& s,
                                const typename cTriangle3<Traits>::tDirection& d);

// A triangle against each kind of line: any t for a line, t >= 0 for a ray,
// 0 <= t <= 1 for a segment. On a crossing within range, *t is written.
template <class Traits>
bool TriangleIntersection(typename Traits::tType& t, const cTriangle3<Traits>& triangle, const cLine<3, Traits>& line);
template <class Traits>
bool TriangleIntersection(typename Traits::tType& t, const cTriangle3<Traits>& triangle, const cRay<3, Traits>& ray);
template <class Traits>
bool TriangleIntersection(typename Traits::tType& t, const cTriangle3<Traits>& triangle,
                          const cSegment<3, Traits>& segment);

typedef cTriangleSet<cTypeTraits<float>> tFloatTriangleSet;

// True at the first crossing found below `node`.
template <class Set, class L>
bool TestBVTreeBranchIntersect(typename Set::tConstNodePtr node, const Set& set, const L& line);

// Lowers `best` to the smallest parameter in [lowest, best] at which the line
// crosses a triangle below `node`, whose own box the caller has accepted.
// True when a crossing was found.
template <class T, class Set, class L>
bool SolveBVTreeBranchIntersect(T& best, T lowest, typename Set::tConstNodePtr node, const Set& set, const L& line);

bool Intersects(const tFloatTriangleSet& set, const cLine<3, cTypeTraits<float>>& line);
bool Intersects(const tFloatTriangleSet& set, const cRay<3, cTypeTraits<float>>& ray);
bool Intersects(const tFloatTriangleSet& set, const cSegment<3, cTypeTraits<float>>& segment);

// The set placed by the transform: the line is carried into the set's frame.
bool Intersects(const tFloatTriangleSet& set, const cAffineTransform<3, cTypeTraits<float>>& transform,
                const cLine<3, cTypeTraits<float>>& line);
bool Intersects(const tFloatTriangleSet& set, const cAffineTransform<3, cTypeTraits<float>>& transform,
                const cRay<3, cTypeTraits<float>>& ray);
bool Intersects(const tFloatTriangleSet& set, const cAffineTransform<3, cTypeTraits<float>>& transform,
                const cSegment<3, cTypeTraits<float>>& segment);

// The nearest crossing: any parameter for a line (it may be negative), t >= 0
// for a ray, 0 <= t <= 1 for a segment. *t is left alone when the root box is
// missed; after a walk that found nothing it holds the start of the search
// (the largest float for lines and rays, 1 for segments).
bool SurfaceIntersection(float* t, const tFloatTriangleSet& set, const cLine<3, cTypeTraits<float>>& line);
bool SurfaceIntersection(float* t, const tFloatTriangleSet& set, const cRay<3, cTypeTraits<float>>& ray);
bool SurfaceIntersection(float* t, const tFloatTriangleSet& set, const cSegment<3, cTypeTraits<float>>& segment);
bool SurfaceIntersection(float* t, const tFloatTriangleSet& set, const cAffineTransform<3, cTypeTraits<float>>& transform,
                         const cLine<3, cTypeTraits<float>>& line);
bool SurfaceIntersection(float* t, const tFloatTriangleSet& set, const cAffineTransform<3, cTypeTraits<float>>& transform,
                         const cRay<3, cTypeTraits<float>>& ray);
bool SurfaceIntersection(float* t, const tFloatTriangleSet& set, const cAffineTransform<3, cTypeTraits<float>>& transform,
                         const cSegment<3, cTypeTraits<float>>& segment);

} // namespace nYXCompGeom
