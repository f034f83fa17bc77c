// The world database's operations on a lot: floor patterns with their name
// table and messages, rotations, elevations, visibility and floor tests,
// objects on tiles, the location index, markers, awnings, the lot text and
// the bounds tests.

#include "QV/QVWorld/WorldDB.h"

#include "QV/QVWorld/WorldDBMessages.h"
#include "QV/QVWorld/tests/WorldTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace nQVWorld;
using namespace nWorldTest;

namespace {

// The record a message carried, as the record class; null when it does not
// answer the record's id.
template <class Record>
Record* RecordOf(const sSeenMessage& seen, uint32_t iid)
{
    void* answer = nullptr;
    if (!seen.record || !seen.record->QueryInterface(iid, &answer)) {
        return nullptr;
    }
    static_cast<cIYXUnknown*>(answer)->Release();
    return static_cast<Record*>(static_cast<cIYXUnknown*>(answer));
}

class WorldOperations : public ::testing::Test {
protected:
    void TearDown() override { mWorld->Shutdown(); }

    cListeners mListeners;
    cJBAutoRefCount<cWorldDB> mWorld = MakeWorld(8, 8, true);
};

} // namespace

TEST_F(WorldOperations, FloorPatternsCountTheirNamesPerSection)
{
    cRecordingTarget& seen = mListeners.Listen({kMsgFloorPatternChanging, kMsgFloorPatternChanged});
    const cFloorTile whole(2, 3, 0, 15);
    mWorld->SetFloorPattern(cFloorPattern("Wood"), whole);
    EXPECT_EQ(4u, mWorld->FloorPatternNames().RefCountOf("Wood"));
    mWorld->SetFloorPattern(cFloorPattern("tile"), cFloorTile(2, 3, 0, 1));
    EXPECT_EQ(1, mWorld->FloorPatternNames().IndexOf("Wood"));
    EXPECT_EQ(3u, mWorld->FloorPatternNames().RefCountOf("Wood"));
    EXPECT_EQ(2, mWorld->FloorPatternNames().IndexOf("tile"));
    EXPECT_EQ(1u, mWorld->FloorPatternNames().RefCountOf("tile"));
    EXPECT_EQ(nullptr, mWorld->GetFloorPattern(whole).name);
    EXPECT_STREQ("Wood", mWorld->GetFloorPattern(cFloorTile(2, 3, 0, 14)).name);
    EXPECT_EQ(0xFFFF, mWorld->GetFloorPatternIndex(whole));
    EXPECT_EQ(0xFFFF, mWorld->GetFloorPatternIndex(cFloorTile(2, 3, 0, 0)));
    EXPECT_TRUE(mWorld->IsFloorPatternEmpty(cTile(5, 5, 0), 15));

    // Each change was announced before and after, with one record.
    ASSERT_EQ(4u, seen.mSeen.size());
    EXPECT_EQ(seen.mSeen[2].record, seen.mSeen[3].record);
    EXPECT_EQ(std::vector<uint32_t>({kMsgFloorPatternChanging, kMsgFloorPatternChanged, kMsgFloorPatternChanging,
                                     kMsgFloorPatternChanged}),
              seen.Types());
    const auto* const change = RecordOf<cFloorPatternChange>(seen.mSeen[3], kIID_cFloorPatternChange);
    ASSERT_NE(nullptr, change);
    EXPECT_STREQ("tile", change->pattern.name);
    EXPECT_EQ(cFloorTile(2, 3, 0, 1), change->floorTile);

    // The same pattern again changes nothing and says nothing.
    mWorld->SetFloorPattern(cFloorPattern("TILE"), cFloorTile(2, 3, 0, 1));
    EXPECT_EQ(4u, seen.mSeen.size());

    cByteOStream names;
    EXPECT_TRUE(mWorld->FloorPatternNames().Write(names));
    EXPECT_EQ(45u, names.mBytes.size());
    EXPECT_EQ('t', names.mBytes[24]);
}

