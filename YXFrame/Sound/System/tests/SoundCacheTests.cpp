// The sound instance cache and the sound property cache.

#include "YXFrame/Sound/System/tests/SoundTestSupport.h"

#include "YXFrame/Dranny/PropertySets/YXTypedValue.h"
#include "YXFrame/Sound/System/YXSndCaches.h"

namespace {

using namespace nSoundTest;

std::vector<uint32_t> InstancesOf(cYXSndInstanceCache& cache, uint32_t group)
{
    const cIYXSndInstanceCache::tInstanceList* const list = cache.GetGroupInstances(group);
    return list ? std::vector<uint32_t>(list->begin(), list->end()) : std::vector<uint32_t>();
}

TEST(SoundInstanceCache, GroupsKeepTheirInstancesOnceAndOldestFirst)
{
    const cJBAutoRefCount<cYXSndInstanceCache> cache(new cYXSndInstanceCache());
    EXPECT_FALSE(cache->PopInstance(7)) << "no such group";
    EXPECT_EQ(nullptr, cache->GetGroupInstances(7));
    cache->AddInstance(7, 100);
    cache->AddInstance(7, 100);
    cache->AddInstance(7, 101);
    EXPECT_EQ((std::vector<uint32_t>{ 100, 101 }), InstancesOf(*cache, 7));
    EXPECT_TRUE(cache->PopInstance(7));
    EXPECT_EQ((std::vector<uint32_t>{ 101 }), InstancesOf(*cache, 7));

    cache->AddInstance(9, 101);
    uint32_t group = 0;
    ASSERT_TRUE(cache->FindInstanceGroup(101, &group));
    EXPECT_EQ(7u, group) << "the lowest group id that holds it";
    cache->AddInstance(3, 101);
    cache->RemoveInstance(101);
    EXPECT_FALSE(cache->FindInstanceGroup(101, &group));
    EXPECT_TRUE(cache->HasGroup(9));
    EXPECT_FALSE(cache->GroupHasInstances(9));
    EXPECT_TRUE(cache->PopInstance(9)) << "an empty group exists";
    cache->RemoveGroup(9);
    EXPECT_FALSE(cache->HasGroup(9));
}

class SoundPropertyCache : public SoundSystemFixture {
protected:
    cIYXSndPropertyCache* Cache() { return mSystem->GetPropertyCache(); }
};

TEST_F(SoundPropertyCache, TheDefaultSetLoadsFromThePackageAndAnswersItsValues)
{
    PutSoundPropertySet(kSoundDefaultPropertySet, { { 0x51, 70 } });
    ASSERT_NE(nullptr, Cache());
    EXPECT_TRUE(Cache()->LoadPropertySet(kSoundDefaultPropertySet));
    EXPECT_TRUE(Cache()->IsPropertySetLoaded(kSoundDefaultPropertySet));
    AnyUint32 value;
    ASSERT_TRUE(Cache()->GetDefaultProperty(0x51, value));
    EXPECT_EQ(70u, value.mValue);
    EXPECT_TRUE(Cache()->HasDefaultProperty(0x51));
    EXPECT_FALSE(Cache()->HasDefaultProperty(0x52));
    EXPECT_TRUE(Cache()->UnloadPropertySet(kSoundDefaultPropertySet));
    EXPECT_FALSE(Cache()->IsPropertySetLoaded(kSoundDefaultPropertySet));
}

TEST_F(SoundPropertyCache, ASetThatIsNotInTheDataAnswersFalse)
{
    EXPECT_FALSE(Cache()->LoadPropertySet(0xabcdef));
    EXPECT_FALSE(Cache()->SetPropertyUint32(0xabcdef, 1, 2));
    AnyUint32 value;
    EXPECT_FALSE(Cache()->GetProperty(0xabcdef, 1, value));
    EXPECT_FALSE(Cache()->HasProperty(0xabcdef, 1));
}

TEST_F(SoundPropertyCache, ChangesPostTheirEventsForTheNextUpdate)
{
    PutSoundPropertySet(kSoundDefaultPropertySet, { { 0x51, 70 } });
    const cJBAutoRefCount<cFakeRenderer> renderer(new cFakeRenderer());
    const cJBAutoRefCount<cRecordingHandler> handler(new cRecordingHandler(mLog, "H"));
    mSystem->AddRenderer(renderer);
    mSystem->AddEventHandler(handler);
    ASSERT_TRUE(Cache()->LoadPropertySet(kSoundDefaultPropertySet));

    EXPECT_TRUE(Cache()->SetDefaultPropertyUint32(0x51, 71));
    EXPECT_TRUE(Cache()->ClearDefaultProperty(0x51));
    EXPECT_TRUE(mLog.empty());
    mSystem->Update(20);
    EXPECT_EQ((tSoundLog{ "H aa232cf8", "H ca232cf2", "H ca232cff" }), mLog);
    EXPECT_FALSE(Cache()->HasDefaultProperty(0x51));
}

} // namespace
