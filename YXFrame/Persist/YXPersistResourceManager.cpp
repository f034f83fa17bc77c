#include "YXFrame/Persist/YXPersistResourceManager.h"

#include "YXFrame/Dranny/Framework/YXClassRegistry.h"

#include <algorithm>
#include <vector>

namespace {

// Buckets asked for by the factory and type tables.
constexpr size_t kTableBuckets = 100;

// Releases an interface pointer that a call may have handed out.
template <class T>
void ReleaseIfSet(T*& pointer)
{
    if (pointer) {
        pointer->Release();
        pointer = nullptr;
    }
}

} // namespace

cYXPersistResourceManager::cYXPersistResourceManager()
    : cJBUnknownT(kServiceID_cYXPersistResourceManager, kServicePriority_cYXPersistResourceManager,
                       kServicePriority_cYXPersistResourceManager),
      mTypes(kTableBuckets)
{
    // The manager's own strategy is asked last: later strategies go in
    // front of it.
    mStrategies.emplace_back(new cYXPersistCacheStrategyBasic());
}

cYXPersistResourceManager::~cYXPersistResourceManager()
{
    ReleaseAll();
}

void cYXPersistResourceManager::ReleaseAll()
{
    // A manager destroyed without Shutdown would otherwise keep every
    // factory and segment (and what they hold) alive for ever.
    tStrategyList strategies;
    {
        const cJBLock lock(&mCacheLock);
        strategies.swap(mStrategies);
    }
    strategies.clear();

    tFactoryTable factories;
    {
        const cJBLock lock(&mFactoryLock);
        factories.swap(mFactories);
    }
    for (auto& entry : factories) {
        ReleaseIfSet(entry.second);
    }

    tSegmentList segments;
    {
        const cJBLock lock(&mSegmentLock);
        segments.swap(mSegments);
        mCacheSegment = nullptr;
    }
    for (cIYXPersistDBSegment*& segment : segments) {
        ReleaseIfSet(segment);
    }
}

// ---- Identity and the service ----------------------------------------------------------------------

bool cYXPersistResourceManager::Init()
{
    return true;
}

bool cYXPersistResourceManager::Shutdown()
{
    {
        const cJBLock lock(&mCacheLock);
        for (auto& strategy : mStrategies) {
            strategy->Shutdown();
        }
        mStrategies.clear();
    }
    {
        const cJBLock lock(&mFactoryLock);
        for (auto& entry : mFactories) {
            ReleaseIfSet(entry.second);
        }
        mFactories.clear();
    }
    {
        const cJBLock lock(&mSegmentLock);
        tSegmentList segments;
        segments.swap(mSegments);
        for (cIYXPersistDBSegment*& segment : segments) {
            segment->Close();
            segment->Shutdown();
            ReleaseIfSet(segment);
        }
        if (mCacheSegment) {
            mCacheSegment->Flush();
            mCacheSegment->Close();
            mCacheSegment->Shutdown();
            mCacheSegment = nullptr;
        }
    }
    return true;
}

bool cYXPersistResourceManager::OnIdle(int32_t idleCount)
{
    const cJBLock lock(&mCacheLock);
    bool result = false;
    for (auto& strategy : mStrategies) {
        result = strategy->OnIdle(idleCount) || result;
    }
    return result;
}

// ---- Getting resources -----------------------------------------------------------------------------

bool cYXPersistResourceManager::GetResource(const cYXPersistResourceKey& key, uint32_t iid, void** out,
                                            uint32_t param1, uint32_t param2)
{
    return GetResource(key, iid, out, param1, param2, nullptr);
}

bool cYXPersistResourceManager::GetResource(const cYXPersistResourceKey& key, uint32_t iid, void** out,
                                            uint32_t param1, uint32_t param2, cIYXPersistDBSegment* segment)
{
    // No lock is held from the lookup to the insertion: two threads that
    // miss together both load, and the second instance is refused by the
    // caches as a duplicate.
    {
        // Held across both questions, so a resource another thread caches
        // in between is not taken for a cached one that lacks the
        // interface.
        const cJBLock lock(&mCacheLock);
        if (FindCachedResource(key, iid, out)) {
            return true;
        }
        // A cached resource that lacks the interface is the answer too; it
        // is not loaded again.
        if (IsResourceCached(key)) {
            return false;
        }
    }
    cIYXPersistResource* resource = nullptr;
    if (!LoadResource(key, kIID_cIYXPersistResource, reinterpret_cast<void**>(&resource), param1, param2,
                      segment)) {
        return false;
    }
    AddToCaches(key, resource);
    const bool result = resource->QueryInterface(iid, out);
    resource->Release();
    return result;
}

