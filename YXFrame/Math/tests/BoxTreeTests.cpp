#include "YXFrame/Math/BoxTree.h"

#include "YXFrame/Math/TriangleSet.h"
#include "YXFrame/Math/tests/GeometryFixtures.h"

#include <gtest/gtest.h>

#include <vector>

using namespace nYXCompGeom;
using namespace nGeometryFixtures;

namespace {

typedef TriangleSet::tBVHierarchy Tree;
typedef Tree::tNode Node;
typedef cBoundingBox<3, F> Box;

Box BoxOf(const Node& node)
{
    const P3 centre(node.centre);
    return Box(centre - node.halfExtent, centre + node.halfExtent);
}

// Containment up to the rounding of the centred form: a box kept as centre
// and half-extent gives its corners back only to within a few units in the
// last place.
bool Holds(const Box& outer, const Box& inner)
{
    const float slack = 1e-4f;
    for (unsigned axis = 0; axis < 3; ++axis)
        if (inner.min[axis] < outer.min[axis] - slack || inner.max[axis] > outer.max[axis] + slack)
            return false;
    return true;
}

// A triangle of the given size with its lowest corner at (x, y, z).
void AddTriangle(std::vector<P3>& vertices, std::vector<cTriangleIndices>& triangles, float x, float y, float z,
                 float size = 1.0f)
{
    const uint16_t first = static_cast<uint16_t>(vertices.size());
    vertices.push_back(P3(x, y, z));
    vertices.push_back(P3(x + size, y, z));
    vertices.push_back(P3(x, y + size, z + size));
    triangles.push_back({first, uint16_t(first + 1), uint16_t(first + 2)});
}

// The shape every compact tree keeps: n - 1 nodes in pre-order (children
// after their parent), every triangle reached exactly once, and every box
// holding its children.
void ExpectSoundTree(const TriangleSet& set)
{
    const Tree& tree = set.Tree();
    const unsigned triangleCount = set.TriangleCount();
    ASSERT_EQ(tree.NodeCount(), triangleCount - 1);
    std::vector<int> seen(triangleCount, 0);
    std::vector<int> parents(tree.NodeCount(), 0);
    for (unsigned index = 0; index < tree.NodeCount(); ++index) {
        const Node& node = tree.Nodes()[index];
        const Box box = BoxOf(node);
        for (const uint32_t code : {node.leftCode, node.rightCode}) {
            if (Node::IsTriangle(code)) {
                const uint32_t triangle = Node::TriangleOf(code);
                ASSERT_LT(triangle, triangleCount);
                ++seen[triangle];
                cTriangle3<F> value;
                ASSERT_TRUE(set.GetTriangle(triangle, value));
                const Box inner = value.BoundingBox();
                EXPECT_TRUE(Holds(box, inner)) << "node " << index;
            } else {
                const uint32_t child = Node::NodeOf(code);
                ASSERT_GT(child, index);
                ASSERT_LT(child, tree.NodeCount());
                ++parents[child];
                const Box inner = BoxOf(tree.Nodes()[child]);
                EXPECT_TRUE(Holds(box, inner)) << "node " << index;
            }
        }
    }
    for (unsigned triangle = 0; triangle < triangleCount; ++triangle)
        EXPECT_EQ(seen[triangle], 1) << "triangle " << triangle;
    for (unsigned index = 1; index < tree.NodeCount(); ++index)
        EXPECT_EQ(parents[index], 1) << "node " << index;
}

TriangleSet ScatteredSet(unsigned triangleCount, uint32_t seed)
{
    cFixtureRandom random(seed);
    std::vector<P3> vertices;
    std::vector<cTriangleIndices> triangles;
    for (unsigned index = 0; index < triangleCount; ++index)
        AddTriangle(vertices, triangles, random.Next(-50, 50), random.Next(-50, 50), random.Next(-50, 50),
                    random.Next(0.1f, 3.0f));
    TriangleSet set;
    Fill(set, vertices, triangles);
    return set;
}

} // namespace

TEST(BoxTree, TwoTrianglesShareOneNodeLowerCentreOnTheLeft)
{
    std::vector<P3> vertices;
    std::vector<cTriangleIndices> triangles;
    AddTriangle(vertices, triangles, 5, 0, 0);
    AddTriangle(vertices, triangles, 0, 0, 0);
    TriangleSet set;
    Fill(set, vertices, triangles);

    ASSERT_EQ(set.Tree().NodeCount(), 1u);
    const Node& root = *set.Tree().Root();
    EXPECT_EQ(root.leftCode, 3u) << "triangle 1 lies lower on x, the longest side";
    EXPECT_EQ(root.rightCode, 1u);
    ExpectPointNear(P3(root.centre), P3(3, 0.5f, 0.5f));
    ExpectVectorNear(root.halfExtent, V3(3, 0.5f, 0.5f));
}

TEST(BoxTree, OneTriangleIsOneNodeReferringToItTwice)
{
    std::vector<P3> vertices;
    std::vector<cTriangleIndices> triangles;
    AddTriangle(vertices, triangles, 1, 2, 3, 2);
    TriangleSet set;
    Fill(set, vertices, triangles);

    ASSERT_EQ(set.Tree().NodeCount(), 1u);
    const Node& root = *set.Tree().Root();
    EXPECT_EQ(root.leftCode, 1u);
    EXPECT_EQ(root.rightCode, 1u);
    ExpectPointNear(BoxOf(root).min, P3(1, 2, 3));
    ExpectPointNear(BoxOf(root).max, P3(3, 4, 5));
}

