// The family manager: family ids and creation order, loading the
// neighbourhood's households, deleting them, the cheat list, moving in,
// members joining and leaving, saving and the statistics snapshots.

#include "QV/QVMirlD/QVFamilyManager.h"

#include "QV/QVMirlD/QVDataExchangeContexts.h"
#include "QV/QVMirlD/QVExpenseReport.h"
#include "QV/QVMirlD/QVInventory.h"
#include "QV/QVMirlD/QVNeighbor.h"
#include "QV/QVMirlD/QVNeighborManager.h"
#include "QV/QVMirlD/QVNeighborhood.h"
#include "QV/QVMirlD/tests/QVPeopleTestSupport.h"
#include "QVCommon/QVCommon/QVGlobals.h"
#include "YXFrame/Dranny/Base/JBVariant.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

using namespace nQVMirlTest;

namespace {

constexpr uint32_t kHouseholdsGroup = 0x7f00cc30;

// The neighbourhood record as households move in: lot information by lot,
// the lots' states and prices.
class cHouseholdsHousing : public cJBUnknownT<cJBCountPlain, cIQVNeighborhoodHousing> {
public:
    struct sLot {
        int32_t type = 0;
        uint32_t flags = 0;
        int32_t state = 0;
        bool priced = false;
        int32_t price = 0;
        bool forSale = false;
    };

    int32_t GetNeighborhoodType() override { return mType; }
    bool GetLotInfo(int32_t lotId, int32_t& lotType, uint32_t& flags) override
    {
        const auto found = mLots.find(lotId);
        if (found == mLots.end()) {
            return false;
        }
        lotType = found->second.type;
        flags = found->second.flags;
        return true;
    }
    int32_t GetLotState(int32_t lotId) override { return mLots.count(lotId) ? mLots[lotId].state : 0; }
    bool GetLotSale(int32_t lotId, int32_t& price, bool& forSale) override
    {
        if (!mLots.count(lotId) || !mLots[lotId].priced) {
            return false;
        }
        price = mLots[lotId].price;
        forSale = mLots[lotId].forSale;
        return true;
    }
    void RefreshLotPersons() override { ++mRefreshes; }

    int32_t mType = 1;
    std::map<int32_t, sLot> mLots;
    int mRefreshes = 0;
};

// The simulator with its accounts and its global values.
class cHouseholdsSimulator
    : public cJBUnknownT<cJBCountPlain, cIQVSimulator, cIQVSimulatorAccounts> {
public:
    int32_t FrameUpdate() override { return 0; }
    void Pause(bool) override {}
    bool IsPaused() override { return false; }
    int32_t GetFunds() override { return mFunds; }
    void SetFunds(int32_t funds) override { mFunds = funds; }
    int32_t GetSecondBalance() override { return 0; }
    void SetSecondBalance(int32_t) override {}
    int32_t GetThirdBalance() override { return 0; }
    void SetThirdBalance(int32_t) override {}
    int32_t GetLotValue(int32_t) override { return 0; }
    int16_t GetGlobal(int16_t index) override { return mGlobals[index]; }
    void SetGlobal(int16_t index, int16_t value) override { mGlobals[index] = value; }
    bool IsRunningBehavior() override { return false; }
    void SetRunningBehavior(bool) override {}
    uint16_t NextLinkID() override { return 1; }
    int32_t GetObjectsValue() override { return 800; }
    int32_t GetArchitectureValue() override { return 9000; }
    // Categories 0 to 9 hold 10, 20, ... 100; the category past them is
    // left out of the report.
    void FillExpenseReport(cIQVExpenseReport& report) override
    {
        for (int32_t category = 0; category <= kQVExpenseCategories; ++category) {
            report.Add(category, 10 * (category + 1));
        }
    }

    int32_t mFunds = 0;
    std::map<int16_t, int16_t> mGlobals;
};

// The test game with the housing and simulator doubles in the globals.
struct sHouseholdsWorld {
    sTestGame& game = TestGame();
    cJBAutoRefCount<cHouseholdsHousing> housing{new cHouseholdsHousing()};
    cJBAutoRefCount<cHouseholdsSimulator> simulator{new cHouseholdsSimulator()};
    cJBAutoRefCount<cQVFamilyManager> manager{new cQVFamilyManager()};

