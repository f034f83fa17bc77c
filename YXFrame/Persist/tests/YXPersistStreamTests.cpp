#include "YXFrame/Persist/YXPersistStream.h"

#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/YXDirector.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"
#include "YXFrame/Persist/YXPersistCacheStrategy.h"
#include "YXFrame/Persist/YXPersistResourceManager.h"
#include "YXFrame/Persist/YXPersistSurveyor.h"
#include "YXFrame/Persist/YXResManCOMDirector.h"
#include "YXFrame/Persist/YXSerializableStream.h"

#include "PersistTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using nPersistTest::cBufferRecord;
using nPersistTest::tBytes;

namespace {

constexpr uint32_t kNodeType = 0x7e570001;
constexpr uint32_t kResourceType = 0x7e570002;
// A value the test node refuses: it marks the container damaged.
constexpr uint32_t kRefusedValue = 0xbad;

class cTestResource;

// An object of a resource's graph: a value, references, an owned child.
class cTestNode : public cIYXPersistSerializableReferent {
public:
    virtual ~cTestNode() = default;

    bool QueryInterface(uint32_t iid, void** out) override
    {
        if (iid != kIID_cIYXUnknown && iid != kIID_cIYXPersistSerializable2 &&
            iid != kIID_cIYXPersistSerializableReferent) {
            return false;
        }
        *out = static_cast<cIYXPersistSerializableReferent*>(this);
        AddRef();
        return true;
    }
    uint32_t AddRef() override { return ++mRefCount; }
    uint32_t Release() override
    {
        if (mRefCount <= 1) {
            delete this;
            return 0;
        }
        return --mRefCount;
    }

    void ReadFrom(cIYXPersistReader& reader) override
    {
        const cYXPersistTypeInfo info = reader.GetTypeRecord();
        mReadVersion = info.mVersion;
        mValue = reader.GetUint32();
        if (mValue == kRefusedValue) {
            reader.MarkDamaged();
        }
        mReferences.clear();
        const uint32_t count = reader.GetUint32();
        for (uint32_t index = 0; index < count && index < 16; ++index) {
            void* out = nullptr;
            reader.GetReferent(kIID_cIYXPersistSerializableReferent, &out);
            auto* const referent = static_cast<cIYXPersistSerializableReferent*>(out);
            mReferences.emplace_back(referent);
            if (referent) {
                referent->Release();
            }
        }
        void* owned = nullptr;
        reader.GetObject(kIID_cIYXPersistSerializable2, &owned);
        mOwned = static_cast<cIYXPersistSerializable2*>(owned);
        if (owned) {
            static_cast<cIYXPersistSerializable2*>(owned)->Release();
        }
    }

    cYXPersistTypeInfo TypeInfo() override { return cYXPersistTypeInfo("cTestNode", kNodeType, 2); }

    void WriteTo(cIYXPersistWriter& writer) override
    {
        writer.SetTypeRecord(TypeInfo());
        writer.SetUint32(mValue);
        writer.SetUint32(static_cast<uint32_t>(mReferences.size()));
        for (const auto& reference : mReferences) {
            writer.SetReferent(reference);
        }
        writer.SetObject(mOwned);
    }

    cIYXPersistResource2* Resource() override { return mOwner; }

    uint32_t mRefCount = 0;
    cIYXPersistResource2* mOwner = nullptr;
    uint32_t mValue = 0;
    uint32_t mReadVersion = 0;
    std::vector<cJBAutoRefCount<cIYXPersistSerializableReferent>> mReferences;
    cJBAutoRefCount<cIYXPersistSerializable2> mOwned;
};

// A resource whose own body is a node's.
class cTestResource : public cYXPersistResource, public cIYXPersistResource2 {
public:
    explicit cTestResource(const cYXPersistResourceKey& key = cYXPersistResourceKey()) { SetKey(key); }

