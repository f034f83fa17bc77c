#pragma once

// The base of every scene-graph resource: its pooled name, its resource key
// made from the name, the database segment it belongs to, its dirty flag and
// the base record every resource class writes after its own type record.
// The resource itself has no lock; loading and saving go through the
// scene-graph factory, which holds its own.

#include "YXFrame/Dranny/Base/YXPersistResource.h"
#include "YXFrame/Persist/YXPersistDBSegment.h"
#include "YXFrame/Persist/YXPersistStream.h"
#include "YXFrame/SceneDB/YXSceneGraph/source/StringPool.h"

#include <cstdint>

namespace nYXSceneGraph {

constexpr uint32_t kIID_cISGResource = 0x9b4bbca3;

class cSGResource;

class cISGResource : public cIYXPersistResource2 {
public:
    virtual cSGResource* AsSGResource() = 0;
    // The complete object when flag is false, null when it is true.
    virtual cIYXUnknown* ResourceObject(bool flag) = 0;
    // Writes the resource into its segment when it is dirty; true when there
    // was nothing to write or the write succeeded. The dirty flag is cleared
    // only by a write that succeeded, so a failed save is tried again.
    virtual bool Save() = 0;
    // 0 when other is this resource, -1 otherwise.
    virtual int32_t CompareResource(cIYXUnknown* other) = 0;
    virtual const cSGResource* AsSGResource() const = 0;
    virtual bool SetName(const char* name, cIYXPersistDBSegment* segment) = 0;
    virtual bool SetGroupAndInstance(uint32_t group, uint32_t instance) = 0;
    virtual bool SetNameAndGroup(const char* name, uint32_t group, cIYXPersistDBSegment* segment) = 0;
    virtual bool SetSegment(cIYXPersistDBSegment* segment) = 0;
    virtual void SetDirty(bool dirty) = 0;
    virtual const char* Name() = 0;
    virtual const char* NameSuffix() = 0;
    virtual const char* TypeTag() = 0;
    virtual cIYXPersistDBSegment* Segment() = 0;
    virtual bool HasKey() = 0;
    virtual cYXPersistResourceKey Key() = 0;
    virtual bool IsDirty() = 0;
    // The size the segment reports for this key's record; -1 without a
    // segment or a key.
    virtual int32_t RecordSize() = 0;

protected:
    ~cISGResource() = default;
};

JB_INTERFACE_ID(cISGResource);

class cSGResource : public cYXPersistResource, public virtual cISGResource {
public:
    cSGResource() = default;
    ~cSGResource() override;

    bool QueryInterface(uint32_t iid, void** out) override;
    uint32_t AddRef() override { return cYXPersistResource::AddRef(); }
    uint32_t Release() override { return cYXPersistResource::Release(); }

    void ReadFrom(cIYXPersistReader& reader) override;
    cYXPersistTypeInfo TypeInfo() override { return cYXPersistTypeInfo("cSGResource", 0, 2); }
    void WriteTo(cIYXPersistWriter& writer) override;
    cIYXPersistResource2* Resource() override { return this; }
    cIYXPersistResource* PersistResource() override { return this; }
    bool SaveIfModified() override { return Save(); }

    cSGResource* AsSGResource() override { return this; }
    const cSGResource* AsSGResource() const override { return this; }
    cIYXUnknown* ResourceObject(bool flag) override;
    bool Save() override;
    int32_t CompareResource(cIYXUnknown* other) override;
    bool SetName(const char* name, cIYXPersistDBSegment* segment) override;
    bool SetGroupAndInstance(uint32_t group, uint32_t instance) override;
    bool SetNameAndGroup(const char* name, uint32_t group, cIYXPersistDBSegment* segment) override;
    bool SetSegment(cIYXPersistDBSegment* segment) override;
    void SetDirty(bool dirty) override { mDirty = dirty; }
    const char* Name() override { return mName.GetString(); }
    cIYXPersistDBSegment* Segment() override { return mSegment; }
    bool HasKey() override { return mKeyed; }
    cYXPersistResourceKey Key() override { return GetKey(); }
    bool IsDirty() override { return mDirty; }
    int32_t RecordSize() override;

private:
    // Drops the resource cached under its present key.
    void UncacheOldKey();
    // Builds the key from the held name and this class's type id; false
    // when the name cannot be parsed.
    bool KeyFromName(cYXPersistResourceKey& key);

    nJBSceneGraph::cStringHandleRef mName;
    cJBAutoRefCount<cIYXPersistDBSegment> mSegment;
    bool mKeyed = false;
    bool mDirty = false;
};

} // namespace nYXSceneGraph
