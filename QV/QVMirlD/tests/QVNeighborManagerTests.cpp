// The person manager: handing out neighbour ids, its stored record, the
// look-ups by id, GUID and species, loading with purge, saving, removing a
// person from the family tree, and the friendship walks over households.

#include "QV/QVMirlD/QVNeighborManager.h"
#include "QV/QVMirlD/QVNeighborhood.h"

#include "QV/QVMirlD/tests/QVPeopleTestSupport.h"
#include "QVCommon/QVCommon/QVDataTables.h"
#include "QVCommon/QVCommon/QVGlobals.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

using namespace nQVMirlTest;

namespace {

constexpr uint32_t kPeopleGroup = 0x7f00bb20;

// A person's definition: type word 2 (a person) or 17 (removed), species
// in the person data of the record.
cJBAutoRefCount<cTestDefinition> PeopleDefinition(cLinksScope& links, uint32_t guid, int16_t typeWord = 2)
{
    cJBAutoRefCount<cTestDefinition> definition(new cTestDefinition(guid));
    definition->mFields[9] = typeWord;
    links.AddDefinition(definition);
    return definition;
}

// A stored record under its key, served by the persist double.
cJBAutoRefCount<cQVNeighbor> ServePersonRecord(int16_t neighborId, cIQVObjectDefinition* definition)
{
    cJBAutoRefCount<cQVNeighbor> record(new cQVNeighbor());
    record->Init(neighborId, definition);
    const cYXPersistResourceKey key(kCLSID_cQVNeighbor, kPeopleGroup, static_cast<uint32_t>(neighborId), 0);
    record->SetKey(key);
    PeoplePersist().mServed[key] = static_cast<cIQVNeighbor*>(record);
    return record;
}

// A manager loaded from the given ids, each with its own definition whose
// GUID is 1000 + id.
cJBAutoRefCount<cQVNeighborManager> LoadedPersonManager(cLinksScope& links, const std::vector<int16_t>& ids,
                                                  int32_t nextId = 1)
{
    for (const int16_t neighborId : ids) {
        ServePersonRecord(neighborId, PeopleDefinition(links, 1000 + static_cast<uint32_t>(neighborId)));
    }
    cJBAutoRefCount<cQVNeighborManager> manager(new cQVNeighborManager());
    manager->Load(static_cast<int32_t>(kPeopleGroup), false);
    manager->SetNextIDForTest(nextId);
    return manager;
}

// Both records hold values toward each other: value 1 (flags) and value 3.
void RelatePersons(cIQVNeighbor* first, cIQVNeighbor* second, uint32_t flagsAB, uint32_t flagsBA, uint32_t familyAB = 0,
            uint32_t familyBA = 0)
{
    const uint32_t idA = static_cast<uint32_t>(first->GetNeighborID());
    const uint32_t idB = static_cast<uint32_t>(second->GetNeighborID());
    first->GetRelationshipTable()->SetValueCount(idA, idB, 9);
    second->GetRelationshipTable()->SetValueCount(idB, idA, 9);
    first->GetRelationshipTable()->SetValue(idB, 1, flagsAB);
    second->GetRelationshipTable()->SetValue(idA, 1, flagsBA);
    first->GetRelationshipTable()->SetValue(idB, 3, familyAB);
    second->GetRelationshipTable()->SetValue(idA, 3, familyBA);
}

// The family tree, recording the calls the manager makes.
class cPeopleFamilyTree : public cJBUnknownT<cJBCountPlain, cIQVFamilyRelationshipArray> {
public:
    class cLinks : public cJBUnknownT<cJBCountPlain, cIQVFamilyRelationship> {
    public:
        bool GetRelative(uint32_t kind, uint16_t* out) override
        {
            const auto found = mSingle.find(kind);
            if (found == mSingle.end()) {
                return false;
            }
            if (out) {
                *out = found->second;
            }
            return true;
        }
        bool GetLinkKind(uint16_t, uint32_t*) override { return false; }
        bool GetChildren(std::vector<uint16_t>* out) override
        {
            out->insert(out->end(), mChildren.begin(), mChildren.end());
            return !out->empty();
        }
        bool GetSiblings(std::vector<uint16_t>* out) override
        {
            out->insert(out->end(), mSiblings.begin(), mSiblings.end());
            return !out->empty();
        }

