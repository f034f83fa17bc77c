#pragma once

// The resource manager: the system service through which every resource is
// found, loaded, created, cached and saved. It keeps a table of resource
// factories by type, an ordered list of database segments, one optional
// cache segment and an ordered list of cache strategies.
//
// A resource is asked for by key: the cache strategies answer first, front
// to back; otherwise the factory registered for the key's type builds the
// resource from the record of the first segment, front to back, that holds
// the key, and the first strategy whose filter accepts the key keeps it.
// New segments and strategies go to the front: the newest registration
// wins.
//
// Four recursive locks, taken only in these nestings: cache then factory,
// cache then unique key, segment list then a segment's own lock. Nothing
// takes the cache lock while holding the segment or factory lock. Loader
// threads call the manager beside the main thread.

#include "YXFrame/Dranny/Base/JBCriticalSection.h"
#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/YXPersistResource.h"
#include "YXFrame/Dranny/Base/YXSystemService.h"
#include "YXFrame/Dranny/Framework/YXIPersistResourceManager.h"
#include "YXFrame/Persist/YXPersistCacheStrategy.h"
#include "YXFrame/Persist/YXPersistDBSegment.h"

#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <unordered_map>

constexpr uint32_t kCLSID_cYXPersistResourceManager = 0x656b8f27;
constexpr int32_t kServicePriority_cYXPersistResourceManager = 1000000;

class cYXPersistResourceManager : public cJBUnknownT<cJBCountOf<cJBSystemService>, cIYXPersistResourceManager> {
public:
    cYXPersistResourceManager();
    cYXPersistResourceManager(const cYXPersistResourceManager&) = delete;
    cYXPersistResourceManager& operator=(const cYXPersistResourceManager&) = delete;

    bool GetResource(const cYXPersistResourceKey& key, uint32_t iid, void** out, uint32_t param1,
                     uint32_t param2) override;
    bool GetResource(const cYXPersistResourceKey& key, uint32_t iid, void** out, uint32_t param1, uint32_t param2,
                     cIYXPersistDBSegment* segment) override;
    bool GetResourceAny(const cYXPersistResourceKey& key, uint32_t iid, void** out, uint32_t param1,
                        uint32_t param2) override;
    bool CreateNewResource(const cYXPersistResourceKey& key, uint32_t iid, void** out, uint32_t param1,
                           uint32_t param2) override;
    bool CreateNewResourceWithUniqueKey(uint32_t type, uint32_t iid, void** out, uint32_t param1,
                                        uint32_t param2) override;
    bool RegisterResourceWithKey(const cYXPersistResourceKey& key, cIYXPersistResource* resource) override;
    bool RegisterResource(cIYXPersistResource* resource) override;
    bool RemoveCachedResource(const cYXPersistResourceKey& key) override;
    bool IsResourceCached(const cYXPersistResourceKey& key) override;
    bool SaveResourceByKey(const cYXPersistResourceKey& key, cIYXPersistDBSegment* segment) override;
    bool SaveResources(const tYXPersistResourceKeyList& keys, cIYXPersistDBSegment* segment) override;
    bool SaveResource(cIYXPersistResource* resource, const cYXPersistResourceKey& key,
                      cIYXPersistDBSegment* segment) override;
    bool IsResourceInDatabase(const cYXPersistResourceKey& key) override;
    uint32_t GetCachedResourceKeys(tYXPersistResourceKeyList* keys, cIYXPersistResourceKeyFilter* filter) override;
    uint32_t GetCachedResourceKeysByType(tYXPersistResourceKeyList* keys, uint32_t type) override;
    uint32_t GetResourceKeys(tYXPersistResourceKeyList* keys, cIYXPersistResourceKeyFilter* filter) override;
    uint32_t GetResourceKeysByType(tYXPersistResourceKeyList* keys, uint32_t type) override;
    bool RegisterFactory(uint32_t classId, uint32_t type, cIYXPersistResourceFactory* factory) override;
    bool UnregisterFactory(uint32_t classId) override;
    bool FindFactoryForResource(cIYXPersistResource* resource, cIYXPersistResourceFactory** out) override;
    bool FindFactoryForKey(const cYXPersistResourceKey& key, cIYXPersistResourceFactory** out) override;
    bool FindFactory(uint32_t type, cIYXPersistResourceFactory** out) override;
    uint32_t GetFactoryCount() override;
    cIYXPersistResourceFactory* GetFactory(uint32_t index) override;
    bool AddDBSegment(cIYXPersistDBSegment* segment) override;
    bool RegisterDBSegment(cIYXPersistDBSegment* segment) override;
    bool RegisterDBSegmentAtBack(cIYXPersistDBSegment* segment) override;
    bool UnregisterDBSegment(cIYXPersistDBSegment* segment) override;
    bool IsDBSegmentRegistered(cIYXPersistDBSegment* segment) override;
    bool FlushDBSegments() override;
    bool FindDBSegment(const cYXPersistResourceKey& key, cIYXPersistDBSegment** out) override;
    bool FindDBSegmentByID(uint32_t id, cIYXPersistDBSegment** out) override;
    uint32_t GetDBSegmentCount() override;
    cIYXPersistDBSegment* GetDBSegment(uint32_t index) override;
    uint32_t GetDBSegments(cIYXPersistDBSegment** segments, uint32_t* count) override;
    void EnumDBSegments(tYXEnumDBSegmentsCallback callback, void* context) override;
    bool OpenDBRecord(const cYXPersistResourceKey& key, cIYXPersistDBRecord** out, bool write) override;
    bool CloseDBRecord(const cYXPersistResourceKey& key, cIYXPersistDBRecord*& record) override;
    bool AddCacheStrategy(cIYXPersistCacheStrategy* strategy) override;
    bool RemoveCacheStrategy(cIYXPersistCacheStrategy* strategy) override;
    bool IsIdlePurgeEnabled() override;
    void SetIdlePurgeEnabled(bool enabled) override;
    bool PurgeCaches() override;
    void SetCacheDBSegment(cIYXPersistDBSegment* segment) override;
    cIYXPersistDBSegment* GetCacheDBSegment() override;
    void FlushCacheDBSegment() override;