    sHouseholdsWorld()
    {
        game.globals->SetNeighborhood(static_cast<cIQVNeighborhoodHousing*>(housing));
        game.globals->SetSimulator(simulator);
    }
};

// A stored household with the member GUIDs, served under its key.
cJBAutoRefCount<cQVFamily> ServeHousehold(int32_t familyId, std::initializer_list<int32_t> members,
                                          int32_t creationOrder = 0)
{
    cJBAutoRefCount<cQVFamily> family(new cQVFamily());
    family->SetFamilyID(familyId);
    family->SetCreationOrder(creationOrder);
    for (const int32_t guid : members) {
        family->AddMember(guid);
    }
    const cYXPersistResourceKey key(kCLSID_cQVFamily, kHouseholdsGroup, static_cast<uint32_t>(familyId), 0);
    family->SetKey(key);
    PeoplePersist().mServed[key] = static_cast<cIQVFamily*>(family);
    return family;
}

std::vector<int16_t> HouseholdIDsOf(cQVFamilyManager& manager)
{
    std::vector<int16_t> ids;
    manager.GetFamilyIDs(ids);
    return ids;
}

int32_t CreatedHouseholdID(cQVFamilyManager& manager, int32_t requested)
{
    cJBAutoRefCount<cIQVFamily> family;
    return manager.CreateFamily(family, requested) ? family->GetFamilyID() : -100;
}

} // namespace

TEST(FamilyManager, FamilyIdsFillTheLowestGapAndRefuseIdsOutOfRange)
{
    sHouseholdsWorld world;
    ServeHousehold(1, {0x101});
    ServeHousehold(2, {0x102});
    ServeHousehold(4, {0x104});
    ASSERT_TRUE(world.manager->Load(kHouseholdsGroup));

    EXPECT_EQ(3, CreatedHouseholdID(*world.manager, 0));
    cIQVFamily* const three = world.manager->GetFamily(3);
    ASSERT_NE(nullptr, three);
    EXPECT_EQ(0, world.manager->DeleteFamily(three));
    // Deleted households do not hold their id until the next save.
    EXPECT_EQ(3, CreatedHouseholdID(*world.manager, 0));

    // Above the range the id would come back negative from the package and
    // overwrite another household's name set.
    const int32_t before = world.manager->GetFamilyCount();
    EXPECT_EQ(-100, CreatedHouseholdID(*world.manager, 40000));
    EXPECT_EQ(-100, CreatedHouseholdID(*world.manager, 32752));
    EXPECT_EQ(32751, CreatedHouseholdID(*world.manager, 32751));
    EXPECT_EQ(-100, CreatedHouseholdID(*world.manager, 32751));
    EXPECT_EQ(before + 1, world.manager->GetFamilyCount());
    EXPECT_EQ(1, world.manager->GetFamily(-2)->GetFamilyID());
}

TEST(FamilyManager, NewHouseholdsComeFirstAndAreAnnounced)
{
    sHouseholdsWorld world;
    // Messages posted by earlier tests go first.
    PeopleMessageServer()->ProcessPostedMessages();
    const cPeopleListening listening{kQVMsgFamilyCreated};
    ASSERT_TRUE(world.manager->Load(kHouseholdsGroup));
    ASSERT_EQ((std::vector<int16_t>{0}), HouseholdIDsOf(*world.manager));
    EXPECT_EQ(std::string("Default"), world.manager->GetFamily(0)->GetName().ToChar());

    world.housing->mType = kQVUniversityNeighborhood;
    cJBAutoRefCount<cIQVFamily> first;
    ASSERT_TRUE(world.manager->CreateFamily(first, 0));
    EXPECT_EQ(1, first->GetCreationOrder());
    EXPECT_EQ(2u, first->GetHouseholdKind());
    // Without the neighbourhood constants a household starts without money.
    EXPECT_EQ(0, first->GetFunds());
    cJBAutoRefCount<cIQVFamily> second;
    ASSERT_TRUE(world.manager->CreateFamily(second, 0));
    EXPECT_EQ(2, second->GetCreationOrder());
    EXPECT_EQ((std::vector<int16_t>{2, 1, 0}), HouseholdIDsOf(*world.manager));
    EXPECT_EQ(cYXPersistResourceKey(kCLSID_cQVFamily, kHouseholdsGroup, 2, 0), second->GetPersistResource()->GetKey());

    // Posted: delivered on the server's tick.
    EXPECT_TRUE(listening.mLog->mSeen.empty());
    PeopleMessageServer()->ProcessPostedMessages();
    EXPECT_EQ((std::vector<std::string>{"165:1", "165:2"}), listening.mLog->mSeen);
}