        std::map<uint32_t, uint16_t> mSingle;
        std::vector<uint16_t> mChildren;
        std::vector<uint16_t> mSiblings;
    };

    bool SetRelationship(uint16_t, cIQVFamilyRelationship*) override { return false; }
    bool RemovePerson(uint16_t personId) override
    {
        mCalls.push_back("remove " + std::to_string(personId));
        return mLinks.erase(personId) != 0;
    }
    bool IsDirty() override { return false; }
    void SetDirty() override {}
    cIQVFamilyRelationship* GetRelationship(uint16_t personId) override
    {
        const auto found = mLinks.find(personId);
        return found == mLinks.end() ? nullptr : static_cast<cIQVFamilyRelationship*>(found->second);
    }
    void Unlink(uint16_t first, uint16_t second) override
    {
        mCalls.push_back("unlink " + std::to_string(first) + " " + std::to_string(second));
    }

    std::map<uint16_t, cJBAutoRefCount<cLinks>> mLinks;
    std::vector<std::string> mCalls;
};

} // namespace

TEST(NeighborManager, HandsOutIdsFromTheNextIdOrTheLowestGap)
{
    const struct {
        std::vector<int16_t> held;
        int32_t nextId;
        int16_t expectedId;
        int32_t expectedNext;
    } cases[] = {
        {{1, 2, 3}, 4, 4, 5},
        {{1, 3}, 2, 2, 3},
        {{2, 3, 4}, 2, 1, 2},
        // The ids above ran out: the lowest free one is taken, and the next
        // id never leaves 1..32767.
        {{32767}, 32767, 1, 32767},
        {{1}, 32767, 32767, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expectedId);
        TestGame();
        cLinksScope links;
        const cJBAutoRefCount<cQVNeighborManager> manager = LoadedPersonManager(links, c.held, c.nextId);
        cIQVNeighbor* const made = manager->AddNeighbor(PeopleDefinition(links, 77));
        ASSERT_NE(nullptr, made);
        EXPECT_EQ(c.expectedId, made->GetNeighborID());
        EXPECT_EQ(c.expectedNext, manager->GetNextIDForTest());
        EXPECT_EQ(made, manager->FindNeighbor(c.expectedId, false));
        EXPECT_EQ(made, manager->FindNeighborByGUID(77));
        EXPECT_EQ(cYXPersistResourceKey(kCLSID_cQVNeighbor, kPeopleGroup, static_cast<uint32_t>(c.expectedId), 0),
                  made->AsPersistResource()->GetKey());
        EXPECT_TRUE(manager->IsDirty());
    }
}

TEST(NeighborManager, NullDefinitionMakesNoRecord)
{
    TestGame();
    const cJBAutoRefCount<cQVNeighborManager> manager(new cQVNeighborManager());
    EXPECT_EQ(nullptr, manager->AddNeighbor(nullptr));
    EXPECT_EQ(1, manager->GetNextIDForTest());
    EXPECT_FALSE(manager->IsDirty());
}

TEST(NeighborManager, StoredRecordCarriesTheNextId)
{
    TestGame();
    cLinksScope links;
    const cJBAutoRefCount<cQVNeighborManager> manager(new cQVNeighborManager());
    manager->SetNextIDForTest(5);
    cByteOStream out;
    ASSERT_TRUE(manager->Write(out));
    EXPECT_EQ((tBytes{0x34, 0x6a, 0x2a, 0xcc, 0xce, 0, 0, 0, 0, 0, 0, 0, 5, 0}), out.mBytes);

    // A damaged next id of -3 (or 0) starts the ids at 1 again.
    for (const uint16_t stored : {uint16_t{0xfffd}, uint16_t{0}}) {
        tBytes bytes(out.mBytes.begin(), out.mBytes.end() - 2);
        AppendU16(bytes, stored);
        cByteIStream in(bytes);
        const cJBAutoRefCount<cQVNeighborManager> read(new cQVNeighborManager());
        ASSERT_TRUE(read->Read(in));
        cIQVNeighbor* const made = read->AddNeighbor(PeopleDefinition(links, 5));
        ASSERT_NE(nullptr, made);
        EXPECT_EQ(1, made->GetNeighborID());
        EXPECT_EQ(made, read->FindNeighbor(1, false));
    }
}