    bool QueryInterface(uint32_t iid, void** out) override
    {
        if (iid == kIID_cIYXPersistSerializable2 || iid == kIID_cIYXPersistSerializableReferent ||
            iid == kIID_cIYXPersistResource2) {
            *out = static_cast<cIYXPersistResource2*>(this);
            AddRef();
            return true;
        }
        return cYXPersistResource::QueryInterface(iid, out);
    }
    uint32_t AddRef() override { return cYXPersistResource::AddRef(); }
    uint32_t Release() override { return cYXPersistResource::Release(); }

    void ReadFrom(cIYXPersistReader& reader) override { mBody.ReadFrom(reader); }
    cYXPersistTypeInfo TypeInfo() override { return cYXPersistTypeInfo("cTestResource", kResourceType, 1); }
    void WriteTo(cIYXPersistWriter& writer) override { mBody.WriteTo(writer); }
    cIYXPersistResource2* Resource() override { return this; }
    cIYXPersistResource* PersistResource() override { return this; }
    bool SaveIfModified() override
    {
        ++mSaves;
        return true;
    }

    cTestNode mBody;
    int mSaves = 0;
};

cIYXUnknown* CreateNode()
{
    return static_cast<cIYXPersistSerializableReferent*>(new cTestNode());
}

class cTestDirector : public cJBCOMDllDirector {
public:
    cTestDirector() { AddCls(kNodeType, CreateNode); }
    uint32_t GetDirectorID() override { return 0x7e57d1e0; }
};

template <class T>
T* Held(T* object)
{
    object->AddRef();
    return object;
}

class PersistStream : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static cYXCOM registry;
        static cTestDirector testDirector;
        static cYXFramework frameWork;
        static const bool attached = [] {
            YXRootCOMDirector()->AddDirector(YXResManCOMDirector());
            YXRootCOMDirector()->AddDirector(&testDirector);
            cYXPersistResourceManager* const manager = new cYXPersistResourceManager();
            frameWork.AddSystemService(manager);
            manager->AddCacheStrategy(new cYXPersistCacheStrategyBasic());
            return true;
        }();
        (void)attached;
        cIYXCOM& view = registry;
        view.Shutdown();
        ASSERT_TRUE(view.Init());
        YXSetFrameWork(&frameWork);
    }

    static void TearDownTestSuite() { YXSetFrameWork(nullptr); }

    void TearDown() override { YXPersistResourceManager()->PurgeCaches(); }

    tBytes Written(cIYXPersistResource2* root, cIYXUnknown* context = nullptr)
    {
        cJBSerializableStream* const stream = Held(new cJBSerializableStream());
        cYXPersistBinaryWriter* const writer = Held(new cYXPersistBinaryWriter());
        writer->Write(root, stream, context);
        const tBytes bytes(stream->GetBuffer(), stream->GetBuffer() + stream->GetLength());
        writer->Release();
        stream->Release();
        return bytes;
    }

    // The reader's answer: whether the container was read whole.
    bool ReadInto(cTestResource* root, const tBytes& bytes, cIYXUnknown* context = nullptr)
    {
        cBufferRecord* const record = cBufferRecord::Make(bytes);
        cYXPersistBinaryReader* const reader = Held(new cYXPersistBinaryReader());
        const bool whole = reader->Read(root, static_cast<cIYXIStream*>(record), context);
        EXPECT_EQ(nullptr, reader->GetStream());
        reader->Release();
        record->Release();
        return whole;
    }
};

void PutU32(tBytes& bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<uint8_t>(value >> shift));
    }
}

// A node body as cTestNode writes it, with no references and no owned
// object.
void PutPlainBody(tBytes& bytes, const char* className, uint32_t type, uint32_t version, uint32_t value)
{
    const std::string name(className);
    bytes.push_back(static_cast<uint8_t>(name.size()));
    bytes.insert(bytes.end(), name.begin(), name.end());
    PutU32(bytes, type);
    PutU32(bytes, version);
    PutU32(bytes, value);
    PutU32(bytes, 0);
    PutU32(bytes, 0);
}

} // namespace