TEST(FamilyManager, LoadSortsHouseholdsAndLeavesOutThoseWithoutKnownMembers)
{
    sHouseholdsWorld world;
    ServeHousehold(5, {0x105}, 3);
    ServeHousehold(6, {0x106}, 7);
    ServeHousehold(7, {0x107}, 3);
    ServeHousehold(8, {});
    // Its only member is unknown to the person manager of this group.
    ServeHousehold(9, {0x999}, 9);

    cLinksScope links;
    const cJBAutoRefCount<cQVNeighborManager> persons(new cQVNeighborManager());
    persons->Load(static_cast<int32_t>(kHouseholdsGroup), false);
    for (const uint32_t guid : {0x105u, 0x106u, 0x107u}) {
        cJBAutoRefCount<cTestDefinition> definition(new cTestDefinition(guid));
        links.AddDefinition(definition);
        persons->AddNeighbor(definition);
    }
    world.game.globals->SetNeighborManager(static_cast<cIQVNeighborManager*>(persons));

    ASSERT_TRUE(world.manager->Load(kHouseholdsGroup));
    EXPECT_EQ((std::vector<int16_t>{6, 7, 5, 0}), HouseholdIDsOf(*world.manager));
    EXPECT_EQ(nullptr, world.manager->GetFamily(8));
    EXPECT_EQ(nullptr, world.manager->GetFamily(9));
    world.game.globals->SetNeighborManager(nullptr);
}

TEST(FamilyManager, DeletingEmptyHouseholdsTakesTheirLotsAway)
{
    sHouseholdsWorld world;
    const cPeopleListening listening{kQVMsgFamilyDeleted};
    ServeHousehold(1, {0x101});
    ASSERT_TRUE(world.manager->Load(kHouseholdsGroup));
    cJBAutoRefCount<cIQVFamily> housed;
    cJBAutoRefCount<cIQVFamily> damaged;
    ASSERT_TRUE(world.manager->CreateFamily(housed, 0));
    ASSERT_TRUE(world.manager->CreateFamily(damaged, 0));
    housed->SetHomeLot(14);
    // A damaged negative home lot would be refused by every deletion.
    damaged->SetHomeLot(-1);
    world.simulator->mGlobals[9] = static_cast<int16_t>(damaged->GetFamilyID());

    EXPECT_EQ(-1, world.manager->DeleteFamily(housed));
    EXPECT_EQ(-1, world.manager->DeleteFamily(world.manager->GetFamily(0)));
    EXPECT_EQ(-1, world.manager->DeleteFamily(nullptr));
    EXPECT_TRUE(listening.mLog->mSeen.empty());

    world.manager->DoMessage(PeopleMessage(kQVMsgDeleteEmptyFamilies, 0));
    EXPECT_EQ((std::vector<int16_t>{1, 0}), HouseholdIDsOf(*world.manager));
    EXPECT_EQ(0, housed->GetHomeLot());
    EXPECT_EQ(0, world.simulator->mGlobals[9]);
    EXPECT_EQ((std::vector<std::string>{"164:3", "164:2"}), listening.mLog->mSeen);
    EXPECT_EQ(-1, world.manager->DeleteFamily(housed));
}

TEST(FamilyManager, SaveAllDeletesTheRecordsOfDeletedHouseholds)
{
    sHouseholdsWorld world;
    cTestPersistSystem& persist = PeoplePersist();
    persist.mSegment = NewOpenPackage("households-save");
    const cYXPersistResourceKey goneKey(kCLSID_cQVFamily, kHouseholdsGroup, 2, 0);
    Store(*persist.mSegment, goneKey, tBytes{1, 2, 3});
    ServeHousehold(1, {0x101});
    ServeHousehold(2, {0x102});
    ASSERT_TRUE(world.manager->Load(kHouseholdsGroup));
    cIQVFamily* const gone = world.manager->GetFamily(2);
    gone->RemoveMember(0x102);
    ASSERT_EQ(0, world.manager->DeleteFamily(gone));
    EXPECT_EQ(1u, world.manager->GetDeletedCount());

    persist.mSaved.clear();
    EXPECT_TRUE(world.manager->SaveAll());
    EXPECT_EQ(0u, world.manager->GetDeletedCount());
    bool found = true;
    StoredBytes(*persist.mSegment, goneKey, &found);
    EXPECT_FALSE(found);
    const std::vector<cYXPersistResourceKey>& saved = persist.mSaved;
    EXPECT_NE(saved.end(),
              std::find(saved.begin(), saved.end(), cYXPersistResourceKey(kCLSID_cQVFamily, kHouseholdsGroup, 1, 0)));
    EXPECT_EQ(saved.end(), std::find(saved.begin(), saved.end(), goneKey));

    world.manager->Unload();
    EXPECT_EQ(0, world.manager->GetFamilyCount());
}

