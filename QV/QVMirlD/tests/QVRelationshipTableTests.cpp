// Relationship tables: values by other id, the key list in the owner's
// stream, the older and inline layouts, entries loaded one by one from the
// segment that holds the owner's record and written into their own records,
// and the deletion of stored entries.

#include "QV/QVMirlD/QVRelationshipTable.h"

#include "QV/QVMirlD/tests/QVMirlDTestSupport.h"
#include "QVCommon/QVPersist/QVPersistDBRecord.h"

#include <gtest/gtest.h>

#include <set>

using namespace nQVMirlTest;

namespace {

constexpr uint32_t kTableGroup = 0x7f00abcd;
constexpr uint32_t kTableOwnerType = 0xaace2efb;

std::set<uint32_t> Keys(cQVRelationshipTable& table)
{
    std::set<uint32_t> keys;
    for (uint32_t key = table.GetFirstKey(); key != kQVRelationshipNoKey; key = table.GetNextKey(key)) {
        keys.insert(key);
    }
    return keys;
}

std::vector<uint32_t> Values(cQVRelationshipTable& table, uint32_t otherId)
{
    std::vector<uint32_t> values;
    for (uint32_t index = 0; index < table.GetValueCount(otherId); ++index) {
        values.push_back(table.GetValue(otherId, index));
    }
    return values;
}

tBytes TableBytes(int32_t version, const std::vector<uint32_t>& keys)
{
    tBytes bytes;
    AppendU32(bytes, static_cast<uint32_t>(version));
    AppendU32(bytes, static_cast<uint32_t>(keys.size()));
    for (const uint32_t key : keys) {
        AppendU32(bytes, key);
    }
    return bytes;
}

tBytes EntryBytes(uint32_t version, const std::vector<uint32_t>& values)
{
    tBytes bytes;
    AppendU32(bytes, version);
    AppendU32(bytes, static_cast<uint32_t>(values.size()));
    for (const uint32_t value : values) {
        AppendU32(bytes, value);
    }
    return bytes;
}

// An in-memory database record with the key, holding the bytes.
cJBAutoRefCount<cQVPersistDBRecord> Record(const cYXPersistResourceKey& key, const tBytes& bytes = tBytes())
{
    cJBAutoRefCount<cQVPersistDBRecord> record(new cQVPersistDBRecord());
    static_cast<cIQVPersistDBRecord*>(record)->SetKey(key);
    if (!bytes.empty()) {
        record->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
    return record;
}

tBytes RecordBytes(cQVPersistDBRecord& record)
{
    return tBytes(record.GetData(), record.GetData() + record.GetDataSize());
}

} // namespace

TEST(RelationshipTable, NewTableIsEmpty)
{
    cJBAutoRefCount<cQVRelationshipTable> table(new cQVRelationshipTable());
    EXPECT_EQ(0u, table->GetCount());
    EXPECT_EQ(kQVRelationshipNoKey, table->GetFirstKey());
    EXPECT_EQ(0u, table->GetValue(3, 0));
    EXPECT_EQ(0u, table->GetValueCount(3));
    EXPECT_FALSE(table->IsDirty());
}

TEST(RelationshipTable, ValuesAreMadeOnlyBySetValueCount)
{
    TestPersistSystem();
    cJBAutoRefCount<cQVRelationshipTable> table(new cQVRelationshipTable());
    EXPECT_FALSE(table->SetValue(7, 0, 1));
    EXPECT_EQ(0u, table->GetCount());
    EXPECT_FALSE(table->IsDirty());

    EXPECT_TRUE(table->SetValueCount(5, 7, 4));
    EXPECT_EQ(1u, table->GetCount());
    EXPECT_EQ((std::vector<uint32_t>{0, 0, 0, 0}), Values(*table, 7));
    EXPECT_TRUE(table->IsDirty());
    EXPECT_EQ(0x00050007u, table->GetEntry(7)->GetInstance());

    // Past the values: refused, but the table counts as changed.
    table->SetDirty(false);
    EXPECT_FALSE(table->SetValue(7, 4, 9));
    EXPECT_TRUE(table->IsDirty());
    EXPECT_EQ(4u, table->GetValueCount(7));

    EXPECT_TRUE(table->SetValue(7, 1, 0xfffffffe));
    EXPECT_TRUE(table->SetValueCount(5, 7, 2));
    EXPECT_EQ((std::vector<uint32_t>{0, 0xfffffffe}), Values(*table, 7));
}

TEST(RelationshipTable, EntryKeysTakeBothIdsAsSixteenBits)
{
    TestPersistSystem();
    cJBAutoRefCount<cQVRelationshipTable> table(new cQVRelationshipTable());
    // A negative owner id and an other id with the sign bit of a 16-bit id.
    table->SetValueCount(0xffffffff, 0x8001, 1);
    EXPECT_EQ(0xffff8001u, table->GetEntry(0x8001)->GetInstance());
    table->SetValueCount(0x00012345, 0x00016789, 1);
    EXPECT_EQ(0x23456789u, table->GetEntry(0x00016789)->GetInstance());
}

TEST(RelationshipTable, PlainStreamGetsTheKeyListOnly)
{
    TestPersistSystem();
    cJBAutoRefCount<cQVRelationshipTable> table(new cQVRelationshipTable());
    table->SetValueCount(1, 3, 2);
    table->SetValueCount(1, 9, 1);
    cByteOStream out;
    EXPECT_TRUE(table->Write(out, 1));
    ASSERT_EQ(16u, out.mBytes.size());
    const tBytes head(out.mBytes.begin(), out.mBytes.begin() + 8);
    tBytes expectedHead;
    AppendU32(expectedHead, 3);
    AppendU32(expectedHead, 2);
    EXPECT_EQ(expectedHead, head);
    const std::set<uint32_t> written = {out.mBytes[8], out.mBytes[12]};
    EXPECT_EQ((std::set<uint32_t>{3, 9}), written);

    cByteIStream in(out.mBytes);
    cJBAutoRefCount<cQVRelationshipTable> read(new cQVRelationshipTable());
    EXPECT_TRUE(read->Read(in, 1));
    EXPECT_EQ((std::set<uint32_t>{3, 9}), Keys(*read));
    // No segment: the known keys load with no values.
    EXPECT_EQ(0u, read->GetValueCount(3));
}

TEST(RelationshipTable, UnknownVersionsAndCutKeyListsLeaveTheTableEmpty)
{
    TestPersistSystem();
    tBytes cut = TableBytes(3, {3, 9});
    cut.resize(cut.size() - 2);
    tBytes hugeCount;
    AppendU32(hugeCount, 3);
    AppendU32(hugeCount, 0xffffffff);
    AppendU32(hugeCount, 4);
    const tBytes cases[] = {TableBytes(0, {3}), TableBytes(1, {3}), TableBytes(4, {3}), cut, hugeCount, tBytes()};
    for (const tBytes& bytes : cases) {
        cJBAutoRefCount<cQVRelationshipTable> table(new cQVRelationshipTable());
        table->SetValueCount(1, 12, 1);
        cByteIStream in(bytes);
        EXPECT_FALSE(table->Read(in, 1));
        EXPECT_EQ(0u, table->GetCount());
    }
}

TEST(RelationshipTable, InlineLayoutHoldsItsValues)
{
    TestPersistSystem();
    tBytes bytes;
    AppendU32(bytes, static_cast<uint32_t>(-1));
    AppendU32(bytes, 3);
    AppendU32(bytes, 0); // item 0 absent
    AppendU32(bytes, 1); // item 1: id 12, values 5, 6
    AppendU32(bytes, 12);
    AppendU32(bytes, 2);
    AppendU32(bytes, 5);
    AppendU32(bytes, 6);
    AppendU32(bytes, 1); // item 2: id 20 with a negative value count
    AppendU32(bytes, 20);
    AppendU32(bytes, static_cast<uint32_t>(-4));
    cByteIStream in(bytes);
    cJBAutoRefCount<cQVRelationshipTable> table(new cQVRelationshipTable());
    ASSERT_TRUE(table->Read(in, 2));
    EXPECT_EQ(0u, in.Left());
    EXPECT_EQ((std::set<uint32_t>{0, 12, 20}), Keys(*table));
    EXPECT_EQ((std::vector<uint32_t>{5, 6}), Values(*table, 12));
    EXPECT_EQ(0u, table->GetValueCount(0));
    EXPECT_EQ(0u, table->GetValueCount(20));
}

TEST(RelationshipTable, InlineValuesLongerThanTheStreamFail)
{
    TestPersistSystem();
    tBytes bytes;
    AppendU32(bytes, static_cast<uint32_t>(-2));
    AppendU32(bytes, 1);
    AppendU32(bytes, 1);
    AppendU32(bytes, 12);
    AppendU32(bytes, 0x7fffffff);
    AppendU32(bytes, 5);
    cByteIStream in(bytes);
    cJBAutoRefCount<cQVRelationshipTable> table(new cQVRelationshipTable());
    EXPECT_FALSE(table->Read(in, 2));
    EXPECT_EQ(0u, table->GetCount());
}

TEST(RelationshipTable, RecordStreamNamesWhereEntriesLive)
{
    TestPersistSystem();
    const struct {
        int32_t version;
        uint32_t type;
        uint32_t group;
    } cases[] = {
        {3, kQVRelationshipEntryType, kTableGroup},
        {2, kTableOwnerType, kQVRelationshipOldEntryGroup},
    };
    for (const auto& c : cases) {
        const cJBAutoRefCount<cQVPersistDBRecord> record =
            Record(cYXPersistResourceKey(kTableOwnerType, kTableGroup, 5), TableBytes(c.version, {3}));
        cJBAutoRefCount<cQVRelationshipTable> table(new cQVRelationshipTable());
        ASSERT_TRUE(table->Read(*record->AsIStream(), 5));
        EXPECT_EQ(c.type, table->GetEntryType());
        EXPECT_EQ(c.group, table->GetEntryGroup());
    }
}

TEST(RelationshipTable, EntriesLoadOnFirstUseFromTheOwnersSegment)
{
    cTestPersistSystem& persist = TestPersistSystem();
    persist.mSegment = NewOpenPackage("load.package");
    const cYXPersistResourceKey ownerKey(kTableOwnerType, kTableGroup, 5);
    Store(*persist.mSegment, ownerKey, TableBytes(3, {3, 9, 11}));
    Store(*persist.mSegment, cYXPersistResourceKey(kQVRelationshipEntryType, kTableGroup, 0x00050003),
          EntryBytes(2, {10, 20, 30}));
    // A stored entry of another version, and one whose count runs past its
    // bytes, load with no values.
    Store(*persist.mSegment, cYXPersistResourceKey(kQVRelationshipEntryType, kTableGroup, 0x00050009),
          EntryBytes(3, {1, 2}));
    tBytes cut = EntryBytes(2, {1});
    cut[4] = 0xff;
    Store(*persist.mSegment, cYXPersistResourceKey(kQVRelationshipEntryType, kTableGroup, 0x0005000b), cut);

    const cJBAutoRefCount<cQVPersistDBRecord> record = Record(ownerKey, TableBytes(3, {3, 9, 11}));
    cJBAutoRefCount<cQVRelationshipTable> table(new cQVRelationshipTable());
    ASSERT_TRUE(table->Read(*record->AsIStream(), 5));
    EXPECT_EQ((std::vector<uint32_t>{10, 20, 30}), Values(*table, 3));
    EXPECT_EQ(0u, table->GetValueCount(9));
    EXPECT_EQ(0u, table->GetValueCount(11));
    EXPECT_EQ(3u, table->GetCount());
}

TEST(RelationshipTable, WriteIntoARecordStoresLoadedEntriesOnly)
{
    cTestPersistSystem& persist = TestPersistSystem();
    persist.mSegment = NewOpenPackage("write.package");
    const cYXPersistResourceKey ownerKey(kTableOwnerType, kTableGroup, 5);
    const cYXPersistResourceKey loadedKey(kQVRelationshipEntryType, kTableGroup, 0x00050003);
    const cYXPersistResourceKey untouchedKey(kQVRelationshipEntryType, kTableGroup, 0x00050009);
    Store(*persist.mSegment, ownerKey, TableBytes(3, {3, 9}));
    Store(*persist.mSegment, loadedKey, EntryBytes(2, {1}));
    Store(*persist.mSegment, untouchedKey, EntryBytes(2, {4, 4}));

    const cJBAutoRefCount<cQVPersistDBRecord> in = Record(ownerKey, TableBytes(3, {3, 9}));
    cJBAutoRefCount<cQVRelationshipTable> table(new cQVRelationshipTable());
    ASSERT_TRUE(table->Read(*in->AsIStream(), 5));
    ASSERT_TRUE(table->SetValue(3, 0, 77));
    table->SetValueCount(5, 12, 1);

    const cJBAutoRefCount<cQVPersistDBRecord> out = Record(ownerKey);
    EXPECT_TRUE(table->Write(*out->AsOStream(), 5));
    EXPECT_EQ(20u, RecordBytes(*out).size());
    EXPECT_EQ(EntryBytes(2, {77}), StoredBytes(*persist.mSegment, loadedKey));
    EXPECT_EQ(EntryBytes(2, {0}),
              StoredBytes(*persist.mSegment, cYXPersistResourceKey(kQVRelationshipEntryType, kTableGroup, 0x0005000c)));
    EXPECT_EQ(EntryBytes(2, {4, 4}), StoredBytes(*persist.mSegment, untouchedKey));
}

TEST(RelationshipTable, LoadedEntryWithNowhereToGoFailsTheWrite)
{
    cTestPersistSystem& persist = TestPersistSystem();
    cJBAutoRefCount<cQVRelationshipTable> table(new cQVRelationshipTable());
    table->SetValueCount(5, 3, 1);
    const cJBAutoRefCount<cQVPersistDBRecord> out = Record(cYXPersistResourceKey(kTableOwnerType, kTableGroup, 5));
    EXPECT_FALSE(table->Write(*out->AsOStream(), 5));

    // A table with no loaded entry has nothing to lose.
    cJBAutoRefCount<cQVRelationshipTable> keysOnly(new cQVRelationshipTable());
    const cJBAutoRefCount<cQVPersistDBRecord> second = Record(cYXPersistResourceKey(kTableOwnerType, kTableGroup, 5));
    EXPECT_TRUE(keysOnly->Write(*second->AsOStream(), 5));
    (void)persist;
}

TEST(RelationshipTable, RemoveAndClearDeleteStoredEntriesWhenTheirPlaceIsKnown)
{
    cTestPersistSystem& persist = TestPersistSystem();
    const cJBAutoRefCount<cQVPersistDBRecord> record =
        Record(cYXPersistResourceKey(kTableOwnerType, kTableGroup, 5), TableBytes(3, {3, 9, 11}));
    cJBAutoRefCount<cQVRelationshipTable> table(new cQVRelationshipTable());
    ASSERT_TRUE(table->Read(*record->AsIStream(), 5));

    table->Remove(4);
    EXPECT_FALSE(table->IsDirty());
    EXPECT_TRUE(persist.mDeleted.empty());

    table->Remove(3);
    EXPECT_TRUE(table->IsDirty());
    EXPECT_EQ((std::set<uint32_t>{9, 11}), Keys(*table));
    ASSERT_EQ(1u, persist.mDeleted.size());
    EXPECT_TRUE(persist.mDeleted[0] == cYXPersistResourceKey(kQVRelationshipEntryType, kTableGroup, 0x00050003));

    table->Clear(false);
    EXPECT_EQ(1u, persist.mDeleted.size());

    ASSERT_TRUE(table->Read(*Record(cYXPersistResourceKey(kTableOwnerType, kTableGroup, 5), TableBytes(3, {9, 11}))->AsIStream(), 5));
    table->Clear(true);
    EXPECT_EQ(0u, table->GetCount());
    EXPECT_EQ(3u, persist.mDeleted.size());

    // A table that never learned where its entries live deletes nothing.
    cJBAutoRefCount<cQVRelationshipTable> unplaced(new cQVRelationshipTable());
    unplaced->SetValueCount(5, 3, 1);
    unplaced->Remove(3);
    unplaced->SetValueCount(5, 4, 1);
    unplaced->Clear(true);
    EXPECT_EQ(3u, persist.mDeleted.size());
}

TEST(RelationshipTable, NextKeyOfAnUnknownKeyEndsTheWalk)
{
    TestPersistSystem();
    cJBAutoRefCount<cQVRelationshipTable> table(new cQVRelationshipTable());
    for (uint32_t other = 1; other <= 5; ++other) {
        table->SetValueCount(1, other, 1);
    }
    EXPECT_EQ((std::set<uint32_t>{1, 2, 3, 4, 5}), Keys(*table));
    EXPECT_EQ(kQVRelationshipNoKey, table->GetNextKey(6));
}
