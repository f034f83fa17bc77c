// Persistent resources, their factories and key filters, and the string
// resource with its factory.

#include "YXFrame/Dranny/Base/JBStringResource.h"
#include "YXFrame/Dranny/Base/YXPersistResource.h"
#include "YXFrame/Dranny/Base/tests/PersistTestRecord.h"

#include <gtest/gtest.h>

#include <vector>

using nPersistTest::cMemoryRecord;

namespace {

class cTestResource : public cYXPersistResource {
public:
    explicit cTestResource(int* destroyed = nullptr) : mDestroyed(destroyed) {}
    ~cTestResource() override
    {
        if (mDestroyed) {
            ++*mDestroyed;
        }
    }

private:
    int* mDestroyed;
};

// Makes test resources; ReadFromRecord answers what the test sets and
// counts its calls.
class cTestFactory : public cYXPersistResourceFactory {
public:
    bool NewResource(uint32_t type, uint32_t iid, void** out) override
    {
        newResourceTypes.push_back(type);
        auto* const resource = new cTestResource(&resourcesDestroyed);
        resource->AddRef();
        const bool answered = resource->QueryInterface(iid, out);
        resource->Release();
        return answered;
    }
    bool CreateInstance(uint32_t type, uint32_t iid, void** out, uint32_t param1, uint32_t param2) override
    {
        creationValues.push_back(param1);
        creationValues.push_back(param2);
        return cYXPersistResourceFactory::CreateInstance(type, iid, out, param1, param2);
    }
    using cYXPersistResourceFactory::CreateInstance;

    bool ReadFromRecord(cIYXPersistResource*, cIYXPersistDBSerialRecord*) override
    {
        ++reads;
        return readResult;
    }
    bool WriteToRecord(cIYXPersistResource*, cIYXPersistDBSerialRecord*) override
    {
        ++writes;
        return true;
    }

    bool readResult = true;
    int reads = 0;
    int writes = 0;
    int resourcesDestroyed = 0;
    std::vector<uint32_t> newResourceTypes;
    std::vector<uint32_t> creationValues;
};

const cYXPersistResourceKey kRecordKey(0x1234, 0x55, 0x66, 0x77);

} // namespace

// ---- The resource base ------------------------------------------------------------------------

TEST(PersistResource, NewResourceHasNoReferencesAndAZeroKeyAndTheLastReleaseDeletesIt)
{
    int destroyed = 0;
    auto* const resource = new cTestResource(&destroyed);
    EXPECT_EQ(0u, resource->GetRefCount());
    EXPECT_EQ(cYXPersistResourceKey(), resource->GetKey());
    EXPECT_EQ(1u, resource->AddRef());
    EXPECT_EQ(0u, resource->Release());
    EXPECT_EQ(1, destroyed);
}

TEST(PersistResource, KeyWordsAreSetTogetherOrOneByOne)
{
    int destroyed = 0;
    auto* const resource = new cTestResource(&destroyed);
    resource->AddRef();
    EXPECT_TRUE(resource->SetKey(cYXPersistResourceKey(1, 2, 3, 4)));
    EXPECT_EQ(cYXPersistResourceKey(1, 2, 3, 4), resource->GetKey());

    EXPECT_TRUE(resource->SetInstance(30));
    EXPECT_TRUE(resource->SetType(10));
    EXPECT_TRUE(resource->SetGroup(20));
    // The high instance is reached only through the whole key.
    EXPECT_EQ(cYXPersistResourceKey(10, 20, 30, 4), resource->GetKey());
    EXPECT_EQ(10u, resource->GetType());
    EXPECT_EQ(20u, resource->GetGroup());
    EXPECT_EQ(30u, resource->GetInstance());
    resource->Release();
    EXPECT_EQ(1, destroyed);
}

TEST(PersistResource, AnswersTheResourceAndUnknownIdsOnly)
{
    auto* const resource = new cTestResource;
    resource->AddRef();
    void* out = nullptr;
    ASSERT_TRUE(resource->QueryInterface(kIID_cIYXPersistResource, &out));
    EXPECT_EQ(static_cast<cIYXPersistResource*>(resource), out);
    EXPECT_TRUE(resource->QueryInterface(kIID_cIYXUnknown, &out));
    EXPECT_EQ(3u, resource->GetRefCount());
    EXPECT_FALSE(resource->QueryInterface(kIID_cIYXPersistResourceFactory, &out));
    resource->Release();
    resource->Release();
    resource->Release();
}

// ---- The factory base -------------------------------------------------------------------------

