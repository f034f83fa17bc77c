// Inventories: counted tokens that merge and saturate, the searches over the
// singular list, moving and removing tokens with their stored object data,
// data id counters and the stored form.

#include "QV/QVMirlD/QVInventory.h"

#include "QV/QVMirlD/tests/QVMirlDTestSupport.h"
#include "YXFrame/Dranny/Base/JBVariant.h"

#include <gtest/gtest.h>

using namespace nQVMirlTest;

namespace {

constexpr uint32_t kChairGUID = 0x1000aa01;
constexpr uint32_t kLampGUID = 0x1000aa02;

int16_t IndexOf(cQVInventory& inventory, cIQVInventory::tPosition position)
{
    return position == inventory.SingularEnd() ? -1 : static_cast<int16_t>(position - inventory.SingularBegin());
}

void SetReadVersion(cIYXIStream& stream, uint32_t version)
{
    stream.SetUserData(new cJBVariant(version));
}

cJBAutoRefCount<cQVInventory> NewInventory()
{
    return cJBAutoRefCount<cQVInventory>(new cQVInventory());
}

} // namespace

TEST(Inventory, CountedTokensMergeSaturateAndLeaveAtZero)
{
    cJBAutoRefCount<cQVInventory> inventory = NewInventory();
    EXPECT_FALSE(inventory->AddCountedTokens(kChairGUID, 2, 0, 0));
    EXPECT_FALSE(inventory->IsCountedChanged());

    EXPECT_TRUE(inventory->AddCountedTokens(kChairGUID, 2, 0x10, 30000));
    EXPECT_TRUE(inventory->AddCountedTokens(kChairGUID, 2, 0x20, 30000));
    ASSERT_EQ(1, inventory->GetCountedTokenCount());
    cIQVInventoryToken* const token = *inventory->CountedBegin();
    EXPECT_EQ(32767, token->GetProperty(0));
    EXPECT_EQ(2, token->GetProperty(1));
    EXPECT_EQ(0x10, token->GetFlags());
    EXPECT_TRUE(inventory->IsCountedChanged());
    EXPECT_FALSE(inventory->IsSingularChanged());

    // Another category is another token.
    EXPECT_TRUE(inventory->AddCountedTokens(kChairGUID, 3, 0, 5));
    EXPECT_EQ(2, inventory->GetCountedTokenCount());
    EXPECT_EQ(1, inventory->FindNextCountedTokenOfCategory(3, -1) - inventory->CountedBegin());
    EXPECT_EQ(inventory->CountedEnd(), inventory->FindNextCountedTokenOfCategory(3, 1));

    EXPECT_TRUE(inventory->RemoveCountedTokens(kChairGUID, 3, 4));
    EXPECT_EQ(1, (*inventory->FindCountedToken(kChairGUID, 3))->GetProperty(0));
    EXPECT_TRUE(inventory->RemoveCountedTokens(kChairGUID, 3, 1));
    EXPECT_EQ(inventory->CountedEnd(), inventory->FindCountedToken(kChairGUID, 3));
    EXPECT_FALSE(inventory->RemoveCountedTokens(kChairGUID, 3, 1));
    EXPECT_FALSE(inventory->RemoveCountedTokens(kChairGUID, 2, -1));
}

TEST(Inventory, AddCountedTokenTakesOnlyTwoPropertiesAndAPositiveCount)
{
    cJBAutoRefCount<cQVInventory> inventory = NewInventory();
    const struct {
        std::vector<int16_t> properties;
        bool accepted;
    } cases[] = {
        {{4, 1, 0}, false},
        {{4}, false},
        {{0, 1}, false},
        {{4, 1}, true},
    };
    for (const auto& entry : cases) {
        cJBAutoRefCount<cQVInventoryToken> token(new cQVInventoryToken());
        token->SetGUID(kLampGUID);
        for (const int16_t property : entry.properties) {
            token->PushProperty(property);
        }
        EXPECT_EQ(entry.accepted, inventory->AddCountedToken(token)) << entry.properties.size();
    }
    ASSERT_EQ(1, inventory->GetCountedTokenCount());
    // The first token is shared; a later one adds its count to it.
    cJBAutoRefCount<cQVInventoryToken> more(new cQVInventoryToken());
    more->SetGUID(kLampGUID);
    more->PushProperty(32766);
    more->PushProperty(1);
    EXPECT_TRUE(inventory->AddCountedToken(more));
    EXPECT_EQ(32767, (*inventory->CountedBegin())->GetProperty(0));
}

