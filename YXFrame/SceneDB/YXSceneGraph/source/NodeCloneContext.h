#pragma once

// The map a deep copy shares: every source node inside the copied subtree
// gets exactly one clone, whether the copy reaches it first as a child or
// first through a reference from another node, so references between nodes
// of the subtree land on the clones. A node outside the subtree has no clone
// and the referring copy keeps the source.

#include "YXFrame/SceneDB/YXSceneGraph/source/ObjectGraphNode.h"

#include <unordered_map>

namespace nYXSceneGraph {

// The parent of a node in its tree, null at a root. Trees belong to the
// composition layer, which installs the lookup; without one a node's
// subtree is the node alone.
typedef cIObjectGraphNode* (*tCloneParentLookup)(cIObjectGraphNode* node);
void SetCloneParentLookup(tCloneParentLookup lookup);

class cNodeCloneContext : public cJBUnknownT<cJBCountPlain, cJBFace<cINodeCloneContext, kIID_cIYXUnknown>> {
public:
    // root is the source node at which the deep copy starts.
    explicit cNodeCloneContext(cIObjectGraphNode* root);

    bool QueryInterface(uint32_t iid, void** out) override;

    // The creator of the copy enters the root's clone before cloning the
    // children.
    void Register(cIObjectGraphNode* source, cIObjectGraphNode* clone);
    // The clone of source asked for iid; false with out null for a node
    // outside the copied subtree.
    bool GetClone(cIObjectGraphNode* source, uint32_t iid, void** out) override;

private:
    bool InsideCopiedSubtree(cIObjectGraphNode* source) const;

    cIObjectGraphNode* mRoot;
    std::unordered_map<cIObjectGraphNode*, cJBAutoRefCount<cIObjectGraphNode>> mClones;
};

} // namespace nYXSceneGraph
