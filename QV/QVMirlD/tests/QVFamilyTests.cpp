// Household records: the "FAMI" record in its current and older versions,
// damaged records, live balances, members and friends, merging households,
// the name and description string sets, saving, the history and the
// resource caches.

#include "QV/QVMirlD/QVFamily.h"

#include "QV/QVMirlD/QVInventoryToken.h"
#include "QV/QVMirlD/QVNeighbor.h"
#include "QV/QVMirlD/tests/QVMirlDTestSupport.h"
#include "QVCommon/QVPersist/QVPersistDBRecord.h"
#include "YXFrame/Dranny/Framework/YXClassRegistry.h"

#include <gtest/gtest.h>

using namespace nQVMirlTest;

namespace {

constexpr uint32_t kNeighborhoodGroup = 0x7f00aa10;

cJBAutoRefCount<cQVFamily> NewFamily(int32_t familyId = 12)
{
    cJBAutoRefCount<cQVFamily> family(new cQVFamily());
    family->SetFamilyID(familyId);
    family->SetKey(cYXPersistResourceKey(kCLSID_cQVFamily, kNeighborhoodGroup, static_cast<uint32_t>(familyId), 0));
    return family;
}

tBytes FamilyHeader(uint32_t version)
{
    tBytes bytes;
    AppendU32(bytes, 0x46414d49);
    AppendU32(bytes, version);
    AppendU32(bytes, 0);
    return bytes;
}

// Puts the household on the current lot in lot play.
void PlayHomeLot(sTestGame& game, int32_t familyId)
{
    game.state->mState = kGameStateLot;
    game.state->mHasLot = true;
    game.state->mLotFamily = familyId;
}

// Members whose species the live persons give: pets are non-zero at 186.
struct sHousehold {
    cJBAutoRefCount<cQVFamily> family = NewFamily();
    void Add(cLinksScope& links, uint32_t guid, bool pet)
    {
        cJBAutoRefCount<cTestPerson> person(new cTestPerson());
        person->mPersonData[kQVPersonDataPetSpecies] = pet ? 1 : 0;
        links.AddLivePerson(guid, person);
        family->AddMember(static_cast<int32_t>(guid));
    }
};

sHousehold MakeHousehold(cLinksScope& links, uint32_t firstGUID, int humans, int pets)
{
    sHousehold household;
    uint32_t guid = firstGUID;
    for (int index = 0; index < humans; ++index) {
        household.Add(links, guid++, false);
    }
    for (int index = 0; index < pets; ++index) {
        household.Add(links, guid++, true);
    }
    return household;
}

} // namespace

