// The speculative loader over a plain resource manager, a package and a
// factory double, on a clock the tests move. Most tests drive the loader's
// passes on the test thread; the threaded ones wait on conditions with a
// deadline.

#include "QVCommon/QVPersist/QVPersistSpeculativeLoader.h"

#include "QVCommon/QVPersist/tests/QVPersistTestSupport.h"
#include "YXFrame/Persist/YXPersistCacheStrategy.h"
#include "YXFrame/Persist/YXPersistDBPFSegment.h"
#include "YXFrame/Persist/YXPersistResourceManager.h"
#include "platform/tests/PlatformTestClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace nQVPersistTest;

namespace {

constexpr uint32_t kBlobType = 0x7e57b10b;
constexpr uint32_t kBlobFactoryClass = 0x7e57f00d;
constexpr uint32_t kLoaderGroup = 0x7e570001;

// A resource that keeps the bytes it was read from.
class cBlob : public cYXPersistResource {
public:
    std::string mBytes;
};

// Makes blobs; each one made moves the clock on by a millisecond.
class cBlobFactory : public cYXPersistResourceFactory {
public:
    explicit cBlobFactory(nPlatformTest::ManualClock& clock) : mClock(clock) {}

    bool NewResource(uint32_t, uint32_t iid, void** out) override
    {
        const cJBAutoRefCount<cBlob> blob(new cBlob());
        return blob->QueryInterface(iid, out);
    }
    bool ReadFromRecord(cIYXPersistResource* resource, cIYXPersistDBSerialRecord* record) override
    {
        cIYXPersistDBRecord* const bytes = record->GetDBRecord();
        std::string text(bytes->GetSize() - bytes->GetPosition(), '\0');
        if (!text.empty() && !bytes->ReadBytes(&text[0], static_cast<uint32_t>(text.size()))) {
            return false;
        }
        dynamic_cast<cBlob&>(*resource).mBytes = text;
        ++mMade;
        mClock.AdvanceMilliseconds(1);
        return true;
    }
    bool WriteToRecord(cIYXPersistResource*, cIYXPersistDBSerialRecord*) override { return false; }

    nPlatformTest::ManualClock& mClock;
    int mMade = 0;
};

// A resource manager whose segment lookup for one key, from any thread but
// the test's, waits until the test opens the gate.
class cGatedManager : public cYXPersistResourceManager {
public:
    bool FindDBSegment(const cYXPersistResourceKey& key, cIYXPersistDBSegment** out) override
    {
        {
            std::unique_lock<std::mutex> hold(mMutex);
            if (mGated && key == mGateKey && std::this_thread::get_id() != mTestThread) {
                mArrived = true;
                mChanged.notify_all();
                mChanged.wait(hold, [this] { return !mGated; });
            }
        }
        return cYXPersistResourceManager::FindDBSegment(key, out);
    }

    void Close(const cYXPersistResourceKey& key)
    {
        const std::lock_guard<std::mutex> hold(mMutex);
        mGated = true;
        mGateKey = key;
    }
    bool WaitArrived()
    {
        std::unique_lock<std::mutex> hold(mMutex);
        return mChanged.wait_for(hold, std::chrono::seconds(30), [this] { return mArrived; });
    }
    void Open()
    {
        const std::lock_guard<std::mutex> hold(mMutex);
        mGated = false;
        mChanged.notify_all();
    }

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    bool mGated = false;
    bool mArrived = false;
    cYXPersistResourceKey mGateKey;
    const std::thread::id mTestThread = std::this_thread::get_id();
};

bool WaitUntil(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

std::string LittleEndian(std::initializer_list<uint32_t> words)
{
    std::string bytes;
    for (const uint32_t word : words) {
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(static_cast<char>((word >> shift) & 0xff));
        }
    }
    return bytes;
}

cYXPersistResourceKey Blob(uint32_t instance, uint32_t group = kLoaderGroup)
{
    return cYXPersistResourceKey(kBlobType, group, instance);
}

// A manager with the package of the records registered and the blob factory.
class LoaderFixture : public ::testing::Test {
protected:
    void Open(const std::vector<tRecord>& records)
    {
        const std::string path = FreshPath("Loader") + ".package";
        WritePackage(path, records);
        mSegment = NewPackageSegment(path);
        ASSERT_TRUE(mSegment->Open(true, false));
        mManager->RegisterDBSegment(mSegment);
        mManager->RegisterFactory(kBlobFactoryClass, kBlobType, mFactory);
    }
    void Lengths(size_t& pending, size_t& waiting, size_t& completed, bool& reading)
    {
        mLoader->GetQueueLengths(pending, waiting, completed, reading);
    }
    size_t Completed()
    {
        size_t pending = 0, waiting = 0, completed = 0;
        bool reading = false;
        Lengths(pending, waiting, completed, reading);
        return completed;
    }
    bool Idle()
    {
        size_t pending = 0, waiting = 0, completed = 0;
        bool reading = false;
        Lengths(pending, waiting, completed, reading);
        return pending == 0 && waiting == 0 && !reading;
    }
    std::vector<uint32_t> Statistics()
    {
        uint32_t counts[4] = {};
        mLoader->GetStatistics(counts[0], counts[1], counts[2], counts[3]);
        return {counts[0], counts[1], counts[2], counts[3]};
    }

