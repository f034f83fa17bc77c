#include "YXFrame/SceneDB/YXSceneGraph/source/SGResource.h"

#include "YXFrame/Dranny/Framework/YXIPersistResourceManager.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"
#include "YXFrame/Persist/YXSceneResourceNames.h"

namespace nYXSceneGraph {

cSGResource::~cSGResource() = default;

bool cSGResource::QueryInterface(uint32_t iid, void** out)
{
    if (!out) {
        return false;
    }
    if (iid == kIID_cIYXPersistResource2 || iid == kIID_cISGResource || iid == kIID_cIYXPersistSerializableReferent ||
        iid == kIID_cIYXPersistSerializable2) {
        *out = static_cast<cISGResource*>(this);
        AddRef();
        return true;
    }
    return cYXPersistResource::QueryInterface(iid, out);
}

void cSGResource::ReadFrom(cIYXPersistReader& reader)
{
    reader.GetTypeRecord();
    cJBString text;
    reader.GetYXString(text);
    nJBSceneGraph::cStringHandleRef name;
    name.SetString(text.ToChar(), true);
    mName = name;
    mKeyed = true;

    mSegment = nullptr;
    if (cIYXPersistResourceManager* const manager = YXPersistResourceManager()) {
        cIYXPersistDBSegment* found = nullptr;
        if (manager->FindDBSegment(GetKey(), &found) && found) {
            mSegment = found;
            found->Release();
        }
    }
}

void cSGResource::WriteTo(cIYXPersistWriter& writer)
{
    writer.SetTypeRecord(cSGResource::TypeInfo());
    writer.SetString(mName.GetString());
}

cIYXUnknown* cSGResource::ResourceObject(bool flag)
{
    return flag ? nullptr : static_cast<cIYXPersistResource*>(this);
}

bool cSGResource::Save()
{
    if (!mKeyed) {
        return false;
    }
    if (!mDirty) {
        return true;
    }
    cIYXPersistResourceManager* const manager = YXPersistResourceManager();
    if (!manager || !manager->SaveResource(this, GetKey(), mSegment)) {
        return false;
    }
    mDirty = false;
    return true;
}

int32_t cSGResource::CompareResource(cIYXUnknown* other)
{
    void* face = nullptr;
    if (!other || !other->QueryInterface(kIID_cISGResource, &face)) {
        return -1;
    }
    auto* const resource = static_cast<cISGResource*>(face);
    const bool same = resource == static_cast<cISGResource*>(this);
    resource->Release();
    return same ? 0 : -1;
}

void cSGResource::UncacheOldKey()
{
    if (!mKeyed) {
        return;
    }
    if (cIYXPersistResourceManager* const manager = YXPersistResourceManager()) {
        manager->RemoveCachedResource(GetKey());
    }
}

bool cSGResource::KeyFromName(cYXPersistResourceKey& key)
{
    key = GetKey();
    return nJBSceneGraph::CreateKeyFromName(&key, cJBString(mName.GetString()), TypeInfo().mTypeID);
}

namespace {

bool SetKeyAndCacheResource(cIYXPersistResource* resource, const cYXPersistResourceKey& key)
{
    cIYXPersistResourceManager* const manager = YXPersistResourceManager();
    if (!manager) {
        resource->SetKey(key);
        return false;
    }
    return manager->RegisterResourceWithKey(key, resource);
}

} // namespace

bool cSGResource::SetName(const char* name, cIYXPersistDBSegment* segment)
{
    nJBSceneGraph::cStringHandleRef held;
    if (name) {
        held.SetString(name, true);
    }
    mName = held;
    mSegment = segment;
    UncacheOldKey();
    mKeyed = !mName.IsNull();
    if (mName.IsNull() || !segment) {
        return false;
    }
    cYXPersistResourceKey key;
    if (!KeyFromName(key)) {
        return false;
    }
    return SetKeyAndCacheResource(this, key);
}

bool cSGResource::SetNameAndGroup(const char* name, uint32_t group, cIYXPersistDBSegment* segment)
{
    UncacheOldKey();
    nJBSceneGraph::cStringHandleRef held;
    if (name) {
        held.SetString(name, true);
    }
    mName = held;
    mSegment = segment;
    mKeyed = !mName.IsNull();
    if (mName.IsNull() || !segment) {
        return false;
    }
    cYXPersistResourceKey key;
    if (!KeyFromName(key)) {
        return false;
    }
    key.mGroup = group;
    return SetKeyAndCacheResource(this, key);
}

bool cSGResource::SetGroupAndInstance(uint32_t group, uint32_t instance)
{
    UncacheOldKey();
    mName.Release();
    cYXPersistResourceKey key = GetKey();
    key.mType = TypeInfo().mTypeID;
    key.mGroup = group;
    key.mInstance = instance;
    mKeyed = true;
    return SetKeyAndCacheResource(this, key);
}

bool cSGResource::SetSegment(cIYXPersistDBSegment* segment)
{
    mSegment = segment;
    return true;
}

int32_t cSGResource::RecordSize()
{
    if (!mSegment || !mKeyed) {
        return -1;
    }
    return static_cast<int32_t>(mSegment->GetRecordSize(GetKey()));
}

} // namespace nYXSceneGraph