class PersistResourceFactory : public ::testing::Test {
protected:
    void SetUp() override
    {
        factory = new cTestFactory;
        factory->AddRef();
        record = new cMemoryRecord(kRecordKey);
        record->AddRef();
    }
    void TearDown() override
    {
        record->Release();
        factory->Release();
    }

    cTestFactory* factory = nullptr;
    cMemoryRecord* record = nullptr;
};

TEST_F(PersistResourceFactory, ResourceFromARecordHasTheWholeKeyAndIsReadOnce)
{
    void* out = nullptr;
    ASSERT_TRUE(factory->CreateInstance(record, kIID_cIYXPersistResource, &out));
    auto* const resource = static_cast<cIYXPersistResource*>(out);
    EXPECT_EQ(kRecordKey, resource->GetKey());
    EXPECT_EQ(1u, resource->GetRefCount());
    EXPECT_EQ(1, factory->reads);
    EXPECT_EQ(std::vector<uint32_t>{0x1234u}, factory->newResourceTypes);
    // Without creation values the factory does not go through the by-type
    // creation.
    EXPECT_TRUE(factory->creationValues.empty());
    resource->Release();
    EXPECT_EQ(1, factory->resourcesDestroyed);
}

TEST_F(PersistResourceFactory, CreationValuesGoThroughTheByTypeCreation)
{
    void* out = nullptr;
    ASSERT_TRUE(factory->CreateInstance(record, kIID_cIYXUnknown, &out, 7, 0));
    EXPECT_EQ((std::vector<uint32_t>{7, 0}), factory->creationValues);
    static_cast<cIYXUnknown*>(out)->Release();
}

TEST_F(PersistResourceFactory, FailedReadAnswersFalseAndTheNewResourceIsGone)
{
    factory->readResult = false;
    void* out = nullptr;
    EXPECT_FALSE(factory->CreateInstance(record, kIID_cIYXPersistResource, &out));
    EXPECT_EQ(nullptr, out);
    EXPECT_EQ(1, factory->resourcesDestroyed);
}

TEST_F(PersistResourceFactory, RefusedInterfaceAnswersFalseAndTheNewResourceIsGone)
{
    void* out = nullptr;
    EXPECT_FALSE(factory->CreateInstance(record, kIID_cIYXString, &out));
    EXPECT_EQ(1, factory->resourcesDestroyed);
}

TEST_F(PersistResourceFactory, RecordWithoutASerialFaceIsRefusedWithoutAskingTheSubclass)
{
    auto* const plainRecord = new cMemoryRecord(kRecordKey, false);
    plainRecord->AddRef();
    auto* const resource = new cTestResource;
    resource->AddRef();
    EXPECT_FALSE(factory->Read(resource, plainRecord));
    EXPECT_FALSE(factory->Write(resource, plainRecord));
    EXPECT_EQ(0, factory->reads);
    EXPECT_EQ(0, factory->writes);

    EXPECT_TRUE(factory->Write(resource, record));
    EXPECT_EQ(1, factory->writes);
    resource->Release();
    plainRecord->Release();
}

TEST(PersistResourceFactoryCount, ReleaseAtOneOrZeroDeletesAndAnswersZero)
{
    auto* const factory = new cTestFactory;
    EXPECT_EQ(1u, factory->AddRef());
    EXPECT_EQ(2u, factory->AddRef());
    EXPECT_EQ(1u, factory->Release());
    EXPECT_EQ(0u, factory->Release());

    // A factory nobody holds goes with its first release.
    auto* const unheld = new cTestFactory;
    EXPECT_EQ(0u, unheld->Release());
}

TEST(PersistResourceFactoryCount, AnswersTheFactoryAndUnknownIds)
{
    auto* const factory = new cTestFactory;
    void* out = nullptr;
    ASSERT_TRUE(factory->QueryInterface(kIID_cIYXPersistResourceFactory, &out));
    EXPECT_EQ(static_cast<cIYXPersistResourceFactory*>(factory), out);
    EXPECT_FALSE(factory->QueryInterface(kIID_cIYXPersistResource, &out));
    factory->Release();
}

// ---- Key filters --------------------------------------------------------------------------------

TEST(PersistResourceKeyFilter, ByTypeIncludesEveryKeyOfTheTypeAndNoOther)
{
    cIYXPersistResourceKeyFilter* const filter =
        new cYXPersistResourceKeyFilterByType(cYXPersistResourceKey(0x10, 1, 2, 3));
    filter->AddRef();
    EXPECT_TRUE(filter->IsKeyIncluded(cYXPersistResourceKey(0x10, 0, 0, 0)));
    EXPECT_TRUE(filter->IsKeyIncluded(cYXPersistResourceKey(0x10, 0xFFFFFFFF, 9, 9)));
    EXPECT_FALSE(filter->IsKeyIncluded(cYXPersistResourceKey(0x11, 1, 2, 3)));
    filter->Release();

    cYXPersistResourceKeyFilterByType byNumber(0x20);
    EXPECT_TRUE(byNumber.IsKeyIncluded(cYXPersistResourceKey(0x20, 5, 6, 7)));
}

