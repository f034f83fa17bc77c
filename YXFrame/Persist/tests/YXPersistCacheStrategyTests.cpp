#include "YXFrame/Persist/YXPersistCacheStrategy.h"

#include "YXFrame/Persist/YXPersistBinaryResource.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

typedef cQVPersistCacheStrategyGenerational tGenerational;

cYXPersistResourceKey KeyOf(uint32_t instance, uint32_t type = 0x100)
{
    return cYXPersistResourceKey(type, 1, instance);
}

// A resource that the test holds one reference to.
cIYXPersistResource* NewResource()
{
    cIYXPersistResource* const resource = new cYXPersistBinaryResource();
    resource->AddRef();
    return resource;
}

// Adds a resource under the key and lets the cache be its only holder.
template <class tStrategy>
void AddUnheld(tStrategy& strategy, const cYXPersistResourceKey& key)
{
    cIYXPersistResource* const resource = NewResource();
    ASSERT_TRUE(strategy.AddResource(key, resource));
    resource->Release();
}

template <class tStrategy>
tStrategy* NewStrategy()
{
    tStrategy* const strategy = new tStrategy();
    strategy->AddRef();
    return strategy;
}

} // namespace

TEST(BasicCacheStrategy, KeepsOneEntryPerKeyAndGivesItTheKey)
{
    cYXPersistCacheStrategyBasic* const strategy = NewStrategy<cYXPersistCacheStrategyBasic>();
    cIYXPersistResource* const first = NewResource();
    cIYXPersistResource* const second = NewResource();
    const cYXPersistResourceKey key(5, 6, 7, 8);
    EXPECT_TRUE(strategy->AddResource(key, first));
    EXPECT_EQ(key, first->GetKey());
    EXPECT_EQ(2u, first->GetRefCount());
    EXPECT_FALSE(strategy->AddResource(key, second));
    EXPECT_EQ(1u, second->GetRefCount());

    cIYXPersistResource* out = nullptr;
    ASSERT_TRUE(strategy->GetResource(key, &out));
    EXPECT_EQ(first, out);
    out->Release();
    EXPECT_TRUE(strategy->IsResourceCached(key));
    EXPECT_TRUE(strategy->RemoveResource(key));
    EXPECT_FALSE(strategy->RemoveResource(key));
    EXPECT_FALSE(strategy->GetResource(key, &out));
    EXPECT_EQ(1u, first->GetRefCount());
    first->Release();
    second->Release();
    strategy->Release();
}

TEST(BasicCacheStrategy, IdlePurgeRunsOnEvery129thCallWhenEnabled)
{
    cYXPersistCacheStrategyBasic* const strategy = NewStrategy<cYXPersistCacheStrategyBasic>();
    AddUnheld(*strategy, KeyOf(1));
    for (int call = 0; call < 500; ++call) {
        EXPECT_TRUE(strategy->OnIdle(call));
    }
    EXPECT_TRUE(strategy->IsResourceCached(KeyOf(1)));

    strategy->SetIdlePurgeEnabled(true);
    for (int call = 0; call < 128; ++call) {
        strategy->OnIdle(call);
    }
    EXPECT_TRUE(strategy->IsResourceCached(KeyOf(1)));
    strategy->OnIdle(128);
    EXPECT_FALSE(strategy->IsResourceCached(KeyOf(1)));

    // The count starts again.
    AddUnheld(*strategy, KeyOf(2));
    for (int call = 0; call < 128; ++call) {
        strategy->OnIdle(call);
    }
    EXPECT_TRUE(strategy->IsResourceCached(KeyOf(2)));
    strategy->OnIdle(128);
    EXPECT_FALSE(strategy->IsResourceCached(KeyOf(2)));
    strategy->Release();
}

TEST(BasicCacheStrategy, PurgeDropsOnlyWhatNobodyElseHolds)
{
    cYXPersistCacheStrategyBasic* const strategy = NewStrategy<cYXPersistCacheStrategyBasic>();
    cIYXPersistResource* const held = NewResource();
    strategy->AddResource(KeyOf(1), held);
    EXPECT_FALSE(strategy->PurgeAll());
    AddUnheld(*strategy, KeyOf(2));
    EXPECT_TRUE(strategy->PurgeAll());
    EXPECT_TRUE(strategy->IsResourceCached(KeyOf(1)));
    EXPECT_FALSE(strategy->IsResourceCached(KeyOf(2)));
    EXPECT_FALSE(strategy->Purge());

    // Shutdown lets go of everything, held or not.
    EXPECT_TRUE(strategy->Shutdown());
    EXPECT_FALSE(strategy->IsResourceCached(KeyOf(1)));
    EXPECT_EQ(1u, held->GetRefCount());
    held->Release();
    strategy->Release();
}

