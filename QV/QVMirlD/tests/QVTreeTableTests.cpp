#include "QV/QVMirlD/QVTreeTable.h"
#include "QV/QVMirlD/tests/QVMirlDTestSupport.h"
#include "QVCommon/QVPersist/QVPersistDBRecord.h"
#include "YXFrame/Dranny/Base/JBTextStream.h"
#include "YXFrame/Dranny/Base/JBVariant.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using nQVMirlTest::AppendU16;
using nQVMirlTest::AppendU32;
using nQVMirlTest::cByteIStream;
using nQVMirlTest::cByteOStream;
using nQVMirlTest::cTestStringSet;
using nQVMirlTest::tBytes;

namespace {

const uint32_t kTestTableGroup = 0x7f00beef;
const uint32_t kTestTableInstance = 0x81;

cJBAutoRefCount<cQVTreeTable> NewTable()
{
    return cJBAutoRefCount<cQVTreeTable>(new cQVTreeTable());
}

void AppendFloat(tBytes& bytes, float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    AppendU32(bytes, bits);
}

// The current body header: two -1 markers, the version, a reserved word and
// the entry count.
tBytes CurrentHeader(uint32_t version, int16_t count)
{
    tBytes bytes;
    AppendU32(bytes, 0xFFFFFFFF);
    AppendU32(bytes, version);
    AppendU32(bytes, 0);
    AppendU16(bytes, static_cast<uint16_t>(count));
    return bytes;
}

// An entry record of a version from 68 to 83 with the given flat ad counts
// (7 or 11), the flags, and a (minimum 10 + kind, range 1, personality 0)
// ad for every counted motive.
void AppendFlatEntry(tBytes& bytes, uint32_t version, const std::vector<int32_t>& adCounts, uint32_t flags)
{
    AppendU16(bytes, 0x1000);
    AppendU16(bytes, 0x1001);
    for (const int32_t count : adCounts) {
        AppendU32(bytes, static_cast<uint32_t>(count));
    }
    AppendU32(bytes, flags);
    AppendU32(bytes, 5);      // id
    AppendU32(bytes, 2);      // attenuation code
    AppendFloat(bytes, 0.0f);
    AppendU32(bytes, 40);     // autonomy threshold
    AppendU32(bytes, 0xFFFFFFFF);
    if (version >= 69) {
        AppendU16(bytes, 3);
    }
    if (version >= 70) {
        AppendU32(bytes, 1);
    }
    if (version >= 74) {
        AppendFloat(bytes, 0.25f);
    }
    if (version >= 76) {
        AppendU32(bytes, 0x77);
        AppendU32(bytes, 2);
    }
    for (size_t kind = 0; kind < adCounts.size(); ++kind) {
        for (int32_t motive = 0; motive < adCounts[kind]; ++motive) {
            AppendU16(bytes, static_cast<uint16_t>(10 + kind));
            AppendU16(bytes, 1);
            AppendU16(bytes, 0);
        }
    }
}

// The 54-byte record of a new entry for the tree pair (0, 0x1000), as the
// writer gives it.
tBytes NewEntryRecord()
{
    return {0x00, 0x10, 0x00, 0x00, 0x50, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00,
            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x32, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,
            0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00, 0x00,
            0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
}

cJBAutoRefCount<cQVPersistDBRecord> TableRecord(const tBytes& bytes)
{
    cJBAutoRefCount<cQVPersistDBRecord> record(new cQVPersistDBRecord());
    static_cast<cIQVPersistDBRecord*>(record)->SetKey(
        cYXPersistResourceKey(kQVTreeTableType, kTestTableGroup, kTestTableInstance));
    if (!bytes.empty()) {
        record->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
    return record;
}

tBytes RecordBytes(cQVPersistDBRecord& record)
{
    return tBytes(record.GetData(), record.GetData() + record.GetDataSize());
}

std::string EntryName(cIQVTreeTableEntry* entry)
{
    return entry->GetName().ToChar();
}

// A string set served to the table under its names key.
cJBAutoRefCount<cTestStringSet> ServeNames(nQVMirlTest::cTestPersistSystem& system)
{
    cJBAutoRefCount<cTestStringSet> names(new cTestStringSet());
    const cYXPersistResourceKey key(kQVTreeTableStringType, kTestTableGroup, kTestTableInstance);
    names->AsPersistResource()->SetKey(key);
    system.mServed[key] = static_cast<cIQVStringSet*>(names);
    return names;
}

} // namespace

TEST(TreeTable, WritesTheCurrentFormAndReadsItBack)
{
    const cJBAutoRefCount<cQVTreeTable> table = NewTable();
    ASSERT_TRUE(table->AddEntry(0, 0x1000));
    cByteOStream out;
    ASSERT_TRUE(table->Write(out));
    tBytes expected = CurrentHeader(86, 1);
    const tBytes entry = NewEntryRecord();
    expected.insert(expected.end(), entry.begin(), entry.end());
    expected.push_back(0);
    EXPECT_EQ(out.mBytes, expected);

    const cJBAutoRefCount<cQVTreeTable> read = NewTable();
    cByteIStream in(out.mBytes);
    ASSERT_TRUE(read->Read(in));
    cByteOStream again;
    ASSERT_TRUE(read->Write(again));
    EXPECT_EQ(again.mBytes, expected);

    // Written lists have no trailing zero ads; inner ones stay.
    cIQVTreeTableEntry* const withAds = table->GetEntryAt(0);
    withAds->SetAd(3, 1, cQVTreeTableAd(0, 5, 5), false);
    withAds->GetAd(9, 1, false, true);
    withAds->SetTraitAdValue(2, 7, 1, 0, 4, false);
    cByteOStream trimmed;
    ASSERT_TRUE(table->Write(trimmed));
    const cJBAutoRefCount<cQVTreeTable> reread = NewTable();
    cByteIStream trimmedIn(trimmed.mBytes);
    ASSERT_TRUE(reread->Read(trimmedIn));
    cIQVTreeTableEntry* const readEntry = reread->GetEntryAt(0);
    EXPECT_EQ(readEntry->GetAdCount(1), 4);
    EXPECT_EQ(readEntry->GetAdCount(0), 0);
    EXPECT_EQ(readEntry->GetTraitAdValue(2, 7, 1, 0), 4);
    EXPECT_EQ(readEntry->GetTraitAdsForKind(7)[2].size(), 2u);
}

TEST(TreeTable, EveryStoredVersionReads)
{
    // Availability bits 4 and 6 were stored inverted up to version 81.
    for (const uint32_t version : {68u, 81u, 82u}) {
        SCOPED_TRACE(version);
        tBytes bytes = CurrentHeader(version, 1);
        AppendFlatEntry(bytes, version, std::vector<int32_t>(7, 0), 0x10);
        if (version > 70) {
            bytes.push_back(0);  // the table name
        }
        const cJBAutoRefCount<cQVTreeTable> table = NewTable();
        cByteIStream in(bytes);
        ASSERT_TRUE(table->Read(in));
        ASSERT_EQ(table->GetEntryCount(), 1);
        cIQVTreeTableEntry* const entry = table->GetEntryAt(0);
        EXPECT_EQ(entry->GetFlags(), version <= 81 ? 0x40u : 0x10u);
        EXPECT_EQ(entry->GetActionTreeID(), 0x1000);
        EXPECT_EQ(entry->GetCheckTreeID(), 0x1001);
        EXPECT_EQ(entry->GetID(), 5);
        EXPECT_EQ(entry->GetUIDisplayType(), version >= 69 ? 3 : 0);
        EXPECT_EQ(entry->GetFacialAnimType(), version >= 70 ? 1 : 3);
        EXPECT_EQ(entry->GetIconGUID(), version >= 76 ? 0x77 : 0);
        EXPECT_EQ(in.Left(), 0u);
    }

    // Version 83 counts eleven kinds; the ads of kinds 6 to 10 are read and
    // dropped.
    tBytes bytes = CurrentHeader(83, 1);
    AppendFlatEntry(bytes, 83, {2, 0, 0, 0, 0, 1, 1, 0, 0, 0, 3}, 0);
    bytes.push_back(0);
    const cJBAutoRefCount<cQVTreeTable> table = NewTable();
    cByteIStream in(bytes);
    ASSERT_TRUE(table->Read(in));
    EXPECT_EQ(in.Left(), 0u);
    cIQVTreeTableEntry* const entry = table->GetEntryAt(0);
    EXPECT_EQ(entry->GetAdCount(0), 2);
    EXPECT_EQ(*entry->GetAdMinPtr(1, 0), 10);
    EXPECT_EQ(*entry->GetAdMinPtr(0, 5), 15);
    EXPECT_FLOAT_EQ(entry->GetMemIterativeMult(), 0.25f);
    EXPECT_TRUE(entry->GetTraitAdsForKind(6).empty());
}

TEST(TreeTable, TableNameAndLegacyBodies)
{
    for (const uint32_t version : {70u, 71u}) {
        tBytes bytes = CurrentHeader(version, 0);
        bytes.push_back(4);
        bytes.insert(bytes.end(), {'b', 'e', 'd', 's'});
        const cJBAutoRefCount<cQVTreeTable> table = NewTable();
        cByteIStream in(bytes);
        ASSERT_TRUE(table->Read(in));
        cJBString name;
        table->GetName(name);
        EXPECT_EQ(std::string(name.ToChar()), version == 71 ? "beds" : "") << version;
        EXPECT_EQ(in.Left(), version == 71 ? 0u : 5u);
    }

    // Legacy: (count, version); from version 9 one byte follows; up to 7
    // the body is refused. Entries of these versions have one ad count.
    struct {
        int16_t version;
        bool read;
    } const cases[] = {{9, true}, {8, true}, {7, false}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.version);
        tBytes bytes;
        AppendU16(bytes, 1);
        AppendU16(bytes, static_cast<uint16_t>(test.version));
        if (test.version >= 9) {
            bytes.push_back(0xAB);
        }
        AppendU16(bytes, 0x1000);
        AppendU16(bytes, 0);
        AppendU32(bytes, 1);     // one ad, of kind 0
        AppendU32(bytes, 0x10);  // flags, kept as stored
        for (int word = 0; word < 5; ++word) {
            AppendU32(bytes, 0);
        }
        AppendU16(bytes, 4);
        AppendU16(bytes, 6);
        AppendU16(bytes, 0);
        const cJBAutoRefCount<cQVTreeTable> table = NewTable();
        cByteIStream in(bytes);
        EXPECT_EQ(table->Read(in), test.read);
        if (test.read) {
            ASSERT_EQ(table->GetEntryCount(), 1);
            EXPECT_EQ(table->GetEntryAt(0)->GetFlags(), 0x10u);
            EXPECT_EQ(table->GetEntryAt(0)->GetAdsForKind(0).size(), 1u);
            EXPECT_EQ(in.Left(), 0u);
        } else {
            EXPECT_EQ(table->GetEntryCount(), 0);
        }
    }
}

TEST(TreeTable, EntriesByIdsAndTreePairs)
{
    const cJBAutoRefCount<cQVTreeTable> table = NewTable();
    EXPECT_TRUE(table->AddEntry(1, 2));
    EXPECT_FALSE(table->AddEntry(1, 2));
    EXPECT_TRUE(table->AddEntry(3, 4));
    EXPECT_TRUE(table->AddEntry(5, 6));
    table->GetEntryAt(1)->SetID(3);
    table->GetEntryAt(2)->SetID(1);
    EXPECT_TRUE(table->AddEntry(7, 8));
    EXPECT_EQ(table->GetEntryAt(3)->GetID(), 4);
    EXPECT_EQ(table->FindEntryByID(3), table->GetEntryAt(1));
    EXPECT_EQ(table->FindEntryByTrees(5, 6), table->GetEntryAt(2));
    EXPECT_EQ(table->GetEntryAt(4), nullptr);
    EXPECT_EQ(table->GetEntryAt(-1), nullptr);

    cIQVTreeTableEntry* const removed = table->GetEntryAt(0);
    EXPECT_TRUE(table->RemoveEntry(removed));
    EXPECT_FALSE(table->RemoveEntry(removed));
    EXPECT_EQ(table->GetEntryCount(), 3);

    // Negative ids do not count toward the next one.
    const cJBAutoRefCount<cQVTreeTable> negative = NewTable();
    negative->AddEntry(0, 1);
    negative->GetEntryAt(0)->SetID(-5);
    negative->AddEntry(0, 2);
    EXPECT_EQ(negative->GetEntryAt(1)->GetID(), 0);
}

TEST(TreeTable, DamagedNestedCountsFailWithoutGrowing)
{
    for (const uint32_t count : {0xFFFFFFFFu, 0x7FFFFFFFu, 50u}) {
        SCOPED_TRACE(count);
        tBytes bytes = CurrentHeader(86, 1);
        const tBytes entry = NewEntryRecord();
        bytes.insert(bytes.end(), entry.begin(), entry.end() - 8);
        AppendU32(bytes, 1);      // one kind
        AppendU32(bytes, count);  // its motive count
        AppendU16(bytes, 0);
        AppendU16(bytes, 0);
        AppendU16(bytes, 0);
        const cJBAutoRefCount<cQVTreeTable> fromRecord = NewTable();
        const cJBAutoRefCount<cQVPersistDBRecord> record = TableRecord(bytes);
        EXPECT_FALSE(fromRecord->Read(*record->AsIStream()));
        EXPECT_EQ(fromRecord->GetEntryAt(0)->GetAdCount(0), 0);
        const cJBAutoRefCount<cQVTreeTable> fromStream = NewTable();
        cByteIStream in(bytes);
        EXPECT_FALSE(fromStream->Read(in));
        EXPECT_LE(fromStream->GetEntryAt(0)->GetAdCount(0), 1);
    }
}

TEST(TreeTable, LoadNamesEntriesFromTheStringSet)
{
    nQVMirlTest::cTestPersistSystem& system = nQVMirlTest::TestPersistSystem();
    system.mGroupSegments[kTestTableGroup].push_back(nQVMirlTest::NewOpenPackage("table-load.package"));
    const cJBAutoRefCount<cTestStringSet> names = ServeNames(system);
    names->Put(1, kQVCurrentLanguage, "sit");

    const cJBAutoRefCount<cQVTreeTable> source = NewTable();
    source->SetName(cJBString("chair"));
    source->AddEntry(0, 0x1000);
    source->AddEntry(0, 0x1234);
    tBytes bytes(64, 0);
    std::memcpy(bytes.data(), "file name", 9);
    cByteOStream body;
    source->Write(body);
    bytes.insert(bytes.end(), body.mBytes.begin(), body.mBytes.end());

    cIYXPersistResourceFactory* made = nullptr;
    ASSERT_TRUE(YXCOM()->GetClassObject(kCLSID_cQVPersistResourceFactoryTreeTable, kIID_cIYXPersistResourceFactory,
                                        reinterpret_cast<void**>(&made)));
    const cJBAutoRefCount<cIYXPersistResourceFactory> factory(made);
    made->Release();
    const cJBAutoRefCount<cQVPersistDBRecord> record = TableRecord(bytes);
    cIQVTreeTable* loaded = nullptr;
    ASSERT_TRUE(factory->CreateInstance(static_cast<cIQVPersistDBRecord*>(record)->AsDBRecord(), kIID_cIQVTreeTable,
                                        reinterpret_cast<void**>(&loaded), 0, 0));
    const cJBAutoRefCount<cIQVTreeTable> table(loaded);
    loaded->Release();
    EXPECT_EQ(table->GetMotiveCount(), kQVTreeTableMotiveCount);
    EXPECT_EQ(table->GetTableID(), static_cast<int16_t>(kTestTableInstance));
    cJBString name;
    table->GetName(name);
    EXPECT_STREQ(name.ToChar(), "chair");
    ASSERT_EQ(table->GetEntryCount(), 2);
    EXPECT_EQ(EntryName(table->GetEntryAt(0)), "sit");
    EXPECT_EQ(EntryName(table->GetEntryAt(1)), "?4660");

    EXPECT_FALSE(factory->CreateInstance(0x42484156, kIID_cIQVTreeTable, reinterpret_cast<void**>(&loaded), 0, 0));
}

TEST(TreeTable, SaveWritesNamesAndMarksDebugEntriesOnce)
{
    nQVMirlTest::cTestPersistSystem& system = nQVMirlTest::TestPersistSystem();
    system.mGroupSegments[kTestTableGroup].push_back(nQVMirlTest::NewOpenPackage("table-save.package"));
    const cJBAutoRefCount<cTestStringSet> names = ServeNames(system);
    names->Put(2, kQVCurrentLanguage, "stale");

    const cJBAutoRefCount<cQVTreeTable> table = NewTable();
    table->SetKey(cYXPersistResourceKey(kQVTreeTableType, kTestTableGroup, kTestTableInstance));
    table->SetName(cJBString(std::string(70, 'x').c_str()));
    const char* const entryNames[] = {"sit", "nap", "huge"};
    const int32_t ids[] = {0, 2, 2000000000};
    for (int index = 0; index < 3; ++index) {
        table->AddEntry(0, static_cast<int16_t>(0x1000 + index));
        table->GetEntryAt(index)->SetID(ids[index]);
        table->GetEntryAt(index)->SetName(cJBString(entryNames[index]));
    }
    table->GetEntryAt(0)->SetDebugOnly(true);

    for (int save = 0; save < 2; ++save) {
        const cJBAutoRefCount<cQVPersistDBRecord> record = TableRecord(tBytes());
        EXPECT_TRUE(table->SaveToRecord(static_cast<cIQVPersistDBRecord*>(record)->AsDBRecord()));
        const tBytes written = RecordBytes(*record);
        ASSERT_GT(written.size(), 64u);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(written.data())), std::string(63, 'x'));
    }
    EXPECT_EQ(names->Text(1, kQVCurrentLanguage), "sit");
    EXPECT_EQ(names->Text(2, kQVCurrentLanguage), "");
    EXPECT_EQ(names->Text(3, kQVCurrentLanguage), "nap");
    EXPECT_EQ(names->GetStringCount(0), 3);
    cJBString description;
    names->GetDescription(&description, 1);
    EXPECT_STREQ(description.ToChar(), "!");
    EXPECT_GE(names->mSaves, 2);
}