    nPlatformTest::ManualClock mClock;
    cJBAutoRefCount<cGatedManager> mManager{new cGatedManager()};
    cJBAutoRefCount<cBlobFactory> mFactory{new cBlobFactory(mClock)};
    cJBAutoRefCount<tQVPersistPackageSegment> mSegment;
    cJBAutoRefCount<cQVPersistSpeculativeLoader> mLoader{new cQVPersistSpeculativeLoader(mManager, &mClock)};

    void TearDown() override
    {
        mLoader->Stop();
        mLoader->Clear();
        if (mSegment) {
            mManager->UnregisterDBSegment(mSegment);
            mSegment->Close();
        }
        mManager->Shutdown();
    }
};

} // namespace

TEST(SpeculativeLoaderQueue, MergesRequestsForOneKeyByTheirRules)
{
    struct {
        uint32_t existing;
        uint32_t request;
        uint32_t ruleA;
        uint32_t ruleB;
    } const lifetimes[] = {
        {500, 0, 0, 0}, {0, 500, 0, 500}, {800, 500, 800, 800}, {300, 500, 500, 500},
    };
    for (const auto& lifetime : lifetimes) {
        cQVPersistSpeculativeLoaderItem request;
        request.lifetime = request.handOverLifetime = lifetime.request;
        request.priority = 2;
        request.requestTime = 77;
        cQVPersistSpeculativeLoaderItem a;
        a.lifetime = a.handOverLifetime = lifetime.existing;
        a.priority = 5;
        a.keep = true;
        cQVPersistSpeculativeLoaderItem b = a;
        QVSpecMergeRuleA(a, request);
        QVSpecMergeRuleB(b, request);
        EXPECT_EQ(lifetime.ruleA, a.lifetime) << lifetime.existing << " " << lifetime.request;
        EXPECT_EQ(lifetime.ruleA, a.handOverLifetime);
        EXPECT_EQ(lifetime.ruleB, b.lifetime) << lifetime.existing << " " << lifetime.request;
        EXPECT_EQ(5u, a.priority);
        EXPECT_EQ(2u, b.priority);
        EXPECT_FALSE(a.keep || b.keep);
        EXPECT_EQ(77u, a.requestTime);
        EXPECT_EQ(77u, b.requestTime);
    }

    // Rule A takes the parent of a request that loads dependencies.
    cQVPersistSpeculativeLoaderItem existing;
    cQVPersistSpeculativeLoaderItem request;
    request.loadDependencies = true;
    request.parentKey = Blob(9);
    QVSpecMergeRuleA(existing, request);
    EXPECT_TRUE(existing.loadDependencies);
    EXPECT_EQ(Blob(9), existing.parentKey);
    cQVPersistSpeculativeLoaderItem kept;
    QVSpecMergeRuleB(kept, request);
    EXPECT_FALSE(kept.loadDependencies);
}

