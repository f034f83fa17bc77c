// The factory of serialisable resources: the key's type is the class id, the
// object reads and writes itself on the record's streams, and nothing made
// is left behind when a step fails.

#include "QVCommon/QVPersist/QVPersistResourceFactories.h"

#include "QVCommon/QVCommon/tests/QVCommonTestSupport.h"
#include "QVCommon/QVPersist/QVPersistDBRecord.h"
#include "QVCommon/QVPersist/tests/QVPersistTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace nQVPersistTest;

namespace {

class SerializableFactory : public ::testing::Test {
protected:
    SerializableFactory() { AttachTestClasses(); }

    // A record of the type holding the bytes.
    static cJBAutoRefCount<cQVPersistDBRecord> RecordOf(uint32_t type, const std::string& bytes)
    {
        const cJBAutoRefCount<cQVPersistDBRecord> record(new cQVPersistDBRecord());
        record->SetKey(cYXPersistResourceKey(type, 1, 2, 0));
        record->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
        return record;
    }

    nQVCommonTest::cFrameworkScope scope;
    const cJBAutoRefCount<cQVResourceFactoryForIYXSerializable> factory{new cQVResourceFactoryForIYXSerializable()};
};

// Refuses to be an output stream.
class cInputOnlyRecord : public cQVPersistDBRecord {
protected:
    void* FindInterface(uint32_t iid) override
    {
        return iid == kIID_cIYXOStream ? nullptr : cQVPersistDBRecord::FindInterface(iid);
    }
};

} // namespace

TEST_F(SerializableFactory, TheRecordsTypeNamesTheObjectThatReadsIt)
{
    const cJBAutoRefCount<cQVPersistDBRecord> record = RecordOf(kCLSID_TestNumber, std::string("\x2a\0\0\0", 4));
    cIYXPersistResource* resource = nullptr;
    ASSERT_TRUE(factory->CreateInstance(record->AsDBRecord(), kIID_cIYXPersistResource,
                                        reinterpret_cast<void**>(&resource), 0, 0));
    EXPECT_EQ(42u, dynamic_cast<cTestNumber&>(*resource).mNumber);
    EXPECT_EQ(cYXPersistResourceKey(), resource->GetKey()) << "the resource manager gives the key";
    resource->Release();
}

TEST_F(SerializableFactory, AnObjectThatCannotReadIsGivenBack)
{
    const cJBAutoRefCount<cQVPersistDBRecord> record = RecordOf(kCLSID_TestNumber, "\x2a");
    const int destroyed = cTestNumber::sDestroyed;
    void* out = nullptr;
    EXPECT_FALSE(factory->CreateInstance(record->AsDBRecord(), kIID_cIYXPersistResource, &out, 0, 0));
    EXPECT_EQ(nullptr, out);
    EXPECT_EQ(destroyed + 1, cTestNumber::sDestroyed);
}

TEST_F(SerializableFactory, ObjectsAreMadeByClassButReadOnlyWhenSerialisable)
{
    const struct {
        uint32_t type;
        bool made;
        bool read;
    } cases[] = {
        {kCLSID_TestNumber, true, true},
        {kCLSID_TestPlain, true, false},
        {0x7e5701ff, false, false},
    };
    for (const auto& entry : cases) {
        void* made = nullptr;
        EXPECT_EQ(entry.made, factory->CreateInstance(entry.type, kIID_cIYXPersistResource, &made, 0, 0))
            << std::hex << entry.type;
        if (made) {
            static_cast<cIYXPersistResource*>(made)->Release();
        }
        void* read = nullptr;
        const cJBAutoRefCount<cQVPersistDBRecord> record = RecordOf(entry.type, std::string(4, '\0'));
        EXPECT_EQ(entry.read, factory->CreateInstance(record->AsDBRecord(), kIID_cIYXPersistResource, &read, 0, 0))
            << std::hex << entry.type;
        if (read) {
            static_cast<cIYXPersistResource*>(read)->Release();
        }
    }
}

TEST_F(SerializableFactory, WritingNeedsASerialisableResourceAndAnOutputStream)
{
    const cJBAutoRefCount<cTestNumber> number(new cTestNumber());
    number->mNumber = 0x01020304;
    const cJBAutoRefCount<cQVPersistDBRecord> record(new cQVPersistDBRecord());
    ASSERT_TRUE(factory->Write(number, record->AsDBRecord()));
    EXPECT_EQ(std::string("\x04\x03\x02\x01", 4), std::string(reinterpret_cast<char*>(record->GetBuffer()), 4));

    const cJBAutoRefCount<cInputOnlyRecord> inputOnly(new cInputOnlyRecord());
    EXPECT_FALSE(factory->Write(number, inputOnly->AsDBRecord()));
    EXPECT_EQ(0u, inputOnly->GetLength());

    const cJBAutoRefCount<cTestPlain> plain(new cTestPlain());
    EXPECT_FALSE(factory->Write(plain, record->AsDBRecord()));
    EXPECT_FALSE(factory->Read(plain, record->AsDBRecord()));
    EXPECT_EQ(4u, record->GetLength());
}
