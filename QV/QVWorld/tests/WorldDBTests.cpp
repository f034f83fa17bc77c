// The world database service: start and stop with its managers and
// tunables, the lot's bounds and levels, message 173, the header record
// and how the service is reached.

#include "QV/QVWorld/WorldDB.h"

#include "QV/QVWorld/WorldDBMessages.h"
#include "QV/QVWorld/tests/WorldTestSupport.h"
#include "QVCommon/QVCommon/QVAppFWLinks.h"
#include "YXFrame/Dranny/PropertySets/YXTypedValue.h"

#include <gtest/gtest.h>

using namespace nQVWorld;
using namespace nWorldTest;

namespace {

int gRepairRuns = 0;

void CountRepair()
{
    ++gRepairRuns;
}

// A standard message of the type, sent to the world as the server would.
bool SendTo(cWorldDB& world, uint32_t type)
{
    const cJBAutoRefCount<cJBMessage2Standard> message(new cJBMessage2Standard());
    message->SetType(type);
    return world.DoMessage(message);
}

tBytes HeaderRecord(uint32_t version, std::initializer_list<int32_t> words)
{
    tBytes bytes;
    AppendU32(bytes, kClassID_cWorldDB);
    AppendU32(bytes, version);
    AppendString(bytes, "cWorldDB");
    for (const int32_t word : words) {
        AppendU32(bytes, static_cast<uint32_t>(word));
    }
    return bytes;
}

} // namespace

TEST(WorldDatabase, AFreshServiceHasAnEmptyLotAndEmptyStoresThatNothingTouches)
{
    WorldFramework();
    const cJBAutoRefCount<cWorldDB> fresh(new cWorldDB());
    fresh->Init();
    EXPECT_EQ(-1, fresh->GetMaxTileX());
    EXPECT_EQ(-1, fresh->GetMaxTileY());
    EXPECT_EQ(1, fresh->GetLevelCount());
    EXPECT_TRUE(fresh->FloorElevations().Elements().empty());
    EXPECT_TRUE(fresh->DeckFoundationMarkers().Elements().empty());

    const cVertex vertex(3, 3, 0);
    const int32_t marker = 12;
    EXPECT_EQ(0.0f, fresh->GetFloorElevation(vertex));
    fresh->SetDeckFoundationMarker(&marker, cFloorTile(3, 3, 0, 15));
    fresh->SetFloorPatternIndex(4, cFloorTile(3, 3, 0, 15));
    fresh->SetFloorPatternQuiet(cFloorPattern("Wood"), cFloorTile(3, 3, 0, 15));
    EXPECT_FALSE(fresh->HasFloorAll(cFloorTile(3, 3, 0, 15), 15, false));
    EXPECT_FALSE(fresh->GetTileFlag(cTile(3, 3, 0)));
    EXPECT_TRUE(fresh->DeckFoundationMarkers().Elements().empty());
    EXPECT_FALSE(fresh->HasFloorPatternName(cFloorPattern("Wood")));
    fresh->Shutdown();
}

TEST(WorldDatabase, InitMakesAndStartsTheManagersAndShutdownStopsThem)
{
    ManagerCalls().clear();
    cJBAutoRefCount<cWorldDB> world = MakeWorld(4, 4, false);
    EXPECT_NE(nullptr, world->GetWorldTerrain());
    EXPECT_NE(nullptr, world->GetOutsideSupport());
    const std::vector<std::string> started = {
        "terrain.Init",    "roofs.Init", "pools.Init", "curvedPools.Init", "partitions.Init", "outside.Init",
        "partitions.SetBounds 0 0 3 3", "terrain.Resize 4 4", "partitions.Resize",
    };
    EXPECT_EQ(started, ManagerCalls());
    EXPECT_TRUE(world->IsInitialised());

    ManagerCalls().clear();
    world->Shutdown();
    const std::vector<std::string> stopped = {
        "terrain.Shutdown",    "roofs.Shutdown", "pools.Shutdown", "curvedPools.Shutdown",
        "partitions.Shutdown", "outside.Shutdown",
    };
    EXPECT_EQ(stopped, ManagerCalls());
    EXPECT_EQ(nullptr, world->GetPartitionManager());
    EXPECT_FALSE(world->IsInitialised());
}