TEST_F(LoaderFixture, RequestsQueueByPriorityAndMergeDuplicates)
{
    Open({});
    const auto priorities = [this] {
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (const cQVPersistSpeculativeLoaderItem& item : mLoader->GetPendingItems()) {
            out.emplace_back(item.key.mInstance, item.priority);
        }
        return out;
    };
    // A lower priority for a queued key moves it forward, leaving one item.
    mLoader->Request(Blob(1), false, false, 5, 0, 0);
    mLoader->Request(Blob(1), false, false, 2, 0, 0);
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{1, 2}}), priorities());
    // A higher one is absorbed by the item met first.
    mLoader->Request(Blob(1), false, false, 7, 0, 0);
    // Among equal priorities the newest comes first.
    mLoader->Request(Blob(2), false, false, 2, 0, 0);
    mLoader->Request(Blob(3), false, false, 9, 0, 0);
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{2, 2}, {1, 2}, {3, 9}}), priorities());
    EXPECT_TRUE(mLoader->IsInFlight(Blob(3)));
    EXPECT_TRUE(mLoader->Cancel(Blob(3)));
    EXPECT_FALSE(mLoader->IsInFlight(Blob(3)));
    EXPECT_FALSE(mLoader->Cancel(Blob(3)));

    // A key the caches hold is answered at once and queues nothing.
    mManager->AddCacheStrategy(new cYXPersistCacheStrategyBasic());
    const cJBAutoRefCount<cBlob> cached(new cBlob());
    mManager->RegisterResourceWithKey(Blob(4), cached);
    EXPECT_TRUE(mLoader->Request(Blob(4), true, false, 1, 0, 0));
    EXPECT_FALSE(mLoader->IsInFlight(Blob(4)));
    EXPECT_TRUE(mLoader->IsKnown(Blob(4)));
}

TEST_F(LoaderFixture, AKeyNoSegmentHoldsIsReadUnderTheSceneGroup)
{
    Open({{Blob(5, kQVSpecDefaultGroup), "scene"}});
    mLoader->Request(Blob(5), true, false, 1, 0, 1000);
    EXPECT_TRUE(mLoader->RunPass());
    mLoader->Update();
    EXPECT_TRUE(mLoader->IsKnown(Blob(5, kQVSpecDefaultGroup)));
    void* out = nullptr;
    bool prefetched = false;
    ASSERT_TRUE(mLoader->GetResource(Blob(5, kQVSpecDefaultGroup), kIID_cIYXPersistResource, &out, 0, 0, &prefetched));
    const cJBAutoRefCount<cIYXPersistResource> resource(static_cast<cIYXPersistResource*>(out));
    resource->Release();
    EXPECT_TRUE(prefetched);
    EXPECT_EQ("scene", dynamic_cast<cBlob&>(*resource).mBytes);
    EXPECT_EQ(Blob(5, kQVSpecDefaultGroup), resource->GetKey());
}

TEST_F(LoaderFixture, TheThreadReadsAheadAndUpdateHandsOver)
{
    Open({{Blob(1), "first"}, {Blob(2), "second"}});
    ASSERT_TRUE(mLoader->Start());
    mLoader->Request(Blob(1), true, false, 1, 1000, 1000);
    ASSERT_TRUE(WaitUntil([this] { return Idle() && Completed() == 1; }));
    mLoader->Update();
    EXPECT_TRUE(mLoader->IsKnown(Blob(1)));

    void* out = nullptr;
    bool prefetched = false;
    ASSERT_TRUE(mLoader->GetResource(Blob(1), kIID_cIYXPersistResource, &out, 0, 0, &prefetched));
    static_cast<cIYXPersistResource*>(out)->Release();
    EXPECT_TRUE(prefetched);
    EXPECT_EQ((std::vector<uint32_t>{1, 0, 0, 0}), Statistics());
    // Picked up once; the next request loads normally.
    out = nullptr;
    ASSERT_TRUE(mLoader->GetResource(Blob(1), kIID_cIYXPersistResource, &out, 0, 0, &prefetched));
    static_cast<cIYXPersistResource*>(out)->Release();
    EXPECT_FALSE(prefetched);
    EXPECT_EQ((std::vector<uint32_t>{1, 0, 0, 1}), Statistics());

    // Lifetime 0: read, then dropped at hand-over.
    mLoader->Request(Blob(2), false, false, 1, 0, 0);
    ASSERT_TRUE(WaitUntil([this] { return Idle() && Completed() == 1; }));
    mLoader->Update();
    EXPECT_FALSE(mLoader->IsKnown(Blob(2)));
    EXPECT_EQ((std::vector<uint32_t>{1, 1, 0, 1}), Statistics());
    EXPECT_TRUE(mLoader->Stop());
}