TEST(FamilyManager, CheatListKeepsTheNewest25WhileRecording)
{
    sHouseholdsWorld world;
    world.manager->DoMessage(PeopleMessage(kQVMsgCheatUsed, 0, "ignored"));
    EXPECT_TRUE(world.manager->GetCheatList().empty());

    world.manager->DoMessage(PeopleMessage(kQVMsgRecordCheatsOn, 0));
    for (int index = 1; index <= 26; ++index) {
        world.manager->DoMessage(PeopleMessage(kQVMsgCheatUsed, 0, ("cheat " + std::to_string(index)).c_str()));
    }
    ASSERT_EQ(25u, world.manager->GetCheatList().size());
    EXPECT_EQ(std::string("cheat 2"), world.manager->GetCheatList().front().ToChar());
    EXPECT_EQ(std::string("cheat 26"), world.manager->GetCheatList().back().ToChar());

    for (const uint32_t emptying : {kQVMsgRecordCheatsOn, kQVMsgRecordCheatsOff}) {
        world.manager->DoMessage(PeopleMessage(kQVMsgCheatUsed, 0, "one more"));
        world.manager->DoMessage(PeopleMessage(emptying, 0));
        EXPECT_TRUE(world.manager->GetCheatList().empty());
    }
    world.manager->DoMessage(PeopleMessage(kQVMsgCheatUsed, 0, "after"));
    EXPECT_TRUE(world.manager->GetCheatList().empty());
}

TEST(FamilyManager, MovingInIsCheckedAgainstTheLotAndItsOccupants)
{
    sHouseholdsWorld world;
    cLinksScope links;
    SetProperty(world.game, "maxTotalMirls", 20);
    SetProperty(world.game, "maxTotalHumans", 8);
    SetProperty(world.game, "maxTotalPets", 4);
    ServeHousehold(1, {0x101, 0x102});
    ServeHousehold(2, {0x201, 0x202, 0x203, 0x204, 0x205, 0x206, 0x207});
    ServeHousehold(3, {0x301});
    ASSERT_TRUE(world.manager->Load(kHouseholdsGroup));
    // Household 3 is a pet alone.
    cJBAutoRefCount<cTestPerson> pet(new cTestPerson());
    pet->mPersonData[kQVPersonDataPetSpecies] = 1;
    links.AddLivePerson(0x301, pet);
    EXPECT_TRUE(world.manager->MoveFamilyIntoLot(2, 30));
    world.manager->GetFamily(1)->SetFunds(500);

    world.housing->mLots[30] = {};
    world.housing->mLots[31] = {1};
    world.housing->mLots[32] = {3};
    world.housing->mLots[33] = {3, 8};
    world.housing->mLots[34] = {0, 0, 0, true, 900, true};
    world.housing->mLots[35] = {0, 0, 2, true, 900, true};
    world.housing->mLots[36] = {0, 0, 0, true, 900, false};
    const struct {
        int32_t family;
        int32_t lot;
        int32_t expected;
    } cases[] = {
        {1, 99, kQVMoveInNoLot},     {7, 30, kQVMoveInNoFamily}, {1, 31, kQVMoveInCommunityLot},
        {1, 32, kQVMoveInLotClosed}, {1, 33, kQVMoveInAllowed},  {1, 30, kQVMoveInTooMany},
        {3, 34, kQVMoveInNoHuman},   {1, 34, kQVMoveInTooPoor},  {1, 35, kQVMoveInAllowed},
        {1, 36, kQVMoveInAllowed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.family << " onto " << c.lot);
        EXPECT_EQ(c.expected, world.manager->CheckMoveIn(c.family, c.lot));
    }

    EXPECT_FALSE(world.manager->MoveFamilyIntoLot(1, 30));
    EXPECT_TRUE(world.manager->MoveFamilyIntoLot(77, 30));
    EXPECT_TRUE(world.manager->MoveFamilyIntoLot(1, 33));
    EXPECT_EQ(33, world.manager->GetFamily(1)->GetPresentLot());
    EXPECT_TRUE(world.manager->GetFamily(1)->GetFlag2());
    EXPECT_EQ(world.manager->GetFamily(1), world.manager->FindFamilyOnLot(33));
    std::vector<int16_t> homeless;
    world.manager->GetHomelessFamilyIDs(homeless);
    EXPECT_EQ((std::vector<int16_t>{3}), homeless);

    // A lot leaving the neighbourhood sends its visitors home.
    world.manager->GetFamily(1)->SetPresentLot(40);
    world.manager->DoMessage(PeopleMessage(kQVMsgLotRemoved, 40));
    EXPECT_EQ(33, world.manager->GetFamily(1)->GetPresentLot());

    world.game.globals->SetNeighborhood(nullptr);
    EXPECT_EQ(kQVMoveInNoNeighborhood, world.manager->CheckMoveIn(1, 30));
}