bool cYXPersistResourceManager::GetResourceAny(const cYXPersistResourceKey& key, uint32_t iid, void** out,
                                               uint32_t param1, uint32_t param2)
{
    cIYXPersistResource* resource = nullptr;
    if (!LoadResource(key, kIID_cIYXPersistResource, reinterpret_cast<void**>(&resource), param1, param2,
                      nullptr)) {
        return false;
    }
    const bool result = resource->QueryInterface(iid, out);
    resource->Release();
    return result;
}

bool cYXPersistResourceManager::FindCachedResource(const cYXPersistResourceKey& key, uint32_t iid, void** out)
{
    const cJBLock lock(&mCacheLock);
    for (auto& strategy : mStrategies) {
        cIYXPersistResource* resource = nullptr;
        if (strategy->GetResource(key, &resource)) {
            const bool result = resource->QueryInterface(iid, out);
            resource->Release();
            return result;
        }
    }
    return false;
}

bool cYXPersistResourceManager::AddToCaches(const cYXPersistResourceKey& key, cIYXPersistResource* resource)
{
    const cJBLock lock(&mCacheLock);
    for (auto& strategy : mStrategies) {
        if (strategy->CanCacheResource(key)) {
            strategy->AddResource(key, resource);
            return true;
        }
    }
    return false;
}

bool cYXPersistResourceManager::LoadResource(const cYXPersistResourceKey& key, uint32_t iid, void** out,
                                             uint32_t param1, uint32_t param2, cIYXPersistDBSegment* segment)
{
    cIYXPersistResourceFactory* factory = nullptr;
    if (!FindFactoryForKey(key, &factory)) {
        return false;
    }
    cIYXPersistDBSegment* foundSegment = nullptr;
    if (!segment) {
        if (!FindDBSegment(key, &foundSegment)) {
            factory->Release();
            return false;
        }
        segment = foundSegment;
    }
    const bool result = LoadResourceFromSegment(key, factory, segment, iid, out, param1, param2);
    factory->Release();
    ReleaseIfSet(foundSegment);
    return result;
}

bool cYXPersistResourceManager::LoadResourceFromSegment(const cYXPersistResourceKey& key,
                                                        cIYXPersistResourceFactory* factory,
                                                        cIYXPersistDBSegment* segment, uint32_t iid, void** out,
                                                        uint32_t param1, uint32_t param2)
{
    if (!factory || !segment) {
        return false;
    }
    cIYXPersistDBRecord* record = nullptr;
    if (!segment->OpenRecord(key, &record, kYXPersistDBRecordRead)) {
        if (record) {
            segment->AbortRecord(record);
            ReleaseIfSet(record);
        }
        return false;
    }
    cIYXPersistResource* resource = nullptr;
    if (!factory->CreateInstance(record, kIID_cIYXPersistResource, reinterpret_cast<void**>(&resource), param1,
                                 param2)) {
        segment->AbortRecord(record);
        record->Release();
        return false;
    }
    resource->SetKey(key);
    const bool result = resource->QueryInterface(iid, out);
    // A failed close after a good read does not fail the load.
    segment->CloseRecord(record);
    resource->Release();
    record->Release();
    return result;
}

// ---- Creating resources ----------------------------------------------------------------------------

bool cYXPersistResourceManager::CreateResourceInstance(const cYXPersistResourceKey& key, uint32_t iid, void** out,
                                                       uint32_t param1, uint32_t param2)
{
    cIYXPersistResourceFactory* factory = nullptr;
    if (!FindFactoryForKey(key, &factory)) {
        return false;
    }
    const bool result = factory->CreateInstance(key.mType, iid, out, param1, param2);
    factory->Release();
    return result;
}