TEST(Family, WritesVersion86AndReadsItBack)
{
    TestGame();
    cJBAutoRefCount<cQVFamily> family = NewFamily();
    family->SetHomeLot(21);
    family->SetPresentLot(22);
    family->SetCreationOrder(4);
    family->SetFunds(20000);
    family->SetSecondBalance(-7);
    family->SetThirdBalance(300);
    family->SetStoredFunds(19000);
    family->SetStoredSecondBalance(5);
    family->SetStoredThirdBalance(6);
    family->SetAlbumID(0xabc);
    family->SetHouseholdKind(2);
    family->SetFlag1(true);
    family->SetFlag3(true);
    family->AddFriend(0x501);
    for (const int32_t guid : {0x101, 0x102, -3}) {
        family->AddMember(guid);
    }
    cByteOStream out;
    ASSERT_TRUE(family->Write(out));
    ASSERT_EQ(80u, out.mBytes.size());
    const tBytes start = {0x49, 0x4d, 0x41, 0x46, 0x56, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(start, tBytes(out.mBytes.begin(), out.mBytes.begin() + 12));

    cJBAutoRefCount<cQVFamily> copy(new cQVFamily());
    cByteIStream in(out.mBytes);
    ASSERT_TRUE(copy->Read(in));
    EXPECT_EQ(0u, in.Left());
    EXPECT_EQ(21, copy->GetHomeLot());
    EXPECT_EQ(22, copy->GetPresentLot());
    EXPECT_EQ(4, copy->GetCreationOrder());
    EXPECT_EQ(20000, copy->GetFunds());
    EXPECT_EQ(-7, copy->GetSecondBalance());
    EXPECT_EQ(300, copy->GetThirdBalance());
    EXPECT_EQ(19000, copy->GetStoredFunds());
    EXPECT_EQ(5, copy->GetStoredSecondBalance());
    EXPECT_EQ(6, copy->GetStoredThirdBalance());
    EXPECT_EQ(0xabcu, copy->GetAlbumID(false));
    EXPECT_EQ(2u, copy->GetHouseholdKind());
    EXPECT_FALSE(copy->GetFlag0());
    EXPECT_TRUE(copy->GetFlag1());
    EXPECT_FALSE(copy->GetFlag2());
    EXPECT_TRUE(copy->GetFlag3());
    EXPECT_EQ(-3, copy->GetMemberID(2));
    EXPECT_EQ(0x101, copy->GetMemberID(0));
    EXPECT_EQ(0x102, copy->GetMemberID(1));
    EXPECT_EQ(0, copy->GetMemberID(3));
    EXPECT_EQ(nullptr, copy->GetMemberEntry(-1));
}

TEST(Family, ReadsOlderVersions)
{
    TestGame();
    // Version 79: no present lot, no third balance, obsolete word gone,
    // album and kind present, no stored copies.
    {
        // After the header: home lot 9, creation order 3, funds 5000,
        // friend count 0x11, flags 2, one member, album id, household kind.
        tBytes bytes = FamilyHeader(79);
        for (const uint32_t value : {9u, 3u, 5000u, 0x11u, 2u, 1u, 0x777u, 0xa1u, 2u}) {
            AppendU32(bytes, value);
        }
        cJBAutoRefCount<cQVFamily> family(new cQVFamily());
        family->SetSecondBalance(44);
        cByteIStream in(bytes);
        ASSERT_TRUE(family->Read(in));
        EXPECT_EQ(0u, in.Left());
        EXPECT_EQ(9, family->GetPresentLot());
        EXPECT_EQ(3, family->GetCreationOrder());
        EXPECT_EQ(5000, family->GetStoredFunds());
        EXPECT_EQ(0, family->GetSecondBalance());
        EXPECT_EQ(0, family->GetStoredSecondBalance());
        EXPECT_EQ(0, family->GetThirdBalance());
        EXPECT_EQ(0, family->GetStoredThirdBalance());
        EXPECT_TRUE(family->GetFlag1());
        EXPECT_EQ(0x777, family->GetMemberID(0));
        EXPECT_EQ(0xa1u, family->GetAlbumID(false));
        EXPECT_EQ(2u, family->GetHouseholdKind());
    }
    // Older versions, each with its obsolete word and flag bytes.
    struct sCase {
        uint32_t version;
        tBytes body;
        bool flag0;
        bool flag1;
        int32_t creationOrder;
        int32_t funds;
    };
    tBytes version2;
    for (const uint32_t value : {9u, 3u, 5000u, 0xdeadu, 0x11u, 0u}) {
        AppendU32(version2, value);
    }
    tBytes version6;
    for (const uint32_t value : {9u, 3u, 5000u, 0xdeadu, 0x11u}) {
        AppendU32(version6, value);
    }
    version6.insert(version6.end(), {1, 1, 0});
    AppendU32(version6, 0);
    tBytes version0;
    AppendU32(version0, 9);
    AppendU32(version0, 0);
    const sCase cases[] = {
        {2, version2, true, false, 3, 5000},
        {6, version6, true, false, 3, 5000},
        {0, version0, true, false, -1, 0},
    };
    for (const sCase& test : cases) {
        SCOPED_TRACE(test.version);
        tBytes bytes = FamilyHeader(test.version);
        bytes.insert(bytes.end(), test.body.begin(), test.body.end());
        cJBAutoRefCount<cQVFamily> family(new cQVFamily());
        cByteIStream in(bytes);
        ASSERT_TRUE(family->Read(in));
        EXPECT_EQ(0u, in.Left());
        EXPECT_EQ(9, family->GetHomeLot());
        EXPECT_EQ(9, family->GetPresentLot());
        EXPECT_EQ(test.flag0, family->GetFlag0());
        EXPECT_EQ(test.flag1, family->GetFlag1());
        EXPECT_EQ(test.creationOrder, family->GetCreationOrder());
        EXPECT_EQ(test.funds, family->GetFunds());
        EXPECT_EQ(0u, family->GetAlbumID(false));
        EXPECT_EQ(1u, family->GetHouseholdKind());
    }
}

TEST(Family, OldestRecordsTakeTheNameOfTheirDatabaseRecord)
{
    TestGame();
    for (const uint32_t version : {4u, 5u}) {
        SCOPED_TRACE(version);
        tBytes bytes = FamilyHeader(version);
        for (const uint32_t value : {9u, 3u, 5000u, 0xdeadu, 0x11u}) {
            AppendU32(bytes, value);
        }
        bytes.insert(bytes.end(), {1, 0});
        AppendU32(bytes, 0);
        cJBAutoRefCount<cQVPersistDBRecord> record(new cQVPersistDBRecord());
        record->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
        record->SetDataPosition(0);
        const cJBString recordName("Old Household");
        record->SetName(&recordName);
        cJBAutoRefCount<cQVFamily> family(new cQVFamily());
        ASSERT_TRUE(family->Read(*record->AsIStream()));
        EXPECT_STREQ(version == 4 ? "Old Household" : "", family->GetName().ToChar());
        EXPECT_TRUE(family->GetFlag0());
    }
}

TEST(Family, HugeMemberCountFailsWithTheMembersReadKept)
{
    TestGame();
    tBytes bytes = FamilyHeader(86);
    for (int field = 0; field < 8; ++field) {
        AppendU32(bytes, 0);
    }
    AppendU32(bytes, 0xffffffff);
    AppendU32(bytes, 0x101);
    AppendU32(bytes, 0x102);
    cJBAutoRefCount<cQVFamily> family(new cQVFamily());
    family->AddMember(0x999);
    cByteIStream in(bytes);
    EXPECT_FALSE(family->Read(in));
    EXPECT_EQ(0x101, family->GetMemberID(0));
    EXPECT_EQ(0x102, family->GetMemberID(1));
    EXPECT_EQ(nullptr, family->GetMemberEntry(2));
}

TEST(Family, BalancesAreLiveWhileTheHouseholdPlaysItsHomeLot)
{
    sTestGame& game = TestGame();
    cJBAutoRefCount<cQVFamily> family = NewFamily(12);
    family->SetFunds(100);
    game.simulator->mFunds = 777;

    // Another household's lot, or no lot play, leaves the field in charge.
    PlayHomeLot(game, 13);
    EXPECT_EQ(100, family->GetFunds());
    PlayHomeLot(game, 12);
    game.state->mState = kGameStateNeighborhood;
    EXPECT_EQ(100, family->GetFunds());

    PlayHomeLot(game, 12);
    EXPECT_EQ(777, family->GetFunds());
    cByteOStream out;
    family->Write(out);
    cJBAutoRefCount<cQVFamily> copy(new cQVFamily());
    cByteIStream in(out.mBytes);
    copy->Read(in);
    game.state->mState = 0;
    EXPECT_EQ(777, copy->GetFunds());

    PlayHomeLot(game, 12);
    family->SetFunds(555);
    family->SetThirdBalance(9);
    EXPECT_EQ(555, game.simulator->mFunds);
    EXPECT_EQ(9, game.simulator->mThird);
    game.state->mHasLot = false;
    EXPECT_EQ(555, family->GetFunds());
    EXPECT_EQ(9, family->GetThirdBalance());
    // The stored copies never follow the simulator.
    EXPECT_EQ(0, family->GetStoredFunds());
}

TEST(Family, MembersAndFriends)
{
    sTestGame& game = TestGame();
    cJBAutoRefCount<cQVFamily> family = NewFamily();
    family->AddMember(5);
    family->AddMember(6);
    family->AddMember(5);
    family->RemoveMember(9);
    EXPECT_EQ(6, family->GetMemberID(1));
    EXPECT_EQ(nullptr, family->GetMemberEntry(2));
    family->RemoveMember(5);
    EXPECT_EQ(6, family->GetMemberID(0));
    EXPECT_FALSE(family->IsMember(5));

    cJBAutoRefCount<cTestDefinition> definition(new cTestDefinition(6));
    cJBAutoRefCount<cTestPerson> person(new cTestPerson());
    person->mDefinition = definition;
    EXPECT_TRUE(family->IsMemberPerson(person));
    EXPECT_FALSE(family->IsMemberPerson(nullptr));

    EXPECT_EQ(1, family->AddFriend(0x70));
    EXPECT_EQ(1, family->AddFriend(0x70));

    // A stale friend set is rebuilt through the person manager once.
    game.neighbors->mFriends = {0x71, 0x72, 0x73};
    EXPECT_TRUE(family->IsFriendListStale());
    EXPECT_EQ(3, family->GetFriendCount());
    EXPECT_FALSE(family->IsFriendListStale());
    family->AddFriend(0x74);
    std::set<uint32_t> friends = {0x1};
    EXPECT_EQ(4, family->GetFriends(friends));
    EXPECT_EQ((std::set<uint32_t>{0x71, 0x72, 0x73, 0x74}), friends);
    EXPECT_EQ(1, game.neighbors->mCollections);
    family->ClearFriends();
    EXPECT_EQ(0, family->GetFriendCount());
}

TEST(Family, ReadRecordReportsItsStoredFriendCountUntilAsked)
{
    sTestGame& game = TestGame();
    cJBAutoRefCount<cQVFamily> source = NewFamily();
    source->SetFriendListStale(false);
    source->AddFriend(1);
    source->AddFriend(2);
    cByteOStream out;
    source->Write(out);
    cJBAutoRefCount<cQVFamily> family(new cQVFamily());
    cByteIStream in(out.mBytes);
    family->Read(in);
    game.neighbors->mFriends = {9};
    EXPECT_TRUE(family->IsFriendListStale());
    EXPECT_EQ(1, family->GetFriendCount());
}

TEST(Family, CheckMergeTestsItsLimitsInOrder)
{
    sTestGame& game = TestGame();
    SetProperty(game, "maxTotalMirls", 8);
    SetProperty(game, "maxTotalHumans", 8);
    SetProperty(game, "maxTotalPets", 6);
    cLinksScope links;
    sHousehold home = MakeHousehold(links, 0x100, 3, 1);

    struct sCase {
        int humans;
        int pets;
        int32_t expected;
    };
    const sCase cases[] = {
        {4, 0, kQVMergeAllowed},
        {4, 1, kQVMergeTooManyPersons},
        {6, 0, kQVMergeTooManyHumans},
        {0, 6, kQVMergeTooManyPets},
    };
    uint32_t guid = 0x200;
    for (const sCase& test : cases) {
        SCOPED_TRACE(test.humans * 10 + test.pets);
        sHousehold other = MakeHousehold(links, guid, test.humans, test.pets);
        guid += 0x100;
        EXPECT_EQ(test.expected, home.family->CheckMerge(other.family));
    }
    EXPECT_EQ(kQVMergeNoHousehold, home.family->CheckMerge(nullptr));

    sHousehold pets = MakeHousehold(links, 0x900, 0, 2);
    sHousehold morePets = MakeHousehold(links, 0xa00, 0, 1);
    EXPECT_EQ(kQVMergeNoHuman, pets.family->CheckMerge(morePets.family));

    // Away from home comes before every limit.
    home.family->SetPresentLot(44);
    sHousehold crowd = MakeHousehold(links, 0xb00, 9, 9);
    EXPECT_EQ(kQVMergeAway, home.family->CheckMerge(crowd.family));
}

TEST(Family, CheckMergeCountsExpectedAdditionsFromTheInventory)
{
    sTestGame& game = TestGame();
    SetProperty(game, "maxTotalMirls", 8);
    SetProperty(game, "maxTotalHumans", 8);
    SetProperty(game, "maxTotalPets", 6);
    cLinksScope links;
    sHousehold home = MakeHousehold(links, 0x100, 3, 0);
    sHousehold other = MakeHousehold(links, 0x200, 4, 0);

    // The first member's record carries a token of two expected additions.
    cJBAutoRefCount<cQVNeighbor> record(new cQVNeighbor());
    cJBAutoRefCount<cTestDefinition> definition(new cTestDefinition(0x100));
    record->Init(31, definition);
    game.neighbors->mNeighbors[31] = record;
    static cJBAutoRefCount<cIQVInventoryToken> sAdditions;
    sAdditions = new cQVInventoryToken();
    sAdditions->SetGUID(0xed4cb1a4);
    for (const int16_t value : {0, 0, 0, 2}) {
        sAdditions->PushProperty(value);
    }
    QVPersonLinks().getNeighborInventoryTokens = [](int16_t neighborId,
                                                    std::vector<cJBAutoRefCount<cIQVInventoryToken>>& out) {
        if (neighborId != 31) {
            return false;
        }
        out.push_back(sAdditions);
        return true;
    };
    EXPECT_EQ(2, home.family->CountMembers(kQVCountHumanAdditions));
    EXPECT_EQ(5, home.family->CountMembers(kQVCountHumans | kQVCountHumanAdditions));
    EXPECT_EQ(kQVMergeTooManyHumansExpected, home.family->CheckMerge(other.family));
    sAdditions = nullptr;
}

TEST(Family, LoadsItsTextFromTheStringSets)
{
    sTestGame& game = TestGame();
    cTestPersistSystem& persist = TestPersistSystem();
    cJBAutoRefCount<cTestStringSet> names(new cTestStringSet());
    names->Put(1, -1, "Brookes");
    names->Put(2, -1, "By the river");
    cJBAutoRefCount<cTestStringSet> oldNames(new cTestStringSet());
    oldNames->Put(1, -1, "Old name");

    // Family id 32768 names the string set of instance 0.
    persist.mServed[cYXPersistResourceKey(kQVFamilyStringSetType, kNeighborhoodGroup, 0, 0)] =
        static_cast<cIQVStringSet*>(names);
    persist.mServed[cYXPersistResourceKey(kQVFamilyOldStringSetType, kNeighborhoodGroup, 5, 0)] =
        static_cast<cIQVStringSet*>(oldNames);
    cJBAutoRefCount<cQVFamily> family = NewFamily(1);
    EXPECT_TRUE(family->SetFamilyIDAndLoadText(32768));
    EXPECT_EQ(32768, family->GetFamilyID());
    EXPECT_STREQ("Brookes", family->GetName().ToChar());
    EXPECT_STREQ("By the river", family->GetDescription().ToChar());
    EXPECT_FALSE(family->IsTextChanged());

    EXPECT_TRUE(family->SetFamilyIDAndLoadText(5));
    EXPECT_STREQ("Old name", family->GetName().ToChar());

    EXPECT_FALSE(family->SetFamilyIDAndLoadText(6));
    EXPECT_EQ(6, family->GetFamilyID());
    EXPECT_STREQ("Old name", family->GetName().ToChar());

    EXPECT_FALSE(family->SetFamilyIDAndLoadText(-4));
    EXPECT_EQ(-1, family->GetFamilyID());
    EXPECT_STREQ("", family->GetName().ToChar());
    (void)game;
}

TEST(Family, SavesTheRecordItsTextAndItsHistory)
{
    TestGame();
    cTestPersistSystem& persist = TestPersistSystem();
    cJBAutoRefCount<cQVFamily> family = NewFamily(40);
    family->SetName(cJBString("Harbour"));
    family->SetDescription(cJBString("Fishers"));

    // No history yet: the record and a new string set are saved.
    EXPECT_TRUE(family->Save(86));
    ASSERT_EQ(1u, persist.mSaved.size());
    EXPECT_EQ(cYXPersistResourceKey(kCLSID_cQVFamily, kNeighborhoodGroup, 40, 0), persist.mSaved[0]);
    ASSERT_EQ(1u, cTestStringSet::sMade.size());
    cTestStringSet& names = *cTestStringSet::sMade[0];
    EXPECT_EQ(cYXPersistResourceKey(kQVFamilyStringSetType, kNeighborhoodGroup, 40, 0), names.GetKey());
    EXPECT_EQ("Harbour", names.Text(1, -1));
    EXPECT_EQ("Fishers", names.Text(2, -1));
    EXPECT_EQ(1, names.mSaves);
    EXPECT_FALSE(family->IsTextChanged());

    // The history gets its key and is saved with the record; a string set
    // that is stored and unchanged is not written again.
    persist.mServed[names.GetKey()] = static_cast<cIQVStringSet*>(&names);
    persist.mSaved.clear();
    cIQVFamilyHistory* const history = family->GetHistory();
    ASSERT_NE(nullptr, history);
    EXPECT_EQ(history, family->GetHistory());
    EXPECT_TRUE(family->Save(86));
    EXPECT_EQ(1, names.mSaves);
    ASSERT_EQ(2u, persist.mSaved.size());
    EXPECT_EQ(cYXPersistResourceKey(kCLSID_cQVFamilyHistory, kNeighborhoodGroup, 40, 0), persist.mSaved[1]);

    // A failed string-set save makes the result false without stopping the
    // history's.
    family->SetName(cJBString("Quay"));
    names.mSaveResult = 1;
    persist.mSaved.clear();
    EXPECT_FALSE(family->Save(86));
    EXPECT_EQ(2u, persist.mSaved.size());

    // A record that cannot be saved stops everything.
    persist.mSaveResult = false;
    persist.mSaved.clear();
    family->SetName(cJBString("Pier"));
    EXPECT_FALSE(family->Save(86));
    EXPECT_EQ(1u, persist.mSaved.size());
    EXPECT_EQ(2, names.mSaves);

    family->SetFamilyID(-1);
    persist.mSaved.clear();
    EXPECT_FALSE(family->Save(86));
    EXPECT_TRUE(persist.mSaved.empty());
}

TEST(Family, HistoryComesFromThePersistSystemFirst)
{
    TestGame();
    cTestPersistSystem& persist = TestPersistSystem();
    cJBAutoRefCount<cQVFamilyHistory> stored(new cQVFamilyHistory());
    persist.mServed[cYXPersistResourceKey(kCLSID_cQVFamilyHistory, kNeighborhoodGroup, 12, 0)] =
        static_cast<cIQVFamilyHistory*>(stored);
    cJBAutoRefCount<cQVFamily> family = NewFamily(12);
    EXPECT_EQ(static_cast<cIQVFamilyHistory*>(stored), family->GetHistory());
}

TEST(Family, ForgetResourcesDropsTheCachedRecords)
{
    TestGame();
    cTestPersistSystem& persist = TestPersistSystem();
    cJBAutoRefCount<cQVFamily> family = NewFamily(0x8005);
    family->SetName(cJBString("Brookes"));
    EXPECT_TRUE(family->ForgetResources());
    const std::vector<cYXPersistResourceKey> expected = {
        cYXPersistResourceKey(kCLSID_cQVFamily, kNeighborhoodGroup, 0x8005, 0),
        cYXPersistResourceKey(kQVFamilyStringSetType, kNeighborhoodGroup, 5, 0),
        cYXPersistResourceKey(kCLSID_cQVFamilyHistory, kNeighborhoodGroup, 0x8005, 0),
    };
    EXPECT_EQ(expected, persist.mForgotten);
    EXPECT_EQ(-1, family->GetFamilyID());
    EXPECT_STREQ("", family->GetName().ToChar());
    EXPECT_TRUE(family->IsTextChanged());
}

TEST(Family, LotValueNetWorthAndAlbum)
{
    sTestGame& game = TestGame();
    cJBAutoRefCount<cQVFamily> family = NewFamily(12);
    EXPECT_EQ(0, family->GetHomeLotValue());
    family->SetHomeLot(21);
    EXPECT_EQ(0, family->GetHomeLotValue());
    game.neighborhood->mLotValues[21] = 40000;
    EXPECT_EQ(40000, family->GetHomeLotValue());
    PlayHomeLot(game, 12);
    game.simulator->mLotValue = 41000;
    EXPECT_EQ(41000, family->GetHomeLotValue());

    game.simulator->mFunds = 10;
    game.families->mLotWorth = 5;
    EXPECT_EQ(15, family->GetNetWorth());

    EXPECT_EQ(0u, family->GetAlbumID(false));
    const uint32_t album = family->GetAlbumID(true);
    EXPECT_NE(0u, album);
    EXPECT_EQ(album, family->GetAlbumID(true));
}

TEST(Family, ClassRegistryMakesTheRecordsWithTheirFaces)
{
    TestPersistSystem();
    struct sCase {
        uint32_t classId;
        std::vector<uint32_t> ids;
    };
    const sCase cases[] = {
        {kCLSID_cQVFamily, {1, kIID_cIQVFamily, kIID_cIYXSerializable, kIID_cIYXPersistResource}},
        {kCLSID_cQVFamilyHistory, {1, kIID_cIQVFamilyHistory, kIID_cIYXSerializable, kIID_cIYXPersistResource}},
    };
    for (const sCase& test : cases) {
        SCOPED_TRACE(test.classId);
        cIYXUnknown* made = nullptr;
        ASSERT_TRUE(YXCOM()->GetClassObject(test.classId, 1, reinterpret_cast<void**>(&made)));
        for (const uint32_t iid : test.ids) {
            void* answer = nullptr;
            EXPECT_TRUE(made->QueryInterface(iid, &answer)) << std::hex << iid;
            static_cast<cIYXUnknown*>(answer)->Release();
        }
        cIYXSerializable* serializable = nullptr;
        ASSERT_TRUE(made->QueryInterface(kIID_cIYXSerializable, reinterpret_cast<void**>(&serializable)));
        EXPECT_EQ(test.classId, serializable->GetClassID());
        serializable->Release();
        made->Release();
    }
}
