#pragma once

// The resource manager's interface: the system service through which every
// resource of the game is found, loaded, created, cached and saved, by
// resource key and interface id. The manager itself belongs to the
// persistence layer; its interface lives here so that the framework's own
// start-up code (the registration of resource factories from the
// configuration) can reach it.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/YXPersistResourceKey.h"

#include <cstdint>
#include <vector>

constexpr uint32_t kIID_cIYXPersistResourceManager = 0x656b8efc;
constexpr uint32_t kServiceID_cYXPersistResourceManager = 0x056b906e;

class cIYXPersistCacheStrategy;
class cIYXPersistDBRecord;
class cIYXPersistDBSegment;
class cIYXPersistResource;
class cIYXPersistResourceFactory;
class cIYXPersistResourceKeyFilter;

typedef std::vector<cYXPersistResourceKey> tYXPersistResourceKeyList;
// Told of one segment, front to back; false stops the walk.
typedef bool (*tYXEnumDBSegmentsCallback)(cIYXPersistDBSegment* segment, void* context);

// param1 and param2 are creation values passed through to the factories
// unchanged; operations that do not take them pass 0 and 0.
class cIYXPersistResourceManager : public cIYXUnknown {
public:
    // ---- Resources
    virtual bool GetResource(const cYXPersistResourceKey& key, uint32_t iid, void** out, uint32_t param1,
                             uint32_t param2) = 0;
    // A given segment is read from directly, registered or not.
    virtual bool GetResource(const cYXPersistResourceKey& key, uint32_t iid, void** out, uint32_t param1,
                             uint32_t param2, cIYXPersistDBSegment* segment) = 0;
    // A fresh instance every call; the caches are neither asked nor filled.
    virtual bool GetResourceAny(const cYXPersistResourceKey& key, uint32_t iid, void** out, uint32_t param1,
                                uint32_t param2) = 0;
    virtual bool CreateNewResource(const cYXPersistResourceKey& key, uint32_t iid, void** out, uint32_t param1,
                                   uint32_t param2) = 0;
    virtual bool CreateNewResourceWithUniqueKey(uint32_t type, uint32_t iid, void** out, uint32_t param1,
                                                uint32_t param2) = 0;
    virtual bool RegisterResourceWithKey(const cYXPersistResourceKey& key, cIYXPersistResource* resource) = 0;
    virtual bool RegisterResource(cIYXPersistResource* resource) = 0;
    virtual bool RemoveCachedResource(const cYXPersistResourceKey& key) = 0;
    virtual bool IsResourceCached(const cYXPersistResourceKey& key) = 0;
    virtual bool SaveResourceByKey(const cYXPersistResourceKey& key, cIYXPersistDBSegment* segment) = 0;
    virtual bool SaveResources(const tYXPersistResourceKeyList& keys, cIYXPersistDBSegment* segment) = 0;
    virtual bool SaveResource(cIYXPersistResource* resource, const cYXPersistResourceKey& key,
                              cIYXPersistDBSegment* segment) = 0;
    virtual bool IsResourceInDatabase(const cYXPersistResourceKey& key) = 0;

    // ---- Key lists: each answers the number of keys accepted and appends
    // them when a vector is given.
    virtual uint32_t GetCachedResourceKeys(tYXPersistResourceKeyList* keys,
                                           cIYXPersistResourceKeyFilter* filter) = 0;
    virtual uint32_t GetCachedResourceKeysByType(tYXPersistResourceKeyList* keys, uint32_t type) = 0;
    virtual uint32_t GetResourceKeys(tYXPersistResourceKeyList* keys,
                                     cIYXPersistResourceKeyFilter* filter) = 0;
    virtual uint32_t GetResourceKeysByType(tYXPersistResourceKeyList* keys, uint32_t type) = 0;

    // ---- Factories
    // Registers the factory under its class id for the type; with no factory
    // given, one is made through the class registry by the class id.
    virtual bool RegisterFactory(uint32_t classId, uint32_t type, cIYXPersistResourceFactory* factory) = 0;
    virtual bool UnregisterFactory(uint32_t classId) = 0;
    virtual bool FindFactoryForResource(cIYXPersistResource* resource, cIYXPersistResourceFactory** out) = 0;
    virtual bool FindFactoryForKey(const cYXPersistResourceKey& key, cIYXPersistResourceFactory** out) = 0;
    virtual bool FindFactory(uint32_t type, cIYXPersistResourceFactory** out) = 0;
    virtual uint32_t GetFactoryCount() = 0;
    // No reference is added; null past the end.
    virtual cIYXPersistResourceFactory* GetFactory(uint32_t index) = 0;

    // ---- Database segments, searched front to back
    virtual bool AddDBSegment(cIYXPersistDBSegment* segment) = 0;
    virtual bool RegisterDBSegment(cIYXPersistDBSegment* segment) = 0;
    virtual bool RegisterDBSegmentAtBack(cIYXPersistDBSegment* segment) = 0;
    virtual bool UnregisterDBSegment(cIYXPersistDBSegment* segment) = 0;
    virtual bool IsDBSegmentRegistered(cIYXPersistDBSegment* segment) = 0;
    virtual bool FlushDBSegments() = 0;
    virtual bool FindDBSegment(const cYXPersistResourceKey& key, cIYXPersistDBSegment** out) = 0;
    virtual bool FindDBSegmentByID(uint32_t id, cIYXPersistDBSegment** out) = 0;
    virtual uint32_t GetDBSegmentCount() = 0;
    // No reference is added; null past the end.
    virtual cIYXPersistDBSegment* GetDBSegment(uint32_t index) = 0;
    // Copies at most *count segments, each with a reference added, and sets
    // *count to the number copied; answers the number registered.
    virtual uint32_t GetDBSegments(cIYXPersistDBSegment** segments, uint32_t* count) = 0;
    virtual void EnumDBSegments(tYXEnumDBSegmentsCallback callback, void* context) = 0;
    virtual bool OpenDBRecord(const cYXPersistResourceKey& key, cIYXPersistDBRecord** out, bool write) = 0;
    // The record's own Close, then one Release; the pointer is not cleared.
    virtual bool CloseDBRecord(const cYXPersistResourceKey& key, cIYXPersistDBRecord*& record) = 0;

    // ---- Caches
    virtual bool AddCacheStrategy(cIYXPersistCacheStrategy* strategy) = 0;
    virtual bool RemoveCacheStrategy(cIYXPersistCacheStrategy* strategy) = 0;
    virtual bool IsIdlePurgeEnabled() = 0;
    virtual void SetIdlePurgeEnabled(bool enabled) = 0;
    virtual bool PurgeCaches() = 0;
    virtual void SetCacheDBSegment(cIYXPersistDBSegment* segment) = 0;
    // No reference is added.
    virtual cIYXPersistDBSegment* GetCacheDBSegment() = 0;
    virtual void FlushCacheDBSegment() = 0;

protected:
    ~cIYXPersistResourceManager() = default;
};

JB_INTERFACE_ID(cIYXPersistResourceManager);