bool cYXPersistResourceManager::CreateNewResourceUnderKey(const cYXPersistResourceKey& key, uint32_t iid,
                                                          void** out, uint32_t param1, uint32_t param2)
{
    cIYXPersistResource* resource = nullptr;
    if (!CreateResourceInstance(key, kIID_cIYXPersistResource, reinterpret_cast<void**>(&resource), param1,
                                param2)) {
        return false;
    }
    resource->SetKey(key);
    bool result = false;
    if (resource->QueryInterface(iid, out)) {
        // A key cached already keeps its old resource: the strategy refuses
        // the duplicate and the caller holds the only reference to the new
        // one.
        AddToCaches(key, resource);
        result = true;
    }
    resource->Release();
    return result;
}

bool cYXPersistResourceManager::CreateNewResource(const cYXPersistResourceKey& key, uint32_t iid, void** out,
                                                  uint32_t param1, uint32_t param2)
{
    const cJBLock lock(&mCacheLock);
    return CreateNewResourceUnderKey(key, iid, out, param1, param2);
}

bool cYXPersistResourceManager::CreateNewResourceWithUniqueKey(uint32_t type, uint32_t iid, void** out,
                                                               uint32_t param1, uint32_t param2)
{
    const cJBLock lock(&mCacheLock);
    cYXPersistResourceKey key;
    {
        const cJBLock uniqueLock(&mUniqueKeyLock);
        key = cYXPersistResourceKey(type, mUniqueKeyGroup, mNextUniqueInstance, 0);
        ++mNextUniqueInstance;
    }
    return CreateNewResourceUnderKey(key, iid, out, param1, param2);
}

// ---- The caches ------------------------------------------------------------------------------------

bool cYXPersistResourceManager::RegisterResourceWithKey(const cYXPersistResourceKey& key,
                                                        cIYXPersistResource* resource)
{
    if (!resource) {
        return false;
    }
    resource->SetKey(key);
    return RegisterResource(resource);
}

bool cYXPersistResourceManager::RegisterResource(cIYXPersistResource* resource)
{
    if (!resource) {
        return false;
    }
    const cJBLock lock(&mCacheLock);
    const cYXPersistResourceKey key = resource->GetKey();
    if (IsResourceCached(key)) {
        return true;
    }
    return AddToCaches(key, resource);
}

bool cYXPersistResourceManager::RemoveCachedResource(const cYXPersistResourceKey& key)
{
    const cJBLock lock(&mCacheLock);
    for (auto& strategy : mStrategies) {
        if (strategy->IsResourceCached(key) && strategy->RemoveResource(key)) {
            return true;
        }
    }
    return false;
}

bool cYXPersistResourceManager::IsResourceCached(const cYXPersistResourceKey& key)
{
    const cJBLock lock(&mCacheLock);
    for (auto& strategy : mStrategies) {
        if (strategy->IsResourceCached(key)) {
            return true;
        }
    }
    return false;
}

uint32_t cYXPersistResourceManager::GetCachedResourceKeys(tYXPersistResourceKeyList* keys,
                                                          cIYXPersistResourceKeyFilter* filter)
{
    const cJBLock lock(&mCacheLock);
    uint32_t count = 0;
    for (auto& strategy : mStrategies) {
        count += strategy->GetResourceKeys(keys, filter);
    }
    return count;
}

uint32_t cYXPersistResourceManager::GetCachedResourceKeysByType(tYXPersistResourceKeyList* keys, uint32_t type)
{
    const cJBAutoRefCount<cIYXPersistResourceKeyFilter> filter(new cYXPersistResourceKeyFilterByType(type));
    return GetCachedResourceKeys(keys, filter);
}

bool cYXPersistResourceManager::AddCacheStrategy(cIYXPersistCacheStrategy* strategy)
{
    if (!strategy) {
        return false;
    }
    const cJBLock lock(&mCacheLock);
    for (const auto& held : mStrategies) {
        if (held == strategy) {
            return false;
        }
    }
    mStrategies.emplace_front(strategy);
    return true;
}

bool cYXPersistResourceManager::RemoveCacheStrategy(cIYXPersistCacheStrategy* strategy)
{
    const cJBLock lock(&mCacheLock);
    for (auto held = mStrategies.begin(); held != mStrategies.end(); ++held) {
        if (*held == strategy) {
            mStrategies.erase(held);
            return true;
        }
    }
    return false;
}

