// Neighbourhood records: the stored form in its current and older versions,
// damaged inventory counts, and the inventories a sub-neighbourhood takes
// from its primary.

#include "QV/QVMirlD/QVNeighborhood.h"

#include "QV/QVMirlD/tests/QVMirlDTestSupport.h"

#include <gtest/gtest.h>

using namespace nQVMirlTest;

namespace {

constexpr uint32_t kNgbhTestGUID = 0x5eed0a01;

tBytes NgbhBytes(cQVNeighborhood& record)
{
    cByteOStream out;
    EXPECT_TRUE(record.Write(out));
    return out.mBytes;
}

uint32_t NgbhWordAt(const tBytes& bytes, size_t offset)
{
    return uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 | uint32_t(bytes[offset + 2]) << 16 |
           uint32_t(bytes[offset + 3]) << 24;
}

// The header and fixed fields of an older version, up to the settings.
tBytes NgbhOlderStart(uint32_t version, int settings)
{
    tBytes bytes;
    AppendU32(bytes, kQVNeighborhoodTag);
    AppendU32(bytes, version);
    AppendU32(bytes, 0);
    if (version > 106) {
        AppendU32(bytes, 64);
        AppendU32(bytes, 32);
    }
    if (version > 109) {
        const std::string terrain = "Dry";
        bytes.push_back(static_cast<uint8_t>(terrain.size()));
        bytes.insert(bytes.end(), terrain.begin(), terrain.end());
    }
    for (int index = 0; index < settings; ++index) {
        AppendU16(bytes, static_cast<uint16_t>(index + 1));
    }
    return bytes;
}

} // namespace