TEST_F(PersistStream, RootWithoutReferencesIsHeaderZeroOneTypeIdAndBody)
{
    cTestResource* const root = Held(new cTestResource(cYXPersistResourceKey(kResourceType, 1, 2)));
    root->mBody.mOwner = root;
    root->mBody.mValue = 0x55;
    tBytes expected;
    PutU32(expected, 0xffff0001);
    PutU32(expected, 0);
    PutU32(expected, 1);
    PutU32(expected, kResourceType);
    PutPlainBody(expected, "cTestNode", kNodeType, 2, 0x55);
    EXPECT_EQ(expected, Written(root));

    cTestResource* const copy = Held(new cTestResource(cYXPersistResourceKey(kResourceType, 1, 3)));
    ReadInto(copy, expected);
    EXPECT_EQ(0x55u, copy->mBody.mValue);
    EXPECT_EQ(2u, copy->mBody.mReadVersion);
    // The root sat in the caches only while it was read.
    EXPECT_FALSE(YXPersistResourceManager()->IsResourceCached(copy->GetKey()));
    copy->Release();
    root->Release();
}

TEST_F(PersistStream, GraphWithInternalExternalAndOwnedObjectsRoundTrips)
{
    const cYXPersistResourceKey outsideKey(kResourceType, 9, 10, 11);
    cTestResource* const outside = Held(new cTestResource(outsideKey));
    cTestNode* const outsidePart = Held(new cTestNode());
    outsidePart->mOwner = outside;

    cTestResource* const root = Held(new cTestResource(cYXPersistResourceKey(kResourceType, 1, 2)));
    cTestNode* const first = Held(new cTestNode());
    cTestNode* const second = Held(new cTestNode());
    cTestNode* const owned = Held(new cTestNode());
    first->mOwner = second->mOwner = owned->mOwner = root;
    first->mValue = 1;
    second->mValue = 2;
    owned->mValue = 3;
    // The root refers to itself, to first twice and to null; first refers
    // to second and to the outside resource; the owned object refers to a
    // part of the outside resource, which shares its resource's entry.
    root->mBody.mOwner = root;
    root->mBody.mReferences = {root, first, first, nullptr};
    first->mReferences = {second, outside};
    owned->mReferences = {outsidePart};
    root->mBody.mOwned = static_cast<cIYXPersistSerializable2*>(owned);

    const tBytes bytes = Written(root);
    tBytes head;
    PutU32(head, 0xffff0001);
    PutU32(head, 1);
    PutU32(head, 9);
    PutU32(head, 10);
    PutU32(head, 11);
    PutU32(head, kResourceType);
    PutU32(head, 3);
    PutU32(head, kResourceType);
    PutU32(head, kNodeType);
    PutU32(head, kNodeType);
    ASSERT_GE(bytes.size(), head.size());
    EXPECT_EQ(head, tBytes(bytes.begin(), bytes.begin() + head.size()));
    EXPECT_EQ(1, outside->mSaves);

    ASSERT_TRUE(YXPersistResourceManager()->RegisterResourceWithKey(outsideKey, outside));
    cTestResource* const copy = Held(new cTestResource(cYXPersistResourceKey(kResourceType, 1, 5)));
    ReadInto(copy, bytes);
    const auto& references = copy->mBody.mReferences;
    ASSERT_EQ(4u, references.size());
    EXPECT_EQ(static_cast<cIYXPersistSerializableReferent*>(copy), references[0]);
    ASSERT_NE(nullptr, static_cast<cIYXPersistSerializableReferent*>(references[1]));
    EXPECT_EQ(references[1], references[2]);
    EXPECT_EQ(nullptr, static_cast<cIYXPersistSerializableReferent*>(references[3]));
    auto* const readFirst = static_cast<cTestNode*>(static_cast<cIYXPersistSerializableReferent*>(references[1]));
    EXPECT_EQ(1u, readFirst->mValue);
    ASSERT_EQ(2u, readFirst->mReferences.size());
    EXPECT_EQ(2u, static_cast<cTestNode*>(static_cast<cIYXPersistSerializableReferent*>(readFirst->mReferences[0]))->mValue);
    EXPECT_EQ(static_cast<cIYXPersistSerializableReferent*>(outside), readFirst->mReferences[1]);
    auto* const readOwned = static_cast<cTestNode*>(static_cast<cIYXPersistSerializable2*>(copy->mBody.mOwned));
    ASSERT_NE(nullptr, readOwned);
    EXPECT_EQ(3u, readOwned->mValue);
    ASSERT_EQ(1u, readOwned->mReferences.size());
    // A reference into the outside resource resolves to the resource itself.
    EXPECT_EQ(static_cast<cIYXPersistSerializableReferent*>(outside), readOwned->mReferences[0]);

    // Break the cycles before letting go.
    copy->mBody.mReferences.clear();
    root->mBody.mReferences.clear();
    for (cTestNode* node : {first, second, owned, outsidePart}) {
        node->Release();
    }
    copy->Release();
    root->Release();
    outside->Release();
}