TEST(Inventory, SingularSearchesGoForwardAndBackFromAPosition)
{
    cJBAutoRefCount<cQVInventory> inventory = NewInventory();
    for (const uint16_t category : {5, 5, 7, 5}) {
        inventory->AddSingularToken(kChairGUID, 0, category);
    }
    const struct {
        int16_t position;
        bool reversed;
        int16_t found;
    } cases[] = {
        {0, false, 0}, {1, false, 1}, {2, false, 3}, {4, false, -1}, {-3, false, 0},
        {4, true, 1},  {0, true, 3},  {2, true, 0},  {1, true, -1},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(entry.found, IndexOf(*inventory, inventory->FindNextSingularToken(entry.position, 0, 0,
                                                                                  entry.reversed, 5)))
            << entry.position << (entry.reversed ? " reversed" : "");
    }
    EXPECT_EQ(3, inventory->CountSingularTokens(0, 0, 5));

    // Marked tokens are neither found nor counted; the GUID search needs the
    // GUID as well.
    inventory->GetSingularToken(0)->SetFlagBits(kQVInventoryTokenMarkedForDelete);
    inventory->GetSingularToken(3)->SetGUID(kLampGUID);
    EXPECT_EQ(1, IndexOf(*inventory, inventory->FindNextSingularToken(0, 0, 0, false, 5)));
    EXPECT_EQ(2, inventory->CountSingularTokens(0, 0, 5));
    EXPECT_EQ(3, IndexOf(*inventory, inventory->FindNextSingularTokenOfGUID(kLampGUID, 0, 0, 0, false, 5)));
    // Flag values under a mask.
    inventory->GetSingularToken(1)->SetFlags(0x12);
    EXPECT_EQ(1, IndexOf(*inventory, inventory->FindNextSingularToken(0, 0x02, 0x03, false, 5)));
    EXPECT_EQ(-1, IndexOf(*inventory, inventory->FindNextSingularToken(0, 0x01, 0x03, false, 5)));
}

TEST(Inventory, RemovingMarkedTokensAlwaysCountsAsAChange)
{
    cJBAutoRefCount<cQVInventory> inventory = NewInventory();
    inventory->AddSingularToken(kChairGUID, 0, 0);
    inventory->AddSingularToken(kLampGUID, kQVInventoryTokenMarkedForDelete, 0);
    inventory->SetSingularChanged(false);
    EXPECT_TRUE(inventory->RemoveTokensMarkedForDeletion());
    EXPECT_EQ(1, inventory->GetSingularTokenCount());
    inventory->SetSingularChanged(false);
    EXPECT_FALSE(inventory->RemoveSingularTokensIfMarked());
    EXPECT_TRUE(inventory->IsSingularChanged());
    EXPECT_FALSE(inventory->RemoveSingularTokenAt(1));
    EXPECT_TRUE(inventory->RemoveSingularTokensIfGuid(kChairGUID));
    EXPECT_EQ(0, inventory->GetSingularTokenCount());

    // The commit of a change bracket marks the list changed.
    inventory->SetSingularChanged(false);
    inventory->BeginChange();
    EXPECT_TRUE(inventory->CommitChange());
    EXPECT_TRUE(inventory->IsSingularChanged());
}

TEST(Inventory, MovingReplacesTheTokenWithACopyWithoutItsAuxValue)
{
    cJBAutoRefCount<cQVInventory> inventory = NewInventory();
    EXPECT_FALSE(inventory->MoveSingularTokenDown(0));
    inventory->AddSingularToken(kChairGUID, 0, 1);
    inventory->AddSingularToken(kLampGUID, 3, 2);
    inventory->GetSingularToken(1)->SetAuxValue(9);
    inventory->GetSingularToken(1)->PushProperty(44);
    const struct {
        bool up;
        int16_t index;
    } refused[] = {{true, 0}, {true, 2}, {true, -1}, {false, 1}, {false, -1}};
    for (const auto& entry : refused) {
        EXPECT_FALSE(entry.up ? inventory->MoveSingularTokenUp(entry.index)
                              : inventory->MoveSingularTokenDown(entry.index))
            << entry.index;
    }
    cIQVInventoryToken* const before = inventory->GetSingularToken(1);
    EXPECT_TRUE(inventory->MoveSingularTokenUp(1));
    cIQVInventoryToken* const moved = inventory->GetSingularToken(0);
    EXPECT_NE(before, moved);
    EXPECT_EQ(kLampGUID, moved->GetGUID());
    EXPECT_EQ(3, moved->GetFlags());
    EXPECT_EQ(2, moved->GetCategory());
    EXPECT_EQ(44, moved->GetProperty(0));
    EXPECT_EQ(0, moved->GetAuxValue());
    EXPECT_EQ(kChairGUID, inventory->GetSingularToken(1)->GetGUID());
}

