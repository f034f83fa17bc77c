#include "QV/QVMirlD/QVObject.h"
#include "QV/QVMirlD/QVObjectDefinition.h"
#include "QV/QVMirlD/QVObjectFunctionTable.h"
#include "QV/QVMirlD/QVObjectModule.h"
#include "QV/QVMirlD/QVObjectSelector.h"
#include "QV/QVMirlD/QVRoomConnectivityGraph.h"
#include "QV/QVMirlD/tests/QVMirlDTestSupport.h"
#include "QV/QVMirlD/tests/QVPeopleTestSupport.h"
#include "QV/QVWorld/WorldManagers.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// Rooms and their neighbours from tables.
class cRoomPartitions : public cJBUnknownT<cJBCountPlain, nQVWorld::cIPartitionManager> {
public:
    bool Init() override { return true; }
    bool Shutdown() override { return true; }
    bool Save(cIYXPersistDBSegment*) override { return true; }
    bool Load(cIYXPersistDBSegment*) override { return true; }
    bool Reset() override { return true; }
    void SetBounds(int32_t, int32_t, int32_t, int32_t) override {}
    void SetLevelRange(int32_t, int32_t) override {}
    void AddLevels(int32_t, bool) override {}
    void SetTopLevel(int32_t) override {}
    void Resize() override {}
    int32_t GetWallType(const nQVWorld::cWallLocator&) override { return 0; }
    bool HasWallOrFenceAtTiled(const nQVWorld::tWallLocatorTiled&) override { return false; }
    bool IsBlockingPartition(const nQVWorld::tWallLocatorTiled&) override { return false; }
    bool HasDoorAt(const nQVWorld::tWallLocatorTiled&) override { return false; }
    void GetPartitionsOfKind(int32_t kind, std::set<int16_t>& out) override
    {
        out = kind == 2 ? mRooms : std::set<int16_t>();
    }
    void GetNeighborRooms(int16_t room, std::set<int16_t>& out) override
    {
        const auto found = mNeighbors.find(room);
        out = found == mNeighbors.end() ? std::set<int16_t>() : found->second;
    }

    std::set<int16_t> mRooms;
    std::map<int16_t, std::set<int16_t>> mNeighbors;
};

class cGraphUnderTest : public cMarloObjectRoomConnectivityGraph {
public:
    cGraphUnderTest(cMarloObjectModule* module, nQVWorld::cIPartitionManager* partitions)
        : cMarloObjectRoomConnectivityGraph(module), mPartitions(partitions)
    {
    }

protected:
    nQVWorld::cIPartitionManager* PartitionManager() override { return mPartitions; }

private:
    nQVWorld::cIPartitionManager* mPartitions;
};

// A door between two rooms, or a person asking to pass one: the door gives
// its edges, the asker answers the door part's check.
class cRoomObject : public cQVObject {
public:
    explicit cRoomObject(cIQVObjectSelector* kind) : cQVObject(kind, nullptr) {}
    int16_t EvaluateOperand(uint8_t, int16_t, int32_t, int32_t, int32_t, int32_t, int32_t) override { return 0; }
    void OnError(int16_t) override {}
    void GetPortalEdges(int16_t owner, std::vector<cMarloObjectRoomConnectivityEdge>& out) override
    {
        out.clear();
        for (const auto& rooms : mJoins) {
            cMarloObjectRoomConnectivityEdge edge;
            edge.from = rooms.first;
            edge.to = rooms.second;
            edge.portal = owner;
            edge.owner = owner;
            edge.fromPart = owner;
            edge.fromPart2 = owner;
            out.push_back(edge);
        }
    }
    bool RunCheckTree(cQVObject* context, int16_t treeId, const int16_t* params) override
    {
        mChecks.push_back({context->GetObjectID(), treeId, params[0], params[1], params[8]});
        return mPasses;
    }

    std::vector<std::pair<int16_t, int16_t>> mJoins;
    std::vector<std::vector<int16_t>> mChecks;
    bool mPasses = false;
};

cJBAutoRefCount<cQVObjectSelector> RoomKind(int16_t treeA15, int16_t treeB26)
{
    const cJBAutoRefCount<cQVObjectSelector> kind(new cQVObjectSelector());
    kind->SetObjectDefinition(cJBAutoRefCount<cMarloObjectDefinition>(new cMarloObjectDefinition()));
    const cJBAutoRefCount<cMarloObjectFunctionTable> functions(new cMarloObjectFunctionTable());
    functions->GetEntry(15)->SetTreeA(treeA15);
    functions->GetEntry(26)->SetTreeB(treeB26);
    kind->SetFunctionTable(functions);
    return kind;
}

struct sRoomWorld {
    sRoomWorld()
    {
        nQVMirlTest::PeopleMessageServer();
        nQVMirlTest::TestGame();
        module->Init();
    }
    ~sRoomWorld() { module->Shutdown(); }

