#include "YXFrame/Persist/YXPersistResourceManager.h"

#include "YXFrame/Persist/YXPersistBinaryResource.h"
#include "YXFrame/Persist/YXPersistResourceKeyFilter.h"

#include "PersistTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using nPersistTest::BytesOf;
using nPersistTest::cMemorySegment;
using nPersistTest::Referenced;
using nPersistTest::tBytes;

namespace {

constexpr uint32_t kBinaryType = 0x6b1a2c3d;
constexpr uint32_t kFactoryClass = 0x0a63df8c;
const cYXPersistResourceKey kKey(kBinaryType, 0x10, 0x20);

// A factory that fails to build, to see what the manager does with the
// record.
class cFailingFactory : public cYXPersistBinaryResourceFactory {
public:
    bool Read(cIYXPersistResource*, cIYXPersistDBRecord*) override { return false; }
    bool Write(cIYXPersistResource*, cIYXPersistDBRecord*) override { return false; }
};

class ResourceManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        mManager = Referenced(new cYXPersistResourceManager());
        mFactory = Referenced(new cYXPersistBinaryResourceFactory());
        ASSERT_TRUE(mManager->RegisterFactory(kFactoryClass, kBinaryType, mFactory));
        mFirst = Referenced(new cMemorySegment());
        mSecond = Referenced(new cMemorySegment());
        mFirst->mSegmentID = 1;
        mSecond->mSegmentID = 2;
    }

    void TearDown() override
    {
        mManager->Shutdown();
        mManager->Release();
        mFactory->Release();
        mFirst->Release();
        mSecond->Release();
    }

    // The bytes of the binary resource that GetResource answers, or
    // "(none)" when it fails.
    std::string LoadedText(const cYXPersistResourceKey& key, cIYXPersistDBSegment* segment = nullptr)
    {
        void* out = nullptr;
        if (!mManager->GetResource(key, kIID_cIYXPersistBinaryResource, &out, 0, 0, segment)) {
            return "(none)";
        }
        cIYXPersistBinaryResource* const binary = static_cast<cIYXPersistBinaryResource*>(out);
        const char* const data = static_cast<const char*>(binary->GetData());
        const std::string text = data ? std::string(data, binary->GetDataSize()) : std::string();
        binary->Release();
        return text;
    }

    cYXPersistResourceManager* mManager = nullptr;
    cYXPersistBinaryResourceFactory* mFactory = nullptr;
    cMemorySegment* mFirst = nullptr;
    cMemorySegment* mSecond = nullptr;
};

bool CountAndStopAtSecond(cIYXPersistDBSegment*, void* context)
{
    int* const calls = static_cast<int*>(context);
    ++*calls;
    return *calls < 2;
}

} // namespace

TEST_F(ResourceManager, NewestRegisteredSegmentWinsAndReRegisteringMovesIt)
{
    mFirst->Put(kKey, BytesOf("first"));
    mSecond->Put(kKey, BytesOf("second"));
    ASSERT_TRUE(mManager->RegisterDBSegment(mFirst));
    ASSERT_TRUE(mManager->RegisterDBSegment(mSecond));
    EXPECT_EQ("second", LoadedText(kKey));

    ASSERT_TRUE(mManager->RegisterDBSegment(mFirst));
    EXPECT_EQ(2u, mManager->GetDBSegmentCount());
    // Still cached until the caches let it go.
    EXPECT_EQ("second", LoadedText(kKey));
    EXPECT_TRUE(mManager->PurgeCaches());
    EXPECT_EQ("first", LoadedText(kKey));
    EXPECT_EQ(2u, mManager->GetDBSegmentCount());
    EXPECT_EQ(mFirst, mManager->GetDBSegment(0));
    EXPECT_EQ(mSecond, mManager->GetDBSegment(1));
    EXPECT_EQ(nullptr, mManager->GetDBSegment(2));
}