TEST_F(LoaderFixture, AKeyAskedForWhileItIsReadIsCancelledAndLoadsNormally)
{
    Open({{Blob(1), "first"}});
    mManager->Close(Blob(1));
    ASSERT_TRUE(mLoader->Start());
    mLoader->Request(Blob(1), true, false, 1, 1000, 1000);
    ASSERT_TRUE(mManager->WaitArrived());
    EXPECT_TRUE(mLoader->IsInFlight(Blob(1)));

    void* out = nullptr;
    bool prefetched = true;
    ASSERT_TRUE(mLoader->GetResource(Blob(1), kIID_cIYXPersistResource, &out, 0, 0, &prefetched));
    const cJBAutoRefCount<cIYXPersistResource> resource(static_cast<cIYXPersistResource*>(out));
    resource->Release();
    EXPECT_FALSE(prefetched);
    EXPECT_EQ("first", dynamic_cast<cBlob&>(*resource).mBytes);
    EXPECT_EQ((std::vector<uint32_t>{0, 0, 1, 0}), Statistics());

    mManager->Open();
    ASSERT_TRUE(WaitUntil([this] { return Idle(); }));
    EXPECT_EQ(0u, Completed());
    mLoader->Update();
    EXPECT_EQ(0u, mLoader->GetPoolSize());
}

TEST_F(LoaderFixture, AResourceWaitsForTheDependencyThatCarriesIt)
{
    // A versioned table: three entries with instance-high words.
    const std::string table = LittleEndian({0xffff0001, 3, 0, 11, 0, kBlobType, 0, 12, 0, kBlobType, 0, 13, 1,
                                            kBlobType}) +
                              "body";
    const std::string none = LittleEndian({0});
    Open({{Blob(10), table}, {Blob(11), none}, {Blob(12), none}, {cYXPersistResourceKey(kBlobType, kLoaderGroup, 13, 1), none}});
    mLoader->Request(Blob(10), true, true, 3, 0, 1000);
    EXPECT_TRUE(mLoader->RunPass());

    size_t pending = 0, waiting = 0, completed = 0;
    bool reading = false;
    Lengths(pending, waiting, completed, reading);
    EXPECT_EQ(3u, pending);
    EXPECT_EQ(1u, waiting);
    // The last entry is queued last, so it comes first; only it names the
    // resource as its parent.
    const std::vector<cQVPersistSpeculativeLoaderItem> items = mLoader->GetPendingItems();
    ASSERT_EQ(3u, items.size());
    EXPECT_EQ(cYXPersistResourceKey(kBlobType, kLoaderGroup, 13, 1), items[0].key);
    EXPECT_EQ(Blob(10), items[0].parentKey);
    EXPECT_EQ(0u, items[1].parentKey.mGroup);
    EXPECT_EQ(0u, items[2].parentKey.mGroup);
    EXPECT_FALSE(items[0].keep);
    EXPECT_TRUE(items[0].loadDependencies);

    EXPECT_TRUE(mLoader->RunPass());
    Lengths(pending, waiting, completed, reading);
    EXPECT_EQ(0u, waiting);
    EXPECT_EQ(2u, completed);
    while (!Idle()) {
        mLoader->RunPass();
    }
    EXPECT_EQ(4u, Completed());

    // The resource is read from after its table.
    mLoader->Update();
    void* out = nullptr;
    ASSERT_TRUE(mLoader->GetResource(Blob(10), kIID_cIYXPersistResource, &out, 0, 0, nullptr));
    const cJBAutoRefCount<cIYXPersistResource> resource(static_cast<cIYXPersistResource*>(out));
    resource->Release();
    EXPECT_EQ(table, dynamic_cast<cBlob&>(*resource).mBytes);
}