TEST(WorldDatabase, ManagersThatCannotBeMadeAreSkipped)
{
    const cManagersMissing missing;
    ManagerCalls().clear();
    const cJBAutoRefCount<cWorldDB> world = MakeWorld(3, 2, false);
    EXPECT_EQ(nullptr, world->GetWorldTerrain());
    EXPECT_EQ(nullptr, world->GetWorldRoof());
    EXPECT_TRUE(ManagerCalls().empty());
    world->SetLevelRange(0, 1);
    EXPECT_EQ(2, world->FloorPatterns().SizeLevels());
    EXPECT_FALSE(world->IsVertexUnderWater(cVertex(1, 1, 0)));
    EXPECT_EQ(0, world->GetWaterType(1, 1));
    world->Shutdown();
}

TEST(WorldDatabase, LotBoundsSizeEveryStore)
{
    const cJBAutoRefCount<cWorldDB> world = MakeWorld(1, 1, false);
    world->SetLotBounds(0, 0, 9, 19);
    EXPECT_EQ(10, world->GetTileCountX());
    EXPECT_EQ(20, world->GetTileCountY());
    EXPECT_EQ(200u, world->FloorPatterns().Elements().size());
    EXPECT_EQ(11, world->FloorElevations().SizeX());
    EXPECT_EQ(21, world->FloorElevations().SizeY());
    EXPECT_EQ(0, world->DeckFoundationMarkers().SizeLevels());
    EXPECT_EQ(1, world->Awnings().SizeLevels());
    EXPECT_FLOAT_EQ(10.0f, world->GetWorldWidth());
    EXPECT_FLOAT_EQ(20.0f, world->GetWorldMaxY());
    // Fresh elements hold each store's default.
    EXPECT_EQ(0x1111, world->FloorRotations().Get(4, 4, 0).word);
    EXPECT_EQ(1, world->FloorVisibility().Get(4, 4, 0).visible[3]);
    EXPECT_EQ(cAwningTile(-1, -1), world->Awnings().Get(4, 4, 0));
    world->Shutdown();
}

TEST(WorldDatabase, LevelsAddedAboveAndBelowTakeTheirFlagsAndElevationsFromTheEdge)
{
    cListeners listeners;
    cRecordingTarget& levels = listeners.Listen({kMsgWorldLevelsChanged});
    const cJBAutoRefCount<cWorldDB> world = MakeWorld(2, 2, false);
    world->SetFloorElevationQuiet(1.5f, cVertex(1, 1, 0));
    world->SetTileFlag(1, cTile(0, 1, 0));
    ManagerCalls().clear();

    world->SetLevelRange(0, 2);
    EXPECT_EQ(std::vector<uint32_t>({kMsgWorldLevelsChanged}), levels.Types());
    EXPECT_EQ(3, world->GetLevelCount());
    EXPECT_FLOAT_EQ(4.5f, world->GetFloorElevation(cVertex(1, 1, 1)));
    EXPECT_FLOAT_EQ(7.5f, world->GetFloorElevation(cVertex(1, 1, 2)));
    EXPECT_FLOAT_EQ(6.0f, world->GetFloorElevation(cVertex(0, 0, 2)));
    EXPECT_TRUE(world->GetTileFlag(cTile(0, 1, 2)));
    EXPECT_FALSE(world->GetTileFlag(cTile(1, 1, 2)));
    EXPECT_EQ(2, world->DeckFoundationMarkers().SizeLevels());

    world->SetLevelRange(-1, 2);
    EXPECT_EQ(2u, levels.mSeen.size());
    EXPECT_EQ(-1, world->GetMinLevel());
    EXPECT_FLOAT_EQ(-1.5f, world->GetFloorElevation(cVertex(1, 1, -1)));
    EXPECT_FLOAT_EQ(-3.0f, world->GetFloorElevation(cVertex(0, 0, -1)));
    EXPECT_FLOAT_EQ(1.5f, world->GetFloorElevation(cVertex(1, 1, 0)));
    EXPECT_TRUE(world->GetTileFlag(cTile(0, 1, -1)));

    world->SetLevelRange(0, 1);
    EXPECT_EQ(2, world->GetLevelCount());
    EXPECT_FLOAT_EQ(1.5f, world->GetFloorElevation(cVertex(1, 1, 0)));
    EXPECT_FLOAT_EQ(4.5f, world->GetFloorElevation(cVertex(1, 1, 1)));
    const std::vector<std::string> told = {
        "partitions.AddLevels 2 top",     "partitions.SetLevelRange 0 2",  "partitions.AddLevels 1 bottom",
        "partitions.SetLevelRange -1 2",  "partitions.AddLevels -1 bottom", "partitions.AddLevels -1 top",
        "partitions.SetLevelRange 0 1",
    };
    EXPECT_EQ(told, ManagerCalls());
    world->Shutdown();
}