TEST_F(ResourceManager, SegmentsRegisteredAtTheBackAreTheLastResort)
{
    mFirst->Put(kKey, BytesOf("back"));
    mSecond->Put(kKey, BytesOf("front"));
    mManager->RegisterDBSegment(mSecond);
    mManager->RegisterDBSegmentAtBack(mFirst);
    EXPECT_EQ("front", LoadedText(kKey));
    EXPECT_TRUE(mManager->UnregisterDBSegment(mSecond));
    EXPECT_FALSE(mManager->UnregisterDBSegment(mSecond));
    EXPECT_FALSE(mManager->IsDBSegmentRegistered(mSecond));
    EXPECT_TRUE(mManager->IsDBSegmentRegistered(mFirst));
    mManager->PurgeCaches();
    EXPECT_EQ("back", LoadedText(kKey));
}

TEST_F(ResourceManager, UniqueKeysCountUpFrom65535)
{
    for (const uint32_t instance : {65535u, 65536u}) {
        void* out = nullptr;
        ASSERT_TRUE(mManager->CreateNewResourceWithUniqueKey(kBinaryType, kIID_cIYXPersistResource, &out, 0, 0));
        cIYXPersistResource* const resource = static_cast<cIYXPersistResource*>(out);
        EXPECT_EQ(cYXPersistResourceKey(kBinaryType, 0, instance, 0), resource->GetKey());
        EXPECT_TRUE(mManager->IsResourceCached(resource->GetKey()));
        resource->Release();
    }
    // A type nobody serves: no resource, but the number is used up.
    void* out = nullptr;
    EXPECT_FALSE(mManager->CreateNewResourceWithUniqueKey(0x999, kIID_cIYXPersistResource, &out, 0, 0));
}

TEST_F(ResourceManager, CachedResourceIsAnsweredWithoutAnySegment)
{
    mFirst->Put(kKey, BytesOf("cached"));
    mManager->RegisterDBSegment(mFirst);
    EXPECT_EQ("cached", LoadedText(kKey));
    mFirst->mRecords.clear();
    EXPECT_FALSE(mManager->IsResourceInDatabase(kKey));
    EXPECT_EQ("cached", LoadedText(kKey));
    EXPECT_EQ("cached", LoadedText(kKey, mSecond));
    EXPECT_TRUE(mManager->RemoveCachedResource(kKey));
    EXPECT_FALSE(mManager->RemoveCachedResource(kKey));
    EXPECT_EQ("(none)", LoadedText(kKey));
}

TEST_F(ResourceManager, GivenSegmentServesAMissWhetherRegisteredOrNot)
{
    mSecond->Put(kKey, BytesOf("unregistered"));
    EXPECT_EQ("(none)", LoadedText(kKey));
    EXPECT_EQ("unregistered", LoadedText(kKey, mSecond));
}

TEST_F(ResourceManager, ResourceWithoutTheInterfaceStaysCached)
{
    mFirst->Put(kKey, BytesOf("x"));
    mManager->RegisterDBSegment(mFirst);
    void* out = nullptr;
    EXPECT_FALSE(mManager->GetResource(kKey, 0x12345678, &out, 0, 0));
    EXPECT_TRUE(mManager->IsResourceCached(kKey));
    // The cached one answers the next request; it is not loaded again.
    mFirst->mRecords[kKey] = BytesOf("y");
    EXPECT_FALSE(mManager->GetResource(kKey, 0x12345678, &out, 0, 0));
    EXPECT_EQ("x", LoadedText(kKey));
}

TEST_F(ResourceManager, GetResourceAnyLoadsAFreshInstanceEveryTime)
{
    mFirst->Put(kKey, BytesOf("fresh"));
    mManager->RegisterDBSegment(mFirst);
    void* first = nullptr;
    void* second = nullptr;
    ASSERT_TRUE(mManager->GetResourceAny(kKey, kIID_cIYXPersistResource, &first, 0, 0));
    ASSERT_TRUE(mManager->GetResourceAny(kKey, kIID_cIYXPersistResource, &second, 0, 0));
    EXPECT_NE(first, second);
    EXPECT_FALSE(mManager->IsResourceCached(kKey));
    EXPECT_EQ(kKey, static_cast<cIYXPersistResource*>(first)->GetKey());
    static_cast<cIYXPersistResource*>(first)->Release();
    static_cast<cIYXPersistResource*>(second)->Release();
}

