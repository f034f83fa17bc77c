#include "YXFrame/Dranny/PropertySets/YXPropertySetResource.h"

#include "PropertySetTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace nPropertySetTest;

class PropertySetResource : public cRegistryFixture {
protected:
    // A resource of the type made by the factory, asked for the persistent
    // resource interface.
    cJBAutoRefCount<cIYXPersistResource> Make(uint32_t type)
    {
        void* out = nullptr;
        EXPECT_TRUE(factory->CreateInstance(type, kIID_cIYXPersistResource, &out, 0, 0));
        cJBAutoRefCount<cIYXPersistResource> resource(static_cast<cIYXPersistResource*>(out));
        resource->Release();
        return resource;
    }

    template <class TSet>
    cJBAutoRefCount<TSet> SetOf(cIYXPersistResource* resource, uint32_t iid)
    {
        void* out = nullptr;
        EXPECT_TRUE(resource->QueryInterface(iid, &out));
        cJBAutoRefCount<TSet> set(static_cast<TSet*>(out));
        set->Release();
        return set;
    }

    // Loads the record as the resource manager does: a resource from the
    // record, then its set.
    bool Load(cMemoryRecord& record, cJBAutoRefCount<cIYXPersistResource>& resource)
    {
        record.mPosition = 0;
        void* out = nullptr;
        if (!factory->CreateInstance(&record, kIID_cIYXPersistResource, &out, 0, 0)) {
            return false;
        }
        resource = static_cast<cIYXPersistResource*>(out);
        resource->Release();
        return true;
    }

    cJBAutoRefCount<cYXPropertySetFactory> factory{new cYXPropertySetFactory()};
};

TEST_F(PropertySetResource, NumericBinaryResourceRoundTripsThroughARecord)
{
    const cJBAutoRefCount<cIYXPersistResource> resource = Make(kResourceType_PropertySetUint32Binary);
    EXPECT_EQ(kResourceType_PropertySetUint32Binary, resource->GetType());
    auto set = SetOf<cIYXPropertySetUint32>(resource, kIID_cIYXPropertySetUint32);
    set->SetProperty(1, AnyUint32(5));
    set->SetProperty(9, AnyString("nine"));

    cMemoryRecord record;
    record.SetKey(cYXPersistResourceKey(kResourceType_PropertySetUint32Binary, 1, 2));
    ASSERT_TRUE(factory->Write(resource, &record));
    EXPECT_EQ(Bytes({0x62, 0x48, 0xEA, 0x2B}), tBytes(record.mBytes.begin(), record.mBytes.begin() + 4));

    cJBAutoRefCount<cIYXPersistResource> loaded;
    ASSERT_TRUE(Load(record, loaded));
    // The factory leaves the key to the resource manager.
    EXPECT_EQ(0u, loaded->GetGroup());
    auto loadedSet = SetOf<cIYXPropertySetUint32>(loaded, kIID_cIYXPropertySetUint32);
    EXPECT_EQ(2u, loadedSet->GetPropertyCount());
    EXPECT_EQ(5u, static_cast<AnyUint32*>(loadedSet->GetPropertyValue(1))->mValue);
    EXPECT_STREQ("nine", static_cast<AnyString*>(loadedSet->GetPropertyValue(9))->Text());
}

TEST_F(PropertySetResource, EitherFormIsReadUnderAnyTypeOfTheFlavour)
{
    const cJBAutoRefCount<cIYXPersistResource> binaryResource = Make(kResourceType_PropertySetUint32Binary);
    SetOf<cIYXPropertySetUint32>(binaryResource, kIID_cIYXPropertySetUint32)->SetProperty(3, AnySint32(-3));
    cMemoryRecord record;
    record.SetKey(cYXPersistResourceKey(kResourceType_PropertySetUint32Binary, 0, 0));
    ASSERT_TRUE(factory->Write(binaryResource, &record));

    // Binary content under the XML type.
    record.SetKey(cYXPersistResourceKey(kResourceType_PropertySetUint32Xml, 0, 0));
    cJBAutoRefCount<cIYXPersistResource> loaded;
    ASSERT_TRUE(Load(record, loaded));
    EXPECT_TRUE(SetOf<cIYXPropertySetUint32>(loaded, kIID_cIYXPropertySetUint32)->HasProperty(3));

    // XML content under the binary type of the text flavour.
    const cJBAutoRefCount<cIYXPersistResource> xmlResource = Make(kResourceType_PropertySetStringXml);
    SetOf<cIYXPropertySetString>(xmlResource, kIID_cIYXPropertySetString)->SetProperty("Name", AnyString("x"));
    cMemoryRecord xmlRecord;
    xmlRecord.SetKey(cYXPersistResourceKey(kResourceType_PropertySetStringXml, 0, 0));
    ASSERT_TRUE(factory->Write(xmlResource, &xmlRecord));
    EXPECT_EQ('<', xmlRecord.mBytes.at(0));
    xmlRecord.SetKey(cYXPersistResourceKey(kResourceType_PropertySetStringBinary, 0, 0));
    cJBAutoRefCount<cIYXPersistResource> loadedText;
    ASSERT_TRUE(Load(xmlRecord, loadedText));
    EXPECT_TRUE(SetOf<cIYXPropertySetString>(loadedText, kIID_cIYXPropertySetString)->HasProperty("name"));
}

