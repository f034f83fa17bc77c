// The neighbourhood record's lot registry, its messages, the upkeep of its
// inventories and the data a neighbourhood group shares.

#include "QV/QVMirlD/QVNeighborhood.h"

#include "QV/QVMirlD/QVFamily.h"
#include "QV/QVMirlD/QVNeighbor.h"
#include "QV/QVMirlD/tests/QVMirlDTestSupport.h"
#include "QV/QVMirlD/tests/QVPeopleTestSupport.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace nQVMirlTest;

namespace {

constexpr uint32_t kLotsTestGroup = 0x7f00a100;
constexpr uint32_t kLotsTestCommunityGUID = 0x0eaa2454;

// A record whose folders are a test folder: the player's folder holds
// "Hood/Lots/", which is also the lots folder of the neighbourhood played.
class cFolderedNeighborhood : public cQVNeighborhood {
public:
    explicit cFolderedNeighborhood(const std::string& profile) : mProfile(profile) {}

    std::string LotsFolder() const { return mProfile + "Hood/Lots/"; }
    void MakePackage(const std::string& name) const
    {
        std::filesystem::create_directories(std::filesystem::path(LotsFolder() + name).parent_path());
        std::ofstream(LotsFolder() + name + ".package") << "x";
    }

protected:
    bool GetLotsFolder(cIYXString& out) override
    {
        out.FromChar(LotsFolder().c_str());
        return true;
    }
    bool GetProfileFolder(cIYXString& out) override
    {
        out.FromChar(mProfile.c_str());
        return true;
    }

private:
    std::string mProfile;
};

class cTestGroupData : public cJBUnknownT<cJBCountPlain, cIQVNeighborhoodGroupData> {
public:
    bool Init(cIQVNeighborhoodInfo*, cIQVNeighborhood*) override { return true; }
    bool Reload(cIQVNeighborhoodInfo*) override { return true; }
    bool Unload() override { return true; }
    bool Save() override { return true; }
    cIQVNeighborhood* GetCurrentNeighborhood() override { return nullptr; }
    cIQVNeighborhood* GetPrimaryNeighborhood() override { return nullptr; }
    void RebuildLotIndex() override {}
    void RebuildLotIndexExcept(int32_t lotId) override { mCalls.push_back("rebuild " + std::to_string(lotId)); }
    bool AddLot(int32_t lotId) override
    {
        mCalls.push_back("add " + std::to_string(lotId));
        return true;
    }
    void RemoveNeighborhood(uint32_t) override {}
    void MarkChanged(uint32_t group) override { mCalls.push_back("changed " + std::to_string(group)); }
    void MarkLotChanged(int32_t) override {}
    cIQVNeighborhood* GetNeighborhoodOfLot(int32_t) override { return nullptr; }
    cIQVNeighborhood* GetNeighborhood(uint32_t) override { return nullptr; }
    cIQVInventory* GetLotInventory(int32_t lotId) override
    {
        mCalls.push_back("inventory " + std::to_string(lotId));
        return nullptr;
    }
    cIQVLotInfo* GetLotInfo(int32_t) override { return nullptr; }
    cIQVLotInfo* GetFirstLotInfo() override { return nullptr; }
    cIQVLotInfo* GetNextLotInfo() override { return nullptr; }
    int32_t GetNextLotID(int32_t) override { return 0; }