TEST_F(ResourceManager, FailuresAbortTheRecordAndLeaveOutUnset)
{
    mFirst->Put(kKey, BytesOf("x"));
    mManager->RegisterDBSegment(mFirst);
    void* out = nullptr;
    // No factory for the type, no segment for the key.
    EXPECT_FALSE(mManager->GetResource(cYXPersistResourceKey(0x777, 0, 0), kIID_cIYXPersistResource, &out, 0, 0));
    EXPECT_FALSE(mManager->GetResource(cYXPersistResourceKey(kBinaryType, 0, 99), kIID_cIYXPersistResource, &out,
                                       0, 0));
    EXPECT_EQ(nullptr, out);

    // A factory that fails to build: the record goes back aborted.
    mManager->UnregisterFactory(kFactoryClass);
    ASSERT_TRUE(mManager->RegisterFactory(0x55, kBinaryType, new cFailingFactory()));
    EXPECT_FALSE(mManager->GetResource(kKey, kIID_cIYXPersistResource, &out, 0, 0));
    EXPECT_EQ(nullptr, out);
    EXPECT_EQ(1, mFirst->mAbortRecordCalls);
    EXPECT_EQ(0, mFirst->mCloseRecordCalls);
    EXPECT_FALSE(mManager->IsResourceCached(kKey));
}

TEST_F(ResourceManager, SaveCreatesUnderTheKeyOrRewritesFromSizeZero)
{
    cYXPersistBinaryResource* const resource = Referenced(new cYXPersistBinaryResource());
    resource->SetData("new", 3);
    resource->SetKey(kKey);
    const cYXPersistResourceKey other(kBinaryType, 0x10, 0x21);

    // The segment lacks the resource's key: the record is created under the
    // key argument.
    ASSERT_TRUE(mManager->SaveResource(resource, other, mFirst));
    EXPECT_EQ(BytesOf("new"), mFirst->mRecords[other]);
    EXPECT_EQ(0u, mFirst->mRecords.count(kKey));

    // It holds the resource's key: that record is rewritten from size 0.
    mFirst->Put(kKey, BytesOf("a much longer old record"));
    ASSERT_TRUE(mManager->SaveResource(resource, other, mFirst));
    EXPECT_EQ(BytesOf("new"), mFirst->mRecords[kKey]);

    // A close that fails turns into an abort and a failure.
    mFirst->mCloseRecordResult = false;
    const int aborts = mFirst->mAbortRecordCalls;
    EXPECT_FALSE(mManager->SaveResource(resource, other, mFirst));
    EXPECT_EQ(aborts + 1, mFirst->mAbortRecordCalls);
    resource->Release();
}

TEST_F(ResourceManager, SaveByKeyGoesOnAfterAFailure)
{
    mFirst->Put(kKey, BytesOf("saved"));
    mManager->RegisterDBSegment(mFirst);
    const tYXPersistResourceKeyList keys = {cYXPersistResourceKey(kBinaryType, 0, 404), kKey};
    EXPECT_FALSE(mManager->SaveResources(keys, mSecond));
    EXPECT_EQ(BytesOf("saved"), mSecond->mRecords[kKey]);
    EXPECT_TRUE(mManager->SaveResourceByKey(kKey, mSecond));
}

TEST_F(ResourceManager, FactoriesRegisterTwiceAndUnregisterTogether)
{
    cYXPersistBinaryResourceFactory* const factory = Referenced(new cYXPersistBinaryResourceFactory());
    ASSERT_TRUE(mManager->RegisterFactory(0x77, 0x700, factory));
    ASSERT_TRUE(mManager->RegisterFactory(0x77, 0x700, factory));
    EXPECT_EQ(3u, mManager->GetFactoryCount());
    EXPECT_NE(nullptr, mManager->GetFactory(2));
    EXPECT_EQ(nullptr, mManager->GetFactory(3));
    cIYXPersistResourceFactory* found = nullptr;
    ASSERT_TRUE(mManager->FindFactory(0x700, &found));
    EXPECT_EQ(static_cast<cIYXPersistResourceFactory*>(factory), found);
    found->Release();

    EXPECT_TRUE(mManager->UnregisterFactory(0x77));
    EXPECT_FALSE(mManager->UnregisterFactory(0x77));
    EXPECT_EQ(1u, mManager->GetFactoryCount());
    EXPECT_FALSE(mManager->FindFactory(0x700, &found));
    factory->Release();
}