TEST(FamilyManager, PersonsJoinAndLeaveWithTheirRecordsInStep)
{
    sHouseholdsWorld world;
    const cPeopleListening listening{kQVMsgFamilyMembersChanged};
    cLinksScope links;
    ServeHousehold(4, {0x104});
    ASSERT_TRUE(world.manager->Load(kHouseholdsGroup));
    cIQVFamily* const household = world.manager->GetFamily(4);
    cJBAutoRefCount<cTestDefinition> definition(new cTestDefinition(0x222));
    cJBAutoRefCount<cQVNeighbor> record(new cQVNeighbor());
    record->Init(9, definition);
    record->SetPersonData(67, 5);
    household->SetFriendListStale(false);
    // The person is on the lot: the live object follows the record.
    const cJBAutoRefCount<cTestPerson> live(new cTestPerson());
    live->mPersonData[67] = 5;
    links.AddLivePerson(0x222, live);

    EXPECT_EQ(-1, world.manager->AddPersonToFamily(nullptr, household, nullptr));
    EXPECT_EQ(0, world.manager->AddPersonToFamily(record, household, nullptr));
    EXPECT_TRUE(household->IsMember(0x222));
    EXPECT_EQ(4, record->GetPersonData(kQVPersonDataFamily));
    EXPECT_EQ(0, record->GetPersonData(67));
    EXPECT_EQ(4, live->mPersonData[kQVPersonDataFamily]);
    EXPECT_EQ(0, live->mPersonData[67]);
    EXPECT_TRUE(household->IsFriendListStale());
    EXPECT_EQ(1, world.housing->mRefreshes);
    EXPECT_EQ(-1, world.manager->AddPersonToFamily(record, household, nullptr));

    // Without a household given, the record's family id names it.
    EXPECT_EQ(0, world.manager->RemovePersonFromFamily(record, nullptr));
    EXPECT_FALSE(household->IsMember(0x222));
    EXPECT_EQ(0, record->GetPersonData(kQVPersonDataFamily));
    EXPECT_EQ(0, live->mPersonData[kQVPersonDataFamily]);
    EXPECT_EQ(-1, world.manager->RemovePersonFromFamily(record, nullptr));
    EXPECT_EQ(-1, world.manager->RemovePersonFromFamily(record, household));
    EXPECT_EQ((std::vector<std::string>{"148:4", "148:4"}), listening.mLog->mSeen);
}

