// Lot information records: sizes, road edges and elevations of the base,
// the changed flag, placed size and bounds under rotation, the stored forms
// with their older versions and damaged counts, the name strings and the
// lot's weather record.

#include "QV/QVMirlD/QVLotInfo.h"

#include "QV/QVMirlD/tests/QVMirlDTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace nQVMirlTest;

namespace {

tBytes LotBytes(cIYXSerializable& record)
{
    cByteOStream out;
    EXPECT_TRUE(record.Write(out));
    return out.mBytes;
}

void AppendLotText(tBytes& bytes, const std::string& text)
{
    bytes.push_back(static_cast<uint8_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
}

} // namespace

TEST(BaseLotInfo, ElevationsMatchTheVertexCount)
{
    const cJBAutoRefCount<cQVBaseLotInfo> base(new cQVBaseLotInfo());
    std::vector<float> out;
    EXPECT_FALSE(base->GetElevations(out));
    base->SetSize(3, 2);
    base->ClearFlags(kQVLotChangedFlag);
    EXPECT_FALSE(base->SetElevations(std::vector<float>(11, 1.0f)));
    EXPECT_FALSE(base->SetElevations(std::vector<float>(13, 1.0f)));
    EXPECT_FALSE(base->HasFlags(kQVLotChangedFlag));
    EXPECT_TRUE(base->SetElevations(std::vector<float>(12, 2.5f)));
    EXPECT_TRUE(base->HasFlags(kQVLotChangedFlag));
    ASSERT_TRUE(base->GetElevations(out));
    EXPECT_EQ(std::vector<float>(12, 2.5f), out);

    // The count is computed in 64 bits: a width of 0xFFFFFFFF needs far more
    // than an empty list, not 0 of them.
    base->SetSize(0xffffffffu, 0);
    EXPECT_FALSE(base->SetElevations({}));
    EXPECT_FALSE(base->GetElevations(out));
}

TEST(BaseLotInfo, FlagsRoadEdgesAndBuildableSize)
{
    const cJBAutoRefCount<cQVBaseLotInfo> base(new cQVBaseLotInfo());
    base->SetFlags(0x80);
    base->ClearFlags(0x20);
    EXPECT_EQ(0x80u, base->GetFlags());
    base->ClearFlags(0x80);
    EXPECT_EQ(0x20u, base->GetFlags());

    base->SetSize(10, 8);
    base->SetRoadEdge(0, true);
    base->SetRoadEdge(3, true);
    base->SetRoadEdge(40, true); // 40 mod 32 is 8: past the mask
    EXPECT_TRUE(base->HasRoadEdge(32));
    EXPECT_FALSE(base->HasRoadEdge(8));
    uint32_t width = 0;
    uint32_t depth = 0;
    base->GetBuildableSize(width, depth);
    EXPECT_EQ(9u, width);
    EXPECT_EQ(7u, depth);
}

TEST(BaseLotInfo, StoredFormAndDamagedCounts)
{
    const cJBAutoRefCount<cQVBaseLotInfo> fresh(new cQVBaseLotInfo());
    const tBytes freshBytes = LotBytes(*fresh);
    EXPECT_EQ(23u, freshBytes.size());
    EXPECT_EQ(6, freshBytes[0]);
    EXPECT_EQ(0, freshBytes[1]);

    const cJBAutoRefCount<cQVBaseLotInfo> base(new cQVBaseLotInfo());
    base->SetSize(1, 1);
    base->SetName("Corner");
    base->SetDescription(cJBString("Quiet"));
    base->SetRoadEdge(2, true);
    base->SetElevations({1.0f, 2.0f, 3.0f, 4.0f});
    const tBytes bytes = LotBytes(*base);
    EXPECT_EQ('C', bytes[18]);
    const cJBAutoRefCount<cQVBaseLotInfo> copy(new cQVBaseLotInfo());
    cByteIStream in(bytes);
    ASSERT_TRUE(copy->Read(in));
    EXPECT_EQ(bytes, LotBytes(*copy));

    // A count far beyond the bytes left fails without reserving for it, and
    // the elevations in hand stay.
    tBytes damaged(bytes.begin(), bytes.end() - 20);
    AppendU32(damaged, 0x40000000);
    AppendU32(damaged, 0);
    AppendU32(damaged, 0);
    cByteIStream damagedIn(damaged);
    EXPECT_FALSE(copy->Read(damagedIn));
    std::vector<float> out;
    ASSERT_TRUE(copy->GetElevations(out));
    EXPECT_EQ((std::vector<float>{1.0f, 2.0f, 3.0f, 4.0f}), out);

    // Version 4 keeps the name and description; version 3 has no elevations.
    tBytes older;
    AppendU16(older, 4);
    AppendU32(older, 2);
    AppendU32(older, 0);
    older.insert(older.end(), {0, 0, 0});
    AppendU32(older, 3);
    for (int index = 0; index < 3; ++index) {
        AppendU32(older, 0);
    }
    cByteIStream olderIn(older);
    ASSERT_TRUE(copy->Read(olderIn));
    EXPECT_STREQ("Corner", copy->GetName().ToChar());
    EXPECT_EQ(0u, copy->GetFlags());
    ASSERT_TRUE(copy->GetElevations(out));
    EXPECT_EQ(3u, out.size());
    tBytes oldest(older.begin(), older.begin() + 13);
    oldest[0] = 3;
    cByteIStream oldestIn(oldest);
    ASSERT_TRUE(copy->Read(oldestIn));
    EXPECT_EQ(0u, oldestIn.Left());
}

TEST(LotInfo, PlacedSizeAndBoundsFollowTheRotation)
{
    const cJBAutoRefCount<cQVLotInfo> lot(new cQVLotInfo());
    cIQVBaseLotInfo& base = *lot->GetBaseLotInfo();
    base.SetSize(3, 5);
    uint32_t width = 0;
    uint32_t depth = 0;
    lot->SetFrontEdge(1);
    lot->GetSize(width, depth);
    EXPECT_EQ(5u, width);
    EXPECT_EQ(3u, depth);
    lot->SetFrontEdge(2);
    lot->GetSize(width, depth);
    EXPECT_EQ(3u, width);
    EXPECT_EQ(5u, depth);

    // Base 6 x 4 turned once is placed 4 x 6; the road on base edge 0 takes
    // the bottom row.
    base.SetSize(6, 4);
    base.SetRoadEdge(0, true);
    lot->SetFrontEdge(1);
    lot->SetLocation(10, 20);
    EXPECT_EQ(1u, lot->GetRotation());
    sQVLotRect bounds;
    lot->GetBounds(bounds);
    EXPECT_EQ((sQVLotRect{10, 20, 14, 26}), bounds);
    lot->GetBuildableBounds(bounds);
    EXPECT_EQ((sQVLotRect{10, 20, 14, 25}), bounds);
    // A base front edge past the placed one still gives 0..3.
    base.SetFrontEdge(3);
    EXPECT_EQ(2u, lot->GetRotation());
}

TEST(LotInfo, ChangesMarkTheBaseAndTheOwnerOnlyWhenNew)
{
    const cJBAutoRefCount<cQVLotInfo> lot(new cQVLotInfo());
    cIQVBaseLotInfo& base = *lot->GetBaseLotInfo();
    EXPECT_EQ(-1, lot->GetLotID());
    EXPECT_EQ(kQVLotElevationUnknown, lot->GetElevation());
    lot->SetLotOwner(0);
    EXPECT_FALSE(base.HasFlags(kQVLotChangedFlag));
    lot->SetLotOwner(7);
    EXPECT_TRUE(base.HasFlags(kQVLotChangedFlag));
    base.ClearFlags(kQVLotChangedFlag);
    lot->SetLotID(3);
    EXPECT_TRUE(base.HasFlags(kQVLotChangedFlag));

    // A clone copies the placement and a fresh base; not the group name.
    lot->SetGroupName("N001_Lot3");
    base.SetName("Home");
    base.SetSize(2, 2);
    lot->SetLocation(4, 5);
    cIQVLotInfo* const clone = lot->Clone();
    const cJBAutoRefCount<cIQVLotInfo> held(clone);
    clone->Release();
    EXPECT_NE(&base, clone->GetBaseLotInfo());
    EXPECT_STREQ("Home", clone->GetName().ToChar());
    EXPECT_STREQ("", clone->GetGroupName().ToChar());
    EXPECT_EQ(3, clone->GetLotID());
    EXPECT_EQ(7, clone->GetLotOwner());
    uint32_t x = 0;
    uint32_t y = 0;
    clone->GetLocation(x, y);
    EXPECT_EQ(4u, x);
}

TEST(LotInfo, StoredFormInEveryVersion)
{
    const cJBAutoRefCount<cQVLotInfo> lot(new cQVLotInfo());
    lot->GetBaseLotInfo()->SetName("Home");
    lot->GetBaseLotInfo()->SetFrontEdge(2);
    lot->SetLocation(8, 9);
    lot->SetElevation(1.5f);
    lot->SetLotID(12);
    lot->SetFrontEdge(3);
    lot->SetExtraText(cJBString("note"));
    lot->SetLotOwner(44);
    const tBytes bytes = LotBytes(*lot);
    EXPECT_EQ(14, bytes[0]);
    const cJBAutoRefCount<cQVLotInfo> copy(new cQVLotInfo());
    cByteIStream in(bytes);
    ASSERT_TRUE(copy->Read(in));
    EXPECT_EQ(bytes, LotBytes(*copy));

    // Version 7: a name after the base record, flags before the id, the
    // placed front edge from the base and no extra text.
    const cJBAutoRefCount<cQVBaseLotInfo> base(new cQVBaseLotInfo());
    base->SetFrontEdge(1);
    tBytes older;
    AppendU16(older, 7);
    const tBytes baseBytes = LotBytes(*base);
    older.insert(older.end(), baseBytes.begin(), baseBytes.end());
    AppendLotText(older, "Older");
    AppendU32(older, 2);
    AppendU32(older, 3);
    AppendU32(older, 0);
    AppendU32(older, 0x80);
    AppendU32(older, 5);
    cByteIStream olderIn(older);
    ASSERT_TRUE(copy->Read(olderIn));
    EXPECT_STREQ("Older", copy->GetName().ToChar());
    EXPECT_EQ(1, copy->GetFrontEdge());
    EXPECT_EQ(5, copy->GetLotID());
    EXPECT_TRUE(copy->GetBaseLotInfo()->HasFlags(0x80));
    EXPECT_STREQ("", copy->GetExtraText().ToChar());
    EXPECT_EQ(0u, olderIn.Left());

    // Version 6 and below consume only the version word; a short record fails.
    tBytes oldest;
    AppendU16(oldest, 6);
    AppendU32(oldest, 99);
    cByteIStream oldestIn(oldest);
    ASSERT_TRUE(copy->Read(oldestIn));
    EXPECT_EQ(4u, oldestIn.Left());
    cByteIStream shortIn(tBytes(bytes.begin(), bytes.end() - 2));
    EXPECT_FALSE(copy->Read(shortIn));
}

TEST(LotInfo, NameStringsLiveBesideTheLot)
{
    TestGame();
    cTestPersistSystem& persist = TestPersistSystem();
    const cJBAutoRefCount<cQVLotInfo> lot(new cQVLotInfo());
    lot->GetBaseLotInfo()->SetName("Hilltop");
    lot->GetBaseLotInfo()->SetDescription(cJBString("Windy"));
    EXPECT_FALSE(lot->LoadNameFromStrings(3, 0x7f000001));
    ASSERT_TRUE(lot->SaveNameToStrings(3, 0x7f000001));
    ASSERT_EQ(1u, cTestStringSet::sMade.size());
    cTestStringSet& names = *cTestStringSet::sMade[0];
    EXPECT_EQ(cYXPersistResourceKey(0x53545223, 0x7f000001, 0x8003, 0), names.GetKey());
    EXPECT_EQ("Hilltop", names.Text(1, -1));
    EXPECT_EQ("Windy", names.Text(2, -1));
    EXPECT_EQ(1, names.mSaves);

    persist.mServed[names.GetKey()] = static_cast<cIQVStringSet*>(&names);
    names.Put(2, -1, "");
    const cJBAutoRefCount<cQVLotInfo> loaded(new cQVLotInfo());
    loaded->GetBaseLotInfo()->SetDescription(cJBString("Kept"));
    EXPECT_TRUE(loaded->LoadNameFromStrings(3, 0x7f000001));
    EXPECT_STREQ("Hilltop", loaded->GetName().ToChar());
    EXPECT_STREQ("Kept", loaded->GetBaseLotInfo()->GetDescription().ToChar());
    void* found = nullptr;
    ASSERT_TRUE(loaded->GetStringSet(3, 0x7f000001, kIID_cIQVStringSet, &found));
    static_cast<cIQVStringSet*>(found)->Release();
}

TEST(LotInfo, WeatherRecordIsFoundOrMadeInTheLotContext)
{
    cTestPersistSystem& persist = TestPersistSystem();
    const cJBAutoRefCount<cQVLotInfo> lot(new cQVLotInfo());
    lot->GetBaseLotInfo()->SetName("Hilltop");
    cIQVWeatherInfo* weather = nullptr;
    persist.SetPersistContext(kQVLotPersistContext, nullptr);
    EXPECT_FALSE(lot->GetWeatherInfo(&weather, true));

    const cJBAutoRefCount<cQVPersistContext> context(new cQVPersistContext());
    persist.SetPersistContext(kQVLotPersistContext, context);
    EXPECT_FALSE(lot->GetWeatherInfo(&weather, false));
    EXPECT_EQ(nullptr, weather);

    ASSERT_TRUE(lot->GetWeatherInfo(&weather, true));
    const cJBAutoRefCount<cIQVWeatherInfo> held(weather);
    weather->Release();
    cJBString name;
    weather->GetName(name);
    EXPECT_STREQ("WeatherInfo for lot Hilltop", name.ToChar());
    EXPECT_EQ(1u, weather->GetSeason());
    EXPECT_EQ(1, weather->GetSeasonDaysStandard());
    EXPECT_EQ(2u, weather->GetKey().mInstanceHigh);
    EXPECT_TRUE(context->HasResource(weather->GetKey()));

    cIQVWeatherInfo* again = nullptr;
    ASSERT_TRUE(lot->GetWeatherInfo(&again, false));
    EXPECT_EQ(weather, again);
    again->Release();
    persist.SetPersistContext(kQVLotPersistContext, nullptr);
}