    // Lets go of whatever Shutdown has not given back yet.
    ~cYXPersistResourceManager() override;

    // The service's start: nothing further to do.
    bool Init() override;
    // Empties the strategies, the factories and the segments, in that order.
    bool Shutdown() override;
    virtual bool FindCachedResource(const cYXPersistResourceKey& key, uint32_t iid, void** out);
    // The first strategy whose filter accepts the key gets the resource;
    // true when one accepted, whatever it answered.
    virtual bool AddToCaches(const cYXPersistResourceKey& key, cIYXPersistResource* resource);
    // A new, empty resource from the type's factory; no key, no cache.
    virtual bool CreateResourceInstance(const cYXPersistResourceKey& key, uint32_t iid, void** out,
                                        uint32_t param1, uint32_t param2);
    virtual bool LoadResource(const cYXPersistResourceKey& key, uint32_t iid, void** out, uint32_t param1,
                              uint32_t param2, cIYXPersistDBSegment* segment);
    virtual bool LoadResourceFromSegment(const cYXPersistResourceKey& key, cIYXPersistResourceFactory* factory,
                                         cIYXPersistDBSegment* segment, uint32_t iid, void** out, uint32_t param1,
                                         uint32_t param2);
    // Every strategy's idle call; true when any answered true.
    bool OnIdle(int32_t idleCount) override;

protected:
    // Ordered, so the factories of one class keep the order they were
    // registered in: a class registered again keeps answering with the
    // factory it was first registered with.
    typedef std::multimap<uint32_t, cIYXPersistResourceFactory*> tFactoryTable;
    typedef std::unordered_multimap<uint32_t, uint32_t> tTypeTable;
    typedef std::deque<cIYXPersistDBSegment*> tSegmentList;
    typedef std::list<cJBAutoRefCount<cIYXPersistCacheStrategy>> tStrategyList;

    // The same road as CreateNewResource, under a key already made.
    bool CreateNewResourceUnderKey(const cYXPersistResourceKey& key, uint32_t iid, void** out, uint32_t param1,
                                   uint32_t param2);
    // Registers the segment at the front or the back, moving it when it is
    // registered already.
    bool InsertDBSegment(cIYXPersistDBSegment* segment, bool atFront);
    // Removes the first entry of the pointer; false when absent. The caller
    // holds the segment lock.
    bool RemoveDBSegmentLocked(cIYXPersistDBSegment* segment);
    // Releases every strategy, factory and segment still held.
    void ReleaseAll();

    cJBCriticalSection mFactoryLock;
    tFactoryTable mFactories;
    tTypeTable mTypes;
    cJBCriticalSection mSegmentLock;
    tSegmentList mSegments;
    cJBAutoRefCount<cIYXPersistDBSegment> mCacheSegment;
    cJBCriticalSection mCacheLock;
    tStrategyList mStrategies;
    cJBCriticalSection mUniqueKeyLock;
    uint32_t mNextUniqueInstance = 0xffff;
    uint32_t mUniqueKeyGroup = 0;
};
