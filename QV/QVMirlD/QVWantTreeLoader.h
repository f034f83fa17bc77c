#pragma once

// Want trees from their XML documents: the roots of the loaded trees by
// tree id, and the loader that turns one document into a tree of want nodes
// and registers its root.

#include "QV/QVMirlD/QVWantNode.h"

#include <cstddef>
#include <cstdint>
#include <map>

typedef std::map<uint32_t, cJBAutoRefCount<cIQVWantNode>> tQVWantTreeMap;

// The roots of the loaded want trees.
class cQVWantTrees {
public:
    cQVWantTrees() = default;
    cQVWantTrees(const cQVWantTrees&) = delete;
    cQVWantTrees& operator=(const cQVWantTrees&) = delete;
    // Parents and children hold each other: the roots are cleared.
    ~cQVWantTrees() { ClearAll(); }

    // False, changing nothing, when the id already has a root.
    bool AddRoot(uint32_t treeId, cIQVWantNode* root);
    // Only when the root held under the id is this node.
    void RemoveRoot(uint32_t treeId, cIQVWantNode* root);
    bool HasRoot(uint32_t treeId) const { return mRoots.count(treeId) != 0; }
    // Clears every root, which releases its hierarchy, and forgets them.
    void ClearAll();
    const tQVWantTreeMap& GetRoots() const { return mRoots; }

private:
    tQVWantTreeMap mRoots;
};

// Parses one want-tree document and registers its root in the trees. A node
// whose want has no definition is taken out with the nodes inside it; the
// nodes after it attach where the document puts them. A root that names a
// missing want is unregistered, and the next node becomes the root. A
// second root under a tree id already held is discarded. Answers the
// parser's result.
bool QVLoadWantTreeDocument(const char* text, size_t length, cQVWantTrees& trees);