TEST_F(PersistStream, SurveyorListsBreadthFirstAndDiscardsDirectWrites)
{
    cTestResource* const root = Held(new cTestResource(cYXPersistResourceKey(kResourceType, 1, 2)));
    cTestNode* const near = Held(new cTestNode());
    cTestNode* const far = Held(new cTestNode());
    cTestNode* const other = Held(new cTestNode());
    root->mBody.mOwner = near->mOwner = far->mOwner = other->mOwner = root;
    root->mBody.mReferences = {near, other, near};
    near->mReferences = {far, root};

    cYXPersistSurveyorWriter* const surveyor = Held(new cYXPersistSurveyorWriter());
    EXPECT_EQ(0u, surveyor->GetStream()->SetUint32(7) ? 0u : 1u);
    cJBSerializableStream* const stream = Held(new cJBSerializableStream());
    surveyor->Write(root, stream, nullptr);
    ASSERT_EQ(4u, surveyor->GetObjectCount());
    EXPECT_EQ(0, surveyor->GetObjectIndex(root));
    EXPECT_EQ(1, surveyor->GetObjectIndex(near));
    EXPECT_EQ(2, surveyor->GetObjectIndex(other));
    EXPECT_EQ(3, surveyor->GetObjectIndex(far));
    EXPECT_EQ(0u, surveyor->GetResourceCount());
    EXPECT_EQ(-1, surveyor->GetResourceIndex(root));
    EXPECT_EQ(nullptr, surveyor->GetObjectAt(4));
    EXPECT_EQ(0u, stream->GetLength());
    EXPECT_EQ(static_cast<cIYXOStream*>(stream), surveyor->GetStream());
    surveyor->Release();
    stream->Release();

    root->mBody.mReferences.clear();
    near->mReferences.clear();
    for (cTestNode* node : {near, far, other}) {
        node->Release();
    }
    root->Release();
}