TEST_F(WorldOperations, ReplacingTwoPatternsDropsOneReferenceOfEach)
{
    mWorld->SetFloorPatternQuiet(cFloorPattern("A"), cFloorTile(1, 1, 0, 15));
    mWorld->SetFloorPatternQuiet(cFloorPattern("B"), cFloorTile(1, 1, 0, 2));
    mWorld->SetFloorPatternQuiet(cFloorPattern("C"), cFloorTile(1, 1, 0, 3));
    EXPECT_EQ(2u, mWorld->FloorPatternNames().RefCountOf("A"));
    EXPECT_EQ(0u, mWorld->FloorPatternNames().RefCountOf("B"));
    EXPECT_EQ(2u, mWorld->FloorPatternNames().RefCountOf("C"));
    EXPECT_TRUE(mWorld->HasFloorPatternName(cFloorPattern("c")));
    std::set<cFloorPattern> names;
    mWorld->GetFloorPatternNames(&names);
    mWorld->GetFloorPatternNames(nullptr);
    EXPECT_EQ(2u, names.size());

    // Taking the floor away from the mixed tile reaches every section, and
    // empties the table.
    ASSERT_EQ(nullptr, mWorld->GetFloorPattern(cFloorTile(1, 1, 0, 15)).name);
    mWorld->SetFloorPatternQuiet(cFloorPattern(), cFloorTile(1, 1, 0, 15));
    EXPECT_TRUE(mWorld->FloorPatternNames().Entries().empty());
    EXPECT_EQ(0, mWorld->GetFloorPatternIndex(cFloorTile(1, 1, 0, 15)));
}

TEST_F(WorldOperations, AKeptChangeRecordOutlivesItsNameInTheTable)
{
    cRecordingTarget& seen = mListeners.Listen({kMsgFloorPatternChanged});
    char name[] = "Marble";
    mWorld->SetFloorPattern(cFloorPattern(name), cFloorTile(0, 0, 0, 15));
    std::strcpy(name, "xxxxxx");
    mWorld->SetFloorPattern(cFloorPattern(), cFloorTile(0, 0, 0, 15));
    ASSERT_EQ(2u, seen.mSeen.size());
    EXPECT_FALSE(mWorld->HasFloorPatternName(cFloorPattern("Marble")));
    const auto* const change = RecordOf<cFloorPatternChange>(seen.mSeen[0], kIID_cFloorPatternChange);
    ASSERT_NE(nullptr, change);
    EXPECT_STREQ("Marble", change->pattern.name);
}

TEST_F(WorldOperations, FloorChangesAreSilentWhileTheLotIsSetUp)
{
    cRecordingTarget& seen = mListeners.Listen(
        {kMsgFloorPatternChanging, kMsgFloorElevationChanging, kMsgFloorVisibilityChanged, kMsgTerrainElevationChanged});
    mWorld->SetLoaded(false);
    mWorld->SetFloorPattern(cFloorPattern("Wood"), cFloorTile(0, 0, 0, 15));
    mWorld->SetFloorElevation(2.0f, cVertex(1, 1, 0));
    mWorld->SetFloorVisibility(0, cFloorTile(0, 0, 0, 15));
    EXPECT_TRUE(seen.mSeen.empty());
    EXPECT_FLOAT_EQ(2.0f, mWorld->GetFloorElevation(cVertex(1, 1, 0)));
    EXPECT_STREQ("Wood", mWorld->GetFloorPattern(cFloorTile(0, 0, 0, 4)).name);
}

TEST_F(WorldOperations, FloorRotationReadsOneForMixedOrZeroCodes)
{
    const uint16_t two = 2;
    const uint16_t three = 3;
    const uint16_t zero = 0;
    EXPECT_EQ(1, mWorld->GetFloorRotation(cFloorTile(1, 1, 0, 15)));
    mWorld->SetFloorRotation(&two, cFloorTile(1, 1, 0, 1));
    mWorld->SetFloorRotation(&zero, cFloorTile(1, 1, 0, 2));
    EXPECT_EQ(1, mWorld->GetFloorRotation(cFloorTile(1, 1, 0, 3)));
    mWorld->SetFloorRotation(&three, cFloorTile(1, 1, 0, 4));
    EXPECT_EQ(3, mWorld->GetFloorRotation(cFloorTile(1, 1, 0, 6)));
    EXPECT_EQ(0x1302, mWorld->FloorRotations().Get(1, 1, 0).word);
    mWorld->SetFloorRotation(nullptr, cFloorTile(1, 1, 0, 15));
    EXPECT_EQ(1, mWorld->GetFloorRotation(cFloorTile(1, 1, 0, 0)));
}