    std::vector<std::string> mCalls;
};

// Forgets the packages the record opened in the folder, then the folder.
void LotsTestRemoveFolder(const std::string& folder)
{
    TestPersistSystem().UnregisterSegmentsUnderPath(cJBString(folder.c_str()));
    std::filesystem::remove_all(folder);
}

std::string LotsTestFolder(const char* name)
{
    const std::string folder = ::testing::TempDir() + "ngbh-" + name + "-" + std::to_string(getpid()) + "/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

cJBAutoRefCount<cQVNeighborhoodInfo> LotsTestInfo()
{
    cJBAutoRefCount<cQVNeighborhoodInfo> info(new cQVNeighborhoodInfo());
    info->SetGroupName("Hood");
    info->SetGroup(kLotsTestGroup);
    return info;
}

cJBAutoRefCount<cQVLotInfo> LotsTestLot(int32_t lotId, const char* name, uint8_t type = 0)
{
    cJBAutoRefCount<cQVLotInfo> lot(new cQVLotInfo());
    lot->SetLotID(lotId);
    lot->GetBaseLotInfo()->SetName(name);
    lot->GetBaseLotInfo()->SetLotType(type);
    return lot;
}

cYXPersistResourceKey LotsTestKey(int32_t lotId)
{
    return cYXPersistResourceKey(kCLSID_cQVLotInfo, kLotsTestGroup, static_cast<uint32_t>(lotId), 0);
}

// Serves the lot under its stored key, as the persist system would.
void LotsTestStore(cTestPersistSystem& persist, const cJBAutoRefCount<cQVLotInfo>& lot)
{
    lot->SetKey(LotsTestKey(lot->GetLotID()));
    persist.mServed[LotsTestKey(lot->GetLotID())] = static_cast<cIQVLotInfo*>(lot);
}

bool LotsTestDeleted(const cTestPersistSystem& persist, int32_t lotId)
{
    const cYXPersistResourceKey key = LotsTestKey(lotId);
    return std::find(persist.mDeleted.begin(), persist.mDeleted.end(), key) != persist.mDeleted.end();
}

} // namespace

TEST(NeighborhoodLots, LoadingLeavesOutLotsItCannotPlaceAndSavingKeepsTheirRecords)
{
    TestGame();
    cTestPersistSystem& persist = TestPersistSystem();
    const std::string profile = LotsTestFolder("load");
    const cJBAutoRefCount<cFolderedNeighborhood> record(new cFolderedNeighborhood(profile));
    record->SetGroup(kLotsTestGroup);
    const cJBAutoRefCount<cQVNeighborhoodInfo> info = LotsTestInfo();
    ASSERT_TRUE(record->Init(info));

    // Lot 1 has its package; lot 2 repeats lot 1's name in other letters;
    // lot 3 has no package at all; lot 6 has a package named after the lot;
    // lot 5's name would lead out of the lots folder.
    const auto alpha = LotsTestLot(1, "Alpha");
    const auto clash = LotsTestLot(2, "ALPHA");
    const auto missing = LotsTestLot(3, "Gamma");
    const auto escaping = LotsTestLot(5, "../Beta");
    const auto older = LotsTestLot(6, "Delta");
    for (const auto& lot : {alpha, clash, missing, escaping, older}) {
        LotsTestStore(persist, lot);
    }
    record->MakePackage("Hood_Lot1");
    record->MakePackage("Hood_Lot2");
    record->MakePackage("Hood_Delta");
    record->MakePackage("Hood_../Beta");

    ASSERT_TRUE(record->LoadLots());
    EXPECT_EQ(static_cast<cIQVLotInfo*>(alpha), record->GetLotInfo(1));
    EXPECT_EQ(nullptr, record->GetLotInfo(2));
    EXPECT_EQ(nullptr, record->GetLotInfo(3));
    EXPECT_EQ(nullptr, record->GetLotInfo(5));
    EXPECT_EQ(static_cast<cIQVLotInfo*>(older), record->GetLotInfo(6));
    EXPECT_STREQ("Hood_Delta", older->GetGroupName().ToChar());
    EXPECT_FALSE(alpha->GetBaseLotInfo()->HasFlags(kQVLotChangedFlag));
    EXPECT_EQ(7, record->GetNextLotIDValue());

    struct sLookup {
        const char* name;
        cIQVLotInfo* expected;
    };
    for (const sLookup& lookup : {sLookup{"alpha", alpha}, sLookup{"*6", older}, sLookup{"*2", nullptr},
                                  sLookup{"*", nullptr}, sLookup{"Gamma", nullptr}}) {
        SCOPED_TRACE(lookup.name);
        EXPECT_EQ(lookup.expected, record->GetLotInfoByName(cJBString(lookup.name)));
    }
    std::vector<int32_t> walked;
    for (cIQVLotInfo* lot = record->GetFirstLotInfo(); lot; lot = record->GetNextLotInfo()) {
        walked.push_back(lot->GetLotID());
    }
    EXPECT_EQ((std::vector<int32_t>{1, 6}), walked);

    // A record stored since, and not registered, is deleted; the lots left
    // out at load keep theirs. A changed lot is saved under its key.
    LotsTestStore(persist, LotsTestLot(9, "Later"));
    alpha->SetLotOwner(4);
    EXPECT_TRUE(record->SaveLots());
    EXPECT_TRUE(LotsTestDeleted(persist, 9));
    EXPECT_FALSE(LotsTestDeleted(persist, 2));
    EXPECT_FALSE(LotsTestDeleted(persist, 3));
    EXPECT_FALSE(LotsTestDeleted(persist, 5));
    EXPECT_FALSE(LotsTestDeleted(persist, 6));
    EXPECT_EQ(std::vector<cYXPersistResourceKey>{LotsTestKey(1)}, persist.mSaved);
    EXPECT_FALSE(alpha->GetBaseLotInfo()->HasFlags(kQVLotChangedFlag));

    // After a shutdown nothing counts as loaded, so nothing is deleted.
    persist.mDeleted.clear();
    EXPECT_TRUE(record->Shutdown());
    EXPECT_EQ(nullptr, record->GetLotInfo(1));
    EXPECT_TRUE(record->SaveLots());
    EXPECT_TRUE(persist.mDeleted.empty());
    LotsTestRemoveFolder(profile);
}

TEST(NeighborhoodLots, AddingRenamingAndRemovingLots)
{
    sTestGame& game = TestGame();
    PeopleMessageServer();
    const std::string profile = LotsTestFolder("add");
    const cJBAutoRefCount<cFolderedNeighborhood> record(new cFolderedNeighborhood(profile));
    record->SetGroup(kLotsTestGroup);
    const cJBAutoRefCount<cQVNeighborhoodInfo> info = LotsTestInfo();
    game.state->mCurrentInfo = info;
    const cJBAutoRefCount<cTestGroupData> groupData(new cTestGroupData());
    record->SetGroupData(groupData);
    ASSERT_TRUE(record->Init(info));
    PeopleMessageServer()->ProcessPostedMessages();
    const cPeopleListening listening{kQVMsgLotAdded, kQVMsgLotRemovalDone};

    // Ids 1 and 2 have packages already: a lot without an id takes 3.
    record->MakePackage("Hood_Lot1");
    record->MakePackage("Hood_Lot2");
    const auto first = LotsTestLot(0, "First", kQVCommunityLotType);
    ASSERT_TRUE(record->AddLot(first));
    EXPECT_EQ(3, first->GetLotID());
    EXPECT_STREQ("Hood_Lot3", first->GetGroupName().ToChar());
    const auto second = LotsTestLot(-1, "Second");
    ASSERT_TRUE(record->AddLot(second));
    EXPECT_EQ(4, second->GetLotID());
    EXPECT_EQ(5, record->GetNextLotIDValue());
    EXPECT_TRUE(record->AreLotsLoaded());

    // Renaming to a name in use, in any letters, changes nothing.
    EXPECT_FALSE(record->RenameLot(second, cJBString("FIRST")));
    EXPECT_TRUE(record->RenameLot(second, cJBString("Renamed")));
    EXPECT_EQ(static_cast<cIQVLotInfo*>(second), record->GetLotInfoByName(cJBString("renamed")));
    EXPECT_EQ(nullptr, record->GetLotInfoByName(cJBString("Second")));

    // Neighbours' references to the community lot go with it; references
    // to other lots stay.
    cIQVInventory* const neighbor = record->GetNeighborInventory(20);
    ASSERT_NE(nullptr, neighbor);
    for (const int16_t lotId : {3, 4}) {
        const int16_t index = neighbor->AddSingularToken(kLotsTestCommunityGUID, 0, 0);
        neighbor->GetSingularToken(index)->PushProperty(lotId);
    }
    ASSERT_NE(nullptr, record->GetLotInventory(3));

    EXPECT_FALSE(record->RemoveLot(99));
    EXPECT_TRUE(record->RemoveLot(3));
    EXPECT_EQ(nullptr, record->GetLotInfo(3));
    EXPECT_EQ(nullptr, record->GetLotInfoByName(cJBString("First")));
    EXPECT_EQ(0u, record->GetLotInventories().count(3));
    ASSERT_EQ(1, neighbor->GetSingularTokenCount());
    EXPECT_EQ(4, neighbor->GetSingularToken(0)->GetProperty(0));
    EXPECT_EQ((std::vector<std::string>{"add 3", "add 4", "rebuild 3"}), groupData->mCalls);

    // A lot of another neighbourhood of the group is asked of the group.
    groupData->mCalls.clear();
    EXPECT_EQ(nullptr, record->GetLotInventory(40));
    EXPECT_EQ(std::vector<std::string>{"inventory 40"}, groupData->mCalls);
    PeopleMessageServer()->ProcessPostedMessages();
    EXPECT_EQ((std::vector<std::string>{"174:3", "174:4", "176:3"}), listening.mLog->mSeen);
    record->Shutdown();
    game.state->mCurrentInfo = nullptr;
    LotsTestRemoveFolder(profile);
}

TEST(NeighborhoodLots, MessagesAboutHouseholdsNeighboursAndLots)
{
    TestGame();
    PeopleMessageServer();
    const std::string profile = LotsTestFolder("messages");
    const cJBAutoRefCount<cFolderedNeighborhood> record(new cFolderedNeighborhood(profile));
    record->SetGroup(kLotsTestGroup);
    const cJBAutoRefCount<cTestGroupData> groupData(new cTestGroupData());
    record->SetGroupData(groupData);
    const auto owned = LotsTestLot(5, "Owned");
    const auto other = LotsTestLot(6, "Other");
    owned->SetLotOwner(12);
    owned->GetBaseLotInfo()->SetFlags(kQVLotOwnedFlag);
    other->SetLotOwner(13);
    ASSERT_TRUE(record->AddLot(owned));
    ASSERT_TRUE(record->AddLot(other));
    record->GetFamilyInventory(7);
    record->GetFamilyInventory(8);
    groupData->mCalls.clear();

    EXPECT_TRUE(record->DoMessage(PeopleMessage(kQVMsgNeighborRemoved, 12)));
    EXPECT_EQ(0, owned->GetLotOwner());
    EXPECT_FALSE(owned->GetBaseLotInfo()->HasFlags(kQVLotOwnedFlag));
    EXPECT_EQ(13, other->GetLotOwner());
    EXPECT_EQ(std::vector<std::string>{"changed " + std::to_string(kLotsTestGroup)}, groupData->mCalls);

    EXPECT_TRUE(record->DoMessage(PeopleMessage(kQVMsgFamilyRemoved, 7)));
    EXPECT_EQ(0u, record->GetFamilyInventories().count(7));
    EXPECT_EQ(1u, record->GetFamilyInventories().count(8));

    EXPECT_TRUE(record->DoMessage(PeopleMessage(kQVMsgLotRemoving, 6)));
    EXPECT_FALSE(record->OnLotRemoved(77));
    EXPECT_FALSE(record->DoMessage(PeopleMessage(kQVMsgLotAdded, 6)));
    PeopleMessageServer()->ProcessPostedMessages();
    LotsTestRemoveFolder(profile);
}

TEST(NeighborhoodLots, ValidatingDropsInventoriesOfWhatIsGoneAndMakesTheMissingOnes)
{
    sTestGame& game = TestGame();
    cLinksScope links;
    const std::string profile = LotsTestFolder("validate");
    const cJBAutoRefCount<cFolderedNeighborhood> record(new cFolderedNeighborhood(profile));
    ASSERT_TRUE(record->AddLot(LotsTestLot(2, "Kept")));
    record->GetLotInventory(9);

    game.families->mFamilies[4] = static_cast<cIQVFamily*>(cJBAutoRefCount<cQVFamily>(new cQVFamily()));
    game.families->mFamilies[5] = static_cast<cIQVFamily*>(cJBAutoRefCount<cQVFamily>(new cQVFamily()));
    record->GetFamilyInventory(4);
    record->GetFamilyInventory(6);

    // Neighbour 30 is a person, 31 a definition of another kind, 32 unknown.
    for (const int16_t neighborId : {30, 31}) {
        const cJBAutoRefCount<cQVNeighbor> neighbor(new cQVNeighbor());
        const cJBAutoRefCount<cTestDefinition> definition(new cTestDefinition(0x900u + neighborId));
        if (neighborId == 31) {
            definition->mFields[9] = 16;
        }
        neighbor->Init(neighborId, definition);
        game.neighbors->mNeighbors[neighborId] = neighbor;
        record->GetNeighborInventory(neighborId);
    }
    record->GetNeighborInventory(32);

    record->ValidateInventories();
    auto keysOf = [](const cIQVNeighborhood::tInventoryMap& map) {
        std::vector<int16_t> keys;
        for (const auto& entry : map) {
            keys.push_back(entry.first);
        }
        return keys;
    };
    EXPECT_EQ(std::vector<int16_t>{2}, keysOf(record->GetLotInventories()));
    EXPECT_EQ((std::vector<int16_t>{4, 5}), keysOf(record->GetFamilyInventories()));
    EXPECT_EQ(std::vector<int16_t>{30}, keysOf(record->GetNeighborInventories()));
    EXPECT_NE(nullptr, record->GetNeighborhoodInventory());
    PeopleMessageServer()->ProcessPostedMessages();
    LotsTestRemoveFolder(profile);
}

TEST(NeighborhoodLots, GroupSharesCounterAndLotNamesThroughThePrimary)
{
    TestGame();
    cTestPersistSystem& persist = TestPersistSystem();
    const cJBAutoRefCount<cQVNeighborhood> primary(new cQVNeighborhood());
    primary->SetGroup(kLotsTestGroup);
    const cJBAutoRefCount<cQVNeighborhood> sub(new cQVNeighborhood());
    sub->SetGroup(kLotsTestGroup + 1);
    sub->SetPrimaryNeighborhood(primary);

    // Without a package for the group there is no counter.
    EXPECT_EQ(0u, primary->BumpCounter(5));
    persist.mSegment = NewOpenPackage("counter");
    EXPECT_EQ(1u, primary->BumpCounter(5));
    EXPECT_EQ(6u, primary->BumpCounter(5));
    EXPECT_EQ(6u, sub->BumpCounter(0));
    EXPECT_EQ(8u, sub->BumpCounter(2));
    EXPECT_EQ((tBytes{8, 0, 0, 0}),
              StoredBytes(*persist.mSegment, cYXPersistResourceKey(kQVCounterRecordType, kLotsTestGroup, 0, 0)));

    // A lot name is found through the token that ties its key to an entry
    // of the group's lot name strings.
    primary->EnsureNeighborhoodInventory();
    cIQVInventory* const shared = primary->GetNeighborhoodInventory();
    const int16_t index = shared->AddSingularToken(kQVLotNameTokenGUID, 0, 0);
    for (const int16_t property : {0, 21, 3}) {
        shared->GetSingularToken(index)->PushProperty(property);
    }
    cIQVStringSet* const names = sub->GetLotNameStrings();
    ASSERT_NE(nullptr, names);
    EXPECT_EQ(names, primary->GetLotNameStrings());
    EXPECT_EQ(cYXPersistResourceKey(kQVLotNameStringsType, kLotsTestGroup, kQVLotNameStringsInstance, 1),
              names->AsPersistResource()->GetKey());
    names->SetString(cJBString("Harbour Row"), 3, kQVCurrentLanguage);
    cJBString text;
    EXPECT_TRUE(sub->GetLotNameString(21, text));
    EXPECT_STREQ("Harbour Row", text.ToChar());
    EXPECT_FALSE(sub->GetLotNameString(22, text));
}

TEST(NeighborhoodLots, RecordAnswersItsFacesAndSavesUnderItsKey)
{
    // No neighbourhood is being played.
    TestGame();
    cTestPersistSystem& persist = TestPersistSystem();
    const cJBAutoRefCount<cQVNeighborhood> record(new cQVNeighborhood());
    const cYXPersistResourceKey key(kCLSID_cQVNeighborhood, kLotsTestGroup, 1, 0);
    record->SetKey(key);
    EXPECT_TRUE(record->Save());
    EXPECT_EQ(std::vector<cYXPersistResourceKey>{key}, persist.mSaved);
    persist.mSaveResult = false;
    EXPECT_FALSE(record->Save());

    const cJBAutoRefCount<cIQVDataContainer> container =
        YXCOM_Interface<cIYXUnknown, cIQVDataContainer>(static_cast<cIQVNeighborhood*>(record), kIID_cIQVDataContainer);
    ASSERT_TRUE(container);
    EXPECT_FALSE(container->Collect(nullptr));
    EXPECT_TRUE(container->Export(nullptr));
    EXPECT_FALSE(container->Import(nullptr));
    // The season look-up reaches the neighbourhood information through the
    // record.
    const cJBAutoRefCount<cIQVNeighborhoodSeasons> seasons = YXCOM_Interface<cIYXUnknown, cIQVNeighborhoodSeasons>(
        static_cast<cIQVNeighborhood*>(record), kIID_cIQVNeighborhoodSeasons);
    ASSERT_TRUE(seasons);
    EXPECT_EQ(1, seasons->GetSeasonOfQuadrant(2));
    const cJBAutoRefCount<cQVNeighborhoodInfo> info = LotsTestInfo();
    info->SetSeasonOfQuadrant(3, 2);
    record->Init(info);
    EXPECT_EQ(3, seasons->GetSeasonOfQuadrant(2));
    record->Shutdown();

    cJBString name;
    EXPECT_FALSE(record->FormatLotPackageName(name, 0, nullptr));
    EXPECT_STREQ("_Lot0", name.ToChar());
}