TEST(BasicCacheStrategy, KeyListsApplyBothFilters)
{
    cYXPersistCacheStrategyBasic* const strategy = NewStrategy<cYXPersistCacheStrategyBasic>();
    AddUnheld(*strategy, KeyOf(1, 0x100));
    AddUnheld(*strategy, KeyOf(2, 0x200));
    AddUnheld(*strategy, KeyOf(3, 0x200));
    EXPECT_EQ(3u, strategy->GetResourceKeys(nullptr, nullptr));
    tYXPersistResourceKeyList keys;
    EXPECT_EQ(2u, strategy->GetResourceKeysByType(&keys, 0x200));
    EXPECT_EQ(2u, keys.size());

    cIYXPersistResourceKeyFilter* const own = new cYXPersistResourceKeyFilterByType(0x100);
    strategy->SetKeyFilter(own);
    EXPECT_EQ(own, strategy->GetKeyFilter());
    EXPECT_TRUE(strategy->CanCacheResource(KeyOf(9, 0x100)));
    EXPECT_FALSE(strategy->CanCacheResource(KeyOf(9, 0x200)));
    EXPECT_EQ(1u, strategy->GetResourceKeys(nullptr, nullptr));
    EXPECT_EQ(0u, strategy->GetResourceKeysByType(nullptr, 0x200));
    strategy->Release();
}

TEST(BasicCacheStrategy, DroppingTheStrategyLetsGoOfItsResources)
{
    cYXPersistCacheStrategyBasic* const strategy = NewStrategy<cYXPersistCacheStrategyBasic>();
    cIYXPersistResource* const held = NewResource();
    strategy->AddResource(KeyOf(1), held);
    EXPECT_EQ(2u, held->GetRefCount());
    strategy->Release();
    EXPECT_EQ(1u, held->GetRefCount());
    held->Release();
}

TEST(GenerationalCacheStrategy, UnheldEntryGoesOnTheThirdPassWithTheDefaultTable)
{
    tGenerational* const strategy = NewStrategy<tGenerational>();
    AddUnheld(*strategy, KeyOf(1));
    // The first pass that examines it stamps it; ages 0 and 1 are not
    // greater than the minimum age 1; age 2 is.
    EXPECT_FALSE(strategy->Purge(1, false, 100));
    EXPECT_FALSE(strategy->Purge(1, false, 100));
    EXPECT_TRUE(strategy->IsResourceCached(KeyOf(1)));
    EXPECT_TRUE(strategy->Purge(1, false, 100));
    EXPECT_FALSE(strategy->IsResourceCached(KeyOf(1)));
    EXPECT_EQ(0u, strategy->GetEntryCount());
    EXPECT_EQ(3u, strategy->GetTick());
    strategy->Release();
}

TEST(GenerationalCacheStrategy, PassStopsExactlyAtTheTargetSize)
{
    tGenerational* const strategy = NewStrategy<tGenerational>();
    strategy->SetTargetSize(100);
    for (uint32_t instance = 0; instance < 150; ++instance) {
        AddUnheld(*strategy, KeyOf(instance));
    }
    strategy->Purge(4, false, tGenerational::kNoLimit);
    strategy->Purge(4, false, tGenerational::kNoLimit);
    EXPECT_EQ(150u, strategy->GetEntryCount());
    EXPECT_TRUE(strategy->Purge(4, false, tGenerational::kNoLimit));
    EXPECT_EQ(100u, strategy->GetEntryCount());
    // At the target a pass does nothing, and the tick stands still.
    const uint32_t tick = strategy->GetTick();
    EXPECT_FALSE(strategy->Purge(4, false, tGenerational::kNoLimit));
    EXPECT_EQ(tick, strategy->GetTick());
    strategy->Release();
}

TEST(GenerationalCacheStrategy, HeldEntryIsPromotedThroughTheGenerations)
{
    tGenerational* const strategy = NewStrategy<tGenerational>();
    cIYXPersistResource* const held = NewResource();
    strategy->AddResource(KeyOf(1), held);
    // Each stage runs passes that reach the entry's generation and no
    // further, so every pass counts once.
    const struct {
        uint32_t passes;
        uint32_t generationsCovered;
        int32_t generationAfter;
    } stages[] = {{2, 1, 0}, {1, 1, 1}, {9, 2, 1}, {1, 2, 2}, {24, 3, 2}, {1, 3, 3}, {50, 4, 3}};
    for (const auto& stage : stages) {
        for (uint32_t pass = 0; pass < stage.passes; ++pass) {
            strategy->Purge(stage.generationsCovered, false, 100);
        }
        EXPECT_EQ(stage.generationAfter, strategy->GetEntryGeneration(KeyOf(1)));
    }
    EXPECT_TRUE(strategy->IsResourceCached(KeyOf(1)));
    strategy->Shutdown();
    EXPECT_EQ(1u, held->GetRefCount());
    held->Release();
    strategy->Release();
}