TEST_F(PersistStream, VersionZeroContainerAndDefaultGroupFallback)
{
    // Version 0: the first word is N and keys have three words. The first
    // key is found only under the default group, the second nowhere; the
    // third keeps its index.
    const cYXPersistResourceKey defaultKey(kResourceType, kYXPersistDefaultResourceGroup, 0x21);
    const cYXPersistResourceKey thirdKey(kResourceType, 0x40, 0x23);
    cTestResource* const fromDefault = Held(new cTestResource(defaultKey));
    cTestResource* const third = Held(new cTestResource(thirdKey));
    ASSERT_TRUE(YXPersistResourceManager()->RegisterResourceWithKey(defaultKey, fromDefault));
    ASSERT_TRUE(YXPersistResourceManager()->RegisterResourceWithKey(thirdKey, third));

    tBytes bytes;
    PutU32(bytes, 3);
    for (const cYXPersistResourceKey& key :
         {cYXPersistResourceKey(kResourceType, 0x40, 0x21), cYXPersistResourceKey(kResourceType, 0x40, 0x22), thirdKey}) {
        PutU32(bytes, key.mGroup);
        PutU32(bytes, key.mInstance);
        PutU32(bytes, key.mType);
    }
    PutU32(bytes, 1);
    PutU32(bytes, kResourceType);
    // The root's body: three external references.
    const std::string name = "cTestNode";
    bytes.push_back(static_cast<uint8_t>(name.size()));
    bytes.insert(bytes.end(), name.begin(), name.end());
    PutU32(bytes, kNodeType);
    PutU32(bytes, 0);
    PutU32(bytes, 4);
    PutU32(bytes, 3);
    for (uint32_t index = 0; index < 3; ++index) {
        bytes.push_back(1);
        bytes.push_back(1);
        PutU32(bytes, index);
    }
    PutU32(bytes, 0);

    cTestResource* const copy = Held(new cTestResource(cYXPersistResourceKey(kResourceType, 1, 5)));
    ReadInto(copy, bytes);
    ASSERT_EQ(3u, copy->mBody.mReferences.size());
    EXPECT_EQ(4u, copy->mBody.mValue);
    EXPECT_EQ(static_cast<cIYXPersistSerializableReferent*>(fromDefault), copy->mBody.mReferences[0]);
    EXPECT_EQ(nullptr, static_cast<cIYXPersistSerializableReferent*>(copy->mBody.mReferences[1]));
    EXPECT_EQ(static_cast<cIYXPersistSerializableReferent*>(third), copy->mBody.mReferences[2]);
    copy->mBody.mReferences.clear();
    copy->Release();
    fromDefault->Release();
    third->Release();
}

TEST_F(PersistStream, CountsBeyondTheDataAreRefused)
{
    // Huge N and M, once from a record (the bytes left are known) and once
    // from a plain stream (the tables stop where the data ends): nothing is
    // read into the root and nothing huge is asked for.
    tBytes hugeResources;
    PutU32(hugeResources, 0xffff0001);
    PutU32(hugeResources, 0x40000000);
    PutU32(hugeResources, 0);
    tBytes hugeObjects;
    PutU32(hugeObjects, 0xffff0001);
    PutU32(hugeObjects, 0);
    PutU32(hugeObjects, 0xfffffff0);
    PutU32(hugeObjects, kResourceType);
    for (const tBytes& bytes : {hugeResources, hugeObjects}) {
        cTestResource* const copy = Held(new cTestResource(cYXPersistResourceKey(kResourceType, 1, 5)));
        copy->mBody.mValue = 77;
        ReadInto(copy, bytes);
        EXPECT_EQ(77u, copy->mBody.mValue);

        cJBSerializableStream* const stream = Held(new cJBSerializableStream());
        stream->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
        cYXPersistBinaryReader* const reader = Held(new cYXPersistBinaryReader());
        reader->Read(copy, stream, nullptr);
        EXPECT_EQ(77u, copy->mBody.mValue);
        reader->Release();
        stream->Release();
        copy->Release();
    }
}

TEST_F(PersistStream, ReadAnswersWhetherTheContainerWasWhole)
{
    cTestResource* const root = Held(new cTestResource(cYXPersistResourceKey(kResourceType, 1, 2)));
    root->mBody.mOwner = root;
    root->mBody.mValue = 0x55;
    cTestNode* const owned = Held(new cTestNode());
    owned->mValue = 0x66;
    root->mBody.mOwned = owned;
    const tBytes whole = Written(root);

    cTestResource* const copy = Held(new cTestResource(cYXPersistResourceKey(kResourceType, 1, 3)));
    EXPECT_TRUE(ReadInto(copy, whole));
    EXPECT_FALSE(ReadInto(copy, tBytes(whole.begin(), whole.end() - 1)));

    // A refused value fails the read, which still goes on to the end.
    root->mBody.mValue = kRefusedValue;
    EXPECT_FALSE(ReadInto(copy, Written(root)));
    ASSERT_TRUE(copy->mBody.mOwned);
    EXPECT_EQ(0x66u, static_cast<cTestNode*>(static_cast<cIYXPersistSerializable2*>(copy->mBody.mOwned))->mValue);
    EXPECT_TRUE(ReadInto(copy, whole));

    copy->Release();
    owned->Release();
    root->Release();
}