TEST(FamilyManager, SnapshotCountsLiveMembersAndTakesTheCheats)
{
    sHouseholdsWorld world;
    cLinksScope links;
    ServeHousehold(5, {0x501, 0x502, 0x503, 0x504});
    ASSERT_TRUE(world.manager->Load(kHouseholdsGroup));
    const struct {
        uint32_t guid;
        int16_t female, age, job, aspiration;
    } persons[] = {
        {0x501, 0, 40, 3, 700},
        {0x502, 1, 35, 0, 900},
        {0x503, 1, 8, 0, 100},
    };
    for (const auto& p : persons) {
        cJBAutoRefCount<cTestPerson> person(new cTestPerson());
        person->mPersonData[kQVPersonDataGender] = p.female;
        person->mPersonData[kQVPersonDataAge] = p.age;
        person->mPersonData[56] = p.job;
        person->mPersonData[160] = p.aspiration;
        links.AddLivePerson(p.guid, person);
    }
    world.simulator->mFunds = 4321;
    world.simulator->mGlobals[42] = 1;
    world.manager->GetFamily(5)->SetHomeLot(17);
    world.manager->GetFamily(5)->SetFriendListStale(false);
    world.manager->DoMessage(PeopleMessage(kQVMsgRecordCheatsOn, 0));
    world.manager->DoMessage(PeopleMessage(kQVMsgCheatUsed, 0, "money"));

    // No current household and none on the current lot: nothing.
    world.manager->RecordHistory();
    std::vector<cIQVFamilyHistory::cFamilyStat> stats;
    world.manager->GetFamily(5)->GetHistory()->GetStats(stats);
    EXPECT_TRUE(stats.empty());

    world.game.state->mCurrentFamily = 5;
    world.manager->RecordHistory();
    world.manager->GetFamily(5)->GetHistory()->GetStats(stats);
    ASSERT_EQ(1u, stats.size());
    const cIQVFamilyHistory::cFamilyStat& stat = stats[0];
    EXPECT_EQ(17, stat.mLot);
    EXPECT_EQ(3, stat.mMembers);
    EXPECT_EQ(1, stat.mAdultMales);
    EXPECT_EQ(1, stat.mAdultFemales);
    EXPECT_EQ(1, stat.mKidFemales);
    EXPECT_EQ(1, stat.mWorkers);
    EXPECT_EQ(900, stat.mHighestAspiration);
    EXPECT_EQ(100, stat.mLowestAspiration);
    EXPECT_EQ(4321, stat.mFunds);
    EXPECT_EQ(800, stat.mObjectsValue);
    EXPECT_EQ(9000, stat.mArchitectureValue);
    const std::vector<int32_t> spending = {stat.mIncome,          stat.mBills,        stat.mFood,
                                           stat.mMaintenance,     stat.mObjectsSpending, stat.mMiscSpending,
                                           stat.mArchitectureSpending};
    EXPECT_EQ((std::vector<int32_t>{20, 50, 40, 60, 70, 30 + 10, 80}), spending);
    EXPECT_TRUE(stat.mAgingOn);
    EXPECT_FALSE(stat.mFreeWillOn);
    EXPECT_FALSE(stat.mOnCommunityLot);
    EXPECT_EQ((std::vector<std::string>{"money"}), stat.mCheats);
    EXPECT_TRUE(world.manager->GetCheatList().empty());
}

namespace {

constexpr uint32_t kExchangeGroup = 0x6f00ee50;

cIQVInventory* gExportedInventory = nullptr;

cIQVInventory* ExportedInventoryOf(int16_t familyId)
{
    if (familyId != 4 || !gExportedInventory) {
        return nullptr;
    }
    gExportedInventory->AddRef();
    return gExportedInventory;
}

} // namespace

TEST(FamilyManager, ExportWritesTheListedHouseholdsUnderTheExchangeGroup)
{
    sHouseholdsWorld world;
    cLinksScope links;
    WardrobeCatalog();
    cTestPersistSystem& persist = PeoplePersist();
    const cJBAutoRefCount<cQVFamily> household = ServeHousehold(4, {0x104});
    ASSERT_TRUE(world.manager->Load(kHouseholdsGroup));
    household->Save(kQVFamilyVersion);
    ASSERT_FALSE(household->IsTextChanged());

    const cJBAutoRefCount<cQVFamilyDataImportExportContext> context(new cQVFamilyDataImportExportContext());
    context->SetExchangeGroup(static_cast<int32_t>(kExchangeGroup));
    context->AddFamilyID(4);
    context->AddFamilyID(9);
    // No segment to write into.
    EXPECT_FALSE(world.manager->Export(static_cast<cIQVFamilyDataImportExportContext*>(context)));

    const cJBAutoRefCount<cIYXPersistDBSegment> package = NewOpenPackage("households-export");
    context->SetSegment(package);
    const cJBAutoRefCount<cQVInventory> inventory(new cQVInventory());
    gExportedInventory = inventory;
    QVPersonLinks().findFamilyInventory = ExportedInventoryOf;
    persist.mSaved.clear();
    EXPECT_TRUE(world.manager->Export(static_cast<cIQVFamilyDataImportExportContext*>(context)));
    gExportedInventory = nullptr;

    const cYXPersistResourceKey exported(kCLSID_cQVFamily, kExchangeGroup, 4, 0);
    EXPECT_NE(persist.mSaved.end(), std::find(persist.mSaved.begin(), persist.mSaved.end(), exported));
    EXPECT_EQ(cYXPersistResourceKey(kCLSID_cQVFamily, kHouseholdsGroup, 4, 0), household->GetKey());
    EXPECT_TRUE(household->IsTextChanged());
    bool found = false;
    const tBytes stored = StoredBytes(*package, cYXPersistResourceKey(0x8db8ad90, kExchangeGroup, 1, 0), &found);
    ASSERT_TRUE(found);
    ASSERT_GE(stored.size(), 4u);
    EXPECT_EQ((tBytes{206, 0, 0, 0}), tBytes(stored.begin(), stored.begin() + 4));

    // A household that does not save makes the export fail.
    persist.mSaveResult = false;
    EXPECT_FALSE(world.manager->Export(static_cast<cIQVFamilyDataImportExportContext*>(context)));
    persist.mSaveResult = true;
}