TEST(Inventory, RemovedTokensTakeTheirStoredDataAlong)
{
    cTestPersistSystem& persist = TestPersistSystem();
    cJBAutoRefCount<cQVInventory> inventory = NewInventory();
    inventory->AddSingularToken(kChairGUID, 0, 0);
    inventory->AddSingularToken(kLampGUID, 0, 0);
    inventory->GetSingularToken(0)->SetDataID(1005);
    // Without a data group nothing stored is touched.
    EXPECT_TRUE(inventory->RemoveSingularTokenAt(1));
    EXPECT_TRUE(persist.mDeleted.empty());

    inventory->SetDataGroup(0x7f00aa00);
    EXPECT_TRUE(inventory->RemoveSingularTokenAt(0));
    ASSERT_EQ(1u, persist.mDeleted.size());
    EXPECT_EQ(cYXPersistResourceKey(kQVObjectDataType, 0x7f00aa00, 1005, 0), persist.mDeleted[0]);
}

TEST(Inventory, DataIDCounterStartsAtOneThousand)
{
    cTestPersistSystem& persist = TestPersistSystem();
    EXPECT_EQ(0, cQVInventory::AllocateDataIDs(1, 0x7f00bb00, nullptr));
    persist.mSegment = NewOpenPackage("inventory-ids.package");
    EXPECT_EQ(1000, cQVInventory::AllocateDataIDs(1, 0x7f00bb00, nullptr));
    EXPECT_EQ(1001, cQVInventory::AllocateDataIDs(1, 0x7f00bb00, nullptr));
    EXPECT_EQ(1001, cQVInventory::AllocateDataIDs(0, 0x7f00bb00, nullptr));
    EXPECT_EQ(1000, cQVInventory::AllocateDataIDs(5, 0x7f00bb01, nullptr));
    tBytes expected;
    AppendU32(expected, 4);
    AppendU32(expected, 1001);
    EXPECT_EQ(expected, StoredBytes(*persist.mSegment, cYXPersistResourceKey(kQVDataIDCounterType, 0x7f00bb00, 0, 0)));
    persist.mSegment = nullptr;
}

TEST(Inventory, ValidationDropsDuplicateAndMissingDataAndRaisesTheCounter)
{
    cTestPersistSystem& persist = TestPersistSystem();
    persist.mSegment = NewOpenPackage("inventory-validate.package");
    const uint32_t group = 0x7f00cc00;
    Store(*persist.mSegment, cYXPersistResourceKey(kQVObjectDataType, group, 1200, 0), tBytes{1});
    Store(*persist.mSegment, cYXPersistResourceKey(kQVObjectDataExtraType1, group, 1300, 0), tBytes{2});
    cJBAutoRefCount<cQVInventory> inventory = NewInventory();
    inventory->SetDataGroup(group);
    for (const uint32_t dataID : {1200u, 1200u, 1250u}) {
        inventory->GetSingularToken(inventory->AddSingularToken(kChairGUID, 0, 0))->SetDataID(dataID);
    }
    std::set<uint32_t> used;
    int duplicates = 0;
    int missing = 0;
    int raised = 0;
    inventory->ValidateTokenData(used, &duplicates, &missing, &raised);
    EXPECT_EQ(1200u, inventory->GetSingularToken(0)->GetDataID());
    EXPECT_EQ(0u, inventory->GetSingularToken(1)->GetDataID());
    EXPECT_EQ(0u, inventory->GetSingularToken(2)->GetDataID());
    EXPECT_EQ(1, duplicates);
    EXPECT_EQ(1, missing);
    EXPECT_EQ(200, raised);
    EXPECT_EQ(1200, cQVInventory::AllocateDataIDs(0, group, nullptr));

    EXPECT_EQ(1u, cQVInventory::PurgeUnusedTokenData(used, group, nullptr));
    bool found = false;
    StoredBytes(*persist.mSegment, cYXPersistResourceKey(kQVObjectDataExtraType1, group, 1300, 0), &found);
    EXPECT_FALSE(found);
    StoredBytes(*persist.mSegment, cYXPersistResourceKey(kQVObjectDataType, group, 1200, 0), &found);
    EXPECT_TRUE(found);
    persist.mSegment = nullptr;
}

