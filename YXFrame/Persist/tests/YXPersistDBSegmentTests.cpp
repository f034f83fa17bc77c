#include "YXFrame/Persist/YXPersistDBSegment.h"

#include "PersistTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <unordered_set>
#include <vector>

using nPersistTest::cBufferRecord;
using nPersistTest::cMemorySegment;

namespace {

// A translator that only counts how it was used.
class cCountingTranslator : public cJBUnknown, public cIYXPersistDBSegmentNamespace {
public:
    bool QueryInterface(uint32_t iid, void** out) override { return cJBUnknown::QueryInterface(iid, out); }
    uint32_t AddRef() override { return cJBUnknown::AddRef(); }
    uint32_t Release() override { return cJBUnknown::Release(); }
    bool MapKeyToStored(const cYXPersistResourceKey& in, cYXPersistResourceKey& out) override
    {
        out = in;
        return true;
    }
    bool MapKeyFromStored(cYXPersistResourceKey& in, cYXPersistResourceKey& out) override
    {
        out = in;
        return true;
    }
    uint32_t GetNamespaceGroup() override { return 0; }
    void SetNamespaceGroup(uint32_t) override {}
};

} // namespace

TEST(ResourceKey, OrdersByTypeGroupThenInstanceHighBeforeInstance)
{
    std::vector<cYXPersistResourceKey> keys = {
        {2, 0, 0, 0}, {1, 5, 0, 0}, {1, 1, 5, 1}, {1, 1, 9, 0}, {1, 1, 0xffffffff, 0},
    };
    std::sort(keys.begin(), keys.end());
    const std::vector<cYXPersistResourceKey> expected = {
        {1, 1, 9, 0}, {1, 1, 0xffffffff, 0}, {1, 1, 5, 1}, {1, 5, 0, 0}, {2, 0, 0, 0},
    };
    EXPECT_EQ(expected, keys);
    EXPECT_NE(cYXPersistResourceKey(1, 1, 5, 0), cYXPersistResourceKey(1, 1, 5, 1));
}

TEST(ResourceKey, SameInstanceSharesABucketButStaysDistinct)
{
    const cYXPersistResourceKey first(1, 7, 42);
    const cYXPersistResourceKey second(2, 7, 42);
    EXPECT_EQ(cYXPersistResourceKeyHash()(first), cYXPersistResourceKeyHash()(second));
    std::unordered_set<cYXPersistResourceKey, cYXPersistResourceKeyHash> keys(100);
    keys.insert(first);
    keys.insert(second);
    EXPECT_EQ(2u, keys.size());
    EXPECT_EQ(keys.bucket(first), keys.bucket(second));
}

TEST(PersistDBSegment, ReleaseToZeroCallsDestroyOnceWithCountOne)
{
    int destroyCalls = 0;
    uint32_t countSeen = 0;
    cMemorySegment* const segment = new cMemorySegment();
    segment->mDestroyCalls = &destroyCalls;
    segment->mCountSeenByDestroy = &countSeen;
    EXPECT_EQ(1u, segment->AddRef());
    EXPECT_EQ(2u, segment->AddRef());
    EXPECT_EQ(1u, segment->Release());
    EXPECT_EQ(0, destroyCalls);
    EXPECT_EQ(0u, segment->Release());
    EXPECT_EQ(1, destroyCalls);
    EXPECT_EQ(1u, countSeen);
}

TEST(PersistDBSegment, QueryInterfaceAnswersUnknownAndSegment)
{
    const cJBAutoRefCount<cMemorySegment> segment(new cMemorySegment());
    for (const uint32_t iid : {kIID_cIYXUnknown, kIID_cIYXPersistDBSegment}) {
        void* out = nullptr;
        ASSERT_TRUE(segment->QueryInterface(iid, &out));
        EXPECT_EQ(static_cast<cIYXPersistDBSegment*>(segment), out);
        static_cast<cIYXPersistDBSegment*>(out)->Release();
    }
    void* out = nullptr;
    EXPECT_FALSE(segment->QueryInterface(kIID_cIYXPersistDBRecord, &out));
}

TEST(PersistDBSegment, KeyTranslatorIsHeldAndHandedOutWithAReference)
{
    const cJBAutoRefCount<cMemorySegment> segment(new cMemorySegment());
    cIYXPersistDBSegmentNamespace* out = reinterpret_cast<cIYXPersistDBSegmentNamespace*>(0x1);
    EXPECT_FALSE(segment->GetKeyTranslator(&out));
    EXPECT_EQ(reinterpret_cast<cIYXPersistDBSegmentNamespace*>(0x1), out);

    cCountingTranslator* const translator = new cCountingTranslator();
    translator->cJBUnknown::AddRef();
    segment->SetKeyTranslator(translator);
    EXPECT_EQ(2u, translator->RefCount());
    ASSERT_TRUE(segment->GetKeyTranslator(&out));
    EXPECT_EQ(translator, out);
    EXPECT_EQ(3u, translator->RefCount());
    out->Release();

    // Shutdown drops the translator and the index-cache segment.
    segment->SetIndexCacheSegment(segment);
    EXPECT_TRUE(segment->Shutdown());
    EXPECT_EQ(1u, translator->RefCount());
    EXPECT_FALSE(segment->GetKeyTranslator(&out));
    translator->cJBUnknown::Release();
}

