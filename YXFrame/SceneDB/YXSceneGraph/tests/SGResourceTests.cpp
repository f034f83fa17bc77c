#include "YXFrame/SceneDB/YXSceneGraph/source/SceneGraphFactory.h"
#include "YXFrame/SceneDB/YXSceneGraph/tests/SceneGraphTestSupport.h"

#include "YXFrame/Dranny/Framework/YXIPersistResourceManager.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"
#include "YXFrame/Persist/YXSceneResourceNames.h"

#include <gtest/gtest.h>

using namespace nYXSceneGraph;
using namespace nSceneGraphTest;
using nPersistTest::cMemorySegment;

namespace {

class SGResourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetUpSceneGraph();
        mManager = YXPersistResourceManager();
        ASSERT_NE(nullptr, mManager);
        mSegment = new cMemorySegment();
        ASSERT_TRUE(mManager->RegisterDBSegment(mSegment));
        ASSERT_TRUE(SceneGraphFactory()->RegisterResourceType(kTestResourceType));
    }

    void TearDown() override
    {
        mManager->PurgeCaches();
        mManager->UnregisterDBSegment(mSegment);
        mManager->UnregisterFactory(kCLSID_cSceneGraphFactory);
    }

    // A stored resource with one node, named as given, under the key.
    tBytes StoredResource(const cYXPersistResourceKey& key, const char* nodeName)
    {
        cJBAutoRefCount<cTestResource> resource = NewResource();
        resource->SetKey(key);
        resource->AddNode(NewNode(nodeName));
        const tBytes bytes = Written(resource);
        mSegment->Put(key, bytes);
        return bytes;
    }

    cJBAutoRefCount<cISGResource> Load(const cYXPersistResourceKey& key)
    {
        void* out = nullptr;
        cJBAutoRefCount<cISGResource> loaded;
        if (mManager->GetResource(key, kIID_cISGResource, &out, 0, 0) && out) {
            loaded = static_cast<cISGResource*>(out);
            static_cast<cISGResource*>(out)->Release();
        }
        return loaded;
    }

    cIYXPersistResourceManager* mManager = nullptr;
    cJBAutoRefCount<cMemorySegment> mSegment;
};

} // namespace

TEST_F(SGResourceTest, BaseRecordIsTheTypeRecordAndTheName)
{
    cJBAutoRefCount<cTestResource> resource = NewResource();
    resource->SetName("porch_test", nullptr);
    tBytes expected = Counted("cSGResource");
    PutU32(expected, 0);
    PutU32(expected, 2);
    Append(expected, Counted("porch_test"));
    ASSERT_EQ(0x0b, expected[0]);
    const tBytes bytes = Written(resource);
    EXPECT_NE(std::string::npos, Find(bytes, expected));

    // Read back, the name is the record's and the key stays the one given.
    cJBAutoRefCount<cTestResource> copy = NewResource();
    copy->SetKey(cYXPersistResourceKey(kTestResourceType, 5, 6, 7));
    ASSERT_TRUE(ReadInto(copy, bytes));
    EXPECT_STREQ("porch_test", copy->Name());
    EXPECT_TRUE(copy->HasKey());
    const cYXPersistResourceKey key = copy->Key();
    EXPECT_EQ(cYXPersistResourceKey(kTestResourceType, 5, 6, 7).mInstance, key.mInstance);
    EXPECT_EQ(7u, key.mInstanceHigh);
}

TEST_F(SGResourceTest, ResourceManagerLoadsThroughTheFactory)
{
    const cYXPersistResourceKey key(kTestResourceType, kTestGroup, 0x101);
    StoredResource(key, "front door");
    const cJBAutoRefCount<cISGResource> loaded = Load(key);
    ASSERT_TRUE(loaded);
    cSGResource* const base = loaded->AsSGResource();
    EXPECT_EQ(key.mInstance, base->Key().mInstance);
    EXPECT_EQ(static_cast<cIYXPersistDBSegment*>(mSegment), base->Segment());
    auto* const resource = static_cast<cTestResource*>(base);
    ASSERT_EQ(1u, resource->mNodes.size());
    EXPECT_STREQ("front door", resource->mNodes[0]->Name());
    EXPECT_EQ(static_cast<int32_t>(mSegment->mRecords[key].size()), base->RecordSize());
}

TEST_F(SGResourceTest, RecordCutInsideANodeNameIsNotLoadedNorCached)
{
    const cYXPersistResourceKey key(kTestResourceType, kTestGroup, 0x102);
    tBytes bytes = StoredResource(key, "front door");
    const size_t name = Find(bytes, Counted("front door"));
    ASSERT_NE(std::string::npos, name);
    bytes.resize(name + 4);
    mSegment->Put(key, bytes);

    EXPECT_FALSE(Load(key));
    EXPECT_FALSE(mManager->IsResourceCached(key));
}