TEST_F(ResourceManager, FactoryByClassIdNeedsAClassRegistry)
{
    EXPECT_FALSE(mManager->RegisterFactory(kFactoryClass, 0x800, nullptr));
    EXPECT_EQ(1u, mManager->GetFactoryCount());
    cIYXPersistResourceFactory* found = nullptr;
    EXPECT_FALSE(mManager->FindFactory(0x800, &found));
}

TEST_F(ResourceManager, SegmentListsCountCopyAndEnumerateFromTheFront)
{
    mManager->RegisterDBSegment(mFirst);
    mManager->RegisterDBSegment(mSecond);
    cIYXPersistDBSegment* segments[2] = {nullptr, nullptr};
    uint32_t count = 0;
    EXPECT_EQ(2u, mManager->GetDBSegments(segments, &count));
    EXPECT_EQ(nullptr, segments[0]);
    EXPECT_EQ(2u, mManager->GetDBSegments(nullptr, &count));
    count = 1;
    EXPECT_EQ(2u, mManager->GetDBSegments(segments, &count));
    EXPECT_EQ(1u, count);
    EXPECT_EQ(mSecond, segments[0]);
    EXPECT_EQ(nullptr, segments[1]);
    segments[0]->Release();

    int calls = 0;
    mManager->EnumDBSegments(CountAndStopAtSecond, &calls);
    EXPECT_EQ(2, calls);
    mManager->EnumDBSegments(nullptr, &calls);

    cIYXPersistDBSegment* found = nullptr;
    ASSERT_TRUE(mManager->FindDBSegmentByID(1, &found));
    EXPECT_EQ(mFirst, found);
    found->Release();
    EXPECT_FALSE(mManager->FindDBSegmentByID(3, &found));

    mSecond->mFlushResult = false;
    EXPECT_FALSE(mManager->FlushDBSegments());
    EXPECT_EQ(1, mFirst->mFlushCalls);
    EXPECT_EQ(1, mSecond->mFlushCalls);
}

TEST_F(ResourceManager, KeyListsAddUpOverSegmentsAndStrategies)
{
    const cYXPersistResourceKey other(0x321, 0, 1);
    mFirst->Put(kKey, BytesOf("a"));
    mFirst->Put(other, BytesOf("b"));
    mSecond->Put(kKey, BytesOf("c"));
    mManager->RegisterDBSegment(mFirst);
    mManager->RegisterDBSegment(mSecond);
    tYXPersistResourceKeyList keys;
    EXPECT_EQ(3u, mManager->GetResourceKeys(&keys, nullptr));
    EXPECT_EQ(3u, keys.size());
    EXPECT_EQ(2u, mManager->GetResourceKeysByType(nullptr, kBinaryType));

    EXPECT_EQ(0u, mManager->GetCachedResourceKeys(nullptr, nullptr));
    LoadedText(kKey);
    keys.clear();
    EXPECT_EQ(1u, mManager->GetCachedResourceKeysByType(&keys, kBinaryType));
    EXPECT_EQ(tYXPersistResourceKeyList({kKey}), keys);
    EXPECT_EQ(0u, mManager->GetCachedResourceKeysByType(nullptr, 0x321));
}

