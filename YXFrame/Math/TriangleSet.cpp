#include "YXFrame/Math/TriangleSet.h"

#include "YXFrame/Math/Solids.h"

#include <cstddef>

namespace nYXCompGeom {

template <class Traits>
bool cTriangleSetBase<Traits>::SetVertex(uint16_t index, const tPoint& position)
{
    if (index >= mVertices.size())
        return false;
    mVertices[index] = position;
    return true;
}

template <class Traits>
bool cTriangleSetBase<Traits>::SetTriangle(unsigned int triangle, uint16_t a, uint16_t b, uint16_t c)
{
    const std::size_t vertexCount = mVertices.size();
    if (triangle >= TriangleCount() || a >= vertexCount || b >= vertexCount || c >= vertexCount)
        return false;
    const std::size_t first = std::size_t(3) * triangle;
    mIndices[first] = a;
    mIndices[first + 1] = b;
    mIndices[first + 2] = c;
    return true;
}

template <class Traits>
void cTriangleSetBase<Traits>::Resize(unsigned int vertexCount, unsigned int triangleCount)
{
    mVertices.resize(vertexCount, tPoint(nYXNumerics::kZero));
    // In size_t, so three indices per triangle cannot wrap.
    mIndices.resize(std::size_t(3) * triangleCount, 0);
}

template <class Traits>
bool cTriangleSetBase<Traits>::HasTriangle(unsigned int triangle) const
{
    if (triangle >= TriangleCount())
        return false;
    const std::size_t first = std::size_t(3) * triangle;
    const std::size_t vertexCount = mVertices.size();
    return mIndices[first] < vertexCount && mIndices[first + 1] < vertexCount && mIndices[first + 2] < vertexCount;
}

template <class Traits>
bool cTriangleSetBase<Traits>::GetTriangle(unsigned int triangle, tTriangle& out) const
{
    if (!HasTriangle(triangle))
        return false;
    const std::size_t first = std::size_t(3) * triangle;
    out = tTriangle(mVertices[mIndices[first]], mVertices[mIndices[first + 1]], mVertices[mIndices[first + 2]]);
    return true;
}

template <class Traits>
cBoundingBox<3, Traits> cTriangleSetBase<Traits>::BoundingBox() const
{
    cBoundingBox<3, Traits> box;
    const auto root = mTree.Root();
    if (root == nullptr) {
        box.MakeEmpty();
        return box;
    }
    box.SetCenterHalfExtents(tPoint(root->centre), root->halfExtent);
    return box;
}

namespace {

// The root box as a cuboid in its own frame placed by the translation to its
// centre composed with the caller's transform, enclosed in an axis-aligned
// box.
template <class Tree, class Placement>
auto RootBoxUnder(const Tree& tree, const Placement& placement)
{
    typedef typename Placement::tTraits tTraits;
    typedef cPoint<3, tTraits> tPoint;
    cBoundingBox<3, tTraits> box;
    const auto root = tree.Root();
    if (root == nullptr) {
        box.MakeEmpty();
        return box;
    }
    const tPoint origin(nYXNumerics::kZero);
    box = cBoundingBox<3, tTraits>(origin - root->halfExtent, origin + root->halfExtent);
    return Transform(box, cTranslation<3, tTraits>(root->centre) * placement);
}

} // namespace

template <class Traits>
cBoundingBox<3, Traits> cTriangleSetBase<Traits>::BoundingBox(const cOrthogonalTransform<Traits>& transform) const
{
    return RootBoxUnder(mTree, transform);
}

template <class Traits>
cBoundingBox<3, Traits> cTriangleSetBase<Traits>::BoundingBox(const cAffineTransform<3, Traits>& transform) const
{
    return RootBoxUnder(mTree, transform);
}

template class cTriangleSetBase<cTypeTraits<float>>;

} // namespace nYXCompGeom