TEST(WorldDatabase, TunablesFollowThePropertyManagerWhileRunning)
{
    const cJBAutoRefCount<cWorldDB> world = MakeWorld(2, 2, false);
    EXPECT_TRUE(world->GetUnevenTilesFloorable());
    EXPECT_FLOAT_EQ(0.9375f, world->GetMaxTerrainSlope());
    cYXPropertyManager& properties = WorldFramework().Properties();
    AnyBoolean stored;
    ASSERT_TRUE(properties.GetProperty(ibasic_string("unevenTilesFloorable"), stored));
    EXPECT_TRUE(stored.mValue);

    properties.SetProperty(ibasic_string("unevenTilesFloorable"), AnyBoolean(false));
    properties.SetProperty(ibasic_string("maxTerrainGrade"), AnyUint32(8));
    // A value of another type is not taken.
    properties.SetProperty(ibasic_string("maxTerrainGrade"), AnyBoolean(true));
    EXPECT_FALSE(world->GetUnevenTilesFloorable());
    EXPECT_FLOAT_EQ(1.5f, world->GetMaxTerrainSlope());

    world->Shutdown();
    properties.SetProperty(ibasic_string("maxTerrainGrade"), AnyUint32(3));
    EXPECT_FLOAT_EQ(1.5f, world->GetMaxTerrainSlope());
    properties.SetProperty(ibasic_string("unevenTilesFloorable"), AnyBoolean(true));
    properties.SetProperty(ibasic_string("maxTerrainGrade"), AnyUint32(5));
}

TEST(WorldDatabase, ObjectsPlacedIsAnnouncedOnceAndTheUpkeepRunsEveryTime)
{
    cListeners listeners;
    cRecordingTarget& placed = listeners.Listen({kMsgWorldObjectsPlaced});
    const cJBAutoRefCount<cWorldDB> world = MakeWorld(2, 2, true);
    gRepairRuns = 0;
    SetRepairTileObjectListsHook(CountRepair);

    // The service hears 173 through the message server.
    const cJBAutoRefCount<cJBMessage2Standard> message(new cJBMessage2Standard());
    message->SetType(kMsgLotObjectsCreated);
    WorldFramework().Server().MessageSend(message);
    EXPECT_EQ(kMsgWorldObjectsPlaced, message->GetType());
    EXPECT_TRUE(SendTo(*world, kMsgLotObjectsCreated));
    EXPECT_EQ(1u, placed.mSeen.size());
    EXPECT_EQ(2, gRepairRuns);
    EXPECT_TRUE(world->AreObjectsPlaced());

    EXPECT_TRUE(SendTo(*world, 0x12345678));
    EXPECT_FALSE(world->DoMessage(nullptr));
    EXPECT_EQ(2, gRepairRuns);
    SetRepairTileObjectListsHook(nullptr);
    world->Shutdown();
    EXPECT_FALSE(world->AreObjectsPlaced());
}

TEST(WorldDatabase, HeaderRecordCarriesTheBoundsAndTheLotText)
{
    const cJBAutoRefCount<cWorldDB> world = MakeWorld(4, 3, false);
    world->SetLevelRange(0, 1);
    world->SetLotText("hello");
    tBytes expected = HeaderRecord(5, {0, 0, 0, 3, 2, 1, 1});
    AppendString(expected, "hello");
    EXPECT_EQ(expected, BytesOf(*world));

    const cJBAutoRefCount<cWorldDB> read(new cWorldDB());
    cByteIStream stream(expected);
    ASSERT_TRUE(read->Read(stream));
    EXPECT_EQ(3, read->GetMaxTileX());
    EXPECT_EQ(1, read->GetMaxLevel());
    cJBString text;
    ASSERT_TRUE(read->GetLotText(text));
    EXPECT_STREQ("hello", text.ToChar());
    // Reading the header never sizes the stores.
    EXPECT_TRUE(read->FloorPatterns().Elements().empty());
    world->Shutdown();
}