TEST(TreeTable, DumpWritesTheTableAndItsEntries)
{
    class cDumpText : public cJBTextOStream {
    public:
        bool Flush() override { return true; }
        bool SetString(const char* text) override
        {
            mText += text ? text : "";
            return true;
        }
        std::string mText;
    };

    const cJBAutoRefCount<cQVTreeTable> table = NewTable();
    table->SetName(cJBString("desk"));
    table->AddEntry(0, 0x1000);
    table->GetEntryAt(0)->SetAd(7, 0, cQVTreeTableAd(3, 20, 30), false);
    table->GetEntryAt(0)->SetAd(1, 1, cQVTreeTableAd(0, 1, 1), false);
    cDumpText out;
    // Two lines of the table, fifteen and a row for each kind with ads of
    // the entry, and the closing line.
    EXPECT_EQ(table->Dump(out, 10), 10 + 2 + (15 + 2 + 1) + 1);
    const std::string& text = out.mText;
    EXPECT_EQ(text.find("\nTable Name\tdesk\nIndex\t0\tName\t\tCheck Tree\t0\tAction Tree\t4096\n"), 0u);
    EXPECT_NE(text.find("Attenuation\t3\tCustom Attenuation\t0\tAutonomy Threshold\t50\tMem Iterative Mult\t0.5"),
              std::string::npos);
    EXPECT_NE(text.find("Adults\ttrue\t\tParental Control\tfalse\n"), std::string::npos);
    // Motives 2 and 4 are left out of the rows.
    EXPECT_NE(text.find("\nAdult\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t20\t30\t3\t\n"),
              std::string::npos);
    EXPECT_NE(text.find("\nChild\t0\t0\t0\t1\t1\t0\t\n\n\n"), std::string::npos);
}
