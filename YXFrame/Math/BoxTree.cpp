#include "YXFrame/Math/BoxTree.h"

#include "YXFrame/Math/TriangleSet.h"

#include <cstddef>
#include <utility>

namespace nYXCompGeom {

namespace {

template <class Node, class Box>
void StoreBox(Node& node, const Box& box)
{
    typedef typename Box::tType tType;
    node.halfExtent = (box.max - box.min) / tType(2);
    node.centre = (box.min.AsVector() + box.max.AsVector()) / tType(2);
}

template <class Box, class Node>
Box BoxOfNode(const Node& node)
{
    typedef typename Box::tPoint tPoint;
    const tPoint centre(node.centre);
    return Box(centre - node.halfExtent, centre + node.halfExtent);
}

template <class Box>
Box EmptyBox()
{
    Box box;
    box.MakeEmpty();
    return box;
}

// The longest side of the box; ties go to the later axis.
template <class Box>
unsigned SplitAxis(const Box& box)
{
    const auto size = box.max - box.min;
    if (size[0] > size[1] && size[0] > size[2])
        return 0;
    if (size[0] <= size[1] && size[1] > size[2])
        return 1;
    return 2;
}

// Two-ended partition: walks from the front past nodes that satisfy the
// predicate and from the back past nodes that do not, and swaps. Returns the
// size of the front part.
template <class SortNode, class Pred>
unsigned int Partition(SortNode* nodes, unsigned int count, const Pred& pred)
{
    unsigned int first = 0;
    unsigned int last = count;
    for (;;) {
        while (first != last && pred(nodes[first]))
            ++first;
        if (first == last)
            break;
        --last;
        while (first != last && !pred(nodes[last]))
            --last;
        if (first == last)
            break;
        std::swap(nodes[first], nodes[last]);
        ++first;
    }
    return first;
}

} // namespace

// ---------------------------------------------------------------------------
// cBVTree

template <class TreeTraits>
void cBVTree<TreeTraits>::Init(unsigned int capacity)
{
    mNodes.clear();
    mNodes.reserve(capacity);
    mNodes.emplace_back();
    mNodeCount = 1;
    mFreeList = nullptr;
}

template <class TreeTraits>
typename cBVTree<TreeTraits>::tNode* cBVTree<TreeTraits>::CreateNode()
{
    ++mNodeCount;
    if (mFreeList != nullptr) {
        tNode* const node = mFreeList;
        mFreeList = node->left;
        node->left = nullptr;
        return node;
    }
    if (mNodes.size() < mNodes.capacity()) {
        mNodes.emplace_back();
        return &mNodes.back();
    }

    // The array is about to move: note every pointer as an index while the
    // old array is still there, and turn the indices back afterwards.
    const std::ptrdiff_t kNone = -1;
    tNode* const oldBase = mNodes.data();
    auto indexOf = [&](const tNode* pointer) { return pointer ? pointer - oldBase : kNone; };
    std::vector<std::pair<std::ptrdiff_t, std::ptrdiff_t>> children;
    children.reserve(mNodes.size());
    for (const tNode& node : mNodes)
        children.emplace_back(indexOf(node.left), indexOf(node.right));
    const std::ptrdiff_t freeHead = indexOf(mFreeList);

    mNodes.emplace_back();
    tNode* const newBase = mNodes.data();
    auto pointerOf = [&](std::ptrdiff_t index) { return index == kNone ? nullptr : newBase + index; };
    for (std::size_t index = 0; index < children.size(); ++index) {
        mNodes[index].left = pointerOf(children[index].first);
        mNodes[index].right = pointerOf(children[index].second);
    }
    mFreeList = pointerOf(freeHead);
    return &mNodes.back();
}

// ---------------------------------------------------------------------------
// cAABBTree

template <class Traits, class Set>
void cAABBTree<Traits, Set>::Build(const Set* set)
{
    typedef cBoundingBox<3, Traits> tBox;

    // Only triangles whose vertices exist become leaves, so a stale index can
    // never be read; an empty set gives the root alone.
    std::vector<unsigned int> usable;
    const unsigned int triangleCount = set->TriangleCount();
    usable.reserve(triangleCount);
    for (unsigned int triangle = 0; triangle < triangleCount; ++triangle)
        if (set->HasTriangle(triangle))
            usable.push_back(triangle);
    const unsigned int leafCount = static_cast<unsigned int>(usable.size());

    // The root plus every node the build creates: n leaves and n - 2 further
    // interior nodes, so the array does not move while pointers are taken.
    mTree.Init(leafCount == 0 ? 1 : 2 * leafCount - 1);
    std::vector<tSortNode> sortNodes(leafCount);
    for (unsigned int index = 0; index < leafCount; ++index) {
        typename Set::tTriangle triangle;
        set->GetTriangle(usable[index], triangle);
        tNode* const leaf = mTree.CreateNode();
        const tBox box = triangle.BoundingBox();
        sortNodes[index].leaf = leaf;
        sortNodes[index].box = box;
        StoreBox(*leaf, box);
        leaf->triangle = static_cast<int32_t>(usable[index]);
    }
    if (leafCount > 1)
        BuildBranch(mTree.Root(), leafCount, sortNodes.data());
    mExtra = 0;
}

template <class Traits, class Set>
void cAABBTree<Traits, Set>::BuildBranch(tNode* node, unsigned int count, tSortNode* nodes)
{
    typedef cBoundingBox<3, Traits> tBox;

    tBox all = EmptyBox<tBox>();
    for (unsigned int index = 0; index < count; ++index)
        all.Extend(nodes[index].box);
    StoreBox(*node, all);

    const unsigned axis = SplitAxis(all);
    const tType value = (all.min[axis] + all.max[axis]) / tType(2);
    unsigned int frontCount = Partition(nodes, count, cAABBSortPred<cAABBTree>(axis, value));
    if (frontCount == 0 || frontCount == count)
        frontCount = count >> 1;

    if (frontCount == 1) {
        node->left = nodes[0].leaf;
    } else {
        tNode* const child = mTree.CreateNode();
        node->left = child;
        BuildBranch(child, frontCount, nodes);
    }
    if (count - frontCount == 1) {
        node->right = nodes[frontCount].leaf;
    } else {
        tNode* const child = mTree.CreateNode();
        node->right = child;
        BuildBranch(child, count - frontCount, nodes + frontCount);
    }
}

// ---------------------------------------------------------------------------
// cBVNoLeafTree and cAABBNoLeafTree

template <class TreeTraits>
void cBVNoLeafTree<TreeTraits>::Init(unsigned int count)
{
    mNodes.clear();
    mNodes.resize(count);
}

template <class Traits, class Set>
void cAABBNoLeafTree<Traits, Set>::Build(const Set* set)
{
    cAABBTree<Traits, Set> linked;
    linked.Build(set);
    const auto& tree = linked.Tree();
    const uint32_t nodeCount = tree.NodeCount();
    // Leaves plus interior nodes: n + (n - 1) = 2n - 1 for two or more.
    const uint32_t leafCount = nodeCount == 1 ? 0 : (nodeCount == 2 ? 1 : (nodeCount + 1) / 2);

    if (leafCount >= 2) {
        if (this->mNodes.size() != leafCount - 1)
            this->Init(leafCount - 1);
        uint32_t next = 1;
        BuildNoLeafTree(this->mNodes.data(), 0, next, tree.Root());
    } else if (leafCount == 1) {
        this->Init(1);
        const tSourceNode* const leaf = tree.Root() + 1;
        tNode& node = this->mNodes[0];
        node.halfExtent = leaf->halfExtent;
        node.centre = leaf->centre;
        node.leftCode = node.rightCode = 2u * static_cast<uint32_t>(leaf->triangle) + 1u;
    } else {
        // Nothing to hold: the empty tree, so an earlier tree cannot survive.
        this->Init(0);
    }
}

template <class Traits, class Set>
void cAABBNoLeafTree<Traits, Set>::BuildNoLeafTree(tNode* nodes, uint32_t index, uint32_t& next,
                                                   const tSourceNode* source)
{
    // The right spine is a loop, the left side recursion.
    for (;;) {
        tNode& node = nodes[index];
        node.halfExtent = source->halfExtent;
        node.centre = source->centre;

        const tSourceNode* const left = source->left;
        if (left->triangle == -1) {
            const uint32_t child = next++;
            node.leftCode = 2 * child;
            BuildNoLeafTree(nodes, child, next, left);
        } else {
            node.leftCode = 2u * static_cast<uint32_t>(left->triangle) + 1u;
        }

        const tSourceNode* const right = source->right;
        if (right->triangle == -1) {
            const uint32_t child = next++;
            nodes[index].rightCode = 2 * child;
            index = child;
            source = right;
        } else {
            nodes[index].rightCode = 2u * static_cast<uint32_t>(right->triangle) + 1u;
            return;
        }
    }
}

template <class Traits, class Set>
void cAABBNoLeafTree<Traits, Set>::Update(const Set* set, const iset<unsigned int>& changed)
{
    (void)changed;
    typedef cBoundingBox<3, Traits> tBox;

    auto extendByChild = [&](tBox& box, uint32_t code, bool& any) {
        if (tNode::IsTriangle(code)) {
            typename Set::tTriangle triangle;
            // A triangle the set no longer has adds nothing.
            if (!set->GetTriangle(tNode::TriangleOf(code), triangle))
                return;
            box.Extend(triangle.BoundingBox());
        } else {
            box.Extend(BoxOfNode<tBox>(this->mNodes[tNode::NodeOf(code)]));
        }
        any = true;
    };

    for (std::size_t index = this->mNodes.size(); index-- > 0;) {
        tNode& node = this->mNodes[index];
        tBox box = EmptyBox<tBox>();
        bool any = false;
        extendByChild(box, node.leftCode, any);
        extendByChild(box, node.rightCode, any);
        // A node left with nothing keeps its old box rather than an
        // overflowing empty one.
        if (any)
            StoreBox(node, box);
    }
}

template class cBVTree<cAABBTreeTraits<cTypeTraits<float>, cTriangleSetBase<cTypeTraits<float>>>>;
template class cAABBTree<cTypeTraits<float>, cTriangleSetBase<cTypeTraits<float>>>;
template class cBVNoLeafTree<cAABBTreeTraits<cTypeTraits<float>, cTriangleSetBase<cTypeTraits<float>>>>;
template class cAABBNoLeafTree<cTypeTraits<float>, cTriangleSetBase<cTypeTraits<float>>>;

} // namespace nYXCompGeom
