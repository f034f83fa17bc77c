#include "YXFrame/Persist/YXPersistBinaryResource.h"
#include "YXFrame/Persist/YXPersistDBSegment.h"

#include "YXFrame/Persist/YXPersistMemoryRecord.h"
#include "YXFrame/Persist/YXResManCOMDirector.h"

#include "PersistTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using nPersistTest::BytesOf;
using nPersistTest::cBufferRecord;
using nPersistTest::tBytes;

namespace {

tBytes DataOf(cYXPersistBinaryResource& resource)
{
    const uint8_t* const data = static_cast<const uint8_t*>(resource.GetData());
    return data ? tBytes(data, data + resource.GetDataSize()) : tBytes();
}

struct cFactoryFixture {
    cFactoryFixture() : factory(new cYXPersistBinaryResourceFactory()), resource(new cYXPersistBinaryResource())
    {
        factory->AddRef();
        resource->AddRef();
    }
    ~cFactoryFixture()
    {
        resource->Release();
        factory->Release();
    }
    cFactoryFixture(const cFactoryFixture&) = delete;
    cFactoryFixture& operator=(const cFactoryFixture&) = delete;

    cYXPersistBinaryResourceFactory* factory;
    cYXPersistBinaryResource* resource;
};

} // namespace

TEST(BinaryResource, CapacityGrowsAndIsKeptForSmallerData)
{
    cFactoryFixture fixture;
    cYXPersistBinaryResource& resource = *fixture.resource;
    EXPECT_EQ(nullptr, resource.GetData());
    EXPECT_EQ(0u, resource.GetDataSize());
    const tBytes hundred(100, 0x5a);
    EXPECT_TRUE(resource.SetData(hundred.data(), 100));
    EXPECT_EQ(100u, resource.GetCapacity());
    EXPECT_TRUE(resource.SetData("0123456789", 10));
    EXPECT_EQ(100u, resource.GetCapacity());
    EXPECT_EQ(BytesOf("0123456789"), DataOf(resource));
    EXPECT_TRUE(resource.SetData(nullptr, 10));
    EXPECT_EQ(nullptr, resource.GetData());
    EXPECT_EQ(0u, resource.GetDataSize());
    EXPECT_EQ(0u, resource.GetCapacity());
}

TEST(BinaryResource, QueryInterfaceClearsOutAndAnswersBothFaces)
{
    cFactoryFixture fixture;
    void* out = reinterpret_cast<void*>(0x1);
    EXPECT_FALSE(fixture.resource->QueryInterface(0x12345678, &out));
    EXPECT_EQ(nullptr, out);
    ASSERT_TRUE(fixture.resource->QueryInterface(kIID_cIYXPersistBinaryResource, &out));
    EXPECT_EQ(static_cast<cIYXPersistBinaryResource*>(fixture.resource), out);
    static_cast<cIYXPersistBinaryResource*>(out)->Release();
    ASSERT_TRUE(fixture.resource->QueryInterface(kIID_cIYXPersistResource, &out));
    EXPECT_EQ(static_cast<cIYXPersistResource*>(fixture.resource), out);
    static_cast<cIYXPersistResource*>(out)->Release();
    EXPECT_EQ(1u, fixture.resource->GetRefCount());
}

TEST(BinaryResourceFactory, ReadCopiesTheWholeRecord)
{
    cFactoryFixture fixture;
    cBufferRecord* const record = cBufferRecord::Make(BytesOf("payload"));
    EXPECT_TRUE(fixture.factory->Read(fixture.resource, record));
    EXPECT_EQ(BytesOf("payload"), DataOf(*fixture.resource));
    record->Release();

    // An empty record empties the resource.
    cBufferRecord* const empty = cBufferRecord::Make();
    EXPECT_TRUE(fixture.factory->Read(fixture.resource, empty));
    EXPECT_EQ(nullptr, fixture.resource->GetData());
    EXPECT_EQ(0u, fixture.resource->GetDataSize());
    empty->Release();
}