bool cYXPersistResourceManager::IsIdlePurgeEnabled()
{
    const cJBLock lock(&mCacheLock);
    bool enabled = false;
    for (auto& strategy : mStrategies) {
        enabled = strategy->IsIdlePurgeEnabled() || enabled;
    }
    return enabled;
}

void cYXPersistResourceManager::SetIdlePurgeEnabled(bool enabled)
{
    const cJBLock lock(&mCacheLock);
    for (auto& strategy : mStrategies) {
        strategy->SetIdlePurgeEnabled(enabled);
    }
}

bool cYXPersistResourceManager::PurgeCaches()
{
    const cJBLock lock(&mCacheLock);
    bool purged = false;
    for (auto& strategy : mStrategies) {
        purged = strategy->PurgeAll() || purged;
    }
    return purged;
}

// ---- Saving ----------------------------------------------------------------------------------------

bool cYXPersistResourceManager::SaveResourceByKey(const cYXPersistResourceKey& key, cIYXPersistDBSegment* segment)
{
    cIYXPersistResource* resource = nullptr;
    if (!GetResource(key, kIID_cIYXPersistResource, reinterpret_cast<void**>(&resource), 0, 0)) {
        return false;
    }
    const bool result = SaveResource(resource, key, segment);
    resource->Release();
    return result;
}

bool cYXPersistResourceManager::SaveResources(const tYXPersistResourceKeyList& keys, cIYXPersistDBSegment* segment)
{
    bool allSaved = true;
    for (const cYXPersistResourceKey& key : keys) {
        allSaved = SaveResourceByKey(key, segment) && allSaved;
    }
    return allSaved;
}

bool cYXPersistResourceManager::SaveResource(cIYXPersistResource* resource, const cYXPersistResourceKey& key,
                                             cIYXPersistDBSegment* segment)
{
    if (!resource || !segment) {
        return false;
    }
    // The existence test and the reopening use the resource's own key; a
    // new record takes the key argument.
    const cYXPersistResourceKey ownKey = resource->GetKey();
    cIYXPersistDBRecord* record = nullptr;
    bool opened = false;
    if (segment->HasRecord(ownKey)) {
        opened = segment->OpenRecord(ownKey, &record, kYXPersistDBRecordRead | kYXPersistDBRecordWrite);
        if (opened) {
            record->SetSize(0);
        }
    } else {
        opened = segment->CreateNewRecord(key, &record);
    }
    if (!opened) {
        if (record) {
            segment->AbortRecord(record);
            record->Release();
        }
        return false;
    }
    cIYXPersistResourceFactory* factory = nullptr;
    if (!FindFactoryForResource(resource, &factory)) {
        segment->AbortRecord(record);
        record->Release();
        return false;
    }
    bool result = false;
    if (factory->Write(resource, record) && segment->CloseRecord(record)) {
        result = true;
    } else {
        segment->AbortRecord(record);
    }
    factory->Release();
    record->Release();
    return result;
}

// ---- Factories -------------------------------------------------------------------------------------

bool cYXPersistResourceManager::RegisterFactory(uint32_t classId, uint32_t type, cIYXPersistResourceFactory* factory)
{
    cIYXPersistResourceFactory* held = factory;
    if (held) {
        held->AddRef();
    } else {
        cIYXCOM* const registry = YXCOM();
        if (!registry ||
            !registry->GetClassObject(classId, kIID_cIYXPersistResourceFactory, reinterpret_cast<void**>(&held)) ||
            !held) {
            return false;
        }
    }
    const cJBLock lock(&mFactoryLock);
    mFactories.emplace(classId, held);
    mTypes.emplace(type, classId);
    return true;
}

bool cYXPersistResourceManager::UnregisterFactory(uint32_t classId)
{
    std::vector<cIYXPersistResourceFactory*> removed;
    {
        const cJBLock lock(&mFactoryLock);
        const auto range = mFactories.equal_range(classId);
        for (auto entry = range.first; entry != range.second; ++entry) {
            removed.push_back(entry->second);
        }
        mFactories.erase(range.first, range.second);
        for (auto entry = mTypes.begin(); entry != mTypes.end();) {
            if (entry->second == classId) {
                entry = mTypes.erase(entry);
            } else {
                ++entry;
            }
        }
        for (cIYXPersistResourceFactory*& factory : removed) {
            ReleaseIfSet(factory);
        }
    }
    return !removed.empty();
}