TEST(GenerationalCacheStrategy, ForcedPurgeDropsEveryUnheldEntry)
{
    tGenerational* const strategy = NewStrategy<tGenerational>();
    strategy->SetTargetSize(1000);
    cIYXPersistResource* const held = NewResource();
    strategy->AddResource(KeyOf(1), held);
    AddUnheld(*strategy, KeyOf(2));
    AddUnheld(*strategy, KeyOf(3));
    EXPECT_TRUE(strategy->PurgeAll());
    EXPECT_TRUE(strategy->IsResourceCached(KeyOf(1)));
    EXPECT_FALSE(strategy->IsResourceCached(KeyOf(2)));
    EXPECT_FALSE(strategy->IsResourceCached(KeyOf(3)));
    EXPECT_FALSE(strategy->PurgeAll());
    // Shutdown gives back even what is held elsewhere.
    strategy->Shutdown();
    EXPECT_EQ(0u, strategy->GetEntryCount());
    EXPECT_EQ(1u, held->GetRefCount());
    held->Release();
    strategy->Release();
}

TEST(GenerationalCacheStrategy, IdleTicksPurgeWhenEnabled)
{
    tGenerational* const strategy = NewStrategy<tGenerational>();
    EXPECT_TRUE(strategy->IsIdlePurgeEnabled());
    AddUnheld(*strategy, KeyOf(1));
    strategy->SetIdlePurgeEnabled(false);
    for (int call = 0; call < 10; ++call) {
        EXPECT_TRUE(strategy->OnIdle(call));
    }
    EXPECT_TRUE(strategy->IsResourceCached(KeyOf(1)));
    strategy->SetIdlePurgeEnabled(true);
    strategy->OnIdle(0);
    strategy->OnIdle(1);
    EXPECT_TRUE(strategy->IsResourceCached(KeyOf(1)));
    strategy->OnIdle(2);
    EXPECT_FALSE(strategy->IsResourceCached(KeyOf(1)));
    strategy->Release();
}

TEST(GenerationalCacheStrategy, UnknownParameterTableKeepsTheCurrentOne)
{
    tGenerational* const strategy = NewStrategy<tGenerational>();
    strategy->SelectParameterTable(1);
    strategy->SelectParameterTable(3);
    AddUnheld(*strategy, KeyOf(1));
    // Table 1's minimum age is 30 ticks: three passes are not enough.
    for (int pass = 0; pass < 3; ++pass) {
        strategy->Purge(1, false, 100);
    }
    EXPECT_TRUE(strategy->IsResourceCached(KeyOf(1)));
    for (int pass = 0; pass < 30; ++pass) {
        strategy->Purge(1, false, 100);
    }
    EXPECT_FALSE(strategy->IsResourceCached(KeyOf(1)));
    strategy->Release();
}

TEST(GenerationalCacheStrategy, ExamineLimitResumesWhereThePassStopped)
{
    tGenerational* const strategy = NewStrategy<tGenerational>();
    for (uint32_t instance = 0; instance < 3; ++instance) {
        AddUnheld(*strategy, KeyOf(instance));
    }
    // One entry examined per pass: each pass stamps the next entry, and an
    // entry stamped at tick t goes on the first pass after t + 1 that
    // examines it.
    std::vector<uint32_t> countAfterPass;
    for (int pass = 0; pass < 9; ++pass) {
        strategy->Purge(1, false, 1);
        countAfterPass.push_back(strategy->GetEntryCount());
    }
    EXPECT_EQ(std::vector<uint32_t>({3, 3, 3, 2, 1, 0, 0, 0, 0}), countAfterPass);
    strategy->Release();
}

TEST(GenerationalCacheStrategy, KeyListIgnoresTheStrategysOwnFilter)
{
    tGenerational* const strategy = NewStrategy<tGenerational>();
    strategy->SetKeyFilter(new cYXPersistResourceKeyFilterByType(0x100));
    AddUnheld(*strategy, KeyOf(1, 0x100));
    AddUnheld(*strategy, KeyOf(2, 0x200));
    EXPECT_FALSE(strategy->CanCacheResource(KeyOf(2, 0x200)));
    tYXPersistResourceKeyList keys;
    EXPECT_EQ(2u, strategy->GetResourceKeys(&keys, nullptr));
    EXPECT_EQ(1u, strategy->GetResourceKeysByType(nullptr, 0x200));
    cIYXPersistResource* out = nullptr;
    ASSERT_TRUE(strategy->GetResource(KeyOf(2, 0x200), &out));
    out->Release();
    EXPECT_TRUE(strategy->RemoveResource(KeyOf(2, 0x200)));
    EXPECT_EQ(1u, strategy->GetEntryCount());
    strategy->Release();
}
