// The shared game-UI functions: names, conversions, constants, the
// look-ups of persons, records and households through the game's services,
// and the food-handling operations.

#include "QV/QVMirlD/QVGameUIHelpers.h"

#include "QV/QVMirlD/QVFamily.h"
#include "QV/QVMirlD/tests/QVMirlDTestSupport.h"
#include "QVCommon/QVCommon/QVGlobals.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace nQVMirlTest;

namespace {

constexpr uint32_t kFoodGUID = 0x3000aa01;

cJBAutoRefCount<cTestPerson> AddObject(sTestGame& game, int16_t objectId, std::map<int32_t, int16_t> fields)
{
    cJBAutoRefCount<cTestDefinition> definition(new cTestDefinition(0x4000 + static_cast<uint32_t>(objectId)));
    definition->mFields = std::move(fields);
    cJBAutoRefCount<cTestPerson> object(new cTestPerson());
    object->mObjectID = objectId;
    object->mDefinition = definition;
    game.objects->mObjects.push_back(object);
    return object;
}

cJBAutoRefCount<cQVNeighbor> AddRecord(sTestGame& game, int16_t neighborId, uint32_t guid)
{
    cJBAutoRefCount<cQVNeighbor> record(new cQVNeighbor());
    cJBAutoRefCount<cTestDefinition> definition(new cTestDefinition(guid));
    record->Init(neighborId, definition);
    game.neighbors->mNeighbors[neighborId] = record;
    return record;
}

// Stands for a person's outfit resource: answers only its interface id.
class cTestOutfit : public cJBUnknownT<cJBCountPlain, cJBFace<cIQVConstants, kIID_cIYXUnknown, kQVPersonResourceIID>> {
public:
    uint32_t GetCount() override { return 0; }
    int16_t GetEntry(uint32_t) override { return 0; }
};

} // namespace

TEST(GameUIHelpers, NamesAndConversions)
{
    const std::pair<int32_t, const char*> ages[] = {
        {0, "Adult"},     {4, "Elder"},     {5, "Invalid mirl age"}, {12, "Puppie"},           {14, "Invalid mirl age"},
        {15, "Baby"},     {16, "Young Adult"}, {17, "Invalid mirl age"}, {-1, "Invalid mirl age"},
    };
    for (const auto& age : ages) {
        EXPECT_STREQ(age.second, GetAgeName(age.first)) << age.first;
    }
    const std::pair<int32_t, const char*> motives[] = {
        {0, "Shopping"}, {1, "Scratch-Chew"}, {15, "Fun"}, {16, "Invalid motive ID"}, {-1, "Invalid motive ID"},
    };
    for (const auto& motive : motives) {
        EXPECT_STREQ(motive.second, GetMotiveName(motive.first)) << motive.first;
    }
    const std::pair<int32_t, int32_t> levels[] = {{0, 1}, {1, 2}, {2, 4}, {3, 8}, {4, 1}, {-3, 1}};
    for (const auto& level : levels) {
        EXPECT_EQ(level.second, LevelToBit(level.first)) << level.first;
    }
    const std::pair<int32_t, int32_t> bits[] = {{1, 0}, {2, 1}, {4, 2}, {8, 3}, {16, 0}};
    for (const auto& bit : bits) {
        EXPECT_EQ(bit.second, BitToLevel(bit.first)) << bit.first;
    }
}

TEST(GameUIHelpers, GlobalAndObjectConstants)
{
    sTestGame& game = TestGame();
    cJBAutoRefCount<cTestConstants> constants(new cTestConstants());
    constants->mEntries = {10, -20, 30};
    game.simulation->mResources[cYXPersistResourceKey(0x42434f4e, 0x7fd46cd0, 321, 0)] =
        static_cast<cIQVConstants*>(constants);

    int16_t value = 77;
    EXPECT_TRUE(GetGlobalConstant(321, 1, value));
    EXPECT_EQ(-20, value);
    value = 77;
    for (const int32_t index : {-1, 3}) {
        EXPECT_FALSE(GetGlobalConstant(321, index, value)) << index;
    }
    EXPECT_FALSE(GetGlobalConstant(322, 0, value));
    EXPECT_EQ(77, value);

    cLinksScope links;
    cJBAutoRefCount<cTestDefinition> definition(new cTestDefinition(0x5000));
    definition->mConstants[4100] = {5, 6};
    links.AddDefinition(definition);
    EXPECT_TRUE(GetObjectConstant(0x5000, 4100, 1, value));
    EXPECT_EQ(6, value);
    EXPECT_FALSE(GetObjectConstant(0x5000, 4100, 2, value));
    EXPECT_FALSE(GetObjectConstant(0x5001, 4100, 0, value));
}

