#include "YXFrame/SceneDB/YXSceneGraph/source/NodeCloneContext.h"

#include <atomic>

namespace nYXSceneGraph {

namespace {

constexpr size_t kCloneContextSizeHint = 100;

std::atomic<tCloneParentLookup> gCloneParentLookup{nullptr};

} // namespace

void SetCloneParentLookup(tCloneParentLookup lookup)
{
    gCloneParentLookup.store(lookup);
}

cNodeCloneContext::cNodeCloneContext(cIObjectGraphNode* root) : mRoot(root), mClones(kCloneContextSizeHint) {}

bool cNodeCloneContext::QueryInterface(uint32_t iid, void** out)
{
    if (!out) {
        return false;
    }
    // The context's own id hands out the object without a reference: the
    // copy that made it holds the only one.
    if (iid == kIID_cINodeCloneContext) {
        *out = static_cast<cINodeCloneContext*>(this);
        return true;
    }
    if (iid == kIID_cIYXUnknown) {
        *out = static_cast<cINodeCloneContext*>(this);
        AddRef();
        return true;
    }
    return false;
}

void cNodeCloneContext::Register(cIObjectGraphNode* source, cIObjectGraphNode* clone)
{
    mClones[source] = clone;
}

bool cNodeCloneContext::InsideCopiedSubtree(cIObjectGraphNode* source) const
{
    const tCloneParentLookup parentOf = gCloneParentLookup.load();
    for (cIObjectGraphNode* node = source; node; node = parentOf ? parentOf(node) : nullptr) {
        if (node == mRoot) {
            return true;
        }
    }
    return false;
}

bool cNodeCloneContext::GetClone(cIObjectGraphNode* source, uint32_t iid, void** out)
{
    if (!out) {
        return false;
    }
    *out = nullptr;
    if (!source) {
        return false;
    }
    const auto inserted = mClones.emplace(source, cJBAutoRefCount<cIObjectGraphNode>());
    if (inserted.second && InsideCopiedSubtree(source)) {
        void* made = nullptr;
        if (source->Clone(2, kIID_cIObjectGraphNode, &made, nullptr) && made) {
            auto* const clone = static_cast<cIObjectGraphNode*>(made);
            inserted.first->second = clone;
            clone->Release();
        }
    }
    cIObjectGraphNode* const clone = inserted.first->second;
    return clone && clone->QueryInterface(iid, out);
}

} // namespace nYXSceneGraph
