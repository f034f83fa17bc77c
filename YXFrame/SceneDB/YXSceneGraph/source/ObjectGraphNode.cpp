#include "YXFrame/SceneDB/YXSceneGraph/source/ObjectGraphNode.h"

#include "YXFrame/SceneDB/YXSceneGraph/source/Extension.h"

namespace nYXSceneGraph {
namespace nObjectGraph {

bool AddExtension(cIObjectGraphNode& node, cObjectGraphNodeImpl& data, cIExtension* extension)
{
    // An extension that already has an owner is on a chain: linking it in a
    // second time would join two chains or make a cycle of this one.
    if (!extension || extension->Owner()) {
        return false;
    }
    extension->SetOwner(&node);
    extension->SetNext(data.mFirstExtension);
    data.mFirstExtension = extension;
    return true;
}

void RemoveExtension(cObjectGraphNodeImpl& data, cIExtension* extension)
{
    if (!extension) {
        return;
    }
    // Only an extension of this chain is unlinked; any other is left alone,
    // so no chain is cut by a wrong call.
    cIExtension* predecessor = nullptr;
    cIExtension* current = data.mFirstExtension;
    while (current && current != extension) {
        predecessor = current;
        current = current->Next();
    }
    if (!current) {
        return;
    }
    const cJBAutoRefCount<cIExtension> hold(extension);
    extension->SetOwner(nullptr);
    if (predecessor) {
        predecessor->SetNext(extension->Next());
    } else {
        data.mFirstExtension = extension->Next();
    }
    extension->SetNext(nullptr);
}

bool FindExtension(cObjectGraphNodeImpl& data, uint32_t iid, void** out, cIExtension* startAt)
{
    if (!out) {
        return false;
    }
    for (cIExtension* current = startAt ? startAt : static_cast<cIExtension*>(data.mFirstExtension); current;
         current = current->Next()) {
        void* found = nullptr;
        if (current->QueryInterface(iid, &found)) {
            *out = found;
            return true;
        }
    }
    return false;
}

bool HasExtension(const cObjectGraphNodeImpl& data, const cIExtension* extension)
{
    for (const cIExtension* current = data.mFirstExtension; current; current = current->Next()) {
        if (current == extension) {
            return true;
        }
    }
    return false;
}

namespace {

// The first tag extension of the chain, with a reference; null when none.
cJBAutoRefCount<cITagExtension> FirstTagOf(cObjectGraphNodeImpl& data)
{
    void* found = nullptr;
    cJBAutoRefCount<cITagExtension> tag;
    if (FindExtension(data, kIID_cITagExtension, &found, nullptr)) {
        auto* const extension = static_cast<cITagExtension*>(found);
        tag = extension;
        extension->Release();
    }
    return tag;
}

void RemoveTag(cObjectGraphNodeImpl& data, cITagExtension* tag)
{
    RemoveExtension(data, static_cast<cIExtension*>(tag));
}

} // namespace

void AdoptLegacyName(cIObjectGraphNode&, cObjectGraphNodeImpl& data)
{
    if (!data.mName.IsNull()) {
        return;
    }
    const cJBAutoRefCount<cITagExtension> tag = FirstTagOf(data);
    if (!tag) {
        return;
    }
    data.mName.SetHandle(StringPool()->Intern(tag->Tag(), true));
    if (!data.mName.IsNull()) {
        RemoveTag(data, tag);
    }
}

void SetName(cIObjectGraphNode&, cObjectGraphNodeImpl& data, const char* text)
{
    if (data.mName.IsNull()) {
        if (const cJBAutoRefCount<cITagExtension> tag = FirstTagOf(data)) {
            RemoveTag(data, tag);
        }
    }
    nJBSceneGraph::cStringHandleRef name;
    if (text) {
        name.SetString(text, true);
    }
    data.mName = name;
}

void SetNameHandle(cIObjectGraphNode&, cObjectGraphNodeImpl& data, int32_t handle)
{
    if (data.mName.IsNull()) {
        if (const cJBAutoRefCount<cITagExtension> tag = FirstTagOf(data)) {
            RemoveTag(data, tag);
        }
    }
    nJBSceneGraph::cStringHandleRef name;
    name.SetHandle(handle);
    data.mName = name;
}

void Destroy(cIObjectGraphNode&, cObjectGraphNodeImpl& data)
{
    while (cIExtension* const head = data.mFirstExtension) {
        RemoveExtension(data, head);
    }
    data.mName.Release();
}

void WriteTo(const cObjectGraphNodeImpl& data, cIYXPersistWriter& writer)
{
    writer.SetTypeRecord(cYXPersistTypeInfo("cObjectGraphNode", 0, kObjectGraphNodeVersion));
    uint32_t persistent = 0;
    for (const cIExtension* current = data.mFirstExtension; current; current = current->Next()) {
        if (current->IsPersistent()) {
            ++persistent;
        }
    }
    writer.SetUint32(persistent);
    for (cIExtension* current = data.mFirstExtension; current; current = current->Next()) {
        if (current->IsPersistent()) {
            writer.SetReferent(current->AsSerializableReferent());
        }
    }
    writer.SetString(data.mName.GetString());
}

void ReadFrom(cIObjectGraphNode& node, cObjectGraphNodeImpl& data, cIYXPersistReader& reader)
{
    const cYXPersistTypeInfo type = reader.GetTypeRecord();
    const uint32_t count = reader.GetUint32();
    // A count from the data is believed only while there is data: each entry
    // takes at least its presence byte.
    for (uint32_t index = 0; index < count && !reader.ReadFailed(); ++index) {
        void* found = nullptr;
        reader.GetReferent(kIID_cIExtension, &found);
        if (!found) {
            continue;
        }
        auto* const extension = static_cast<cIExtension*>(found);
        // A reference listed twice, or by two nodes, would put one extension
        // on two chains; the record is damaged.
        if (!AddExtension(node, data, extension)) {
            reader.MarkDamaged();
        }
        extension->Release();
    }

    if (type.mVersion > 3) {
        cJBString text;
        reader.GetYXString(text);
        nJBSceneGraph::cStringHandleRef name;
        name.SetString(text.ToChar(), true);
        data.mName = name;
        return;
    }
    if (const cJBAutoRefCount<cITagExtension> tag = FirstTagOf(data)) {
        nJBSceneGraph::cStringHandleRef name;
        name.SetString(tag->Tag(), true);
        data.mName = name;
        if (!data.mName.IsNull()) {
            RemoveTag(data, tag);
        }
    }
}

void CopyExtensionList(cIObjectGraphNode& source, cIObjectGraphNode& destination)
{
    for (cIExtension* current = source.FirstExtension(); current; current = current->Next()) {
        if (cIExtension* const clone = current->Clone()) {
            destination.AddExtension(clone);
            clone->Release();
        }
    }
    destination.SetNameHandle(source.NameHandle());
}

namespace {

void DeliverListChanged(cIObjectGraphNode& node, uint32_t kind, uint32_t iid)
{
    const cSubordinateListChanged event(kind, iid);
    node.HandleNotification(kEventID_SubordinateListChanged, 0, event, &node);
}

void SendGraphConnChanged(uint32_t kind, cIObjectGraphNode& node, uint32_t iid, cIObjectGraphNode& subordinate)
{
    const cGraphConnChanged event(kind, &node, &subordinate, iid);
    subordinate.SendNotification(kEventID_GraphConnChanged, 0, event);
}

} // namespace

void NotifySubordinateAdding(cIObjectGraphNode& node, uint32_t iid)
{
    DeliverListChanged(node, cSubordinateListChanged::kAboutToAdd, iid);
}

void NotifySubordinateAdded(cIObjectGraphNode& node, uint32_t iid, cIObjectGraphNode& subordinate)
{
    SendGraphConnChanged(cGraphConnChanged::kConnected, node, iid, subordinate);
    DeliverListChanged(node, cSubordinateListChanged::kAdded, iid);
}

void NotifySubordinateRemoving(cIObjectGraphNode& node, uint32_t iid, cIObjectGraphNode& subordinate)
{
    SendGraphConnChanged(cGraphConnChanged::kBeingDisconnected, node, iid, subordinate);
    DeliverListChanged(node, cSubordinateListChanged::kAboutToRemove, iid);
}

void NotifySubordinateRemoved(cIObjectGraphNode& node, uint32_t iid)
{
    DeliverListChanged(node, cSubordinateListChanged::kRemoved, iid);
}

} // namespace nObjectGraph
} // namespace nYXSceneGraph
