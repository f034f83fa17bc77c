#pragma once

// Cache strategies: they keep loaded resources by key and decide when to let
// them go. The basic strategy keeps a map and drops, on request or every
// 129th idle call, every resource that nobody else holds. The generational
// strategy keeps four generations: an entry that survives enough purge
// passes moves to an older generation, which is examined less often, and an
// entry is dropped once nobody else has held it for longer than a minimum
// age, a pass stopping as soon as the strategy is back at its target size.
//
// Neither strategy has a lock: the resource manager calls them under its
// cache lock.

#include "YXFrame/Dranny/Base/YXPersistResource.h"
#include "YXFrame/Persist/YXPersistDBSegment.h"

#include <cstdint>
#include <list>
#include <unordered_map>

constexpr uint32_t kIID_cIYXPersistCacheStrategy = 0x6bb923e4;

class cIYXPersistCacheStrategy : public cIYXUnknown {
public:
    virtual bool Init() = 0;
    // Lets go of every resource held.
    virtual bool Shutdown() = 0;
    // One reference is held to the filter; null accepts every key.
    virtual void SetKeyFilter(cIYXPersistResourceKeyFilter* filter) = 0;
    // No reference added.
    virtual cIYXPersistResourceKeyFilter* GetKeyFilter() = 0;
    // The cached resource with a reference added.
    virtual bool GetResource(const cYXPersistResourceKey& key, cIYXPersistResource** out) = 0;
    // False, and the resource not referenced, when the key is cached
    // already. Otherwise the resource takes the key and is kept.
    virtual bool AddResource(const cYXPersistResourceKey& key, cIYXPersistResource* resource) = 0;
    virtual bool RemoveResource(const cYXPersistResourceKey& key) = 0;
    virtual bool IsResourceCached(const cYXPersistResourceKey& key) = 0;
    // True when there is no filter or the filter includes the key.
    virtual bool CanCacheResource(const cYXPersistResourceKey& key) = 0;
    // The number of cached keys the given filter accepts, appended to the
    // list when one is given.
    virtual uint32_t GetResourceKeys(tYXPersistResourceKeyList* keys, cIYXPersistResourceKeyFilter* filter) = 0;
    virtual uint32_t GetResourceKeysByType(tYXPersistResourceKeyList* keys, uint32_t type) = 0;
    virtual bool OnIdle(int32_t idleCount) = 0;
    virtual bool IsIdlePurgeEnabled() = 0;
    virtual void SetIdlePurgeEnabled(bool enabled) = 0;
    // Drops everything that nobody else holds; true when the first pass
    // dropped something.
    virtual bool PurgeAll() = 0;
    // Lets go of every resource held.
    virtual void Clear() = 0;

protected:
    ~cIYXPersistCacheStrategy() = default;
};

JB_INTERFACE_ID(cIYXPersistCacheStrategy);

class cYXPersistCacheStrategyBasic : public cJBUnknownT<cJBCountPlain, cIYXPersistCacheStrategy> {
public:
    typedef cYXPersistResourceKeyHash ResourceKeyHash;

    cYXPersistCacheStrategyBasic();
    cYXPersistCacheStrategyBasic(const cYXPersistCacheStrategyBasic&) = delete;
    cYXPersistCacheStrategyBasic& operator=(const cYXPersistCacheStrategyBasic&) = delete;

    bool Init() override;
    bool Shutdown() override;
    void SetKeyFilter(cIYXPersistResourceKeyFilter* filter) override;
    cIYXPersistResourceKeyFilter* GetKeyFilter() override;
    bool GetResource(const cYXPersistResourceKey& key, cIYXPersistResource** out) override;
    bool AddResource(const cYXPersistResourceKey& key, cIYXPersistResource* resource) override;
    bool RemoveResource(const cYXPersistResourceKey& key) override;
    bool IsResourceCached(const cYXPersistResourceKey& key) override;
    bool CanCacheResource(const cYXPersistResourceKey& key) override;
    // Both the strategy's own filter and the given one must accept a key.
    uint32_t GetResourceKeys(tYXPersistResourceKeyList* keys, cIYXPersistResourceKeyFilter* filter) override;
    uint32_t GetResourceKeysByType(tYXPersistResourceKeyList* keys, uint32_t type) override;
    // With idle purging on, every 129th call purges; always true.
    bool OnIdle(int32_t idleCount) override;
    bool IsIdlePurgeEnabled() override;
    void SetIdlePurgeEnabled(bool enabled) override;
    bool PurgeAll() override;
    void Clear() override;

    // Lets go of any resource still held.
    virtual ~cYXPersistCacheStrategyBasic();
    // Drops every resource that only the cache holds; true when one went.
    virtual bool Purge();

private:
    typedef std::unordered_map<cYXPersistResourceKey, cIYXPersistResource*, ResourceKeyHash> tResourceMap;