TEST_F(ResourceManager, RecordsOpenThroughTheManagerAndCloseIntoTheirSegment)
{
    mFirst->Put(kKey, BytesOf("old"));
    mManager->RegisterDBSegment(mFirst);
    cIYXPersistDBRecord* record = nullptr;
    EXPECT_FALSE(mManager->OpenDBRecord(cYXPersistResourceKey(1, 2, 3), &record, true));
    ASSERT_TRUE(mManager->OpenDBRecord(kKey, &record, true));
    EXPECT_EQ(3, record->GetOpenMode());
    record->SetSize(0);
    record->WriteBytes("new", 3);
    EXPECT_TRUE(mManager->CloseDBRecord(kKey, record));
    EXPECT_EQ(BytesOf("new"), mFirst->mRecords[kKey]);
}

TEST_F(ResourceManager, StrategiesAreAskedFrontToBack)
{
    // A strategy in front that takes only one type.
    cYXPersistCacheStrategyBasic* const front = Referenced(new cYXPersistCacheStrategyBasic());
    front->SetKeyFilter(new cYXPersistResourceKeyFilterByType(0x999));
    EXPECT_TRUE(mManager->AddCacheStrategy(front));
    EXPECT_FALSE(mManager->AddCacheStrategy(front));

    cYXPersistBinaryResource* const resource = Referenced(new cYXPersistBinaryResource());
    EXPECT_TRUE(mManager->RegisterResourceWithKey(cYXPersistResourceKey(0x999, 0, 1), resource));
    EXPECT_TRUE(front->IsResourceCached(cYXPersistResourceKey(0x999, 0, 1)));
    EXPECT_TRUE(mManager->RegisterResource(resource));
    EXPECT_TRUE(mManager->RegisterResourceWithKey(kKey, resource));
    EXPECT_FALSE(front->IsResourceCached(kKey));
    EXPECT_TRUE(mManager->IsResourceCached(kKey));
    EXPECT_FALSE(mManager->RegisterResource(nullptr));

    EXPECT_FALSE(mManager->IsIdlePurgeEnabled());
    mManager->SetIdlePurgeEnabled(true);
    EXPECT_TRUE(front->IsIdlePurgeEnabled());
    EXPECT_TRUE(mManager->OnIdle(0));

    EXPECT_TRUE(mManager->RemoveCacheStrategy(front));
    EXPECT_FALSE(mManager->RemoveCacheStrategy(front));
    resource->Release();
    front->Release();
}

TEST_F(ResourceManager, CreatingAnExistingKeyKeepsTheCachedOne)
{
    void* out = nullptr;
    ASSERT_TRUE(mManager->CreateNewResource(kKey, kIID_cIYXPersistResource, &out, 0, 0));
    cIYXPersistResource* const first = static_cast<cIYXPersistResource*>(out);
    ASSERT_TRUE(mManager->CreateNewResource(kKey, kIID_cIYXPersistResource, &out, 0, 0));
    cIYXPersistResource* const second = static_cast<cIYXPersistResource*>(out);
    EXPECT_NE(first, second);
    EXPECT_EQ(1u, second->GetRefCount());
    ASSERT_TRUE(mManager->GetResource(kKey, kIID_cIYXPersistResource, &out, 0, 0));
    EXPECT_EQ(first, out);
    static_cast<cIYXPersistResource*>(out)->Release();
    first->Release();
    second->Release();
    EXPECT_FALSE(mManager->CreateNewResource(cYXPersistResourceKey(0x999, 0, 0), kIID_cIYXPersistResource, &out,
                                             0, 0));
}