TEST(FamilyManager, ImportCopiesEachMappedHouseholdOntoTheLocalOne)
{
    sHouseholdsWorld world;
    cWardrobeBinCatalog& catalog = WardrobeCatalog();
    ServeHousehold(4, {0x104});
    ASSERT_TRUE(world.manager->Load(kHouseholdsGroup));
    cIQVFamily* const local = world.manager->GetFamily(4);
    local->SetFriendListStale(false);

    // The travelling household 7, with one outfit in its bin.
    cJBAutoRefCount<cQVFamily> source(new cQVFamily());
    source->SetFamilyID(7);
    source->AddMember(0x777);
    source->SetFunds(1500);
    source->SetSecondBalance(20);
    source->SetThirdBalance(30);
    source->SetFlag1(true);
    source->SetAlbumID(55);
    const cYXPersistResourceKey sourceKey(kCLSID_cQVFamily, kExchangeGroup, 7, 0);
    source->SetKey(sourceKey);
    PeoplePersist().mServed[sourceKey] = static_cast<cIQVFamily*>(source);
    cJBAutoRefCount<cWardrobeBin> bin(new cWardrobeBin());
    bin->mGroup = kExchangeGroup;
    bin->mInstance = 7;
    cJBAutoRefCount<cWardrobeFragment> outfit(new cWardrobeFragment());
    outfit->mTarget = cYXPersistResourceKey(0xacafe001, 1, 8, 0);
    outfit->mKey = cYXPersistResourceKey(0x0c560f39, kExchangeGroup, 80, 0);
    catalog.mStored[bin->GetKey()].push_back(static_cast<cIQVMirlFragment*>(outfit));
    PeoplePersist().mServed[bin->GetKey()] = static_cast<cIQVBin*>(bin);

    const cJBAutoRefCount<cQVFamilyDataImportExportContext> context(new cQVFamilyDataImportExportContext());
    context->SetExchangeGroup(static_cast<int32_t>(kExchangeGroup));
    context->SetSegment(NewOpenPackage("households-import"));
    context->AddFamilyID(7);
    // Not mapped yet: nothing is handled.
    EXPECT_FALSE(world.manager->Import(static_cast<cIQVFamilyDataImportExportContext*>(context)));
    EXPECT_EQ(0, local->GetFunds());

    context->SetFamilyMapping(7, 4);
    EXPECT_TRUE(world.manager->Import(static_cast<cIQVFamilyDataImportExportContext*>(context)));
    EXPECT_EQ(1500, local->GetFunds());
    EXPECT_EQ(1500, local->GetStoredFunds());
    EXPECT_EQ(20, local->GetStoredSecondBalance());
    EXPECT_EQ(30, local->GetThirdBalance());
    EXPECT_TRUE(local->GetFlag1());
    EXPECT_EQ(55u, local->GetAlbumID(false));
    EXPECT_TRUE(local->IsFriendListStale());
    EXPECT_TRUE(local->HasOutfit(cYXPersistResourceKey(0xacafe001, 1, 8, 0)));
    EXPECT_FALSE(local->IsMember(0x777));
}