TEST(GameUIHelpers, PersonsRecordsAndHouseholds)
{
    sTestGame& game = TestGame();
    cLinksScope links;
    cJBAutoRefCount<cQVNeighbor> record = AddRecord(game, 31, 0x700);
    record->SetPersonData(kQVPersonDataFamily, 12);
    record->SetPersonData(20, 5);
    AddRecord(game, 32, 0x701);
    cJBAutoRefCount<cQVFamily> family(new cQVFamily());
    game.families->mFamilies[12] = static_cast<cIQVFamily*>(family);

    cJBAutoRefCount<cTestPerson> live(new cTestPerson());
    live->mNeighborID = 32;
    live->mPersonData[20] = 9;
    live->mPersonData[84] = 0x100;
    links.AddLivePerson(0x701, live);

    // The live person's value wins over the record's.
    EXPECT_EQ(5, GetPersonData(0x700, 20));
    EXPECT_EQ(9, GetPersonData(0x701, 20));
    EXPECT_EQ(0, GetPersonData(0x702, 20));
    EXPECT_TRUE(HasPersonDataFlag256(live));
    EXPECT_FALSE(HasPersonDataFlag256(nullptr));

    EXPECT_EQ(static_cast<cIQVNeighbor*>(record), GetNeighborByID(31));
    EXPECT_EQ(static_cast<cIQVNeighbor*>(record), FindNeighborByGUID(0x700));
    EXPECT_EQ(static_cast<cIQVPerson*>(live), static_cast<cIQVPerson*>(GetPersonObjectByNeighborID(32)));
    EXPECT_EQ(nullptr, static_cast<cIQVPerson*>(GetPersonObjectByNeighborID(31)));
    EXPECT_EQ(game.neighbors->mNeighbors[32], GetNeighborOfPerson(live));
    EXPECT_EQ(static_cast<cIQVFamily*>(family), GetFamilyOfNeighbor(31));
    EXPECT_EQ(nullptr, GetFamilyOfNeighbor(33));

    game.state->mGroup = 0x7f00aa10;
    game.state->mCurrentFamily = 12;
    EXPECT_EQ(0x7f00aa10u, GetNeighborhoodGroupID());
    EXPECT_EQ(12, GetCurrentFamilyID());

    // Without the person manager every look-up through it answers nothing.
    game.globals->SetNeighborManager(nullptr);
    EXPECT_EQ(nullptr, GetNeighborByID(31));
    EXPECT_EQ(nullptr, GetFamilyOfNeighbor(31));
    EXPECT_EQ(0, GetPersonData(0x700, 20));
}

TEST(GameUIHelpers, PersonResourcesAndTheNeighborhoodSegment)
{
    sTestGame& game = TestGame();
    cTestPersistSystem& persist = TestPersistSystem();
    cLinksScope links;
    cJBAutoRefCount<cTestDefinition> definition(new cTestDefinition(0x700));
    definition->mGroup = 0x7f00bb01;
    links.AddDefinition(definition);
    cJBAutoRefCount<cQVNeighbor> record = AddRecord(game, 31, 0x700);
    record->SetObjectDefinition(definition);
    cJBAutoRefCount<cTestPerson> person(new cTestPerson());
    person->mDefinition = definition;

    cYXPersistResourceKey key;
    ASSERT_TRUE(MakePersonResourceKey(record, key));
    EXPECT_EQ(cYXPersistResourceKey(0xac598eac, 0x7f00bb01, 1, 0), key);
    cYXPersistResourceKey objectKey;
    ASSERT_TRUE(MakePersonObjectResourceKey(person, objectKey));
    EXPECT_EQ(key, objectKey);
    definition->mHasScope = false;
    EXPECT_FALSE(MakePersonObjectResourceKey(person, objectKey));
    EXPECT_FALSE(MakePersonResourceKey(nullptr, objectKey));
    definition->mHasScope = true;

    cJBAutoRefCount<cTestOutfit> outfit(new cTestOutfit());
    persist.mServed[key] = static_cast<cIQVConstants*>(outfit);
    cIYXUnknown* loaded = nullptr;
    ASSERT_TRUE(LoadPersonObjectResource(person, &loaded));
    EXPECT_EQ(static_cast<cIYXUnknown*>(static_cast<cIQVConstants*>(outfit)), loaded);
    loaded->Release();
    persist.mServed.clear();
    EXPECT_FALSE(LoadPersonResource(record, &loaded));
    EXPECT_EQ(nullptr, loaded);

    // One segment for the neighbourhood's group is the answer; two are none.
    game.state->mGroup = 0x7f00aa10;
    cIYXPersistDBSegment* segment = nullptr;
    EXPECT_FALSE(GetNeighborhoodSegment(&segment));
    cJBAutoRefCount<cIYXPersistDBSegment> package = NewOpenPackage("neighborhood.package");
    persist.mGroupSegments[0x7f00aa10].push_back(package);
    ASSERT_TRUE(GetNeighborhoodSegment(&segment));
    EXPECT_EQ(static_cast<cIYXPersistDBSegment*>(package), segment);
    segment->Release();
    persist.mGroupSegments[0x7f00aa10].push_back(package);
    EXPECT_FALSE(GetNeighborhoodSegment(&segment));
    EXPECT_EQ(nullptr, segment);
}