TEST(NeighborManager, QueriesSkipRemovedPersonsAndMatchSpecies)
{
    TestGame();
    cLinksScope links;
    const cJBAutoRefCount<cQVNeighborManager> manager = LoadedPersonManager(links, {1, 2, 3, 4});
    // 1 is removed; 2 a large dog (species 1); 3 a cat (3); 4 has a
    // damaged species of 40.
    links.mDefinitions[0]->mFields[9] = 17;
    manager->FindNeighbor(2, true)->SetPersonData(kQVPersonDataSpecies, 1);
    manager->FindNeighbor(3, true)->SetPersonData(kQVPersonDataSpecies, 3);
    manager->FindNeighbor(4, true)->SetPersonData(kQVPersonDataSpecies, 40);

    EXPECT_EQ(2, manager->GetNextNeighborID(0, false));
    EXPECT_EQ(1, manager->GetNextNeighborID(0, true));
    EXPECT_EQ(0, manager->GetNextNeighborID(4, true));
    EXPECT_EQ(nullptr, manager->FindNeighbor(1, false));
    EXPECT_NE(nullptr, manager->FindNeighbor(1, true));
    EXPECT_EQ(nullptr, manager->FindNeighbor(0, true));
    EXPECT_EQ(nullptr, manager->FindNeighbor(-1, true));
    EXPECT_EQ(nullptr, manager->FindNeighborByGUID(0));
    EXPECT_EQ(4, manager->GetHighestNeighborID());

    std::vector<int16_t> ids{99};
    manager->GetNeighborIDs(ids, 2, false);
    EXPECT_EQ((std::vector<int16_t>{2}), ids);
    manager->GetNeighborIDs(ids, 0, false);
    EXPECT_EQ((std::vector<int16_t>{2, 3, 4}), ids);
    manager->GetNeighborIDs(ids, 0xffffffffu, true);
    EXPECT_EQ((std::vector<int16_t>{1, 2, 3}), ids);
}

TEST(NeighborManager, PurgingLoadRemovesPersonsWithoutAPersonDefinition)
{
    TestGame();
    cLinksScope links;
    const cPeopleListening listening{kQVMsgPersonRemoved};
    ServePersonRecord(1, PeopleDefinition(links, 1001));
    ServePersonRecord(2, nullptr);
    ServePersonRecord(3, PeopleDefinition(links, 1003, 5));
    const cJBAutoRefCount<cQVNeighbor> kept = ServePersonRecord(4, PeopleDefinition(links, 1004, 17));
    // The kept person's relationship toward 2 goes with 2.
    kept->GetRelationshipTable()->SetValueCount(4, 2, 3);

    const cJBAutoRefCount<cQVNeighborManager> manager(new cQVNeighborManager());
    ASSERT_TRUE(manager->Load(static_cast<int32_t>(kPeopleGroup), true));

    std::vector<int16_t> ids;
    manager->GetNeighborIDs(ids, 0, true);
    EXPECT_EQ((std::vector<int16_t>{1, 4}), ids);
    EXPECT_EQ((std::vector<std::string>{"156:2", "156:3"}), listening.mLog->mSeen);
    EXPECT_EQ(0u, kept->GetRelationshipTable()->GetValueCount(2));
    const std::vector<cYXPersistResourceKey>& deleted = PeoplePersist().mDeleted;
    EXPECT_NE(deleted.end(),
              std::find(deleted.begin(), deleted.end(), cYXPersistResourceKey(kCLSID_cQVNeighbor, kPeopleGroup, 2, 0)));
    EXPECT_NE(deleted.end(),
              std::find(deleted.begin(), deleted.end(), cYXPersistResourceKey(kCLSID_cQVNeighbor, kPeopleGroup, 3, 0)));
}