TEST(PersistResourceKeyFilter, BaseIncludesEveryKeyAndGoesWithItsLastRelease)
{
    cIYXPersistResourceKeyFilter* const filter = new cYXPersistResourceKeyFilter;
    void* out = nullptr;
    ASSERT_TRUE(filter->QueryInterface(kIID_cIYXPersistResourceKeyFilter, &out));
    EXPECT_TRUE(filter->IsKeyIncluded(cYXPersistResourceKey(1, 2, 3, 4)));
    EXPECT_TRUE(filter->IsKeyIncluded(cYXPersistResourceKey()));
    EXPECT_EQ(0u, filter->Release());
}

// ---- The string resource ------------------------------------------------------------------------

TEST(StringResource, BothFacesShareOneCount)
{
    cIYXPersistResource* const resource = new cJBStringResource;
    resource->AddRef();
    void* out = nullptr;
    ASSERT_TRUE(resource->QueryInterface(kIID_cIYXString, &out));
    auto* const text = static_cast<cIYXString*>(out);
    EXPECT_EQ(2u, resource->GetRefCount());

    void* face = nullptr;
    ASSERT_TRUE(text->QueryInterface(kIID_cIYXPersistResource, &face));
    EXPECT_EQ(resource, face);
    EXPECT_EQ(3u, resource->GetRefCount());
    EXPECT_EQ(4u, text->AddRef());

    EXPECT_EQ(3u, text->Release());
    EXPECT_EQ(2u, resource->Release());
    EXPECT_EQ(1u, text->Release());
    // The last reference goes through the resource face and deletes the
    // whole object once (the address sanitizer would catch a second time).
    EXPECT_EQ(0u, resource->Release());
}

TEST(StringResource, LastReleaseThroughTheStringFaceDeletesIt)
{
    auto* const resource = new cJBStringResource;
    resource->FromChar("text");
    cIYXString* const text = resource;
    text->AddRef();
    EXPECT_STREQ("text", text->ToChar());
    EXPECT_EQ(0u, text->Release());
}

TEST(StringResourceFactory, StringComesFromTheRecordUnderTheRecordsKey)
{
    auto* const factory = new cJBStringResourceFactory;
    factory->AddRef();
    auto* const record = new cMemoryRecord(kRecordKey);
    record->AddRef();
    record->WriteString(cJBString("Hello, world"));
    record->SeekAbsolute(0);

    void* out = nullptr;
    ASSERT_TRUE(factory->CreateInstance(record, kIID_cIYXString, &out));
    auto* const text = static_cast<cIYXString*>(out);
    EXPECT_STREQ("Hello, world", text->ToChar());
    void* face = nullptr;
    ASSERT_TRUE(text->QueryInterface(kIID_cIYXPersistResource, &face));
    auto* const resource = static_cast<cIYXPersistResource*>(face);
    EXPECT_EQ(kRecordKey, resource->GetKey());

    // Written back, the record holds the same count and bytes.
    auto* const written = new cMemoryRecord(kRecordKey);
    written->AddRef();
    ASSERT_TRUE(factory->Write(resource, written));
    EXPECT_EQ(record->mBytes, written->mBytes);

    written->Release();
    resource->Release();
    text->Release();
    record->Release();
    factory->Release();
}

TEST(StringResourceFactory, RefusesAResourceWithoutAStringAndARecordWithoutOne)
{
    auto* const factory = new cJBStringResourceFactory;
    factory->AddRef();
    auto* const record = new cMemoryRecord(kRecordKey);
    record->AddRef();

    auto* const notAString = new cTestResource;
    notAString->AddRef();
    EXPECT_FALSE(factory->Read(notAString, record));
    EXPECT_FALSE(factory->Write(notAString, record));
    notAString->Release();

    // An empty record has no count to read.
    void* out = nullptr;
    EXPECT_FALSE(factory->CreateInstance(record, kIID_cIYXString, &out));

    // A new string resource answers only its own interfaces.
    EXPECT_TRUE(factory->CreateInstance(0x99, kIID_cIYXString, &out, 0, 0));
    static_cast<cIYXString*>(out)->Release();
    EXPECT_FALSE(factory->CreateInstance(0x99, kIID_cIYXPersistResourceFactory, &out, 0, 0));

    record->Release();
    factory->Release();
}
