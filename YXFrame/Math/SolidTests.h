#pragma once

// Whether two placed solids overlap, for the pairs made of cuboids,
// triangles and triangle sets. Yes or no only: no contact point or depth.
// Touching counts as overlap. All placements are affine transforms; a
// placement with the scale flag has its scale taken out of the rotation
// before the box tests.

#include "YXFrame/Math/Solids.h"
#include "YXFrame/Math/TriangleSet.h"

namespace nYXCompGeom {

// The shared state of the two tree tests. M carries A's local coordinates
// into B's (first PA, then the inverse of PB) and Minv back. The absolute
// matrices carry the float epsilon on every element, so that nearly
// parallel box axes never report a false separation.
template <class T, class X>
struct cIntersectContext
{
    typedef cTriangleSet<cTypeTraits<T>> tSet;

    cIntersectContext(const tSet* a, const tSet* b, const cVector<3, cTypeTraits<T>>& cuboidB, const X& placementA,
                      const X& placementB);

    const tSet* setA;
    // B is a triangle set, or a cuboid of these half-extents when setB is
    // null.
    const tSet* setB;
    cVector<3, cTypeTraits<T>> halfExtentsB;
    X M;
    X Minv;
    cSqMatrix<3, cTypeTraits<T>> absM;
    cSqMatrix<3, cTypeTraits<T>> absMinv;
};

template <class T, class X>
cIntersectContext<T, X>::cIntersectContext(const tSet* a, const tSet* b, const cVector<3, cTypeTraits<T>>& cuboidB,
                                           const X& placementA, const X& placementB)
    : setA(a), setB(b), halfExtentsB(cuboidB), M(placementA)
{
    M *= Inverse(placementB);
    Minv = Inverse(M);
    // The float machine epsilon, bit pattern 0x34000000.
    const T epsilon = T(1.1920929e-07f);
    absM = nYXNumerics::Abs(M.matrix);
    absMinv = nYXNumerics::Abs(Minv.matrix);
    for (unsigned index = 0; index < 9; ++index) {
        absM[index] += epsilon;
        absMinv[index] += epsilon;
    }
}

typedef cIntersectContext<float, cAffineTransform<3, cTypeTraits<float>>> tFloatIntersectContext;

// The fifteen-axis separating-axis test of two oriented boxes: b is the
// reference box, T the offset of a's centre along b's axes, and R(j, i) the
// component along b's axis i of a's axis j. True when they overlap.
bool SeparatingAxisTest(const cVector<3, cTypeTraits<float>>& a, const cVector<3, cTypeTraits<float>>& b,
                        const cSqMatrix<3, cTypeTraits<float>>& R, const cVector<3, cTypeTraits<float>>& T);

bool Intersect(const cCuboid<cTypeTraits<float>>& A, const cAffineTransform<3, cTypeTraits<float>>& PA,
               const cCuboid<cTypeTraits<float>>& B, const cAffineTransform<3, cTypeTraits<float>>& PB);

// The triangle, already in the cuboid's frame, against the cuboid of these
// half-extents centred at the origin: thirteen axes, edges first.
bool TriangleCuboidIntersect(const cTriangle3<cTypeTraits<float>>& triangle,
                             const cVector<3, cTypeTraits<float>>& halfExtents);

// Two triangles in one frame, by the interval-overlap test without
// divisions; coplanar triangles go to CoplanarTriangleTriangleIntersect.
bool TriangleTriangleIntersect(const cTriangle3<cTypeTraits<float>>& first,
                               const cTriangle3<cTypeTraits<float>>& second);
bool CoplanarTriangleTriangleIntersect(const cTriangle3<cTypeTraits<float>>& first,
                                       const cTriangle3<cTypeTraits<float>>& second);
// Strictly inside, in the plane of the two kept axes: a point on an edge is
// not inside.
bool PointInTriangle(const cPoint<3, cTypeTraits<float>>& point, const cTriangle3<cTypeTraits<float>>& triangle,
                     unsigned axis0, unsigned axis1);

// The tree walks. Nodes are those of A's (and B's) compact tree.
bool TestBranchBranchIntersect(cTriangleSet<cTypeTraits<float>>::tConstNodePtr node,
                               cTriangleSet<cTypeTraits<float>>::tConstNodePtr nodesA,
                               const tFloatIntersectContext& context);
bool TestBranchBranchIntersect(cTriangleSet<cTypeTraits<float>>::tConstNodePtr nodesA,
                               cTriangleSet<cTypeTraits<float>>::tConstNodePtr nodesB,
                               cTriangleSet<cTypeTraits<float>>::tConstNodePtr a,
                               cTriangleSet<cTypeTraits<float>>::tConstNodePtr b, const tFloatIntersectContext& context);

// A set whose tree is empty overlaps nothing.
bool Intersect(const cTriangleSet<cTypeTraits<float>>& A, const cAffineTransform<3, cTypeTraits<float>>& PA,
               const cCuboid<cTypeTraits<float>>& B, const cAffineTransform<3, cTypeTraits<float>>& PB);
bool Intersect(const cTriangleSet<cTypeTraits<float>>& A, const cAffineTransform<3, cTypeTraits<float>>& PA,
               const cTriangleSet<cTypeTraits<float>>& B, const cAffineTransform<3, cTypeTraits<float>>& PB);

} // namespace nYXCompGeom