bool cYXPersistResourceManager::FindFactoryForResource(cIYXPersistResource* resource,
                                                       cIYXPersistResourceFactory** out)
{
    if (!resource) {
        return false;
    }
    return FindFactory(resource->GetType(), out);
}

bool cYXPersistResourceManager::FindFactoryForKey(const cYXPersistResourceKey& key, cIYXPersistResourceFactory** out)
{
    return FindFactory(key.mType, out);
}

bool cYXPersistResourceManager::FindFactory(uint32_t type, cIYXPersistResourceFactory** out)
{
    const cJBLock lock(&mFactoryLock);
    const auto typeEntry = mTypes.find(type);
    if (typeEntry == mTypes.end()) {
        return false;
    }
    // The first factory registered for the class answers.
    const auto factoryEntry = mFactories.lower_bound(typeEntry->second);
    if (factoryEntry == mFactories.end() || factoryEntry->first != typeEntry->second || !factoryEntry->second) {
        return false;
    }
    factoryEntry->second->AddRef();
    *out = factoryEntry->second;
    return true;
}

uint32_t cYXPersistResourceManager::GetFactoryCount()
{
    const cJBLock lock(&mFactoryLock);
    return static_cast<uint32_t>(mFactories.size());
}

cIYXPersistResourceFactory* cYXPersistResourceManager::GetFactory(uint32_t index)
{
    const cJBLock lock(&mFactoryLock);
    if (index >= mFactories.size()) {
        return nullptr;
    }
    auto entry = mFactories.begin();
    std::advance(entry, index);
    return entry->second;
}

// ---- Segments --------------------------------------------------------------------------------------

bool cYXPersistResourceManager::AddDBSegment(cIYXPersistDBSegment* segment)
{
    return RegisterDBSegment(segment);
}

bool cYXPersistResourceManager::RegisterDBSegment(cIYXPersistDBSegment* segment)
{
    return InsertDBSegment(segment, true);
}

bool cYXPersistResourceManager::RegisterDBSegmentAtBack(cIYXPersistDBSegment* segment)
{
    return InsertDBSegment(segment, false);
}

bool cYXPersistResourceManager::InsertDBSegment(cIYXPersistDBSegment* segment, bool atFront)
{
    if (!segment) {
        return false;
    }
    const cJBLock lock(&mSegmentLock);
    // The new reference comes first: the old entry may hold the last one.
    segment->AddRef();
    RemoveDBSegmentLocked(segment);
    if (atFront) {
        mSegments.push_front(segment);
    } else {
        mSegments.push_back(segment);
    }
    return true;
}

bool cYXPersistResourceManager::RemoveDBSegmentLocked(cIYXPersistDBSegment* segment)
{
    const auto found = std::find(mSegments.begin(), mSegments.end(), segment);
    if (found == mSegments.end()) {
        return false;
    }
    mSegments.erase(found);
    segment->Release();
    return true;
}

bool cYXPersistResourceManager::UnregisterDBSegment(cIYXPersistDBSegment* segment)
{
    const cJBLock lock(&mSegmentLock);
    return RemoveDBSegmentLocked(segment);
}

bool cYXPersistResourceManager::IsDBSegmentRegistered(cIYXPersistDBSegment* segment)
{
    const cJBLock lock(&mSegmentLock);
    return std::find(mSegments.begin(), mSegments.end(), segment) != mSegments.end();
}

bool cYXPersistResourceManager::FlushDBSegments()
{
    const cJBLock lock(&mSegmentLock);
    bool allFlushed = true;
    for (cIYXPersistDBSegment* segment : mSegments) {
        allFlushed = segment->Flush() && allFlushed;
    }
    return allFlushed;
}

bool cYXPersistResourceManager::IsResourceInDatabase(const cYXPersistResourceKey& key)
{
    const cJBLock lock(&mSegmentLock);
    for (cIYXPersistDBSegment* segment : mSegments) {
        if (segment->HasRecord(key)) {
            return true;
        }
    }
    return false;
}