TEST_F(WorldOperations, ElevationChangesAreAnnouncedAndTheAfterMessageIsPosted)
{
    cRecordingTarget& seen = mListeners.Listen(
        {kMsgFloorElevationChanging, kMsgFloorElevationChanged, kMsgTerrainElevationChanged});
    mWorld->SetFloorElevation(1.25f, cVertex(3, 4, 0));
    EXPECT_EQ(std::vector<uint32_t>({kMsgFloorElevationChanging, kMsgTerrainElevationChanged}), seen.Types());
    WorldFramework().Server().ProcessPostedMessages();
    ASSERT_EQ(std::vector<uint32_t>({kMsgFloorElevationChanging, kMsgTerrainElevationChanged, kMsgFloorElevationChanged}),
              seen.Types());
    EXPECT_EQ(seen.mSeen[0].record, seen.mSeen[2].record);
    const auto* const elevation = RecordOf<cFloorElevationChange>(seen.mSeen[0], kIID_cFloorElevationChange);
    ASSERT_NE(nullptr, elevation);
    EXPECT_EQ(cVertex(3, 4, 0), elevation->vertex);
    EXPECT_FLOAT_EQ(1.25f, elevation->elevation);
    const auto* const terrain = RecordOf<cTerrainElevationChange>(seen.mSeen[1], kIID_cTerrainElevationChange);
    ASSERT_NE(nullptr, terrain);
    EXPECT_EQ(3, terrain->x);
    EXPECT_EQ(4, terrain->y);
    EXPECT_FLOAT_EQ(1.25f, terrain->elevation);
    EXPECT_FLOAT_EQ(1.25f, mWorld->GetGroundFloorElevation(3, 4));
    EXPECT_FLOAT_EQ(1.25f, mWorld->GetTerrainElevation(3, 4));

    // Outside the lot nothing happens; above the ground no terrain message.
    mWorld->SetFloorElevation(9.0f, cVertex(9, 4, 0));
    mWorld->SetFloorElevation(9.0f, cVertex(3, 4, 1));
    EXPECT_EQ(3u, seen.mSeen.size());
    mWorld->SetLevelRange(0, 1);
    mWorld->SetFloorElevation(4.0f, cVertex(3, 4, 1));
    WorldFramework().Server().ProcessPostedMessages();
    EXPECT_EQ(5u, seen.mSeen.size());
    EXPECT_EQ(kMsgFloorElevationChanged, seen.mSeen[4].type);
}

TEST_F(WorldOperations, BoundsTests)
{
    EXPECT_TRUE(mWorld->IsTileInLot(cTile(7, 0, 0)));
    EXPECT_FALSE(mWorld->IsTileInLot(cTile(8, 0, 0)));
    EXPECT_FALSE(mWorld->IsTileInLot(cTile(0, 0, 1)));
    EXPECT_TRUE(mWorld->IsVertexInLot(cVertex(8, 8, 0)));
    EXPECT_FALSE(mWorld->IsVertexInLot(cVertex(9, 8, 0)));
    EXPECT_TRUE(mWorld->IsInLotXY(8.0f, 0.0f));
    EXPECT_FALSE(mWorld->IsInsideLotXY(0.5f, 4.0f));
    EXPECT_TRUE(mWorld->IsInsideLotXY(1.0f, 7.0f));
    EXPECT_FALSE(mWorld->IsTileInsideLot(cTile(0, 3, 0)));
    EXPECT_TRUE(mWorld->IsTileInsideLot(cTile(1, 3, 0)));
    EXPECT_FALSE(mWorld->IsLocationInLot(cLocation(1.0f, 1.0f, 2)));

    // A lot one tile wide has no vertex in it.
    mWorld->SetLotBounds(0, 0, 0, 5);
    for (int32_t x = -1; x <= 2; ++x) {
        EXPECT_FALSE(mWorld->IsVertexInLot(cVertex(x, 1, 0))) << x;
    }
}

TEST_F(WorldOperations, VisibilityAndFloorTests)
{
    cRecordingTarget& seen = mListeners.Listen({kMsgFloorVisibilityChanged});
    const cFloorTile tile(2, 2, 1, 15);
    mWorld->SetLevelRange(0, 1);
    mWorld->SetFloorPatternQuiet(cFloorPattern("Wood"), cFloorTile(2, 2, 1, 3));
    mWorld->SetFloorVisibility(0, cFloorTile(2, 2, 1, 2));
    ASSERT_EQ(1u, seen.mSeen.size());
    EXPECT_NE(nullptr, RecordOf<cFloorVisibilityChange>(seen.mSeen[0], kIID_cFloorVisibilityChange));
    mWorld->SetFloorVisibility(0, cFloorTile(20, 2, 1, 2));
    EXPECT_EQ(1u, seen.mSeen.size());

    uint8_t mask = 0;
    EXPECT_TRUE(mWorld->GetFloorVisibility(tile, &mask));
    EXPECT_EQ(13, mask);
    const struct {
        uint8_t sections;
        bool visibleOnly;
        bool all;
        bool any;
    } cases[] = {
        {1, false, true, true}, {3, false, true, true},  {3, true, false, true}, {7, false, false, true},
        {12, false, false, false}, {0, true, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.all, mWorld->HasFloorAll(tile, c.sections, c.visibleOnly)) << int(c.sections);
        EXPECT_EQ(c.any, mWorld->HasFloorAny(tile, c.sections, c.visibleOnly)) << int(c.sections);
    }
    EXPECT_TRUE(mWorld->HasFloorAllOrGround(cFloorTile(2, 2, 0, 15), 15, true));
    EXPECT_TRUE(mWorld->HasFloorAnyOrGround(cFloorTile(2, 2, 0, 15), 15, true));
    EXPECT_FALSE(mWorld->HasFloorAnyOrGround(cFloorTile(3, 2, 1, 15), 15, true));
}

