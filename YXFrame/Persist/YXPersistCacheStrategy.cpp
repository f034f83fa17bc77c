#include "YXFrame/Persist/YXPersistCacheStrategy.h"

#include <iterator>

namespace {

// Idle calls the basic strategy lets pass before it purges on the next.
constexpr int32_t kBasicIdleCallsBetweenPurges = 128;
// Passes of one purge-all; it stops early at the first that drops nothing.
constexpr uint32_t kPurgeAllPasses = 8;

const cQVPersistCacheStrategyGenerational::ParameterTable kParameterTables[] = {
    {1, 100, {1, 2, 4, 8}, {3, 10, 25, 0xffffffff}},
    {30, 100, {1, 2, 3, 4}, {60, 30, 30, 0xffffffff}},
    {1, 100, {4, 4, 4, 4}, {6, 3, 4, 0xffffffff}},
};

// Appends the key when the filter, if any, accepts it; answers whether it
// was counted.
bool CountKey(const cYXPersistResourceKey& key, tYXPersistResourceKeyList* keys, cIYXPersistResourceKeyFilter* filter)
{
    if (filter && !filter->IsKeyIncluded(key)) {
        return false;
    }
    if (keys) {
        keys->push_back(key);
    }
    return true;
}

void ReplaceFilter(cIYXPersistResourceKeyFilter*& slot, cIYXPersistResourceKeyFilter* filter)
{
    if (filter == slot) {
        return;
    }
    if (filter) {
        filter->AddRef();
    }
    cIYXPersistResourceKeyFilter* const previous = slot;
    slot = filter;
    if (previous) {
        previous->Release();
    }
}

} // namespace

// ---- cYXPersistCacheStrategyBasic ------------------------------------------------------------------

cYXPersistCacheStrategyBasic::cYXPersistCacheStrategyBasic() : mResources(100) {}

cYXPersistCacheStrategyBasic::~cYXPersistCacheStrategyBasic()
{
    // A strategy dropped without Shutdown would otherwise keep its
    // resources alive for ever.
    Clear();
    ReplaceFilter(mKeyFilter, nullptr);
}

bool cYXPersistCacheStrategyBasic::Init()
{
    return true;
}

bool cYXPersistCacheStrategyBasic::Shutdown()
{
    Clear();
    return true;
}

void cYXPersistCacheStrategyBasic::SetKeyFilter(cIYXPersistResourceKeyFilter* filter)
{
    ReplaceFilter(mKeyFilter, filter);
}

cIYXPersistResourceKeyFilter* cYXPersistCacheStrategyBasic::GetKeyFilter()
{
    return mKeyFilter;
}

bool cYXPersistCacheStrategyBasic::GetResource(const cYXPersistResourceKey& key, cIYXPersistResource** out)
{
    const auto found = mResources.find(key);
    if (found == mResources.end() || !found->second) {
        return false;
    }
    found->second->AddRef();
    *out = found->second;
    return true;
}

bool cYXPersistCacheStrategyBasic::AddResource(const cYXPersistResourceKey& key, cIYXPersistResource* resource)
{
    if (!resource || mResources.count(key) != 0) {
        return false;
    }
    resource->AddRef();
    resource->SetKey(key);
    mResources.emplace(key, resource);
    return true;
}

bool cYXPersistCacheStrategyBasic::RemoveResource(const cYXPersistResourceKey& key)
{
    const auto found = mResources.find(key);
    if (found == mResources.end()) {
        return false;
    }
    cIYXPersistResource* const resource = found->second;
    mResources.erase(found);
    if (resource) {
        resource->Release();
    }
    return true;
}

bool cYXPersistCacheStrategyBasic::IsResourceCached(const cYXPersistResourceKey& key)
{
    return mResources.count(key) != 0;
}

bool cYXPersistCacheStrategyBasic::CanCacheResource(const cYXPersistResourceKey& key)
{
    return !mKeyFilter || mKeyFilter->IsKeyIncluded(key);
}

