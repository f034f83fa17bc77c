#pragma once

// Triangles and triangle sets.
//
// A triangle set is an indexed mesh used as a collision and picking bound: a
// vertex array, three 16-bit vertex indices per triangle, and a box tree over
// the triangles. The caller resizes it, fills vertices and triangles, and
// builds the tree once; after moving vertices it refits the tree (UpdateTree)
// and after changing triangles it rebuilds it. Until then the tree and the
// set's bounding box describe the old geometry.

#include "YXFrame/Math/Bounds.h"
#include "YXFrame/Math/BoxTree.h"
#include "YXFrame/Math/Transforms.h"
#include "YXFrame/Math/Numerics/VectorMatrix.h"

#include <cstdint>
#include <vector>

namespace nYXCompGeom {

template <class Traits>
class cTriangle3
{
public:
    typedef Traits tTraits;
    typedef typename Traits::tType tType;
    typedef cPoint<3, Traits> tPoint;
    // An edge vector, and a line direction.
    typedef cVector<3, Traits> tVector;
    typedef cVector<3, Traits> tDirection;

    // Leaves the vertices unset.
    cTriangle3() = default;
    cTriangle3(const tPoint& a, const tPoint& b, const tPoint& c) : vertices{a, b, c} {}

    tPoint& operator[](unsigned index) { return vertices[index]; }
    const tPoint& operator[](unsigned index) const { return vertices[index]; }

    // Component-wise minimum and maximum of the three vertices.
    cBoundingBox<3, Traits> BoundingBox() const
    {
        cBoundingBox<3, Traits> box(vertices[0], vertices[0]);
        box.Extend(vertices[1]);
        box.Extend(vertices[2]);
        return box;
    }

    void Translate(const tVector& offset)
    {
        for (tPoint& vertex : vertices)
            vertex = vertex + offset;
    }

    void Transform(const cOrthogonalTransform<Traits>& transform)
    {
        for (tPoint& vertex : vertices)
            vertex = tPoint(transform.TransformPoint(vertex.AsVector()));
    }

    void Transform(const cAffineTransform<3, Traits>& transform)
    {
        for (tPoint& vertex : vertices)
            vertex = tPoint(transform.TransformPoint(vertex.AsVector()));
    }

    tPoint vertices[3];
};

// The plane through p, q and r as (N, d) with N = (p - r) x (q - r), not
// normalised, and d = -N . r, so that N . x + d = 0 on the plane.
template <class Traits>
cVector<4, Traits> PlaneOfPoints(const cPoint<3, Traits>& p, const cPoint<3, Traits>& q, const cPoint<3, Traits>& r)
{
    const cVector<3, Traits> normal = nYXNumerics::Cross(p - r, q - r);
    return cVector<4, Traits>(normal[0], normal[1], normal[2], -nYXNumerics::Dot(normal, r.AsVector()));
}

template <class Traits>
class cTriangleSetBase
{
public:
    typedef Traits tTraits;
    typedef typename Traits::tType tType;
    typedef cPoint<3, Traits> tPoint;
    typedef cTriangle3<Traits> tTriangle;
    typedef cAABBNoLeafTree<Traits, cTriangleSetBase> tTree;

    // Stores the position. The index is 16-bit, so a set addresses at most
    // 65536 vertices. An index past the vertex array is refused (false) and
    // nothing is stored.
    bool SetVertex(uint16_t index, const tPoint& position);
    // Stores the three vertex indices of the triangle. A triangle past the
    // triangle count, or a vertex index past the vertex array, is refused
    // (false) and nothing is stored.
    bool SetTriangle(unsigned int triangle, uint16_t a, uint16_t b, uint16_t c);
    // Resizes the vertex array (added vertices sit at the origin) and the
    // index array to three indices per triangle (added indices 0). The tree
    // is not touched.
    void Resize(unsigned int vertexCount, unsigned int triangleCount);

    unsigned int VertexCount() const { return static_cast<unsigned int>(mVertices.size()); }
    unsigned int TriangleCount() const { return static_cast<unsigned int>(mIndices.size() / 3); }
    const tPoint& Vertex(unsigned int index) const { return mVertices[index]; }

    // True when the triangle exists and its three vertices do. A shrinking
    // Resize, or one that adds triangles to a set without vertices, can leave
    // triangles whose vertices are gone; they take part in nothing.
    bool HasTriangle(unsigned int triangle) const;
    // The triangle's vertices in index order; false (and `out` untouched)
    // when the set has no such triangle.
    bool GetTriangle(unsigned int triangle, tTriangle& out) const;

    void BuildTree() { mTree.Build(this); }
    void UpdateTree(const iset<unsigned int>& changed) { mTree.Update(this, changed); }
    const tTree& Tree() const { return mTree; }

    // The box of the tree's root as of the last build or refit, not of the
    // current vertices. An empty tree gives an empty box.
    cBoundingBox<3, Traits> BoundingBox() const;
    // The root box as a cuboid at its centre, then the transform, enclosed in
    // an axis-aligned box.
    cBoundingBox<3, Traits> BoundingBox(const cOrthogonalTransform<Traits>& transform) const;
    cBoundingBox<3, Traits> BoundingBox(const cAffineTransform<3, Traits>& transform) const;

private:
    std::vector<tPoint> mVertices;
    // Triangle i at 3i, 3i + 1, 3i + 2.
    std::vector<uint16_t> mIndices;
    tTree mTree;
};

// The set as the tests and the shape object see it, with its tree type.
template <class Traits>
class cTriangleSet : public cTriangleSetBase<Traits>
{
public:
    typedef typename cTriangleSetBase<Traits>::tTree tBVHierarchy;
    typedef typename tBVHierarchy::tConstNodePtr tConstNodePtr;
};

extern template class cTriangleSetBase<cTypeTraits<float>>;

} // namespace nYXCompGeom