TEST(FamilyManager, ImportBringsTheHouseholdsInventoryWithIt)
{
    sHouseholdsWorld world;
    cLinksScope links;
    WardrobeCatalog();
    for (const uint32_t guid : {0xabc1u, 0x4dd398a5u}) {
        links.AddDefinition(new cTestDefinition(guid));
    }
    ServeHousehold(4, {0x104});
    ASSERT_TRUE(world.manager->Load(kHouseholdsGroup));
    const cJBAutoRefCount<cQVNeighborhood> neighborhood(new cQVNeighborhood());
    world.game.globals->SetNeighborhood(static_cast<cIQVNeighborhood*>(neighborhood));
    cIQVInventory* const local = neighborhood->GetFamilyInventory(4);
    ASSERT_NE(nullptr, local);
    local->AddSingularToken(0xabc1, 0, 0);

    cJBAutoRefCount<cQVFamily> source(new cQVFamily());
    source->SetFamilyID(7);
    const cYXPersistResourceKey sourceKey(kCLSID_cQVFamily, kExchangeGroup, 7, 0);
    source->SetKey(sourceKey);
    PeoplePersist().mServed[sourceKey] = static_cast<cIQVFamily*>(source);
    const cJBAutoRefCount<cQVNeighborDataImportExportContext> persons(new cQVNeighborDataImportExportContext());
    persons->AddPrimaryPerson(7);
    persons->SetPersonMapping(7, 12);
    const cJBAutoRefCount<cQVFamilyDataImportExportContext> context(new cQVFamilyDataImportExportContext());
    context->SetExchangeGroup(static_cast<int32_t>(kExchangeGroup));
    context->AddFamilyID(7);
    context->SetFamilyMapping(7, 4);
    context->SetPersonContext(static_cast<cIQVNeighborDataImportExportContext*>(persons));
    const cJBAutoRefCount<cIYXPersistDBSegment> package = NewOpenPackage("households-inventory");
    context->SetSegment(package);

    // No inventory stored beside the household: the import fails, and the
    // local inventory is emptied.
    EXPECT_FALSE(world.manager->Import(static_cast<cIQVFamilyDataImportExportContext*>(context)));
    EXPECT_EQ(0, local->GetSingularTokenCount());

    // The stored inventory: neighbour ids in the person tokens are mapped.
    const cJBAutoRefCount<cQVInventory> travelling(new cQVInventory());
    travelling->AddSingularToken(0xabc1, 0, 0);
    const int16_t personToken = travelling->AddSingularToken(0x4dd398a5, 0, 0);
    travelling->GetSingularToken(personToken)->PushProperty(7);
    travelling->GetSingularToken(personToken)->PushProperty(3);
    travelling->AddCountedTokens(0xabc1, 2, 0, 5);
    cByteOStream out;
    AppendU32(out.mBytes, 206);
    out.SetUserData(new cJBVariant(206u));
    ASSERT_TRUE(travelling->Write(out));
    Store(*package, cYXPersistResourceKey(0x8db8ad90, kExchangeGroup, 1, 0), out.mBytes);
    EXPECT_TRUE(world.manager->Import(static_cast<cIQVFamilyDataImportExportContext*>(context)));
    ASSERT_EQ(2, local->GetSingularTokenCount());
    EXPECT_EQ(12, local->GetSingularToken(1)->GetProperty(0));
    EXPECT_EQ(3, local->GetSingularToken(1)->GetProperty(1));
    EXPECT_EQ(1, local->GetCountedTokenCount());

    // The imported neighbourhood record's inventory comes first; tokens of
    // objects unknown here stay behind.
    const cJBAutoRefCount<cQVNeighborhood> importedRecord(new cQVNeighborhood());
    cIQVInventory* const held = importedRecord->GetFamilyInventory(7);
    held->AddSingularToken(0xabc1, 0, 0);
    held->AddSingularToken(0xdead, 0, 0);
    PeoplePersist().mServed[cYXPersistResourceKey(kCLSID_cQVNeighborhood, kExchangeGroup, 1, 0)] =
        static_cast<cIQVNeighborhood*>(importedRecord);
    EXPECT_TRUE(world.manager->Import(static_cast<cIQVFamilyDataImportExportContext*>(context)));
    ASSERT_EQ(1, local->GetSingularTokenCount());
    EXPECT_EQ(0xabc1u, local->GetSingularToken(0)->GetGUID());
    EXPECT_EQ(0, local->GetCountedTokenCount());
    EXPECT_EQ(2, held->GetSingularTokenCount());
    world.game.globals->SetNeighborhood(nullptr);
}