    tResourceMap mResources;
    int32_t mIdleCounter = 0;
    bool mIdlePurgeEnabled = false;
    cIYXPersistResourceKeyFilter* mKeyFilter = nullptr;
};

// Counted like the plain thread-safe count: only the step from 1 to 0
// destroys.
class cQVPersistCacheStrategyGenerational : public cJBUnknownT<cJBCountMTToZero, cIYXPersistCacheStrategy> {
public:
    // Type, group and instance summed as a wrapping 32-bit number.
    struct ResourceKeyHash {
        size_t operator()(const cYXPersistResourceKey& key) const
        {
            return static_cast<uint32_t>(key.mType + key.mGroup + key.mInstance);
        }
    };

    struct ResourceEntry {
        cIYXPersistResource* resource = nullptr;
        uint8_t generation = 0;
        uint8_t survivals = 0;
        uint8_t inUse = 0;
        uint32_t lastUsed = 0;
    };

    // The parameters of the generations: how old an unheld entry must be to
    // go, how many entries of a generation one pass examines, how many idle
    // ticks pass between examinations of each generation, and how many
    // passes an entry must survive to move to the next generation.
    struct ParameterTable {
        uint32_t minimumAge;
        uint32_t examineLimit;
        uint32_t periods[4];
        uint32_t promotionThresholds[4];
    };

    static constexpr uint32_t kGenerationCount = 4;
    // The examine limit of a pass that has none.
    static constexpr uint32_t kNoLimit = 0xffffffff;

    cQVPersistCacheStrategyGenerational();
    cQVPersistCacheStrategyGenerational(const cQVPersistCacheStrategyGenerational&) = delete;
    cQVPersistCacheStrategyGenerational& operator=(const cQVPersistCacheStrategyGenerational&) = delete;

    bool Init() override;
    // A forced purge of every generation, then Clear.
    bool Shutdown() override;
    void SetKeyFilter(cIYXPersistResourceKeyFilter* filter) override;
    cIYXPersistResourceKeyFilter* GetKeyFilter() override;
    bool GetResource(const cYXPersistResourceKey& key, cIYXPersistResource** out) override;
    bool AddResource(const cYXPersistResourceKey& key, cIYXPersistResource* resource) override;
    bool RemoveResource(const cYXPersistResourceKey& key) override;
    bool IsResourceCached(const cYXPersistResourceKey& key) override;
    bool CanCacheResource(const cYXPersistResourceKey& key) override;
    // Only the given filter is applied, not the strategy's own.
    uint32_t GetResourceKeys(tYXPersistResourceKeyList* keys, cIYXPersistResourceKeyFilter* filter) override;
    uint32_t GetResourceKeysByType(tYXPersistResourceKeyList* keys, uint32_t type) override;
    // With idle purging on, Tick(false); always true.
    bool OnIdle(int32_t idleCount) override;
    bool IsIdlePurgeEnabled() override;
    void SetIdlePurgeEnabled(bool enabled) override;
    bool PurgeAll() override;
    void Clear() override;

    // Lets go of any resource still held.
    ~cQVPersistCacheStrategyGenerational() override;

    void SetTargetSize(uint32_t targetSize);
    // Kinds 0 (default), 1 and 2; any other kind keeps the current table.
    void SelectParameterTable(uint32_t kind);
    // Decides which generations are due and runs one purge pass over them.
    void Tick(bool force);
    // One pass over the first generations: drops unheld entries older than
    // the minimum age (all unheld entries when forced), at most limit
    // examined per generation, stopping at the target size unless forced;
    // promotes survivors. True when an entry went.
    bool Purge(uint32_t generations, bool force, uint32_t limit);

    // For tests and statistics.
    uint32_t GetEntryCount() const { return mEntryCount; }
    uint32_t GetTick() const { return mTick; }
    // The generation of the key's entry, or -1 when it is not cached.
    int32_t GetEntryGeneration(const cYXPersistResourceKey& key) const;

private:
    typedef std::list<ResourceEntry> tGeneration;
    typedef std::unordered_map<cYXPersistResourceKey, tGeneration::iterator, ResourceKeyHash> tEntryMap;

    // Unlinks the entry, erases its map entries and lowers the count; the
    // resource is released.
    void RemoveEntry(uint32_t generation, tGeneration::iterator entry);

    tGeneration mGenerations[kGenerationCount];
    tEntryMap mEntries;
    cIYXPersistResourceKeyFilter* mKeyFilter = nullptr;
    uint32_t mTick = 0;
    uint32_t mEntryCount = 0;
    uint32_t mTargetSize = 0;
    const ParameterTable* mParameters;
    uint32_t mGenerationCounters[kGenerationCount] = {0, 0, 0, 0};
    bool mIdlePurgeEnabled = true;
};