bool cYXPersistResourceManager::FindDBSegment(const cYXPersistResourceKey& key, cIYXPersistDBSegment** out)
{
    const cJBLock lock(&mSegmentLock);
    for (cIYXPersistDBSegment* segment : mSegments) {
        if (segment->HasRecord(key)) {
            segment->AddRef();
            *out = segment;
            return true;
        }
    }
    return false;
}

bool cYXPersistResourceManager::FindDBSegmentByID(uint32_t id, cIYXPersistDBSegment** out)
{
    const cJBLock lock(&mSegmentLock);
    for (cIYXPersistDBSegment* segment : mSegments) {
        if (segment->GetSegmentID() == id) {
            segment->AddRef();
            *out = segment;
            return true;
        }
    }
    return false;
}

uint32_t cYXPersistResourceManager::GetDBSegmentCount()
{
    const cJBLock lock(&mSegmentLock);
    return static_cast<uint32_t>(mSegments.size());
}

cIYXPersistDBSegment* cYXPersistResourceManager::GetDBSegment(uint32_t index)
{
    const cJBLock lock(&mSegmentLock);
    return index < mSegments.size() ? mSegments[index] : nullptr;
}

uint32_t cYXPersistResourceManager::GetDBSegments(cIYXPersistDBSegment** segments, uint32_t* count)
{
    const cJBLock lock(&mSegmentLock);
    const uint32_t total = static_cast<uint32_t>(mSegments.size());
    if (!segments || !count || *count == 0) {
        return total;
    }
    const uint32_t copied = std::min(total, *count);
    for (uint32_t index = 0; index < copied; ++index) {
        segments[index] = mSegments[index];
        segments[index]->AddRef();
    }
    *count = copied;
    return total;
}

void cYXPersistResourceManager::EnumDBSegments(tYXEnumDBSegmentsCallback callback, void* context)
{
    if (!callback) {
        return;
    }
    const cJBLock lock(&mSegmentLock);
    // The callback may register or unregister segments: it walks a copy,
    // each entry held for the walk.
    std::vector<cJBAutoRefCount<cIYXPersistDBSegment>> segments(mSegments.begin(), mSegments.end());
    for (const auto& segment : segments) {
        if (!callback(segment, context)) {
            break;
        }
    }
}

uint32_t cYXPersistResourceManager::GetResourceKeys(tYXPersistResourceKeyList* keys,
                                                    cIYXPersistResourceKeyFilter* filter)
{
    const cJBLock lock(&mSegmentLock);
    uint32_t count = 0;
    for (cIYXPersistDBSegment* segment : mSegments) {
        count += segment->GetResourceKeyList(keys, filter);
    }
    return count;
}

uint32_t cYXPersistResourceManager::GetResourceKeysByType(tYXPersistResourceKeyList* keys, uint32_t type)
{
    const cJBAutoRefCount<cIYXPersistResourceKeyFilter> filter(new cYXPersistResourceKeyFilterByType(type));
    return GetResourceKeys(keys, filter);
}

bool cYXPersistResourceManager::OpenDBRecord(const cYXPersistResourceKey& key, cIYXPersistDBRecord** out, bool write)
{
    cIYXPersistDBSegment* segment = nullptr;
    if (!FindDBSegment(key, &segment)) {
        return false;
    }
    const uint32_t mode = write ? (kYXPersistDBRecordRead | kYXPersistDBRecordWrite) : kYXPersistDBRecordRead;
    const bool result = segment->OpenRecord(key, out, mode);
    segment->Release();
    return result;
}

bool cYXPersistResourceManager::CloseDBRecord(const cYXPersistResourceKey&, cIYXPersistDBRecord*& record)
{
    if (!record) {
        return false;
    }
    const bool result = record->Close();
    record->Release();
    return result;
}

void cYXPersistResourceManager::SetCacheDBSegment(cIYXPersistDBSegment* segment)
{
    const cJBLock lock(&mSegmentLock);
    mCacheSegment = segment;
}

cIYXPersistDBSegment* cYXPersistResourceManager::GetCacheDBSegment()
{
    const cJBLock lock(&mSegmentLock);
    return mCacheSegment;
}

void cYXPersistResourceManager::FlushCacheDBSegment()
{
    const cJBLock lock(&mSegmentLock);
    if (mCacheSegment) {
        mCacheSegment->Flush();
    }
}