uint32_t cYXPersistCacheStrategyBasic::GetResourceKeys(tYXPersistResourceKeyList* keys,
                                                       cIYXPersistResourceKeyFilter* filter)
{
    uint32_t count = 0;
    for (const auto& entry : mResources) {
        if (!entry.second) {
            continue;
        }
        const cYXPersistResourceKey key = entry.second->GetKey();
        if (mKeyFilter && !mKeyFilter->IsKeyIncluded(key)) {
            continue;
        }
        if (CountKey(key, keys, filter)) {
            ++count;
        }
    }
    return count;
}

uint32_t cYXPersistCacheStrategyBasic::GetResourceKeysByType(tYXPersistResourceKeyList* keys, uint32_t type)
{
    const cJBAutoRefCount<cIYXPersistResourceKeyFilter> filter(new cYXPersistResourceKeyFilterByType(type));
    return GetResourceKeys(keys, filter);
}

bool cYXPersistCacheStrategyBasic::OnIdle(int32_t)
{
    if (mIdlePurgeEnabled) {
        ++mIdleCounter;
        if (mIdleCounter > kBasicIdleCallsBetweenPurges) {
            mIdleCounter = 0;
            Purge();
        }
    }
    return true;
}

bool cYXPersistCacheStrategyBasic::IsIdlePurgeEnabled()
{
    return mIdlePurgeEnabled;
}

void cYXPersistCacheStrategyBasic::SetIdlePurgeEnabled(bool enabled)
{
    mIdlePurgeEnabled = enabled;
}

bool cYXPersistCacheStrategyBasic::Purge()
{
    bool released = false;
    for (auto entry = mResources.begin(); entry != mResources.end();) {
        cIYXPersistResource* const resource = entry->second;
        // A count above 1 means somebody besides the cache holds it.
        if (resource && resource->GetRefCount() > 1) {
            ++entry;
            continue;
        }
        entry = mResources.erase(entry);
        if (resource) {
            resource->Release();
            released = true;
        }
    }
    return released;
}

bool cYXPersistCacheStrategyBasic::PurgeAll()
{
    // Releasing one resource may leave another held only by the cache.
    const bool first = Purge();
    if (!first) {
        return false;
    }
    for (uint32_t pass = 1; pass < kPurgeAllPasses; ++pass) {
        if (!Purge()) {
            break;
        }
    }
    return true;
}

void cYXPersistCacheStrategyBasic::Clear()
{
    // Taken out first: a resource's destructor may reach the cache again.
    tResourceMap resources;
    resources.swap(mResources);
    for (const auto& entry : resources) {
        if (entry.second) {
            entry.second->Release();
        }
    }
}

// ---- cQVPersistCacheStrategyGenerational -----------------------------------------------------------

cQVPersistCacheStrategyGenerational::cQVPersistCacheStrategyGenerational()
    : mEntries(100), mParameters(&kParameterTables[0])
{
}

cQVPersistCacheStrategyGenerational::~cQVPersistCacheStrategyGenerational()
{
    // A strategy dropped without Shutdown would otherwise keep its
    // resources alive for ever.
    Clear();
    ReplaceFilter(mKeyFilter, nullptr);
}

bool cQVPersistCacheStrategyGenerational::Init()
{
    return true;
}

bool cQVPersistCacheStrategyGenerational::Shutdown()
{
    Purge(kGenerationCount, true, kNoLimit);
    Clear();
    return true;
}

void cQVPersistCacheStrategyGenerational::SetKeyFilter(cIYXPersistResourceKeyFilter* filter)
{
    ReplaceFilter(mKeyFilter, filter);
}

cIYXPersistResourceKeyFilter* cQVPersistCacheStrategyGenerational::GetKeyFilter()
{
    return mKeyFilter;
}

bool cQVPersistCacheStrategyGenerational::GetResource(const cYXPersistResourceKey& key, cIYXPersistResource** out)
{
    const auto found = mEntries.find(key);
    if (found == mEntries.end()) {
        return false;
    }
    const tGeneration::iterator entry = found->second;
    tGeneration& generation = mGenerations[entry->generation];
    if (!entry->resource) {
        mEntries.erase(found);
        generation.erase(entry);
        --mEntryCount;
        return false;
    }
    entry->inUse = 1;
    entry->lastUsed = mTick;
    generation.splice(generation.end(), generation, entry);
    entry->resource->AddRef();
    *out = entry->resource;
    return true;
}