TEST(BinaryResourceFactory, ShortReadKeepsThePreviousBytes)
{
    cFactoryFixture fixture;
    fixture.resource->SetData("keep", 4);
    cBufferRecord* const record = cBufferRecord::Make(BytesOf("abcdef"));
    record->SeekAbsolute(3);
    EXPECT_FALSE(fixture.factory->Read(fixture.resource, record));
    EXPECT_EQ(BytesOf("keep"), DataOf(*fixture.resource));
    record->Release();
}

TEST(BinaryResourceFactory, WriteStoresTheBytesAndNothingForAnEmptyResource)
{
    cFactoryFixture fixture;
    cRAMWriteRecord* const record = new cRAMWriteRecord(cYXPersistResourceKey());
    record->AddRef();
    EXPECT_TRUE(fixture.factory->Write(fixture.resource, record));
    EXPECT_EQ(0u, record->GetSize());
    fixture.resource->SetData("xyz", 3);
    EXPECT_TRUE(fixture.factory->Write(fixture.resource, record));
    EXPECT_EQ(BytesOf("xyz"), record->Bytes());
    record->Release();
}

TEST(BinaryResourceFactory, RefusesResourcesThatAreNotBinary)
{
    struct cPlainResource : cYXPersistResource {};
    cFactoryFixture fixture;
    cIYXPersistResource* const plain = new cPlainResource();
    plain->AddRef();
    cBufferRecord* const record = cBufferRecord::Make(BytesOf("abc"));
    EXPECT_FALSE(fixture.factory->Read(plain, record));
    EXPECT_FALSE(fixture.factory->Write(plain, record));
    // The factory never reads typed fields.
    EXPECT_FALSE(fixture.factory->ReadFromRecord(fixture.resource, record));
    EXPECT_FALSE(fixture.factory->WriteToRecord(fixture.resource, record));
    record->Release();
    plain->Release();
}

TEST(BinaryResourceFactory, CreatesFromARecordWithItsKey)
{
    cFactoryFixture fixture;
    const cYXPersistResourceKey key(0xa, 0xb, 0xc, 0xd);
    cBufferRecord* const record = new cBufferRecord(key, nullptr, kYXRecordLittleEndian, BytesOf("data"));
    record->AddRef();
    void* out = nullptr;
    ASSERT_TRUE(fixture.factory->CreateInstance(record, kIID_cIYXPersistBinaryResource, &out, 0, 0));
    cIYXPersistBinaryResource* const binary = static_cast<cIYXPersistBinaryResource*>(out);
    EXPECT_EQ(4u, binary->GetDataSize());
    EXPECT_EQ(0, std::memcmp("data", binary->GetData(), 4));
    void* resource = nullptr;
    ASSERT_TRUE(binary->QueryInterface(kIID_cIYXPersistResource, &resource));
    EXPECT_EQ(key, static_cast<cIYXPersistResource*>(resource)->GetKey());
    static_cast<cIYXPersistResource*>(resource)->Release();
    binary->Release();
    record->Release();
}

TEST(ResourceModuleDirector, MakesItsClassesByClassId)
{
    struct {
        uint32_t classId;
        uint32_t iid;
    } const classes[] = {
        {0x656b8f27, 0x656b8efc},
        {0x0a32c0da, 0x8a32c0ac},
        {0x035990a3, 0x8359908e},
        {0x0a63df8c, kIID_cIYXPersistResourceFactory},
        {0x4c56f767, kIID_cIYXPersistBinaryResource},
        // The package, folder and multi-package segments.
        {0x086d4a89, kIID_cIYXPersistDBSegment},
        {0xa079ce1b, kIID_cIYXPersistDBSegment},
        {0x090f8619, kIID_cIYXPersistDBSegment},
    };
    cYXResManCOMDirector* const director = YXResManCOMDirector();
    EXPECT_EQ(0xc3caec3bu, director->GetDirectorID());
    for (const auto& entry : classes) {
        void* out = nullptr;
        ASSERT_TRUE(director->GetClassObject(entry.classId, entry.iid, &out)) << std::hex << entry.classId;
        static_cast<cIYXUnknown*>(out)->Release();
    }
}