TEST_F(SGResourceTest, FailedSaveLeavesTheResourceDirtyForTheNextSave)
{
    cJBAutoRefCount<cTestResource> resource = NewResource();
    const cYXPersistResourceKey key(kTestResourceType, kTestGroup, 0x103);
    resource->SetKey(key);
    EXPECT_FALSE(resource->Save());

    ASSERT_TRUE(resource->SetGroupAndInstance(kTestGroup, 0x103));
    resource->SetSegment(mSegment);
    EXPECT_TRUE(resource->Save());
    EXPECT_EQ(0, mSegment->mCloseRecordCalls);

    resource->SetDirty(true);
    mSegment->mCloseRecordResult = false;
    EXPECT_FALSE(resource->Save());
    EXPECT_TRUE(resource->IsDirty());

    mSegment->mRecords.clear();
    mSegment->mCloseRecordResult = true;
    EXPECT_TRUE(resource->Save());
    EXPECT_FALSE(resource->IsDirty());
    EXPECT_EQ(1u, mSegment->mRecords.count(resource->Key()));
}

TEST_F(SGResourceTest, NamingKeysAndComparing)
{
    cJBAutoRefCount<cTestResource> resource = NewResource();
    const cYXPersistResourceKey before = resource->Key();

    // A name without a segment is kept but makes no key.
    EXPECT_FALSE(resource->SetName("porch_test", nullptr));
    EXPECT_TRUE(resource->HasKey());
    EXPECT_EQ(before.mInstance, resource->Key().mInstance);
    EXPECT_EQ(-1, resource->RecordSize());

    // With a segment the key is the name's and the resource is cached.
    ASSERT_TRUE(resource->SetName("porch_test", mSegment));
    cYXPersistResourceKey expected;
    nJBSceneGraph::CreateKeyFromName(&expected, cJBString("porch_test"), kTestResourceType);
    EXPECT_EQ(expected.mInstance, resource->Key().mInstance);
    EXPECT_EQ(expected.mGroup, resource->Key().mGroup);
    EXPECT_TRUE(mManager->IsResourceCached(resource->Key()));

    ASSERT_TRUE(resource->SetNameAndGroup("porch_test", kTestGroup, mSegment));
    EXPECT_EQ(kTestGroup, resource->Key().mGroup);

    EXPECT_TRUE(resource->SetGroupAndInstance(kTestGroup, 9));
    EXPECT_STREQ("", resource->Name());
    EXPECT_TRUE(resource->HasKey());
    EXPECT_EQ(9u, resource->Key().mInstance);

    cJBAutoRefCount<cTestResource> other = NewResource();
    EXPECT_EQ(0, resource->CompareResource(static_cast<cIYXPersistResource*>(resource)));
    EXPECT_EQ(-1, resource->CompareResource(static_cast<cIYXPersistResource*>(other)));
    cJBAutoRefCount<cTestNode> node = NewNode();
    EXPECT_EQ(-1, resource->CompareResource(static_cast<cIObjectGraphNode*>(node)));
    EXPECT_EQ(-1, resource->CompareResource(nullptr));
}

TEST_F(SGResourceTest, FactoryCreatesByTypeAndKeepsOneWriterAndReader)
{
    cSceneGraphFactory* const factory = SceneGraphFactory();
    void* out = &out;
    EXPECT_FALSE(factory->CreateResource(0x7e57dead, kIID_cIYXPersistResource, &out));
    EXPECT_EQ(nullptr, out);
    ASSERT_TRUE(factory->CreateResource(kTestResourceType, kIID_cISGResource, &out));
    static_cast<cISGResource*>(out)->Release();

    EXPECT_NE(nullptr, factory->Reader());
    EXPECT_EQ(factory->Reader(), factory->Reader());
    cIYXPersistWriter* const standard = factory->Writer();
    ASSERT_NE(nullptr, standard);
    cJBAutoRefCount<cYXPersistBinaryWriter> custom(new cYXPersistBinaryWriter());
    factory->UseCustomWriter(true);
    factory->SetWriter(custom);
    EXPECT_EQ(static_cast<cIYXPersistWriter*>(custom), factory->Writer());
    factory->UseCustomWriter(false);
    EXPECT_EQ(standard, factory->Writer());

    // A record without streams is neither read nor written.
    cJBAutoRefCount<cTestResource> resource = NewResource();
    cJBAutoRefCount<cTestNode> notARecord = NewNode();
    EXPECT_FALSE(factory->ReadResource(resource, static_cast<cIObjectGraphNode*>(notARecord)));
    EXPECT_FALSE(factory->WriteResource(resource, static_cast<cIObjectGraphNode*>(notARecord)));
}