TEST(NeighborManager, RemovedPersonIsUnlinkedFromEveryRelativeBeforeLeavingTheTree)
{
    sTestGame& game = TestGame();
    cLinksScope links;
    ServePersonRecord(5, nullptr);
    const cJBAutoRefCount<cPeopleFamilyTree> tree(new cPeopleFamilyTree());
    cJBAutoRefCount<cPeopleFamilyTree::cLinks> fiveLinks(new cPeopleFamilyTree::cLinks());
    fiveLinks->mSingle[kQVLinkSpouse] = 6;
    fiveLinks->mSingle[kQVLinkFirstParent] = 2;
    fiveLinks->mChildren = {8, 9};
    tree->mLinks[5] = fiveLinks;
    game.globals->SetFamilyRelationshipArray(static_cast<cIQVFamilyRelationshipArray*>(tree));

    const cJBAutoRefCount<cQVNeighborManager> manager(new cQVNeighborManager());
    manager->Load(static_cast<int32_t>(kPeopleGroup), true);
    game.globals->SetFamilyRelationshipArray(nullptr);

    EXPECT_EQ((std::vector<std::string>{"unlink 5 2", "unlink 5 6", "unlink 5 8", "unlink 5 9", "remove 5"}),
              tree->mCalls);
    EXPECT_EQ(nullptr, manager->FindNeighbor(5, true));
}

TEST(NeighborManager, SaveWritesTheManagerAndChangedRecordsOrFailsWithoutASegment)
{
    TestGame();
    cLinksScope links;
    cTestPersistSystem& persist = PeoplePersist();
    const cJBAutoRefCount<cQVNeighborManager> manager = LoadedPersonManager(links, {1, 2});
    manager->SetKey(cYXPersistResourceKey(kCLSID_cQVNeighborManager, kPeopleGroup, 1, 0));
    manager->FindNeighbor(2, true)->SetPersonData(kQVPersonDataAge, 30);
    manager->SetDirty();

    EXPECT_FALSE(manager->Save(false));
    EXPECT_TRUE(manager->IsDirty());
    EXPECT_TRUE(persist.mSaved.empty());

    persist.mSegment = NewOpenPackage("people-save");
    ASSERT_TRUE(manager->Save(false));
    EXPECT_FALSE(manager->IsDirty());
    EXPECT_EQ((std::vector<cYXPersistResourceKey>{manager->GetKey(),
                                                  cYXPersistResourceKey(kCLSID_cQVNeighbor, kPeopleGroup, 2, 0)}),
              persist.mSaved);
    EXPECT_FALSE(manager->FindNeighbor(2, true)->IsDirty());

    persist.mSaved.clear();
    persist.mSaveResult = false;
    EXPECT_FALSE(manager->Save(true));
    EXPECT_EQ(3u, persist.mSaved.size());
}

TEST(NeighborManager, SaveDeletesEmptyDataTablesAndWritesChangedOnes)
{
    TestGame();
    cLinksScope links;
    cTestPersistSystem& persist = PeoplePersist();
    const cJBAutoRefCount<cQVNeighborManager> manager = LoadedPersonManager(links, {1, 2, 3});
    manager->SetKey(cYXPersistResourceKey(kCLSID_cQVNeighborManager, kPeopleGroup, 1, 0));
    auto tablesKey = [](uint32_t neighborId) {
        return cYXPersistResourceKey(kQVNeighborDataTablesType, kPeopleGroup, neighborId, kCLSID_cQVNeighbor);
    };
    // Person 1 has loaded tables that are empty, person 2 changed ones;
    // person 3's were never loaded.
    const cJBAutoRefCount<cQVDataTables> empty(new cQVDataTables());
    manager->FindNeighbor(1, true)->SetDataTables(empty);
    const cJBAutoRefCount<cQVDataTables> changed(new cQVDataTables());
    changed->AddTable(4, "skills");
    cQVDataVariant key;
    key.SetSigned(1);
    cQVDataVariant value;
    value.SetSigned(9);
    changed->SetCell(4, key, value);
    manager->FindNeighbor(2, true)->SetDataTables(changed);
    persist.mSegment = NewOpenPackage("people-tables");

    // A refused save keeps the changed tables changed.
    persist.mSaveResult = false;
    EXPECT_FALSE(manager->Save(false));
    EXPECT_TRUE(changed->IsDirty());

    persist.mSaveResult = true;
    persist.mSaved.clear();
    persist.mDeleted.clear();
    ASSERT_TRUE(manager->Save(false));
    EXPECT_EQ((std::vector<cYXPersistResourceKey>{manager->GetKey(), tablesKey(2)}), persist.mSaved);
    EXPECT_EQ(std::vector<cYXPersistResourceKey>{tablesKey(1)}, persist.mDeleted);
    EXPECT_FALSE(changed->IsDirty());
    EXPECT_EQ(nullptr, manager->FindNeighbor(3, true)->GetDataTables(false));
}