bool cQVPersistCacheStrategyGenerational::AddResource(const cYXPersistResourceKey& key, cIYXPersistResource* resource)
{
    if (!resource || mEntries.count(key) != 0) {
        return false;
    }
    resource->AddRef();
    resource->SetKey(key);
    ResourceEntry entry;
    entry.resource = resource;
    entry.generation = 0;
    entry.survivals = 0;
    entry.inUse = 1;
    entry.lastUsed = mTick;
    tGeneration& youngest = mGenerations[0];
    youngest.push_back(entry);
    ++mEntryCount;
    mEntries.emplace(key, std::prev(youngest.end()));
    return true;
}

bool cQVPersistCacheStrategyGenerational::RemoveResource(const cYXPersistResourceKey& key)
{
    const auto found = mEntries.find(key);
    if (found == mEntries.end()) {
        return false;
    }
    const tGeneration::iterator entry = found->second;
    cIYXPersistResource* const resource = entry->resource;
    mEntries.erase(found);
    mGenerations[entry->generation].erase(entry);
    --mEntryCount;
    if (resource) {
        resource->Release();
    }
    return true;
}

bool cQVPersistCacheStrategyGenerational::IsResourceCached(const cYXPersistResourceKey& key)
{
    return mEntries.count(key) != 0;
}

bool cQVPersistCacheStrategyGenerational::CanCacheResource(const cYXPersistResourceKey& key)
{
    return !mKeyFilter || mKeyFilter->IsKeyIncluded(key);
}

uint32_t cQVPersistCacheStrategyGenerational::GetResourceKeys(tYXPersistResourceKeyList* keys,
                                                              cIYXPersistResourceKeyFilter* filter)
{
    uint32_t count = 0;
    for (const auto& mapEntry : mEntries) {
        cIYXPersistResource* const resource = mapEntry.second->resource;
        if (resource && CountKey(resource->GetKey(), keys, filter)) {
            ++count;
        }
    }
    return count;
}

uint32_t cQVPersistCacheStrategyGenerational::GetResourceKeysByType(tYXPersistResourceKeyList* keys, uint32_t type)
{
    const cJBAutoRefCount<cIYXPersistResourceKeyFilter> filter(new cYXPersistResourceKeyFilterByType(type));
    return GetResourceKeys(keys, filter);
}

bool cQVPersistCacheStrategyGenerational::OnIdle(int32_t)
{
    if (mIdlePurgeEnabled) {
        Tick(false);
    }
    return true;
}

bool cQVPersistCacheStrategyGenerational::IsIdlePurgeEnabled()
{
    return mIdlePurgeEnabled;
}

void cQVPersistCacheStrategyGenerational::SetIdlePurgeEnabled(bool enabled)
{
    mIdlePurgeEnabled = enabled;
}

bool cQVPersistCacheStrategyGenerational::PurgeAll()
{
    ++mTick;
    const bool first = Purge(kGenerationCount, true, kNoLimit);
    if (!first) {
        return false;
    }
    for (uint32_t pass = 1; pass < kPurgeAllPasses; ++pass) {
        if (!Purge(kGenerationCount, true, kNoLimit)) {
            break;
        }
    }
    return true;
}

void cQVPersistCacheStrategyGenerational::Clear()
{
    // Taken out first: a resource's destructor may reach the cache again.
    tGeneration generations[kGenerationCount];
    for (uint32_t index = 0; index < kGenerationCount; ++index) {
        generations[index].swap(mGenerations[index]);
    }
    mEntries.clear();
    mEntryCount = 0;
    for (const tGeneration& generation : generations) {
        for (const ResourceEntry& entry : generation) {
            if (entry.resource) {
                entry.resource->Release();
            }
        }
    }
}