TEST(GameUIHelpers, ObjectsByNameAndTheController)
{
    sTestGame& game = TestGame();
    cJBAutoRefCount<cTestDefinition> definition(new cTestDefinition(0x800));
    definition->mName = "Ada Brookes";
    cJBAutoRefCount<cTestPerson> person(new cTestPerson());
    person->mDefinition = definition;
    person->mObjectID = 8;
    game.objects->mPersons.push_back(person);
    EXPECT_EQ(static_cast<cIQVPerson*>(person), FindPersonObjectByName("ada BROOKES"));
    EXPECT_EQ(nullptr, FindPersonObjectByName("Ada"));
    cJBString name;
    EXPECT_TRUE(GetPersonCatalogName(person, name));
    EXPECT_STREQ("Ada Brookes", name.ToChar());

    AddObject(game, 1, {{42, 0}});
    cJBAutoRefCount<cTestPerson> controller = AddObject(game, 2, {{42, 1}});
    EXPECT_EQ(static_cast<cIQVObject*>(controller), FindControllerObject());
    EXPECT_EQ(static_cast<cIQVObject*>(controller), GetObjectByObjectID(2));
    EXPECT_EQ(nullptr, GetObjectByObjectID(3));

    controller->mFunctions["Pet - Calculate Value (in Temp 0)"] = 450;
    EXPECT_EQ(450, GetPetValue(person));
    ASSERT_EQ(1u, controller->mFunctionRuns.size());
    EXPECT_EQ(8, controller->mFunctionRuns[0].second);
    EXPECT_EQ(0, GetPetValue(nullptr));
}

TEST(GameUIHelpers, StoreFreshFoodFillsTheFridgeUpTo30000)
{
    sTestGame& game = TestGame();
    cLinksScope links;
    cJBAutoRefCount<cTestPerson> fresh = AddObject(game, 1, {{75, 124}});
    fresh->mFunctions["CT - Get Fresh Food Points"] = 40;
    AddObject(game, 2, {{75, 124}, {76, 3}});
    AddObject(game, 3, {{75, 9}});
    cJBAutoRefCount<cTestPerson> fridge = AddObject(game, 4, {});
    fridge->mObjectData[3] = 29990;

    static cJBAutoRefCount<cQVInventory> sFamilyInventory;
    sFamilyInventory = new cQVInventory();
    game.state->mCurrentFamily = 12;
    QVPersonLinks().findFamilyInventory = [](int16_t familyId) -> cIQVInventory* {
        if (familyId != 12) {
            return nullptr;
        }
        sFamilyInventory->AddRef();
        return sFamilyInventory;
    };

    cJBAutoRefCount<cQVInventory> inventory(new cQVInventory());
    for (int token = 0; token < 3; ++token) {
        inventory->AddSingularToken(kFoodGUID, 0, 7);
    }
    inventory->GetSingularToken(1)->PushProperty(2);
    EXPECT_TRUE(StoreFreshFood(*inventory, fridge, {1, 2, 3}, {0, 1, 2}));
    EXPECT_EQ(30000, fridge->GetObjectData(3));
    EXPECT_TRUE(inventory->GetSingularToken(0)->TestFlags(4));
    EXPECT_TRUE(inventory->GetSingularToken(1)->TestFlags(4));
    EXPECT_FALSE(inventory->GetSingularToken(2)->TestFlags(4));
    EXPECT_TRUE(inventory->IsSingularChanged());
    // The packaged food went into the household's inventory.
    const cIQVInventory::tPosition added = sFamilyInventory->FindCountedToken(kFoodGUID, 7);
    ASSERT_NE(sFamilyInventory->CountedEnd(), added);
    EXPECT_EQ(2, (*added)->GetProperty(0));
    sFamilyInventory = nullptr;
}

TEST(GameUIHelpers, FoodForTheJuicerAndTheTable)
{
    sTestGame& game = TestGame();
    AddObject(game, 1, {{75, 170}});
    AddObject(game, 2, {{75, 124}});
    AddObject(game, 3, {{75, 1}});
    cJBAutoRefCount<cTestPerson> receiver = AddObject(game, 9, {});
    cJBAutoRefCount<cQVInventory> inventory(new cQVInventory());
    for (int token = 0; token < 3; ++token) {
        inventory->AddSingularToken(kFoodGUID, 0, 7);
    }
    EXPECT_TRUE(ConsumeFoodItems(*inventory, receiver, {1, 2, 3}, {0, 1, 2}));
    EXPECT_TRUE(inventory->GetSingularToken(0)->TestFlags(4));
    EXPECT_TRUE(inventory->GetSingularToken(1)->TestFlags(4));
    EXPECT_FALSE(inventory->GetSingularToken(2)->TestFlags(4));
    ASSERT_EQ(2u, receiver->mTreeRuns.size());
    EXPECT_EQ(0x2010, receiver->mTreeRuns[0].first);
    EXPECT_EQ(std::vector<int16_t>{2}, receiver->mTreeRuns[1].second);

    cJBAutoRefCount<cTestPerson> juicer = AddObject(game, 10, {});
    SendItemsToJuicer(juicer, {5, 6});
    ASSERT_EQ(2u, juicer->mTreeRuns.size());
    EXPECT_EQ(0x2011, juicer->mTreeRuns[1].first);
    EXPECT_EQ((std::vector<int16_t>{6, 0, 0}), juicer->mTreeRuns[1].second);
}
