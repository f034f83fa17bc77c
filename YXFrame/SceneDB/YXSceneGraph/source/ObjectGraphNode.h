#pragma once

// The bottom layer of every scene-graph node: a reference-counted event
// behaviour that owns a chain of extensions and holds a pooled name, and
// that reads and writes its part of the node's record.
//
// A node class is built from layers; each layer is a template over the most
// derived interface I and its data class Impl (which begins with the data of
// the layer below). This file holds the object-graph layer,
// cObjectGraphNodeT, its interface and its data, the two link notifications
// and the extension interface the chain is made of.
//
// Nodes and extensions belong to the main thread: the count word and the
// links change without locking.

#include "YXFrame/Dranny/Events/YXBehavior.h"
#include "YXFrame/Dranny/Events/YXBehaviorAttributes.h"
#include "YXFrame/Persist/YXPersistStream.h"
#include "YXFrame/SceneDB/YXSceneGraph/source/StringPool.h"

#include <cstdint>

namespace nYXSceneGraph {

constexpr uint32_t kIID_cIObjectGraphNode = 0x5aef607b;
constexpr uint32_t kIID_cICompositionTreeNode = 0x4512dd13;
constexpr uint32_t kIID_cIExtension = 0xfb06dba0;
constexpr uint32_t kIID_cITagExtension = 0x9a80964e;
constexpr uint32_t kIID_cISkinExtension = 0x3ca0e8ab;
constexpr uint32_t kIID_cINodeCloneContext = 0xecce4c52;

// The link notifications a node sends when a subordinate is linked or
// unlinked.
constexpr uint32_t kEventID_GraphConnChanged = 0x7b54c99c;
constexpr uint32_t kEventID_SubordinateListChanged = 0x1d05597b;

// The version of the object-graph part of a record written now; records of
// version 3 and older kept the node's name in a tag extension.
constexpr uint32_t kObjectGraphNodeVersion = 4;

class cIObjectGraphNode;
class cINodeCloneContext;

// An extension: a separately made object on a node's chain, found by
// interface id. The chain holds one counted reference per link; the owner
// link is a plain back-pointer.
class cIExtension : public nYXEvent::cIAbstractBehaviorType {
public:
    // A new, unattached copy with one reference for the caller, or null when
    // the type is not copied with its node.
    virtual cIExtension* Clone() = 0;
    virtual cIYXPersistSerializableReferent* AsSerializableReferent() = 0;
    virtual cIObjectGraphNode* Owner() = 0;
    // No reference added.
    virtual cIExtension* Next() = 0;
    virtual void SetOwner(cIObjectGraphNode* owner) = 0;
    virtual void SetNext(cIExtension* next) = 0;
    virtual const cIObjectGraphNode* Owner() const = 0;
    virtual const cIExtension* Next() const = 0;
    virtual bool Supports(uint32_t iid) const = 0;
    virtual bool IsPersistent() const = 0;
    virtual const char* TypeName() const = 0;
    virtual void Describe(cIYXString& out) const = 0;

protected:
    ~cIExtension() = default;
};

// The bottom interface of every node.
class cIObjectGraphNode : public nYXEvent::cIAbstractBehaviorType {
public:
    typedef cIObjectGraphNodeAttributes cAttributes;

    // mode 0 copies the node alone, 1 the node and its subtree, 2 makes an
    // empty object of the same class; the result is asked for iid.
    virtual bool Clone(uint32_t mode, uint32_t iid, void** out, cINodeCloneContext* context) = 0;
    virtual cIYXPersistSerializableReferent* AsIYXPersistSerializableReferent() = 0;
    virtual void SetName(const char* text) = 0;
    virtual void SetNameHandle(int32_t handle) = 0;
    virtual cIExtension* FirstExtension() = 0;
    // Prepends the extension. An extension that is on a chain already is
    // refused (false) and nothing changes: it would link two chains.
    virtual bool AddExtension(cIExtension* extension) = 0;
    virtual void RemoveExtension(cIExtension* extension) = 0;
    // From startAt (tested itself) or the head; out holds the extension with
    // a reference; false with out untouched when none answers.
    virtual bool FindExtension(uint32_t iid, void** out, cIExtension* startAt) = 0;
    virtual const cIYXPersistSerializableReferent* AsIYXPersistSerializableReferent() const = 0;
    virtual bool Supports(uint32_t iid) const = 0;
    // Null when the node has no name or its text is empty.
    virtual const char* Name() const = 0;
    virtual int32_t NameHandle() const = 0;
    virtual const cIExtension* FirstExtension() const = 0;
    virtual bool HasExtension(const cIExtension* extension) const = 0;

protected:
    ~cIObjectGraphNode() = default;
};

// The map of a deep copy from each source node to its single clone.
class cINodeCloneContext : public cIYXUnknown {
public:
    virtual bool GetClone(cIObjectGraphNode* source, uint32_t iid, void** out) = 0;

protected:
    ~cINodeCloneContext() = default;
};

// A link of a superior node to a subordinate was made (kind 0) or is about
// to go (kind 1).
class cGraphConnChanged : public nYXEvent::cEventBodyBase<cGraphConnChanged> {
public:
    static constexpr uint32_t kEventType = 0x3b5cb427;
    static constexpr uint32_t kDataSize = 4 + 2 * sizeof(void*) + 4;
    static constexpr uint32_t kConnected = 0;
    static constexpr uint32_t kBeingDisconnected = 1;