TEST(WorldDatabase, OlderHeadersReadAndForeignOrDamagedOnesFail)
{
    const cJBAutoRefCount<cWorldDB> world(new cWorldDB());
    world->SetLotText("kept");
    cByteIStream first(HeaderRecord(1, {10, 20, 2}));
    ASSERT_TRUE(world->Read(first));
    EXPECT_EQ(std::vector<int32_t>({0, 0, 0, 9, 19, 1}),
              std::vector<int32_t>({world->GetMinTileX(), world->GetMinTileY(), world->GetMinLevel(),
                                    world->GetMaxTileX(), world->GetMaxTileY(), world->GetMaxLevel()}));
    // Versions 2 and 3 hold no text: the text stays as it was.
    cByteIStream third(HeaderRecord(3, {1, 2, 0, 5, 6, 0}));
    ASSERT_TRUE(world->Read(third));
    EXPECT_EQ(6, world->GetMaxTileY());
    cJBString text;
    EXPECT_TRUE(world->GetLotText(text));
    cByteIStream fourth(HeaderRecord(4, {0, 0, 0, 7, 7, 0, 0}));
    ASSERT_TRUE(world->Read(fourth));
    EXPECT_FALSE(world->GetLotText(text));

    tBytes foreign = HeaderRecord(5, {0, 0, 0, 1, 1, 0, 0});
    foreign[0] ^= 1;
    tBytes truncated = HeaderRecord(5, {0, 0, 0, 1, 1, 0, 1});
    AppendString(truncated, "text");
    truncated.pop_back();
    const struct {
        const char* what;
        tBytes bytes;
    } failures[] = {
        {"version 6", HeaderRecord(6, {0, 0, 0, 1, 1, 0, 0})},
        {"version 0", HeaderRecord(0, {0, 0, 0, 1, 1, 0, 0})},
        {"a foreign class id", foreign},
        {"a truncated text", truncated},
        {"a negative size", HeaderRecord(1, {-1, 3, 1})},
    };
    for (const auto& failure : failures) {
        cByteIStream stream(failure.bytes);
        EXPECT_FALSE(world->Read(stream)) << failure.what;
        EXPECT_EQ(7, world->GetMaxTileX()) << failure.what;
    }
}

TEST(WorldDatabase, IsReachedByItsIdsAndThroughTheFramework)
{
    const cJBAutoRefCount<cWorldDB> world(new cWorldDB());
    void* out = nullptr;
    ASSERT_TRUE(world->QueryInterface(kIID_cIWorldDB, &out));
    EXPECT_EQ(static_cast<cIWorldDB*>(world), out);
    world->Release();
    ASSERT_TRUE(world->QueryInterface(kClassID_cWorldDB, &out));
    EXPECT_EQ(static_cast<void*>(static_cast<cWorldDB*>(world)), out);
    world->Release();
    EXPECT_EQ(kServiceID_cWorldDB, world->GetServiceID());
    EXPECT_EQ(kServicePriority_cWorldDB, world->GetServicePriority());
    EXPECT_EQ(kClassID_cWorldDB, static_cast<cIWorldDB*>(world)->GetClassID());

    QVWorldInstallModule();
    ASSERT_NE(nullptr, QVAppFWLinks().buildWorldDatabase);
    cIYXSystemService* const built = QVAppFWLinks().buildWorldDatabase();
    ASSERT_NE(nullptr, built);
    EXPECT_EQ(kServiceID_cWorldDB, built->GetServiceID());
    QVAppFWLinks().buildWorldDatabase = nullptr;

    // The framework keeps the service for the rest of the program.
    WorldFramework();
    YXFrameWork()->AddSystemService(built);
    built->Release();
    EXPECT_EQ(static_cast<cIWorldDB*>(static_cast<cWorldDB*>(built)), WorldDB());
}