TEST(PersistDBSegment, BaseRecordStampIsZeroForHeldKeysOnly)
{
    const cJBAutoRefCount<cMemorySegment> segment(new cMemorySegment());
    const cYXPersistResourceKey held(1, 2, 3);
    segment->Put(held, {1, 2, 3});
    uint32_t stamp = 77;
    EXPECT_TRUE(segment->GetRecordStamp(held, stamp));
    EXPECT_EQ(0u, stamp);
    stamp = 77;
    EXPECT_FALSE(segment->GetRecordStamp(cYXPersistResourceKey(1, 2, 4), stamp));
    EXPECT_EQ(77u, stamp);
    EXPECT_EQ(0u, segment->GetSegmentStamp());
}

TEST(PersistDBSegment, RecordOperationsRunUnderTheSegmentLockAndLeaveIt)
{
    struct cLockProbe : cMemorySegment {
        uint32_t lockDepthSeen = 0;
        bool DoHasRecord(const cYXPersistResourceKey& key) override
        {
            lockDepthSeen = LockCount();
            if (key.mType == 0xdead) {
                throw 1;
            }
            return cMemorySegment::DoHasRecord(key);
        }
    };
    const cJBAutoRefCount<cLockProbe> segment(new cLockProbe());
    segment->HasRecord(cYXPersistResourceKey(1, 1, 1));
    EXPECT_EQ(1u, segment->lockDepthSeen);
    EXPECT_THROW(segment->HasRecord(cYXPersistResourceKey(0xdead, 1, 1)), int);
    EXPECT_EQ(0u, segment->LockCount());
    // Lock and Unlock let a caller hold it across calls.
    segment->Lock();
    segment->HasRecord(cYXPersistResourceKey(1, 1, 1));
    EXPECT_EQ(2u, segment->lockDepthSeen);
    segment->Unlock();
}

TEST(PersistDBRecord, ReleaseAtOneOrZeroDeletesAndAnswersZero)
{
    cBufferRecord* const record = cBufferRecord::Make();
    EXPECT_EQ(2u, record->AddRef());
    EXPECT_EQ(1u, record->Release());
    EXPECT_EQ(0u, record->Release());
    // A record never referenced is deleted by its first release too.
    cBufferRecord* const fresh = new cBufferRecord(cYXPersistResourceKey(), nullptr, kYXRecordLittleEndian);
    EXPECT_EQ(0u, fresh->Release());
}

TEST(PersistDBRecord, CloseAndAbortGoThroughTheSegmentOnceAndUnlink)
{
    const cJBAutoRefCount<cMemorySegment> segment(new cMemorySegment());
    const cYXPersistResourceKey key(1, 2, 3);
    segment->Put(key, {9});
    cIYXPersistDBRecord* record = nullptr;
    ASSERT_TRUE(segment->OpenRecord(key, &record, kYXPersistDBRecordRead));
    EXPECT_EQ(kYXPersistDBRecordRead, record->GetOpenMode());
    void* out = nullptr;
    EXPECT_TRUE(record->GetDBSegment(kIID_cIYXPersistDBSegment, &out));
    static_cast<cIYXPersistDBSegment*>(out)->Release();

    EXPECT_TRUE(record->Close());
    EXPECT_EQ(1, segment->mCloseRecordCalls);
    EXPECT_FALSE(record->Close());
    EXPECT_FALSE(record->Abort());
    EXPECT_FALSE(record->GetDBSegment(kIID_cIYXPersistDBSegment, &out));
    EXPECT_EQ(1, segment->mCloseRecordCalls);
    EXPECT_EQ(0, segment->mAbortRecordCalls);
    record->Release();

    ASSERT_TRUE(segment->OpenRecord(key, &record, kYXPersistDBRecordRead));
    EXPECT_TRUE(record->Abort());
    EXPECT_EQ(1, segment->mAbortRecordCalls);
    record->Release();
}

TEST(PersistDBRecord, StateFlagsSetAndClearWithoutTouchingTheMode)
{
    const cJBAutoRefCount<cBufferRecord> record(
        new cBufferRecord(cYXPersistResourceKey(), nullptr, kYXRecordLittleEndian));
    record->SetOpenMode(kYXPersistDBRecordWrite);
    record->SetStateFlags(0x05, true);
    EXPECT_TRUE(record->TestStateFlags(0x05));
    EXPECT_TRUE(record->TestStateFlags(0x01));
    EXPECT_FALSE(record->TestStateFlags(0x03));
    record->SetStateFlags(0x01, false);
    EXPECT_FALSE(record->TestStateFlags(0x01));
    EXPECT_TRUE(record->TestStateFlags(0x04));
    EXPECT_EQ(kYXPersistDBRecordWrite, record->GetOpenMode());
}

TEST(PersistDBRecord, SetDBSegmentMovesTheReference)
{
    const cJBAutoRefCount<cMemorySegment> first(new cMemorySegment());
    const cJBAutoRefCount<cMemorySegment> second(new cMemorySegment());
    {
        const cJBAutoRefCount<cBufferRecord> record(
            new cBufferRecord(cYXPersistResourceKey(1, 1, 1), first, kYXRecordLittleEndian));
        EXPECT_EQ(2u, first->Count());
        record->SetDBSegment(second);
        EXPECT_EQ(1u, first->Count());
        EXPECT_EQ(2u, second->Count());
    }
    EXPECT_EQ(1u, second->Count());
}