    // A door joining the rooms both ways, with its data 22 and 29.
    cRoomObject* AddDoor(int16_t a, int16_t b, int16_t data22, int16_t data29 = 1,
                         cIQVObjectSelector* kind = nullptr)
    {
        cIQVObjectSelector* const chosen = kind ? kind : static_cast<cIQVObjectSelector*>(doorKind);
        const cJBAutoRefCount<cRoomObject> door(new cRoomObject(chosen));
        door->mJoins = {{a, b}, {b, a}};
        door->SetObjectData(22, data22);
        door->SetObjectData(29, data29);
        module->AddObject(door, 0);
        return door;
    }

    std::unordered_set<int16_t> Reach(int16_t room)
    {
        std::unordered_set<int16_t> rooms;
        graph->GetReachableRooms(asker, room, rooms);
        return rooms;
    }

    cJBAutoRefCount<cMarloObjectModule> module{new cMarloObjectModule()};
    cJBAutoRefCount<cRoomPartitions> partitions{new cRoomPartitions()};
    cJBAutoRefCount<cGraphUnderTest> graph{new cGraphUnderTest(module, partitions)};
    cJBAutoRefCount<cQVObjectSelector> doorKind = RoomKind(0x1234, 0);
    cJBAutoRefCount<cRoomObject> asker{new cRoomObject(RoomKind(0, 0))};
};

typedef std::unordered_set<int16_t> tRooms;

} // namespace

TEST(RoomConnectivityGraph, ALotWithoutRoomsHasRoomZeroAndOutsideRoomsGiveFalse)
{
    sRoomWorld world;
    world.graph->Build();
    ASSERT_EQ(world.graph->GetNodes().size(), 1u);
    EXPECT_EQ(world.Reach(0), (tRooms{0}));
    std::unordered_set<int16_t> rooms{9};
    EXPECT_FALSE(world.graph->GetReachableRooms(world.asker, -1, rooms));
    EXPECT_TRUE(rooms.empty());
    rooms.insert(9);
    EXPECT_FALSE(world.graph->GetReachableRooms(world.asker, 5, rooms));
    EXPECT_TRUE(rooms.empty());
}

TEST(RoomConnectivityGraph, OpenConnectionsJoinRoomsAndUnknownNeighboursAreLeftOut)
{
    sRoomWorld world;
    world.partitions->mRooms = {1, 2, 3, 4};
    world.partitions->mNeighbors = {{1, {2}}, {2, {1, 3}}, {3, {2}}, {4, {7, -1}}, {0, {1}}};
    world.graph->Build();
    EXPECT_EQ(world.Reach(1), (tRooms{1, 2, 3}));
    EXPECT_EQ(world.Reach(0), (tRooms{0, 1, 2, 3}));
    // Room 7 is no room of the lot: room 4 reaches only itself, not room 0.
    EXPECT_EQ(world.Reach(4), (tRooms{4}));

    // The stamps wrap once and every query still sees every room.
    world.graph->SetQueryCounter(0xfffffffeu);
    EXPECT_EQ(world.Reach(1), (tRooms{1, 2, 3}));
    EXPECT_EQ(world.Reach(1), (tRooms{1, 2, 3}));
    EXPECT_EQ(world.Reach(3), (tRooms{1, 2, 3}));
}

TEST(RoomConnectivityGraph, DoorsLetPersonsPassOrAskTheirPartsCheck)
{
    sRoomWorld world;
    world.partitions->mRooms = {1, 2, 3, 4, 5, 6};
    cRoomObject* const open = world.AddDoor(1, 2, 0);
    cRoomObject* const asking = world.AddDoor(3, 4, 4);
    world.AddDoor(5, 6, 0, -1);
    const cJBAutoRefCount<cQVObjectSelector> noPortal = RoomKind(0x1234, 0x2000);
    world.AddDoor(5, 6, 0, 1, noPortal);
    world.AddDoor(1, 9, 0);
    world.graph->Build();

    EXPECT_EQ(world.Reach(1), (tRooms{1, 2}));
    EXPECT_EQ(world.Reach(2), (tRooms{1, 2}));
    EXPECT_TRUE(open->mChecks.empty());

    EXPECT_EQ(world.Reach(3), (tRooms{3}));
    ASSERT_EQ(world.asker->mChecks.size(), 1u);
    EXPECT_EQ(world.asker->mChecks[0], (std::vector<int16_t>{asking->GetObjectID(), 0x1234, 3, 4, 1}));
    world.asker->mPasses = true;
    EXPECT_EQ(world.Reach(3), (tRooms{3, 4}));

    // Neither a portal marked with -1 nor one whose function 26 has a tree
    // adds an edge.
    EXPECT_EQ(world.Reach(5), (tRooms{5}));
}