TEST(Inventory, CopiedSingularTokenTakesItsStoredDataUnderANewID)
{
    cTestPersistSystem& persist = TestPersistSystem();
    persist.mSegment = NewOpenPackage("inventory-copy.package");
    const uint32_t sourceGroup = 0x7f00dd00;
    const uint32_t targetGroup = 0x7f00dd01;
    Store(*persist.mSegment, cYXPersistResourceKey(kQVObjectDataType, sourceGroup, 7, 0), tBytes{1, 2, 3});
    Store(*persist.mSegment, cYXPersistResourceKey(kQVObjectDataExtraType2, sourceGroup, 7, 2), tBytes{4});
    cJBAutoRefCount<cQVInventory> source = NewInventory();
    source->SetDataGroup(sourceGroup);
    cIQVInventoryToken* const original = source->GetSingularToken(source->AddSingularToken(kChairGUID, 6, 3));
    original->SetAuxValue(5);
    original->PushProperty(11);
    original->SetDataID(7);

    cJBAutoRefCount<cQVInventory> target = NewInventory();
    EXPECT_FALSE(target->CopySingularToken(source, 1, true, false));
    // Without a data group the stored data cannot follow, so nothing is added.
    EXPECT_FALSE(target->CopySingularToken(source, 0, true, true));
    EXPECT_EQ(0, target->GetSingularTokenCount());

    target->SetDataGroup(targetGroup);
    ASSERT_TRUE(target->CopySingularToken(source, 0, true, true));
    cIQVInventoryToken* const copy = target->GetSingularToken(0);
    EXPECT_EQ(kChairGUID, copy->GetGUID());
    EXPECT_EQ(6, copy->GetFlags());
    EXPECT_EQ(3, copy->GetCategory());
    EXPECT_EQ(5, copy->GetAuxValue());
    EXPECT_EQ(11, copy->GetProperty(0));
    EXPECT_EQ(1000u, copy->GetDataID());
    EXPECT_EQ((tBytes{1, 2, 3}),
              StoredBytes(*persist.mSegment, cYXPersistResourceKey(kQVObjectDataType, targetGroup, 1000, 0)));
    EXPECT_EQ((tBytes{4}),
              StoredBytes(*persist.mSegment, cYXPersistResourceKey(kQVObjectDataExtraType2, targetGroup, 1000, 2)));

    ASSERT_TRUE(target->CopySingularToken(source, 0, false, false));
    EXPECT_EQ(0, target->GetSingularToken(1)->GetPropertyCount());
    EXPECT_EQ(0u, target->GetSingularToken(1)->GetDataID());
    persist.mSegment = nullptr;
}

TEST(Inventory, StoredFormRoundTripsAndDropsUndefinedTokens)
{
    cLinksScope links;
    links.AddDefinition(new cTestDefinition(kChairGUID));
    links.AddDefinition(new cTestDefinition(kQVInventoryObsoleteGlobalGUID));
    cJBAutoRefCount<cQVInventory> inventory = NewInventory();
    inventory->AddCountedTokens(kChairGUID, 1, 0, 3);
    inventory->AddCountedTokens(kLampGUID, 1, 0, 3);
    inventory->AddSingularToken(kChairGUID, 2, 4);
    inventory->AddSingularToken(kQVInventoryObsoleteGlobalGUID, 0, 0);
    cByteOStream out;
    ASSERT_TRUE(inventory->Write(out));
    tBytes head;
    AppendU32(head, 190);
    AppendU32(head, 2);
    EXPECT_EQ(head, tBytes(out.mBytes.begin(), out.mBytes.begin() + 8));

    cByteIStream in(out.mBytes);
    SetReadVersion(in, 210);
    cJBAutoRefCount<cQVInventory> read = NewInventory();
    ASSERT_TRUE(read->Read(in));
    EXPECT_EQ(0u, in.Left());
    EXPECT_TRUE(read->IsCountedChanged());
    EXPECT_TRUE(read->IsSingularChanged());
    ASSERT_EQ(1, read->GetCountedTokenCount());
    EXPECT_EQ(3, (*read->CountedBegin())->GetProperty(0));
    ASSERT_EQ(2, read->GetSingularTokenCount());
    EXPECT_EQ(4, read->GetSingularToken(0)->GetCategory());
}