TEST_F(PropertySetResource, NumericBinaryContentUnderATextTypeIsRefused)
{
    cYXPropertySetUint32 numeric;
    numeric.SetProperty(1, AnyUint32(1));
    cMemoryRecord record;
    cYXPropertySetSerializerBinaryT<cKeyUint32TraitsT> writer;
    ASSERT_TRUE(writer.Write(record.Out(), numeric, true));
    record.SetKey(cYXPersistResourceKey(kResourceType_PropertySetStringXml, 0, 0));
    cJBAutoRefCount<cIYXPersistResource> loaded;
    EXPECT_FALSE(Load(record, loaded));
    EXPECT_EQ(nullptr, static_cast<cIYXPersistResource*>(loaded));
}

TEST_F(PropertySetResource, EmptyResourceIsWrittenInBothForms)
{
    for (const uint32_t type : {kResourceType_PropertySetStringXml, kResourceType_PropertySetStringBinary,
                                kResourceType_PropertySetUint32Xml, kResourceType_PropertySetUint32Binary}) {
        const cJBAutoRefCount<cIYXPersistResource> resource = Make(type);
        cMemoryRecord record(std::string("stale bytes of an older, longer content"));
        record.SetKey(cYXPersistResourceKey(type, 0, 0));
        ASSERT_TRUE(factory->Write(resource, &record)) << std::hex << type;
        EXPECT_EQ(std::string::npos, Text(record.mBytes).find("stale")) << std::hex << type;
        cJBAutoRefCount<cIYXPersistResource> loaded;
        EXPECT_TRUE(Load(record, loaded)) << std::hex << type;
    }
}

TEST_F(PropertySetResource, OtherTypesMakeNothingAndAreNeitherReadNorWritten)
{
    void* out = nullptr;
    EXPECT_FALSE(factory->CreateInstance(0xEBFEE340, kIID_cIYXPersistResource, &out, 0, 0));
    EXPECT_EQ(nullptr, out);
    const cJBAutoRefCount<cIYXPersistResource> resource = Make(kResourceType_PropertySetUint32Xml);
    cMemoryRecord record;
    record.SetKey(cYXPersistResourceKey(0x12345678, 0, 0));
    EXPECT_FALSE(factory->Write(resource, &record));
    EXPECT_FALSE(factory->Read(resource, &record));
    EXPECT_FALSE(factory->CreateInstance(&record, kIID_cIYXPersistResource, &out, 0, 0));
}

TEST_F(PropertySetResource, InterfacesOfTheResourceAndTheFactory)
{
    const cJBAutoRefCount<cIYXPersistResource> text = Make(kResourceType_PropertySetStringBinary);
    void* out = nullptr;
    EXPECT_FALSE(text->QueryInterface(kIID_cIYXPropertySetUint32, &out));
    ASSERT_TRUE(text->QueryInterface(kIID_cIYXPersistResource, &out));
    EXPECT_EQ(static_cast<cIYXPersistResource*>(text), out);
    text->Release();
    ASSERT_TRUE(text->QueryInterface(kIID_cIYXPropertySetSerializer, &out));
    static_cast<cIYXPropertySetSerializerT<cKeyStringTraitsT>*>(out)->Release();
    // Every face counts with the one atomic count.
    auto set = SetOf<cIYXPropertySetString>(text, kIID_cIYXPropertySetString);
    EXPECT_EQ(2u, text->GetRefCount());

    ASSERT_TRUE(factory->QueryInterface(kIID_cIYXPersistResourceFactory, &out));
    static_cast<cIYXPersistResourceFactory*>(out)->Release();
    ASSERT_TRUE(factory->QueryInterface(kIID_cIYXUnknown, &out));
    static_cast<cIYXUnknown*>(out)->Release();
    EXPECT_FALSE(factory->QueryInterface(kIID_cIYXPersistResource, &out));

    EXPECT_FALSE(factory->Read(text, nullptr));
    EXPECT_FALSE(factory->Write(text, nullptr));
    EXPECT_FALSE(factory->CreateInstance(nullptr, kIID_cIYXPersistResource, &out, 0, 0));
}

} // namespace