TEST_F(LoaderFixture, HandOverKeepsToItsTimeBudget)
{
    std::vector<tRecord> records;
    for (uint32_t instance = 1; instance <= 20; ++instance) {
        records.emplace_back(Blob(instance), "x");
    }
    Open(records);
    for (uint32_t instance = 1; instance <= 20; ++instance) {
        mLoader->Request(Blob(instance), false, false, 1, 0, 100000);
    }
    while (!Idle()) {
        mLoader->RunPass();
    }
    ASSERT_EQ(20u, Completed());
    // No frame measured yet: 10 ms, left once more than that has passed.
    mLoader->Update();
    EXPECT_EQ(10u, mLoader->GetLastBudget());
    EXPECT_EQ(11, mFactory->mMade);
    // A 33 ms frame: a fifth of the smoothed frame time.
    mClock.AdvanceMilliseconds(33);
    mLoader->Update();
    EXPECT_EQ(6u, mLoader->GetLastBudget());
    EXPECT_EQ(18, mFactory->mMade);
    EXPECT_EQ(18u, mLoader->GetPoolSize());
}

TEST_F(LoaderFixture, CompressedRecordsAreCheckedBeforeTheyAreDecompressed)
{
    const std::string text(600, 'q');
    const std::string path = FreshPath("Compressed") + ".package";
    {
        const cJBAutoRefCount<cYXDBSegmentPackedFile> package(new cYXDBSegmentPackedFile());
        package->Init();
        package->SetPath(cJBString(path.c_str()));
        package->Open(true, true);
        package->SetCompressAll(true);
        Put(*package->AsDBSegment(), Blob(1), text);
        Put(*package->AsDBSegment(), Blob(2), text);
        package->Close();
    }
    mSegment = NewPackageSegment(path);
    ASSERT_TRUE(mSegment->Open(true, true));
    ASSERT_TRUE(mSegment->IsRecordCompressed(Blob(1)));
    // The directory of the second disagrees with its block's header.
    mSegment->SetRecordDecompressedSize(Blob(2), true, 0x7fffffff & 0xffffff);
    mManager->RegisterDBSegment(mSegment);
    mManager->RegisterFactory(kBlobFactoryClass, kBlobType, mFactory);

    mLoader->Request(Blob(1), true, false, 1, 0, 1000);
    mLoader->Request(Blob(2), true, false, 1, 0, 1000);
    while (!Idle()) {
        mLoader->RunPass();
    }
    mLoader->Update();
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 0, 0}), Statistics());
    void* out = nullptr;
    bool prefetched = false;
    ASSERT_TRUE(mLoader->GetResource(Blob(1), kIID_cIYXPersistResource, &out, 0, 0, &prefetched));
    const cJBAutoRefCount<cIYXPersistResource> resource(static_cast<cIYXPersistResource*>(out));
    resource->Release();
    EXPECT_TRUE(prefetched);
    EXPECT_EQ(text, dynamic_cast<cBlob&>(*resource).mBytes);
}

TEST_F(LoaderFixture, LifetimesAreMeasuredOnTheMonotonicClockWithoutWrapping)
{
    Open({{Blob(1), "one"}, {Blob(2), "two"}});
    // Past 2^32 ms a 32-bit request time + lifetime would wrap and expire at
    // once.
    mClock.AdvanceMilliseconds(0xffffff00ull);
    mLoader->Request(Blob(1), true, false, 1, 1000, 1000);
    mLoader->RunPass();
    EXPECT_EQ(1u, Completed());

    // Expired when request time + lifetime has been reached.
    mLoader->Request(Blob(2), true, false, 1, 1000, 1000);
    mClock.AdvanceMilliseconds(1000);
    mLoader->RunPass();
    EXPECT_TRUE(Idle());
    EXPECT_EQ(1u, Completed());
    EXPECT_FALSE(mLoader->IsInFlight(Blob(2)));
}