TEST(Inventory, OldStreamsHaveNoVersionWordAndLoseTheObsoleteGlobalToken)
{
    cLinksScope links;
    links.AddDefinition(new cTestDefinition(kChairGUID));
    links.AddDefinition(new cTestDefinition(kQVInventoryObsoleteGlobalGUID));
    // A version-150 stream: no version word, tokens without aux value,
    // category; a counted token stored without properties.
    tBytes bytes;
    AppendU32(bytes, 1);
    AppendU32(bytes, kChairGUID);
    AppendU16(bytes, 0);
    AppendU32(bytes, 0);
    AppendU32(bytes, 2);
    for (const uint32_t guid : {kQVInventoryObsoleteGlobalGUID, kChairGUID}) {
        AppendU32(bytes, guid);
        AppendU16(bytes, 0);
        AppendU32(bytes, 0);
    }
    const struct {
        int16_t ownerKind;
        int16_t singularKept;
    } cases[] = {{kQVInventoryGlobal, 1}, {kQVInventoryLot, 2}};
    for (const auto& entry : cases) {
        cByteIStream in(bytes);
        SetReadVersion(in, 150);
        cJBAutoRefCount<cQVInventory> inventory = NewInventory();
        inventory->SetOwner(entry.ownerKind, 0);
        ASSERT_TRUE(inventory->Read(in));
        EXPECT_EQ(entry.singularKept, inventory->GetSingularTokenCount()) << entry.ownerKind;
        ASSERT_EQ(1, inventory->GetCountedTokenCount());
        cIQVInventoryToken* const counted = *inventory->CountedBegin();
        EXPECT_EQ(2, counted->GetPropertyCount());
        EXPECT_EQ(1, counted->GetProperty(0));
        EXPECT_EQ(0, counted->GetProperty(1));
    }
}

TEST(Inventory, DamagedCountsFailAtOnce)
{
    cLinksScope links;
    links.AddDefinition(new cTestDefinition(kChairGUID));
    for (const uint32_t count : {0xffffffffu, 0x7fffffffu}) {
        tBytes bytes;
        AppendU32(bytes, 190);
        AppendU32(bytes, count);
        AppendU32(bytes, kChairGUID);
        cByteIStream in(bytes);
        SetReadVersion(in, 190);
        cJBAutoRefCount<cQVInventory> inventory = NewInventory();
        EXPECT_FALSE(inventory->Read(in)) << std::hex << count;
        EXPECT_EQ(0, inventory->GetCountedTokenCount());
    }
}

TEST(Inventory, GameWideRecordCarriesItsVersionAndOwner)
{
    cTestPersistSystem& persist = TestPersistSystem();
    cLinksScope links;
    links.AddDefinition(new cTestDefinition(kChairGUID));
    cJBAutoRefCount<cIYXPersistDBSegment> segment = NewOpenPackage("inventory-gamewide.package");
    cJBAutoRefCount<cQVInventory> inventory = NewInventory();
    inventory->AddSingularToken(kChairGUID, 0, 9);
    ASSERT_TRUE(QVWriteGameWideInventory(*inventory, *segment, 0x7f00ee00));
    const tBytes stored = StoredBytes(*segment, cYXPersistResourceKey(kCLSID_cQVInventory, 0x7f00ee00, 1, 0));
    tBytes head;
    AppendU32(head, 208);
    AppendU32(head, 190);
    ASSERT_GE(stored.size(), 8u);
    EXPECT_EQ(head, tBytes(stored.begin(), stored.begin() + 8));

    cJBAutoRefCount<cQVInventory> read = NewInventory();
    ASSERT_TRUE(QVReadGameWideInventory(*read, *segment, 0x7f00ee00));
    EXPECT_EQ(kQVInventoryGameWide, read->GetOwnerKind());
    EXPECT_EQ(0x7f00ee00u, read->GetDataGroup());
    ASSERT_EQ(1, read->GetSingularTokenCount());
    EXPECT_EQ(9, read->GetSingularToken(0)->GetCategory());
    (void)persist;
}