TEST(BoxTree, BuildsSoundTreesForScatteredAndCoincidentTriangles)
{
    ExpectSoundTree(ScatteredSet(3, 1));
    ExpectSoundTree(ScatteredSet(200, 2));

    // Every centre equal: the split falls back to halving the run in the
    // order the partition leaves, and the tree is still whole.
    std::vector<P3> vertices;
    std::vector<cTriangleIndices> triangles;
    for (int index = 0; index < 9; ++index)
        AddTriangle(vertices, triangles, 0, 0, 0);
    TriangleSet stacked;
    Fill(stacked, vertices, triangles);
    ExpectSoundTree(stacked);
}

TEST(BoxTree, RefitMatchesAFreshBuildOfTheSameShape)
{
    TriangleSet moved = ScatteredSet(40, 3);
    // Doubling every vertex keeps each split on the same side, so a fresh
    // build has the same shape as the refitted tree.
    for (unsigned index = 0; index < moved.VertexCount(); ++index) {
        const P3 vertex = moved.Vertex(index);
        ASSERT_TRUE(moved.SetVertex(static_cast<uint16_t>(index), P3(vertex[0] * 2, vertex[1] * 2, vertex[2] * 2)));
    }
    TriangleSet rebuilt = moved;
    rebuilt.BuildTree();
    // The set of changed triangles does not limit the refit.
    moved.UpdateTree(iset<unsigned int>());

    ASSERT_EQ(moved.Tree().NodeCount(), rebuilt.Tree().NodeCount());
    for (unsigned index = 0; index < moved.Tree().NodeCount(); ++index) {
        const Node& refitted = moved.Tree().Nodes()[index];
        const Node& fresh = rebuilt.Tree().Nodes()[index];
        EXPECT_EQ(refitted.leftCode, fresh.leftCode);
        EXPECT_EQ(refitted.rightCode, fresh.rightCode);
        ExpectVectorNear(refitted.centre, fresh.centre, 1e-4f);
        ExpectVectorNear(refitted.halfExtent, fresh.halfExtent, 1e-4f);
    }
}

TEST(BoxTree, RebuildOfTheSameCountReusesTheArray)
{
    TriangleSet set = ScatteredSet(16, 4);
    const Node* const before = set.Tree().Nodes();
    set.BuildTree();
    EXPECT_EQ(set.Tree().Nodes(), before);
    EXPECT_EQ(set.Tree().NodeCount(), 15u);
}

TEST(BoxTree, SetWithNoUsableTriangleBuildsAnEmptyTree)
{
    TriangleSet set = ScatteredSet(5, 5);
    ASSERT_FALSE(set.Tree().IsEmpty());
    // No triangles: the earlier tree does not survive.
    set.Resize(set.VertexCount(), 0);
    set.BuildTree();
    EXPECT_TRUE(set.Tree().IsEmpty());
    EXPECT_EQ(set.Tree().Root(), nullptr);

    // Triangles without vertices are left out of the tree.
    TriangleSet bare;
    bare.Resize(0, 4);
    bare.BuildTree();
    EXPECT_TRUE(bare.Tree().IsEmpty());
}

TEST(BoxTree, TrianglesWhoseVerticesAreGoneAreLeftOut)
{
    std::vector<P3> vertices;
    std::vector<cTriangleIndices> triangles;
    AddTriangle(vertices, triangles, 0, 0, 0);
    AddTriangle(vertices, triangles, 4, 0, 0);
    AddTriangle(vertices, triangles, 8, 0, 0);
    TriangleSet set;
    Fill(set, vertices, triangles);
    // The third triangle's vertices go; it stays in the index array.
    set.Resize(6, 3);
    set.BuildTree();
    ASSERT_EQ(set.Tree().NodeCount(), 1u);
    const Node& root = *set.Tree().Root();
    EXPECT_EQ(root.leftCode, 1u);
    EXPECT_EQ(root.rightCode, 3u);
    ExpectPointNear(BoxOf(root).max, P3(5, 1, 1));

    // A refit of a tree left stale by the shrink reads only what exists.
    TriangleSet stale;
    Fill(stale, vertices, triangles);
    stale.Resize(3, 1);
    stale.UpdateTree(iset<unsigned int>());
    EXPECT_EQ(stale.Tree().NodeCount(), 2u);
}

TEST(LinkedBoxTree, GrowingTheArrayKeepsChildPointersValid)
{
    typedef cAABBTreeTraits<F, cTriangleSetBase<F>> Traits;
    cBVTree<Traits> tree;
    // Room for the root only: every further node moves the array.
    tree.Init(1);
    EXPECT_EQ(tree.NodeCount(), 1u);
    cBVTreeNode<Traits>* const left = tree.CreateNode();
    tree.Root()->left = left;
    cBVTreeNode<Traits>* right = tree.CreateNode();
    tree.Root()->right = right;
    for (int index = 0; index < 20; ++index) {
        cBVTreeNode<Traits>* const grandchild = tree.CreateNode();
        tree.Root()->right->left = grandchild;
        grandchild->triangle = index;
    }
    EXPECT_EQ(tree.NodeCount(), 23u);
    const cBVTreeNode<Traits>* const root = tree.Root();
    EXPECT_EQ(root->left, root + 1);
    EXPECT_EQ(root->right, root + 2);
    EXPECT_EQ(root->right->left, root + 22);
    EXPECT_EQ(root->right->left->triangle, 19);
    EXPECT_EQ(root->left->triangle, -1);
    EXPECT_EQ(root->left->left, nullptr);
}