void cQVPersistCacheStrategyGenerational::SetTargetSize(uint32_t targetSize)
{
    mTargetSize = targetSize;
}

void cQVPersistCacheStrategyGenerational::SelectParameterTable(uint32_t kind)
{
    if (kind < sizeof(kParameterTables) / sizeof(kParameterTables[0])) {
        mParameters = &kParameterTables[kind];
    }
}

int32_t cQVPersistCacheStrategyGenerational::GetEntryGeneration(const cYXPersistResourceKey& key) const
{
    const auto found = mEntries.find(key);
    return found == mEntries.end() ? -1 : found->second->generation;
}

void cQVPersistCacheStrategyGenerational::Tick(bool force)
{
    uint32_t generations = kGenerationCount;
    for (uint32_t generation = 0; generation < kGenerationCount; ++generation) {
        ++mGenerationCounters[generation];
        if (mGenerationCounters[generation] < mParameters->periods[generation]) {
            // Not due: the pass covers the generations up to this one and
            // ends here; generation 0 alone counts as due when forced.
            if (generation > 0) {
                generations = generation + 1;
                break;
            }
            if (!force) {
                generations = 1;
                break;
            }
        }
        mGenerationCounters[generation] = 0;
    }
    Purge(generations, false, mParameters->examineLimit);
}

void cQVPersistCacheStrategyGenerational::RemoveEntry(uint32_t generation, tGeneration::iterator entry)
{
    cIYXPersistResource* const resource = entry->resource;
    bool erased = false;
    if (resource) {
        const auto found = mEntries.find(resource->GetKey());
        if (found != mEntries.end() && found->second == entry) {
            mEntries.erase(found);
            erased = true;
        }
    }
    if (!erased) {
        // The resource's key changed since it was cached: find the entry by
        // where it points.
        for (auto mapEntry = mEntries.begin(); mapEntry != mEntries.end();) {
            if (mapEntry->second == entry) {
                mapEntry = mEntries.erase(mapEntry);
            } else {
                ++mapEntry;
            }
        }
    }
    mGenerations[generation].erase(entry);
    --mEntryCount;
    if (resource) {
        resource->Release();
    }
}

bool cQVPersistCacheStrategyGenerational::Purge(uint32_t generations, bool force, uint32_t limit)
{
    if (!force && mEntryCount <= mTargetSize) {
        return false;
    }
    if (generations > kGenerationCount) {
        generations = kGenerationCount;
    }
    bool removed = false;
    bool targetReached = false;
    for (uint32_t generation = 0; generation < generations && !targetReached; ++generation) {
        tGeneration& list = mGenerations[generation];
        uint32_t examined = 0;
        auto entry = list.begin();
        while (entry != list.end()) {
            if (limit != kNoLimit && examined >= limit) {
                // The next pass starts with the entries not examined now.
                list.splice(list.end(), list, list.begin(), entry);
                break;
            }
            ++examined;
            const auto next = std::next(entry);
            if (entry->resource && entry->resource->GetRefCount() > 1) {
                entry->inUse = 1;
            } else {
                if (entry->inUse) {
                    entry->inUse = 0;
                    entry->lastUsed = mTick;
                }
                if (force || mTick - entry->lastUsed > mParameters->minimumAge) {
                    RemoveEntry(generation, entry);
                    removed = true;
                    if (!force && mEntryCount <= mTargetSize) {
                        targetReached = true;
                        break;
                    }
                    entry = next;
                    continue;
                }
            }
            if (generation + 1 < kGenerationCount) {
                ++entry->survivals;
                const uint8_t threshold = static_cast<uint8_t>(mParameters->promotionThresholds[generation] & 0xff);
                if (entry->survivals >= threshold) {
                    entry->survivals = 0;
                    entry->generation = static_cast<uint8_t>(generation + 1);
                    // The map keeps pointing at the entry: splicing moves
                    // list nodes without invalidating iterators.
                    tGeneration& older = mGenerations[generation + 1];
                    older.splice(older.end(), list, entry);
                }
            }
            entry = next;
        }
    }
    ++mTick;
    return removed;
}
