#pragma once

// Bounding-volume trees of axis-aligned boxes over the triangles of a
// triangle set.
//
// The tree is built in two stages. A pointer-linked binary tree (cAABBTree)
// is built top-down over the triangles' boxes; it is a temporary. It is then
// flattened into the compact form the set keeps and every query walks
// (cAABBNoLeafTree): an array of interior nodes only, where a child reference
// names either another interior node or a triangle. When vertices move but
// the triangles stay, the compact tree is refitted in place (Update).
//
// A node box is centred: three half-extents and a centre. Queries treat it as
// a cuboid of those half-extents translated to the centre.

#include "YXFrame/Math/Bounds.h"
#include "YXFrame/Math/Numerics/VectorMatrix.h"

#include <cstdint>
#include <set>
#include <vector>

namespace nYXCompGeom {

// The set of changed triangle indices handed to a refit.
template <class T>
using iset = std::set<T>;

template <class Traits>
class cTriangle3;
template <class Traits>
class cTriangleSetBase;

// Names the node box and the primitive of the generic tree classes.
template <class Traits, class Set>
struct cAABBTreeTraits
{
    typedef Traits tTraits;
    typedef typename Traits::tType tType;
    typedef cVector<3, Traits> tVector;
    typedef cBoundingBox<3, Traits> tBox;
    typedef cTriangle3<Traits> tPrimitive;
    typedef Set tSet;
};

// ---------------------------------------------------------------------------
// The linked tree.

template <class TreeTraits>
struct cBVTreeNode
{
    typedef typename TreeTraits::tVector tVector;

    // The box is left unset until the build stores one.
    tVector halfExtent;
    tVector centre;
    cBVTreeNode* left = nullptr;
    cBVTreeNode* right = nullptr;
    // The triangle of a leaf; -1 for an interior node.
    int32_t triangle = -1;
};

// Owns all nodes in one array; node 0 is the root. Nodes hold pointers to
// each other, so the tree is not copied.
template <class TreeTraits>
class cBVTree
{
public:
    typedef cBVTreeNode<TreeTraits> tNode;

    cBVTree() = default;
    cBVTree(const cBVTree&) = delete;
    cBVTree& operator=(const cBVTree&) = delete;

    // Empties the array, reserves room for `capacity` nodes and appends the
    // root; the free list becomes empty.
    void Init(unsigned int capacity);

    // A fresh default node: the head of the free list when there is one,
    // otherwise a new element of the array. When appending moves the array,
    // every child pointer and the free-list head are moved with it.
    tNode* CreateNode();

    tNode* Root() { return mNodes.empty() ? nullptr : &mNodes[0]; }
    const tNode* Root() const { return mNodes.empty() ? nullptr : &mNodes[0]; }
    uint32_t NodeCount() const { return mNodeCount; }

private:
    uint32_t mNodeCount = 0;
    std::vector<tNode> mNodes;
    // Chained through the nodes' left pointers; null when empty.
    tNode* mFreeList = nullptr;
};

// The working record of a build: a triangle's box and its leaf.
template <class NodePtr, class Box>
struct cAABBSortNode
{
    Box box;
    NodePtr leaf;
};

template <class Traits, class Set>
class cAABBTree;

// True for a sort node whose leaf centre lies strictly below the split value
// on the axis (0, 1, 2 for x, y, z).
template <class Tree>
struct cAABBSortPred
{
    typedef typename Tree::tSortNode tSortNode;
    typedef typename Tree::tType tType;

    cAABBSortPred(unsigned axis_, tType value_) : axis(axis_), value(value_) {}
    bool operator()(const tSortNode& node) const { return value > node.leaf->centre[axis]; }

    unsigned axis;
    tType value;
};

template <class Traits, class Set>
class cAABBTree
{
public:
    typedef cAABBTreeTraits<Traits, Set> tTreeTraits;
    typedef typename Traits::tType tType;
    typedef cBVTree<tTreeTraits> tTree;
    typedef typename tTree::tNode tNode;
    typedef cAABBSortNode<tNode*, cBoundingBox<3, Traits>> tSortNode;