TEST_F(ResourceManager, ShutdownEmptiesEverything)
{
    mFirst->Put(kKey, BytesOf("x"));
    mManager->RegisterDBSegment(mFirst);
    cMemorySegment* const cacheSegment = Referenced(new cMemorySegment());
    mManager->SetCacheDBSegment(cacheSegment);
    EXPECT_EQ(cacheSegment, mManager->GetCacheDBSegment());
    mManager->FlushCacheDBSegment();
    EXPECT_EQ(1, cacheSegment->mFlushCalls);
    EXPECT_EQ("x", LoadedText(kKey));

    EXPECT_TRUE(mManager->Shutdown());
    EXPECT_EQ(1, mFirst->mCloseCalls);
    EXPECT_EQ(1, mFirst->mShutdownCalls);
    EXPECT_EQ(2, cacheSegment->mFlushCalls);
    EXPECT_EQ(1, cacheSegment->mCloseCalls);
    EXPECT_EQ(1, cacheSegment->mShutdownCalls);
    EXPECT_EQ(nullptr, mManager->GetCacheDBSegment());
    EXPECT_EQ(0u, mManager->GetDBSegmentCount());
    EXPECT_EQ(0u, mManager->GetFactoryCount());
    EXPECT_EQ("(none)", LoadedText(kKey));
    // No strategy is left to answer.
    EXPECT_FALSE(mManager->OnIdle(0));
    EXPECT_FALSE(mManager->PurgeCaches());
    EXPECT_FALSE(mManager->IsIdlePurgeEnabled());
    EXPECT_FALSE(mManager->IsResourceCached(kKey));
    cacheSegment->Release();
}

TEST_F(ResourceManager, AnswersItsInterfaceAndTheServiceOnes)
{
    void* out = nullptr;
    ASSERT_TRUE(mManager->QueryInterface(kIID_cIYXPersistResourceManager, &out));
    EXPECT_EQ(static_cast<cIYXPersistResourceManager*>(mManager), out);
    static_cast<cIYXPersistResourceManager*>(out)->Release();
    ASSERT_TRUE(mManager->QueryInterface(kIID_cIYXSystemService, &out));
    cIYXSystemService* const service = static_cast<cIYXSystemService*>(out);
    EXPECT_EQ(kServiceID_cYXPersistResourceManager, service->GetServiceID());
    EXPECT_EQ(1000000, service->GetServicePriority());
    EXPECT_EQ(1000000, service->GetServiceTickPriority());
    EXPECT_TRUE(service->Init());
    service->Release();
}

TEST_F(ResourceManager, DroppingTheManagerLetsGoOfWhatItHeld)
{
    mManager->RegisterDBSegment(mFirst);
    EXPECT_EQ(2u, mFirst->Count());
    cYXPersistResourceManager* const other = Referenced(new cYXPersistResourceManager());
    other->RegisterDBSegment(mFirst);
    other->RegisterFactory(kFactoryClass, kBinaryType, mFactory);
    EXPECT_EQ(3u, mFirst->Count());
    other->Release();
    EXPECT_EQ(2u, mFirst->Count());
}

TEST_F(ResourceManager, LoaderThreadsShareTheManager)
{
    constexpr uint32_t kKeyCount = 64;
    for (uint32_t instance = 0; instance < kKeyCount; ++instance) {
        mFirst->Put(cYXPersistResourceKey(kBinaryType, 0, instance), tBytes(4, static_cast<uint8_t>(instance)));
    }
    mManager->RegisterDBSegment(mFirst);
    std::atomic<uint32_t> failures{0};
    std::vector<std::thread> threads;
    for (uint32_t thread = 0; thread < 4; ++thread) {
        threads.emplace_back([this, thread, &failures] {
            for (uint32_t round = 0; round < 20; ++round) {
                for (uint32_t instance = 0; instance < kKeyCount; ++instance) {
                    void* out = nullptr;
                    const cYXPersistResourceKey key(kBinaryType, 0, (instance + thread * 7) % kKeyCount);
                    if (!mManager->GetResource(key, kIID_cIYXPersistBinaryResource, &out, 0, 0)) {
                        ++failures;
                        continue;
                    }
                    auto* const binary = static_cast<cIYXPersistBinaryResource*>(out);
                    if (binary->GetDataSize() != 4 ||
                        static_cast<const uint8_t*>(binary->GetData())[0] != key.mInstance) {
                        ++failures;
                    }
                    binary->Release();
                }
                if (thread == 0) {
                    mManager->PurgeCaches();
                } else if (thread == 1) {
                    void* out = nullptr;
                    if (mManager->CreateNewResourceWithUniqueKey(kBinaryType, kIID_cIYXPersistResource, &out, 0,
                                                                 0)) {
                        static_cast<cIYXPersistResource*>(out)->Release();
                    }
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(0u, failures.load());
}