TEST_F(WorldOperations, FootprintsListTheNegatedIdOnEveryTile)
{
    mWorld->AddObjectFootprint(42, {cAARect(2.0f, 3.0f, 3.0f, 3.5f)}, 0);
    std::set<cTile> tiles;
    ASSERT_TRUE(mWorld->GetObjectFootprint(42, tiles));
    EXPECT_EQ(std::set<cTile>({cTile(2, 3, 0), cTile(3, 3, 0)}), tiles);
    mWorld->AddObjectAtLocation(7, cLocation(2.5f, 3.5f, 0));
    EXPECT_EQ(2, mWorld->GetObjectCount(cTile(2, 3, 0)));
    EXPECT_EQ(0, mWorld->GetObjectCount(cTile(2, 30, 0)));

    const cTile tile(2, 3, 0);
    const struct {
        int32_t index;
        bool footprint;
        int32_t id;
    } reads[] = {{0, true, 42}, {0, false, 0}, {1, false, 7}, {2, true, 0}, {-1, true, 0}};
    for (const auto& read : reads) {
        EXPECT_EQ(read.id, mWorld->GetObjectId(read.index, tile, read.footprint)) << read.index;
    }
    EXPECT_EQ(0, mWorld->FindObjectIndex(42, tile, true));
    EXPECT_EQ(-1, mWorld->FindObjectIndex(42, tile, false));
    EXPECT_EQ(1, mWorld->FindObjectIndex(7, tile, false));

    // Placing it again moves it; a level outside the lot only removes it.
    mWorld->AddObjectFootprint(42, {cAARect(6.5f, 6.5f, 9.0f, 7.0f)}, 0);
    EXPECT_EQ(1, mWorld->GetObjectCount(tile));
    ASSERT_TRUE(mWorld->GetObjectFootprint(42, tiles));
    EXPECT_EQ(6u, tiles.size()) << "the tiles beyond the lot's edge join the set";
    EXPECT_EQ(1, mWorld->GetObjectCount(cTile(7, 7, 0)));
    mWorld->AddObjectFootprint(42, {cAARect(1.0f, 1.0f, 2.0f, 2.0f)}, 3);
    EXPECT_FALSE(mWorld->GetObjectFootprint(42, tiles));
    EXPECT_EQ(0, mWorld->GetObjectCount(cTile(7, 7, 0)));

    mWorld->AddObjectFootprint(INT32_MIN, {cAARect(1.0f, 1.0f, 1.5f, 1.5f)}, 0);
    EXPECT_EQ(INT32_MIN, mWorld->GetObjectId(0, cTile(1, 1, 0), true));
    mWorld->RemoveObjectFootprint(INT32_MIN);
    mWorld->RemoveObjectAtLocation(7, cLocation(2.9f, 3.1f, 0));
    mWorld->AddObjectAtLocation(8, cLocation(NAN, 1.0f, 0));
    mWorld->AddObjectAtLocation(8, cLocation(1e30f, 1.0f, 0));
    for (const auto& list : mWorld->ObjectLists().Elements()) {
        EXPECT_TRUE(list.empty());
    }
}

TEST_F(WorldOperations, LocationIndexThroughTheService)
{
    const cLocation spot(2.0f, 2.0f, 0);
    mWorld->SetVertexObject(5, spot);
    mWorld->SetVertexObject(6, cLocation(3.0f, 3.0f, 0));
    mWorld->SetVertexObject(6, spot);
    EXPECT_EQ(5, mWorld->GetVertexObject(spot));
    EXPECT_EQ(-1, mWorld->GetVertexObject(cLocation(3.0f, 3.0f, 0)));
    mWorld->RemoveVertexObject(5, spot);
    EXPECT_EQ(-1, mWorld->GetVertexObject(spot));
}