    // One leaf per usable triangle of the set (a triangle whose vertices all
    // exist), split top-down at the centre of the longest side.
    void Build(const Set* set);
    // Builds the subtree of `node` over `count` sort nodes, reordering them.
    void BuildBranch(tNode* node, unsigned int count, tSortNode* nodes);

    const tTree& Tree() const { return mTree; }

private:
    tTree mTree;
    uint32_t mExtra = 0;
};

// ---------------------------------------------------------------------------
// The compact tree.

// A child code is even for an interior child (array index code / 2) and odd
// for a triangle (index code >> 1).
template <class TreeTraits>
struct cBVTreeNoLeafNode
{
    typedef typename TreeTraits::tVector tVector;

    tVector halfExtent;
    tVector centre;
    uint32_t leftCode;
    uint32_t rightCode;

    static bool IsTriangle(uint32_t code) { return (code & 1u) != 0; }
    static uint32_t TriangleOf(uint32_t code) { return code >> 1; }
    static uint32_t NodeOf(uint32_t code) { return code / 2; }
};

// Nodes in depth-first, left-first pre-order: every child has a higher index
// than its parent, and node 0 is the root. An empty array is an empty tree.
template <class TreeTraits>
class cBVNoLeafTree
{
public:
    typedef cBVTreeNoLeafNode<TreeTraits> tNode;
    typedef const tNode* tConstNodePtr;

    virtual ~cBVNoLeafTree() = default;

    // Empties the array, then resizes it to `count` zeroed nodes.
    void Init(unsigned int count);

    // Null for an empty tree.
    tConstNodePtr Root() const { return mNodes.empty() ? nullptr : mNodes.data(); }
    tConstNodePtr Nodes() const { return mNodes.data(); }
    unsigned NodeCount() const { return static_cast<unsigned>(mNodes.size()); }
    bool IsEmpty() const { return mNodes.empty(); }

protected:
    std::vector<tNode> mNodes;
};

template <class Traits, class Set>
class cAABBNoLeafTree : public cBVNoLeafTree<cAABBTreeTraits<Traits, Set>>
{
public:
    typedef cBVNoLeafTree<cAABBTreeTraits<Traits, Set>> tBase;
    typedef typename tBase::tNode tNode;
    typedef typename tBase::tConstNodePtr tConstNodePtr;
    typedef typename cAABBTree<Traits, Set>::tNode tSourceNode;

    ~cAABBNoLeafTree() override = default;

    // Builds the compact tree of the set. A set with no usable triangle gives
    // an empty tree, which every query misses.
    void Build(const Set* set);
    // Writes `source` and its subtree from `index` on; `next` is the next
    // free index.
    void BuildNoLeafTree(tNode* nodes, uint32_t index, uint32_t& next, const tSourceNode* source);
    // Refits every node's box to the set's current vertices, children before
    // parents. `changed` names the moved triangles; the refit covers the
    // whole tree whatever it holds.
    void Update(const Set* set, const iset<unsigned int>& changed);
};

typedef cAABBNoLeafTree<cTypeTraits<float>, cTriangleSetBase<cTypeTraits<float>>> tFloatTriangleTree;

extern template class cBVTree<cAABBTreeTraits<cTypeTraits<float>, cTriangleSetBase<cTypeTraits<float>>>>;
extern template class cAABBTree<cTypeTraits<float>, cTriangleSetBase<cTypeTraits<float>>>;
extern template class cBVNoLeafTree<cAABBTreeTraits<cTypeTraits<float>, cTriangleSetBase<cTypeTraits<float>>>>;
extern template class cAABBNoLeafTree<cTypeTraits<float>, cTriangleSetBase<cTypeTraits<float>>>;

} // namespace nYXCompGeom