TEST(Neighborhood, FreshRecordWritesItsDefaults)
{
    TestPersistSystem();
    const cJBAutoRefCount<cQVNeighborhood> record(new cQVNeighborhood());
    const tBytes bytes = NgbhBytes(*record);
    const tBytes start = {0x48, 0x42, 0x47, 0x4e, 0xce, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_GT(bytes.size(), 62u);
    EXPECT_EQ(start, tBytes(bytes.begin(), bytes.begin() + 12));
    EXPECT_EQ(128u, NgbhWordAt(bytes, 44));
    EXPECT_EQ(128u, NgbhWordAt(bytes, 48));
    EXPECT_EQ(9, bytes[52]);
    EXPECT_EQ("Temperate", std::string(bytes.begin() + 53, bytes.begin() + 62));
}

TEST(Neighborhood, RoundTripKeepsEveryFieldAndTheInventoriesInKeyOrder)
{
    cLinksScope links;
    links.AddDefinition(new cTestDefinition(kNgbhTestGUID));
    TestPersistSystem();
    const cJBAutoRefCount<cQVNeighborhood> record(new cQVNeighborhood());
    record->SetShortPair(3, -4);
    cIQVNeighborhood::tNeighborhoodOptions options;
    options.flagA = true;
    options.valueC = 7;
    options.valueD = -9;
    options.valueE = 11;
    options.flagF = true;
    record->SetOptions(options);
    record->SetExtraID(55);
    record->SetSize(64, 96);
    record->SetTerrainType("Coastal");
    record->SetSetting(4, 1);
    record->SetSetting(15, -2);
    record->SetLotsFlag(1);
    for (const int16_t lot : {9, 2, 5}) {
        ASSERT_NE(nullptr, record->GetLotInventory(lot));
    }
    record->GetLotInventory(5)->AddSingularToken(kNgbhTestGUID, 0, 0);
    record->GetFamilyInventory(-3);
    record->GetNeighborInventory(40);
    record->EnsureNeighborhoodInventory();
    record->GetNeighborhoodInventory()->AddSingularToken(kNgbhTestGUID, 0, 0);

    const tBytes bytes = NgbhBytes(*record);
    const cJBAutoRefCount<cQVNeighborhood> copy(new cQVNeighborhood());
    cByteIStream in(bytes);
    ASSERT_TRUE(copy->Read(in));
    EXPECT_EQ(0u, in.Left());
    EXPECT_EQ(bytes, NgbhBytes(*copy));
    cIQVNeighborhood::tNeighborhoodOptions read;
    copy->GetOptions(read);
    EXPECT_TRUE(options == read);
    EXPECT_STREQ("Coastal", copy->GetTerrainType());
    std::vector<int16_t> lots;
    for (const auto& entry : copy->GetLotInventories()) {
        lots.push_back(entry.first);
    }
    EXPECT_EQ((std::vector<int16_t>{2, 5, 9}), lots);
    EXPECT_EQ(1, copy->GetLotInventory(5)->GetSingularTokenCount());
    EXPECT_EQ(kQVInventoryLot, copy->GetLotInventory(5)->GetOwnerKind());
    EXPECT_EQ(1u, copy->GetFamilyInventories().count(-3));
    EXPECT_EQ(1, copy->GetNeighborhoodInventory()->GetSingularTokenCount());
}

TEST(Neighborhood, OlderVersionsFillTheirDefaults)
{
    TestPersistSystem();
    // Version 101: no inventories; version 111 ends with the lots flag.
    {
        tBytes bytes = NgbhOlderStart(101, 16);
        const cJBAutoRefCount<cQVNeighborhood> record(new cQVNeighborhood());
        cByteIStream in(bytes);
        ASSERT_TRUE(record->Read(in));
        EXPECT_TRUE(record->GetLotInventories().empty());
        EXPECT_TRUE(record->GetFamilyInventories().empty());
        EXPECT_TRUE(record->GetNeighborInventories().empty());
        ASSERT_NE(nullptr, record->GetNeighborhoodInventory());
        EXPECT_EQ(0, record->GetNeighborhoodInventory()->GetSingularTokenCount());
        EXPECT_EQ(-1, record->GetExtraID());
        int16_t first = 0;
        int16_t second = 1;
        record->GetShortPair(first, second);
        EXPECT_EQ(8, first);
        EXPECT_EQ(0, second);
        EXPECT_EQ(128u, record->GetWidth());
        EXPECT_STREQ("Temperate", record->GetTerrainType());
        EXPECT_EQ(16, *record->GetSettingRef(15));
        EXPECT_EQ(0u, record->GetFlags());
    }
    {
        // An empty inventory of that version (two counts, no version word
        // of its own), no other inventories, then the lots flag.
        tBytes bytes = NgbhOlderStart(111, 16);
        for (int word = 0; word < 2 + 3; ++word) {
            AppendU32(bytes, 0);
        }
        bytes.push_back(5);
        const cJBAutoRefCount<cQVNeighborhood> older(new cQVNeighborhood());
        cByteIStream in(bytes);
        ASSERT_TRUE(older->Read(in));
        EXPECT_EQ(0u, older->GetFlags());
        EXPECT_EQ(1, older->GetLotsFlag());
        EXPECT_EQ(64u, older->GetWidth());
        EXPECT_STREQ("Dry", older->GetTerrainType());
        EXPECT_EQ(0u, in.Left());
    }
    // Version 19 holds settings word 0 only; the others keep their values.
    {
        tBytes bytes = NgbhOlderStart(19, 1);
        const cJBAutoRefCount<cQVNeighborhood> record(new cQVNeighborhood());
        record->SetSetting(1, 77);
        cByteIStream in(bytes);
        ASSERT_TRUE(record->Read(in));
        EXPECT_EQ(1, *record->GetSettingRef(0));
        EXPECT_EQ(77, *record->GetSettingRef(1));
        EXPECT_EQ(0u, in.Left());
    }
}

TEST(Neighborhood, DamagedInventoryCountsFailAtOnce)
{
    TestPersistSystem();
    const cJBAutoRefCount<cQVNeighborhood> record(new cQVNeighborhood());
    const tBytes current = NgbhBytes(*record);
    // The lot-inventory count sits 13 bytes before the end: three counts,
    // the lots flag and the flags follow the neighbourhood inventory.
    const size_t lotCount = current.size() - 4 - 1 - 4 - 4 - 4;
    struct sCase {
        uint32_t count;
        bool withTail;
    };
    for (const sCase c : {sCase{0x7fffffff, false}, sCase{0x80000000u, true}, sCase{1, false}}) {
        SCOPED_TRACE(c.count);
        tBytes bytes(current.begin(), current.begin() + lotCount);
        AppendU32(bytes, c.count);
        if (c.withTail) {
            bytes.insert(bytes.end(), current.begin() + lotCount + 4, current.end());
        }
        const cJBAutoRefCount<cQVNeighborhood> copy(new cQVNeighborhood());
        cByteIStream in(bytes);
        EXPECT_FALSE(copy->Read(in));
        EXPECT_TRUE(copy->GetLotInventories().empty());
    }
    // A stream that ends early fails.
    cByteIStream shortIn(tBytes(current.begin(), current.end() - 2));
    EXPECT_FALSE(record->Read(shortIn));
}

TEST(Neighborhood, SubNeighborhoodSharesItsPrimarysInventories)
{
    TestPersistSystem();
    const cJBAutoRefCount<cQVNeighborhood> primary(new cQVNeighborhood());
    primary->EnsureNeighborhoodInventory();
    const cJBAutoRefCount<cQVNeighborhood> sub(new cQVNeighborhood());
    sub->SetPrimaryNeighborhood(primary);
    EXPECT_EQ(primary->GetNeighborhoodInventory(), sub->GetNeighborhoodInventory());
    EXPECT_EQ(primary->GetFamilyInventory(4), sub->GetFamilyInventory(4));
    EXPECT_EQ(primary->GetNeighborInventory(6), sub->GetNeighborInventory(6));
    EXPECT_EQ(&primary->GetFamilyInventories(), &sub->GetFamilyInventories());
    // Lot inventories are each record's own; lot 0 goes to the primary.
    EXPECT_NE(primary->GetLotInventory(3), sub->GetLotInventory(3));
    EXPECT_EQ(primary->GetLotInventory(0), sub->GetLotInventory(0));
    EXPECT_EQ(1u, sub->GetLotInventories().size());
}