TEST_F(WorldOperations, MarkersAwningsFlagsAndWater)
{
    const int32_t deck = 77;
    mWorld->SetDeckFoundationMarker(&deck, cFloorTile(1, 1, 0, 3));
    EXPECT_EQ(-1, mWorld->GetDeckFoundationMarker(cFloorTile(1, 1, 0, 3))) << "no level above the top";
    mWorld->SetLevelRange(0, 1);
    mWorld->SetDeckFoundationMarker(&deck, cFloorTile(1, 1, 0, 3));
    EXPECT_EQ(77, mWorld->GetDeckFoundationMarker(cFloorTile(1, 1, 0, 3)));
    EXPECT_EQ(-1, mWorld->GetDeckFoundationMarker(cFloorTile(1, 1, 0, 7)));
    EXPECT_EQ(-1, mWorld->GetDeckFoundationMarker(cFloorTile(1, 1, 0, 0)));
    EXPECT_EQ(-1, mWorld->GetDeckFoundationMarker(cFloorTile(1, 1, 1, 3)));

    const int32_t awning = 4;
    mWorld->SetAwning(&awning, cTile(2, 2, 1));
    EXPECT_EQ(cAwningTile(4, -1), mWorld->GetAwningTile(cTile(2, 2, 1)));
    mWorld->SetAwningTile(cAwningTile(5, 6), cTile(2, 2, 2));
    EXPECT_EQ(cAwningTile(-1, -1), mWorld->GetAwningTile(cTile(2, 2, 2)));
    EXPECT_EQ(-1, mWorld->GetAwning(cTile(9, 2, 1)));

    mWorld->SetTileFlag(1, cTile(4, 4, 0));
    mWorld->SetTileFlag(1, cTile(40, 4, 0));
    EXPECT_TRUE(mWorld->GetTileFlag(cTile(4, 4, 0)));
    EXPECT_TRUE(mWorld->GetTileFlag(cTile(7, 7, 0)) == mWorld->GetTileFlag(cTile(70, 70, 0)));

    // The terrain double has water along x = 1 and water type 100x + y.
    EXPECT_TRUE(mWorld->IsVertexUnderWater(cVertex(1, 3, 0)));
    EXPECT_TRUE(mWorld->IsVertexLava(cVertex(1, 3, 0)));
    EXPECT_FALSE(mWorld->IsVertexUnderWater(cVertex(1, 3, 1)));
    EXPECT_FALSE(mWorld->IsVertexUnderWater(cVertex(2, 3, 0)));
    EXPECT_EQ(808, mWorld->GetWaterType(50, 8));
    ManagerCalls().clear();
    mWorld->SetWaterType(-3, 2, 1);
    EXPECT_EQ(std::vector<std::string>({"terrain.SetWaterType 0 2 1"}), ManagerCalls());
}

TEST_F(WorldOperations, BuildLevelAndLotText)
{
    const struct {
        int32_t set;
        int32_t kept;
    } levels[] = {{2, 4}, {6, 6}, {4, 4}, {-9, 4}};
    for (const auto& level : levels) {
        mWorld->SetMaxBuildLevel(level.set);
        EXPECT_EQ(level.kept, mWorld->GetMaxBuildLevel()) << level.set;
    }

    cJBString text;
    EXPECT_FALSE(mWorld->GetLotText(text));
    mWorld->SetLotText("A note");
    mWorld->SetLotText("");
    mWorld->SetLotText(nullptr);
    ASSERT_TRUE(mWorld->GetLotText(text));
    EXPECT_STREQ("A note", text.ToChar());
    mWorld->SetLotText("CLEAR");
    EXPECT_FALSE(mWorld->GetLotText(text));
}

TEST_F(WorldOperations, Constants)
{
    EXPECT_FLOAT_EQ(28.125f, mWorld->GetMaxElevation());
    EXPECT_FLOAT_EQ(-28.125f, mWorld->GetMinElevation());
    EXPECT_FLOAT_EQ(0.1875f, mWorld->GetElevationStep());
    EXPECT_FLOAT_EQ(3.0f, mWorld->GetLevelHeight());
    EXPECT_FLOAT_EQ(0.75f, mWorld->GetFoundationHeight());
    EXPECT_FLOAT_EQ(1.0f, mWorld->GetTileSize());
    EXPECT_EQ(nullptr, mWorld->GetEmptyFloorPattern().name);
}
