#pragma once

// The scene-graph resource the SceneGraphRecords target reads and the seed
// maker writes: a resource base followed by references to object-graph
// nodes, each with its chain of extensions. Shared so that the seeds are
// made by the same classes that read them.

#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/YXDirector.h"
#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"
#include "YXFrame/Persist/YXResManCOMDirector.h"
#include "YXFrame/SceneDB/YXSceneGraph/source/Extension.h"
#include "YXFrame/SceneDB/YXSceneGraph/source/SGResource.h"
#include "YXFrame/SceneDB/YXSceneGraph/source/SceneGraphSystem.h"

#include "fuzz/FuzzInputs.h"

#include <vector>

namespace nFuzz {

class cFuzzSceneNode : public nYXSceneGraph::cObjectGraphNodeT<nYXSceneGraph::cIObjectGraphNode,
                                                               nYXSceneGraph::cObjectGraphNodeImpl> {
public:
    bool Clone(uint32_t, uint32_t, void** out, nYXSceneGraph::cINodeCloneContext*) override
    {
        *out = nullptr;
        return false;
    }
    cIYXPersistResource2* Resource() override { return mResource; }
    void ReadFrom(cIYXPersistReader& reader) override
    {
        reader.GetTypeRecord();
        cObjectGraphNodeT::ReadFrom(reader);
    }
    cYXPersistTypeInfo TypeInfo() override { return cYXPersistTypeInfo("cFuzzSceneNode", kSceneGraphNodeType, 1); }
    void WriteTo(cIYXPersistWriter& writer) override
    {
        writer.SetTypeRecord(TypeInfo());
        cObjectGraphNodeT::WriteTo(writer);
    }

    cIYXPersistResource2* mResource = nullptr;
};

class cFuzzSceneResource : public nYXSceneGraph::cSGResource {
public:
    cFuzzSceneResource() { SetKey(cYXPersistResourceKey(kSceneGraphRootType, 1, 1)); }
    // The nodes point back at the resource without a reference.
    ~cFuzzSceneResource() override
    {
        for (cFuzzSceneNode* const node : mNodes) {
            node->mResource = nullptr;
        }
    }

    void ReadFrom(cIYXPersistReader& reader) override
    {
        reader.GetTypeRecord();
        cSGResource::ReadFrom(reader);
        const uint32_t count = reader.GetUint32();
        for (uint32_t index = 0; index < count && !reader.ReadFailed(); ++index) {
            void* found = nullptr;
            reader.GetReferent(kSceneGraphNodeType, &found);
            if (found) {
                auto* const node = static_cast<cFuzzSceneNode*>(static_cast<nYXSceneGraph::cIObjectGraphNode*>(found));
                AddNode(node);
                node->Release();
            }
        }
    }
    cYXPersistTypeInfo TypeInfo() override
    {
        return cYXPersistTypeInfo("cFuzzSceneResource", kSceneGraphRootType, 1);
    }
    void WriteTo(cIYXPersistWriter& writer) override
    {
        writer.SetTypeRecord(TypeInfo());
        cSGResource::WriteTo(writer);
        writer.SetUint32(static_cast<uint32_t>(mNodes.size()));
        for (cFuzzSceneNode* const node : mNodes) {
            writer.SetReferent(node);
        }
    }
    const char* NameSuffix() override { return "_fuzz"; }
    const char* TypeTag() override { return "0fz"; }

    void AddNode(cFuzzSceneNode* node)
    {
        node->mResource = this;
        mNodes.emplace_back(node);
    }

    std::vector<cJBAutoRefCount<cFuzzSceneNode>> mNodes;
};

// The node answers its own type id as a query for itself, so the resource
// takes only nodes of this class from its references.
class cFuzzSceneNodeQueried : public cFuzzSceneNode {
protected:
    void* FindInterface(uint32_t iid) override
    {
        if (iid == kSceneGraphNodeType) {
            return static_cast<nYXSceneGraph::cIObjectGraphNode*>(this);
        }
        return cFuzzSceneNode::FindInterface(iid);
    }
};

inline cIYXUnknown* NewFuzzSceneNode()
{
    return static_cast<cIYXPersistSerializableReferent*>(new cFuzzSceneNodeQueried());
}

class cFuzzSceneDirector : public cJBCOMDllDirector {
public:
    cFuzzSceneDirector() { AddCls(kSceneGraphNodeType, NewFuzzSceneNode); }
    uint32_t GetDirectorID() override { return 0x5EED0042; }
};

// The scene graph's classes and the fuzz node class, attached below the root
// director; call before the class registry starts.
inline bool AttachSceneGraphClasses()
{
    static cFuzzSceneDirector director;
    const bool bound = nYXSceneGraph::BindSceneGraphClasses();
    YXRootCOMDirector()->AddDirector(nYXSceneGraph::GetDllCOMDirector());
    YXRootCOMDirector()->AddDirector(&director);
    return bound;
}

} // namespace nFuzz