    cGraphConnChanged() = default;
    cGraphConnChanged(uint32_t kindValue, cIObjectGraphNode* superiorNode, cIObjectGraphNode* subordinateNode,
                      uint32_t linkIid)
        : kind(kindValue), superior(superiorNode), subordinate(subordinateNode), iid(linkIid)
    {
    }

    uint32_t kind = 0;
    cIObjectGraphNode* superior = nullptr;
    cIObjectGraphNode* subordinate = nullptr;
    uint32_t iid = 0;
};

// A node's list of subordinates is about to change or has changed.
class cSubordinateListChanged : public nYXEvent::cEventBodyBase<cSubordinateListChanged> {
public:
    static constexpr uint32_t kEventType = 0x9d054e5e;
    static constexpr uint32_t kDataSize = 8;
    static constexpr uint32_t kAboutToAdd = 0;
    static constexpr uint32_t kAboutToRemove = 1;
    static constexpr uint32_t kAdded = 2;
    static constexpr uint32_t kRemoved = 3;

    cSubordinateListChanged() = default;
    cSubordinateListChanged(uint32_t kindValue, uint32_t listIid) : kind(kindValue), iid(listIid) {}

    uint32_t kind = 0;
    uint32_t iid = 0;
};

// The data of the object-graph layer.
struct cObjectGraphNodeImpl {
    cJBAutoRefCount<cIExtension> mFirstExtension;
    nJBSceneGraph::cStringHandleRef mName;
};

// The chain and name operations of the layer, written once for every
// instantiation of the template.
namespace nObjectGraph {

bool AddExtension(cIObjectGraphNode& node, cObjectGraphNodeImpl& data, cIExtension* extension);
void RemoveExtension(cObjectGraphNodeImpl& data, cIExtension* extension);
bool FindExtension(cObjectGraphNodeImpl& data, uint32_t iid, void** out, cIExtension* startAt);
bool HasExtension(const cObjectGraphNodeImpl& data, const cIExtension* extension);
// Takes the text of a tag extension left by an older record as the name, when
// the node has none, and drops the tag.
void AdoptLegacyName(cIObjectGraphNode& node, cObjectGraphNodeImpl& data);
void SetName(cIObjectGraphNode& node, cObjectGraphNodeImpl& data, const char* text);
void SetNameHandle(cIObjectGraphNode& node, cObjectGraphNodeImpl& data, int32_t handle);
// Removes every extension from the head, then gives the name back.
void Destroy(cIObjectGraphNode& node, cObjectGraphNodeImpl& data);
void WriteTo(const cObjectGraphNodeImpl& data, cIYXPersistWriter& writer);
void ReadFrom(cIObjectGraphNode& node, cObjectGraphNodeImpl& data, cIYXPersistReader& reader);
// The layer's copy step: clones of the source's extensions (prepended, so
// their order is reversed) and the source's name.
void CopyExtensionList(cIObjectGraphNode& source, cIObjectGraphNode& destination);

// The link notifications; parent and child links pass
// kIID_cICompositionTreeNode.
void NotifySubordinateAdding(cIObjectGraphNode& node, uint32_t iid);
void NotifySubordinateAdded(cIObjectGraphNode& node, uint32_t iid, cIObjectGraphNode& subordinate);
void NotifySubordinateRemoving(cIObjectGraphNode& node, uint32_t iid, cIObjectGraphNode& subordinate);
void NotifySubordinateRemoved(cIObjectGraphNode& node, uint32_t iid);

} // namespace nObjectGraph

// The layer's implementation. I is the most derived node interface (it
// derives from cIObjectGraphNode), Impl the most derived data class (it
// derives from cObjectGraphNodeImpl). Concrete classes supply Clone and the
// serialisable face's Resource.
template <class I, class Impl>
class cObjectGraphNodeT : public nYXEvent::cAbstractBehaviorTypeT<I, nYXEvent::cRefSingleThreaded>,
                          public cIYXPersistSerializableReferent {
    typedef nYXEvent::cAbstractBehaviorTypeT<I, nYXEvent::cRefSingleThreaded> tBehavior;

public:
    cObjectGraphNodeT() = default;
    ~cObjectGraphNodeT() override { nObjectGraph::Destroy(*this, mImpl); }

    // One count for both faces.
    bool QueryInterface(uint32_t iid, void** out) override { return tBehavior::QueryInterface(iid, out); }
    uint32_t AddRef() override { return tBehavior::AddRef(); }
    uint32_t Release() override { return tBehavior::Release(); }

    cIYXPersistSerializableReferent* AsIYXPersistSerializableReferent() override { return this; }
    const cIYXPersistSerializableReferent* AsIYXPersistSerializableReferent() const override { return this; }

    void SetName(const char* text) override { nObjectGraph::SetName(*this, mImpl, text); }
    void SetNameHandle(int32_t handle) override { nObjectGraph::SetNameHandle(*this, mImpl, handle); }

    cIExtension* FirstExtension() override { return mImpl.mFirstExtension; }
    const cIExtension* FirstExtension() const override { return mImpl.mFirstExtension; }
    bool AddExtension(cIExtension* extension) override { return nObjectGraph::AddExtension(*this, mImpl, extension); }
    void RemoveExtension(cIExtension* extension) override { nObjectGraph::RemoveExtension(mImpl, extension); }
    bool FindExtension(uint32_t iid, void** out, cIExtension* startAt) override
    {
        return nObjectGraph::FindExtension(mImpl, iid, out, startAt);
    }
    bool HasExtension(const cIExtension* extension) const override
    {
        return nObjectGraph::HasExtension(mImpl, extension);
    }

    bool Supports(uint32_t iid) const override
    {
        return iid == kIID_cIYXUnknown || iid == nYXEvent::kYXIID_cIAbstractBehaviorType ||
               iid == kIID_cIObjectGraphNode || iid == kIID_cIYXPersistSerializable2 ||
               iid == kIID_cIYXPersistSerializableReferent;
    }

    // A name left in a tag extension by an older record is taken on first
    // use, which changes the chain: the data is the node's own, so the
    // const query may do it.
    const char* Name() const override
    {
        const int32_t handle = NameHandle();
        const char* const text = nYXSceneGraph::StringPool()->GetString(handle);
        return text[0] != '\0' ? text : nullptr;
    }
    int32_t NameHandle() const override
    {
        auto* const self = const_cast<cObjectGraphNodeT*>(this);
        nObjectGraph::AdoptLegacyName(*self, self->mImpl);
        return mImpl.mName.Handle();
    }

    void HandleNotification(uint32_t id, uint32_t index, const nYXEvent::cIEventHeader& event,
                            nYXEvent::cIAbstractBehaviorType* sender) override
    {
        tBehavior::HandleNotification(id, index, event, sender);
    }

    void ReadFrom(cIYXPersistReader& reader) override { nObjectGraph::ReadFrom(*this, mImpl, reader); }
    cYXPersistTypeInfo TypeInfo() override { return cYXPersistTypeInfo("cObjectGraphNode", 0, kObjectGraphNodeVersion); }
    void WriteTo(cIYXPersistWriter& writer) override { nObjectGraph::WriteTo(mImpl, writer); }

protected:
    void* FindInterface(uint32_t iid) override
    {
        if (iid == kIID_cIObjectGraphNode) {
            return static_cast<cIObjectGraphNode*>(this);
        }
        if (iid == kIID_cIYXPersistSerializable2 || iid == kIID_cIYXPersistSerializableReferent) {
            return static_cast<cIYXPersistSerializableReferent*>(this);
        }
        return tBehavior::FindInterface(iid);
    }

    Impl mImpl;
};

} // namespace nYXSceneGraph
