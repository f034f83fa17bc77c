// The persistent key list: its stream layout, the older layouts it still
// reads, damaged data, and keys of a package's own group going through the
// segment's key translations.

#include "QVCommon/QVPersist/QVPersistResKeyList.h"

#include "QVCommon/QVCommon/tests/QVCommonTestSupport.h"
#include "QVCommon/QVPersist/QVPersistDBRecord.h"
#include "QVCommon/QVPersist/QVPersistKeyTranslation.h"
#include "QVCommon/QVPersist/tests/QVPersistTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace nQVPersistTest;

namespace {

typedef std::vector<cYXPersistResourceKey> tKeys;

std::string Words(std::initializer_list<uint32_t> words)
{
    std::string bytes;
    for (const uint32_t word : words) {
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(char((word >> shift) & 0xff));
        }
    }
    return bytes;
}

std::string Written(cQVPersistResKeyList& list)
{
    const cJBAutoRefCount<cQVPersistDBRecord> record(new cQVPersistDBRecord());
    EXPECT_TRUE(list.Write(*record->AsOStream()));
    return std::string(reinterpret_cast<const char*>(record->GetData()), record->GetDataSize());
}

bool ReadFrom(cQVPersistResKeyList& list, const std::string& bytes)
{
    const cJBAutoRefCount<cQVPersistDBRecord> record(new cQVPersistDBRecord());
    record->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return list.Read(*record->AsIStream());
}

} // namespace

TEST(ResKeyList, WritesMarkerVersionCountAndFourWordsPerKey)
{
    const cJBAutoRefCount<cQVPersistResKeyList> list(new cQVPersistResKeyList());
    EXPECT_EQ(Words({0xdeadbeef, 2, 0}), Written(*list));
    list->GetKeys() = {{1, 2, 3, 4}, {5, 6, 7, 0}};
    EXPECT_EQ(Words({0xdeadbeef, 2, 2, 1, 2, 3, 4, 5, 6, 7, 0}), Written(*list));

    const cJBAutoRefCount<cQVPersistResKeyList> copy(new cQVPersistResKeyList());
    EXPECT_TRUE(ReadFrom(*copy, Written(*list)));
    EXPECT_EQ(list->GetKeys(), copy->GetKeys());
    copy->Clear();
    EXPECT_TRUE(copy->GetKeys().empty());
    EXPECT_EQ(kCLSID_cQVPersistResKeyList, copy->GetClassID());
}

TEST(ResKeyList, ReadsOlderLayoutsAndStopsWhereTheDataEnds)
{
    const struct {
        const char* name;
        std::string bytes;
        bool read;
        tKeys keys;
    } cases[] = {
        {"no marker", Words({1, 10, 20, 30}), true, {{10, 20, 30, 0}}},
        {"version 1", Words({0xdeadbeef, 1, 2, 1, 2, 3, 4, 5, 6}), true, {{1, 2, 3, 0}, {4, 5, 6, 0}}},
        {"version 2", Words({0xdeadbeef, 2, 1, 1, 2, 3, 4}), true, {{1, 2, 3, 4}}},
        {"huge count", Words({0x40000000, 1, 2, 3}), false, {{1, 2, 3, 0}}},
        {"huge count after the marker", Words({0xdeadbeef, 2, 0x40000000, 1, 2, 3, 4}), false, {{1, 2, 3, 4}}},
        {"key cut short", Words({0xdeadbeef, 2, 2, 1, 2, 3, 4, 5, 6}), false, {{1, 2, 3, 4}}},
        {"no count", Words({0xdeadbeef, 2}), false, {}},
        {"empty", "", false, {}},
    };
    for (const auto& entry : cases) {
        const cJBAutoRefCount<cQVPersistResKeyList> list(new cQVPersistResKeyList());
        EXPECT_EQ(entry.read, ReadFrom(*list, entry.bytes)) << entry.name;
        EXPECT_EQ(entry.keys, list->GetKeys()) << entry.name;
    }
}

TEST(ResKeyList, KeysOfThePackagesGroupAreStoredUnderTheLocalGroup)
{
    nQVCommonTest::cFrameworkScope scope;
    constexpr uint32_t kOwnGroup = 0x7e5700e1;
    constexpr uint32_t kLocal = 0xffffffff;
    const cYXPersistResourceKey listKey(kCLSID_cQVPersistResKeyList, kOwnGroup, 1);
    const std::string path = FreshPath("lists.package");
    WritePackage(path, {});
    const cJBAutoRefCount<tQVPersistPackageSegment> segment = NewPackageSegment(path);
    const cJBAutoRefCount<cQVPersistGroupIDTranslation> toLocal(new cQVPersistGroupIDTranslation());
    toLocal->AddGroupMapping(kOwnGroup, kLocal);
    const cJBAutoRefCount<cQVPersistGroupIDTranslation> fromLocal(new cQVPersistGroupIDTranslation());
    fromLocal->AddGroupMapping(kLocal, kOwnGroup);
    segment->AddSaveKeyTranslation(toLocal);
    segment->AddLoadKeyTranslation(fromLocal);
    ASSERT_TRUE(segment->Open(true, true));

    const cJBAutoRefCount<cQVPersistResKeyList> list(new cQVPersistResKeyList());
    list->GetKeys() = {{9, kOwnGroup, 1}, {9, 0x7e5700e2, 2}};
    cIYXPersistDBRecord* record = nullptr;
    ASSERT_TRUE(segment->CreateNewRecord(listKey, &record));
    cIYXOStream* out = nullptr;
    ASSERT_TRUE(record->QueryInterface(kIID_cIYXOStream, reinterpret_cast<void**>(&out)));
    EXPECT_TRUE(list->Write(*out));
    out->Release();
    segment->CloseRecord(record);
    record->Release();

    const std::string stored = Get(*segment, listKey);
    EXPECT_EQ(Words({0xdeadbeef, 2, 2, 9, kLocal, 1, 0, 9, 0x7e5700e2, 2, 0}), stored);

    ASSERT_TRUE(segment->OpenRecord(listKey, &record, kYXPersistDBRecordRead));
    cIYXIStream* in = nullptr;
    ASSERT_TRUE(record->QueryInterface(kIID_cIYXIStream, reinterpret_cast<void**>(&in)));
    const cJBAutoRefCount<cQVPersistResKeyList> loaded(new cQVPersistResKeyList());
    EXPECT_TRUE(loaded->Read(*in));
    in->Release();
    segment->CloseRecord(record);
    record->Release();
    EXPECT_EQ(list->GetKeys(), loaded->GetKeys());
    segment->Close();
}