TEST(NeighborManager, EveryPersonGetsAnInventoryInTheNeighborhood)
{
    sTestGame& game = TestGame();
    cLinksScope links;
    const cJBAutoRefCount<cQVNeighborManager> manager = LoadedPersonManager(links, {3, 5});
    const cJBAutoRefCount<cQVNeighborhood> neighborhood(new cQVNeighborhood());
    game.globals->SetNeighborhood(static_cast<cIQVNeighborhood*>(neighborhood));
    manager->TouchInventories();
    game.globals->SetNeighborhood(nullptr);
    std::vector<int16_t> held;
    for (const auto& entry : neighborhood->GetNeighborInventories()) {
        held.push_back(entry.first);
    }
    EXPECT_EQ((std::vector<int16_t>{3, 5}), held);
}

TEST(NeighborManager, DroppedDefinitionIsLookedUpAgain)
{
    TestGame();
    cLinksScope links;
    const cJBAutoRefCount<cQVNeighborManager> manager = LoadedPersonManager(links, {3});
    cIQVNeighbor* const record = manager->FindNeighbor(3, true);
    cJBAutoRefCount<cTestDefinition> replacement(new cTestDefinition(1003));
    record->SetObjectDefinition(replacement);

    const cJBAutoRefCount<cIYXMessage2Standard> message = PeopleMessage(kQVMsgDefinitionDropped, 999);
    EXPECT_FALSE(manager->DoMessage(message));
    EXPECT_EQ(static_cast<cIQVObjectDefinition*>(replacement), record->GetObjectDefinition());
    message->SetData1(1003);
    EXPECT_TRUE(manager->DoMessage(message));
    EXPECT_EQ(static_cast<cIQVObjectDefinition*>(links.mDefinitions[0]), record->GetObjectDefinition());
}

TEST(NeighborManager, FriendsAreMutualFlagsWithoutFamilyValues)
{
    TestGame();
    cLinksScope links;
    const cJBAutoRefCount<cQVNeighborManager> manager = LoadedPersonManager(links, {1, 2});
    cIQVNeighbor* const a = manager->FindNeighbor(1, true);
    cIQVNeighbor* const b = manager->FindNeighbor(2, true);
    EXPECT_FALSE(cQVNeighborManager::AreMutualFriends(a, b));

    const struct {
        uint32_t flagsAB, flagsBA, familyAB, familyBA;
        bool friends, friendsOrRelatives;
    } cases[] = {
        {0x10, 0x20, 0, 0, true, true},
        {0x10, 0x01, 0, 0, false, false},
        {0x01, 0x30, 0, 0, false, false},
        {0x10, 0x10, 1, 0, false, true},
        {0x10, 0x10, 0, 1, false, true},
        {0x00, 0x00, 0, 2, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flagsAB << "/" << c.flagsBA << "/" << c.familyAB << "/" << c.familyBA);
        RelatePersons(a, b, c.flagsAB, c.flagsBA, c.familyAB, c.familyBA);
        EXPECT_EQ(c.friends, cQVNeighborManager::AreMutualFriends(a, b));
        EXPECT_EQ(c.friends, cQVNeighborManager::AreMutualFriends(b, a));
        EXPECT_EQ(c.friendsOrRelatives, cQVNeighborManager::AreMutualFriendsOrRelatives(a, b));
        EXPECT_EQ(c.friendsOrRelatives, cQVNeighborManager::AreMutualFriendsOrRelatives(b, a));
    }
}

TEST(NeighborManager, HouseholdWalksSetFamilyIdsAndFriends)
{
    sTestGame& game = TestGame();
    cLinksScope links;
    const cJBAutoRefCount<cQVNeighborManager> manager = LoadedPersonManager(links, {1, 2, 3, 4});
    cJBAutoRefCount<cQVFamily> household(new cQVFamily());
    household->SetFamilyID(7);
    household->AddMember(1001);
    household->AddMember(1002);
    game.families->mFamilies[7] = static_cast<cIQVFamily*>(household);
    cJBAutoRefCount<cQVFamily> neighbors(new cQVFamily());
    neighbors->SetFamilyID(8);
    neighbors->AddMember(1003);
    neighbors->AddMember(1004);
    game.families->mFamilies[8] = static_cast<cIQVFamily*>(neighbors);
    // A stale family id on a person no household lists is cleared.
    ServePersonRecord(9, PeopleDefinition(links, 1009));
    manager->Load(static_cast<int32_t>(kPeopleGroup), false);
    manager->FindNeighbor(9, true)->SetPersonData(kQVPersonDataFamily, 7);

    manager->RebuildFamilyIds();
    EXPECT_EQ(7, manager->FindNeighbor(2, true)->GetPersonData(kQVPersonDataFamily));
    EXPECT_EQ(8, manager->FindNeighbor(4, true)->GetPersonData(kQVPersonDataFamily));
    EXPECT_EQ(0, manager->FindNeighbor(9, true)->GetPersonData(kQVPersonDataFamily));

    // 3 is a friend of member 2, 4 only a relative of member 1.
    RelatePersons(manager->FindNeighbor(3, true), manager->FindNeighbor(2, true), 0x10, 0x20);
    RelatePersons(manager->FindNeighbor(4, true), manager->FindNeighbor(1, true), 0, 0, 1, 0);
    std::vector<uint32_t> friends;
    EXPECT_EQ(1, manager->CollectFamilyFriends(*household, friends, false));
    EXPECT_EQ((std::vector<uint32_t>{1003}), friends);
    friends.clear();
    EXPECT_EQ(2, manager->CollectFamilyFriends(*household, friends, true));
    EXPECT_EQ((std::vector<uint32_t>{1003, 1004}), friends);

    manager->RebuildFamilyFriends(*household);
    household->SetFriendListStale(false);
    std::set<uint32_t> kept;
    household->GetFriends(kept);
    EXPECT_EQ((std::set<uint32_t>{1003}), kept);

    // Person data answers through the household of person data 61.
    household->SetHomeLot(12);
    household->SetFlag1(true);
    int32_t extra = 5;
    EXPECT_EQ(12, manager->GetNeighborData(1, 6, &extra));
    EXPECT_EQ(0, extra);
    EXPECT_EQ(1, manager->GetNeighborData(1, 8, nullptr));
    EXPECT_EQ(0, manager->GetNeighborData(9, 6, nullptr));
    EXPECT_EQ(0, manager->GetNeighborData(77, 2, nullptr));

    // Touching a person makes its friend count count and its household's
    // friends stale.
    household->SetFriendListStale(false);
    manager->TouchPerson(manager->FindNeighbor(1, true));
    EXPECT_TRUE(manager->FindNeighbor(1, true)->GetFriendCountEnabled());
    EXPECT_TRUE(household->IsFriendListStale());
}

TEST(NeighborManager, FriendCountCountsHousedUserCharactersOnly)
{
    TestGame();
    cLinksScope links;
    const cJBAutoRefCount<cQVNeighborManager> manager = LoadedPersonManager(links, {1, 2, 3, 4});
    for (const cJBAutoRefCount<cTestDefinition>& definition : links.mDefinitions) {
        definition->mUserCharacter = true;
    }
    cIQVNeighbor* const person = manager->FindNeighbor(1, true);
    for (const int16_t other : {2, 3, 4}) {
        manager->FindNeighbor(other, true)->SetPersonData(kQVPersonDataFamily, 5);
        RelatePersons(person, manager->FindNeighbor(other, true), 0x10, 0x10);
    }
    // 3 asks not to be counted; 4 is not a user character.
    manager->FindNeighbor(3, true)->SetPersonData(kQVPersonDataNoFriendCount, 1);
    links.mDefinitions[3]->mUserCharacter = false;

    person->SetFriendCountEnabled(false);
    EXPECT_EQ(0, manager->GetNeighborData(1, 5, nullptr));
    person->SetFriendCountEnabled(true);
    EXPECT_EQ(1, manager->GetNeighborData(1, 5, nullptr));
    EXPECT_EQ(3, manager->CountUserCharacters());
}
