// Neighbourhood information records: the stored form in its older layouts,
// the seasons of the quadrants, names, the weather record made on first use
// and the names kept in the string set beside the record.

#include "QV/QVMirlD/QVNeighborhoodInfo.h"

#include "QV/QVMirlD/tests/QVMirlDTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace nQVMirlTest;

namespace {

constexpr uint32_t kNhoodTestGroup = 0x7f00aa01;

void AppendNhoodText(tBytes& bytes, const std::string& text)
{
    bytes.push_back(static_cast<uint8_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
}

// The start every version shares: version, group name, id.
tBytes NhoodRecordStart(uint32_t version)
{
    tBytes bytes;
    AppendU32(bytes, version);
    AppendNhoodText(bytes, "Vale");
    AppendU32(bytes, 42);
    return bytes;
}

std::vector<int32_t> NhoodSeasons(cQVNeighborhoodInfo& info)
{
    return {info.GetSeasonOfQuadrant(0), info.GetSeasonOfQuadrant(1), info.GetSeasonOfQuadrant(2),
            info.GetSeasonOfQuadrant(3)};
}

} // namespace

TEST(NeighborhoodInfo, ReadsEveryOlderLayout)
{
    // Version 3: group name and id only.
    {
        const cJBAutoRefCount<cQVNeighborhoodInfo> info(new cQVNeighborhoodInfo());
        info->SetRequiredProduct(5);
        cByteIStream in(NhoodRecordStart(3));
        ASSERT_TRUE(info->Read(in));
        EXPECT_STREQ("Vale", info->GetGroupName().ToChar());
        EXPECT_EQ(42, info->GetID());
        EXPECT_EQ(1u, info->GetNeighborhoodType());
        EXPECT_EQ(0u, info->GetRequiredProduct());
        EXPECT_EQ(3u, info->GetLoadedVersion());
    }
    // Version 5: the type steers the variant and the required product.
    struct sCase {
        uint32_t type;
        uint32_t variant;
        uint32_t product;
    };
    for (const sCase& c : {sCase{3, 1, 2}, sCase{2, 6, 1}, sCase{4, 6, 0}}) {
        SCOPED_TRACE(c.type);
        tBytes bytes = NhoodRecordStart(5);
        AppendU32(bytes, c.type);
        AppendNhoodText(bytes, "Second");
        const cJBAutoRefCount<cQVNeighborhoodInfo> info(new cQVNeighborhoodInfo());
        info->SetTypeVariant(6);
        cByteIStream in(bytes);
        ASSERT_TRUE(info->Read(in));
        EXPECT_STREQ("Second", info->GetSecondaryName().ToChar());
        EXPECT_EQ(c.variant, info->GetTypeVariant());
        EXPECT_EQ(c.product, info->GetRequiredProduct());
    }
    // Version 7 from a system of a higher product level is refused.
    for (const uint32_t level : {7u, 8u}) {
        tBytes bytes = NhoodRecordStart(7);
        AppendU32(bytes, 1);
        AppendNhoodText(bytes, "");
        AppendU32(bytes, 0);
        AppendU32(bytes, level);
        const cJBAutoRefCount<cQVNeighborhoodInfo> info(new cQVNeighborhoodInfo());
        cByteIStream in(bytes);
        EXPECT_EQ(level == 7, info->Read(in));
    }
    // The oldest layouts store the display name first.
    {
        tBytes bytes;
        AppendU32(bytes, 1);
        AppendNhoodText(bytes, "Shown");
        AppendNhoodText(bytes, "Vale");
        AppendU32(bytes, 3);
        const cJBAutoRefCount<cQVNeighborhoodInfo> info(new cQVNeighborhoodInfo());
        cByteIStream in(bytes);
        ASSERT_TRUE(info->Read(in));
        EXPECT_STREQ("Shown", info->GetDisplayName().ToChar());
        EXPECT_EQ(3, info->GetID());
    }
    // A record cut short fails.
    {
        tBytes bytes = NhoodRecordStart(10);
        const cJBAutoRefCount<cQVNeighborhoodInfo> info(new cQVNeighborhoodInfo());
        cByteIStream in(bytes);
        EXPECT_FALSE(info->Read(in));
    }
}

TEST(NeighborhoodInfo, StoredSeasonsReadBack)
{
    const cJBAutoRefCount<cQVNeighborhoodInfo> info(new cQVNeighborhoodInfo());
    info->SetGroupName("Vale");
    info->SetDisplayName("Not stored");
    info->SetID(9);
    info->SetNeighborhoodType(4);
    info->SetTypeVariant(2);
    info->SetRequiredProduct(3);
    info->SetFlags(5, true);
    const int32_t seasons[] = {2, 3, 0, 1};
    for (int32_t quadrant = 0; quadrant < 4; ++quadrant) {
        info->SetSeasonOfQuadrant(seasons[quadrant], quadrant);
    }
    cByteOStream out;
    ASSERT_TRUE(info->Write(out));
    EXPECT_EQ(4u + 5 + 4 + 4 + 1 + 4 + 4 + 4 + 4 + 4, out.mBytes.size());

    const cJBAutoRefCount<cQVNeighborhoodInfo> copy(new cQVNeighborhoodInfo());
    cByteIStream in(out.mBytes);
    ASSERT_TRUE(copy->Read(in));
    EXPECT_EQ((std::vector<int32_t>{2, 3, 0, 1}), NhoodSeasons(*copy));
    EXPECT_STREQ("", copy->GetDisplayName().ToChar());
    EXPECT_EQ(9, copy->GetID());
    EXPECT_EQ(4u, copy->GetNeighborhoodType());
    EXPECT_EQ(2u, copy->GetTypeVariant());
    EXPECT_EQ(3u, copy->GetRequiredProduct());
    EXPECT_TRUE(copy->HasFlags(5));
    EXPECT_FALSE(copy->HasFlags(2));

    // A stored season the setter would refuse reads as 1; an older record
    // has no seasons and gives 1 everywhere.
    tBytes damaged = out.mBytes;
    damaged[damaged.size() - 3] = 9;
    cByteIStream damagedIn(damaged);
    ASSERT_TRUE(copy->Read(damagedIn));
    EXPECT_EQ((std::vector<int32_t>{2, 1, 0, 1}), NhoodSeasons(*copy));
    tBytes older = NhoodRecordStart(9);
    AppendU32(older, 1);
    AppendNhoodText(older, "");
    for (const uint32_t word : {0u, 7u, 0u, 0u}) {
        AppendU32(older, word);
    }
    cByteIStream olderIn(older);
    ASSERT_TRUE(copy->Read(olderIn));
    EXPECT_EQ((std::vector<int32_t>{1, 1, 1, 1}), NhoodSeasons(*copy));
}

TEST(NeighborhoodInfo, SeasonsOutsideTheirRangeChangeNothing)
{
    const cJBAutoRefCount<cQVNeighborhoodInfo> info(new cQVNeighborhoodInfo());
    info->SetSeasonOfQuadrant(4, 0);
    info->SetSeasonOfQuadrant(1, 4);
    info->SetSeasonOfQuadrant(2, -1);
    EXPECT_EQ((std::vector<int32_t>{1, 1, 1, 1}), NhoodSeasons(*info));
    info->SetSeasonOfQuadrant(0, 3);
    EXPECT_EQ(0, info->GetSeasonOfQuadrant(3));
    EXPECT_EQ(1, info->GetSeasonOfQuadrant(4));
    EXPECT_EQ(1, info->GetSeasonOfQuadrant(-7));
}

TEST(NeighborhoodInfo, NamesFlagsAndIds)
{
    const cJBAutoRefCount<cQVNeighborhoodInfo> info(new cQVNeighborhoodInfo());
    EXPECT_EQ(-1, info->GetID());
    info->SetGroupName("Riverside");
    info->SetDisplayName("Green Hollow");
    EXPECT_TRUE(info->MatchesName("RIVERSIDE"));
    EXPECT_TRUE(info->MatchesName("green hollow"));
    EXPECT_FALSE(info->MatchesName("River"));
    info->SetID(4);
    EXPECT_TRUE(info->HasID(4));
    info->SetFlags(6, true);
    info->SetFlags(2, false);
    EXPECT_TRUE(info->HasFlags(4));
    EXPECT_FALSE(info->HasFlags(6));
}

TEST(NeighborhoodInfo, WeatherRecordIsMadeOnceInTheNeighborhoodContext)
{
    cTestPersistSystem& persist = TestPersistSystem();
    const cJBAutoRefCount<cQVNeighborhoodInfo> info(new cQVNeighborhoodInfo());
    info->SetKey(cYXPersistResourceKey(kCLSID_cQVNeighborhoodInfo, kNhoodTestGroup, 1, 0));
    info->SetDisplayName("Hollow");

    cIQVWeatherInfo* weather = nullptr;
    persist.SetPersistContext(kQVNeighborhoodPersistContext, nullptr);
    EXPECT_FALSE(info->GetWeatherInfo(&weather));
    EXPECT_EQ(nullptr, weather);

    const cJBAutoRefCount<cQVPersistContext> context(new cQVPersistContext());
    persist.SetPersistContext(kQVNeighborhoodPersistContext, context);
    ASSERT_TRUE(info->GetWeatherInfo(&weather));
    const cJBAutoRefCount<cIQVWeatherInfo> held(weather);
    weather->Release();
    const cYXPersistResourceKey key(kCLSID_cQVWeatherInfo, kNhoodTestGroup, 1, 1);
    EXPECT_EQ(key, weather->GetKey());
    cJBString name;
    weather->GetName(name);
    EXPECT_STREQ("WeatherInfo for neighborhood Hollow", name.ToChar());
    EXPECT_TRUE(context->HasResource(key));

    // The second call answers the same record and leaves the context alone.
    context->RemoveResource(key);
    cIQVWeatherInfo* again = nullptr;
    ASSERT_TRUE(info->GetWeatherInfo(&again));
    EXPECT_EQ(weather, again);
    again->Release();
    EXPECT_FALSE(context->HasResource(key));

    // Unload drops the record and the cached resources.
    EXPECT_TRUE(info->Unload());
    EXPECT_EQ((std::vector<cYXPersistResourceKey>{key, cYXPersistResourceKey(0x43545353, kNhoodTestGroup, 1, 0),
                                                  info->GetKey()}),
              persist.mForgotten);
    persist.SetPersistContext(kQVNeighborhoodPersistContext, nullptr);
}

TEST(NeighborhoodInfo, NamesLiveInTheStringSet)
{
    TestGame();
    cTestPersistSystem& persist = TestPersistSystem();
    const cJBAutoRefCount<cQVNeighborhoodInfo> info(new cQVNeighborhoodInfo());
    info->SetKey(cYXPersistResourceKey(kCLSID_cQVNeighborhoodInfo, kNhoodTestGroup, 1, 0));
    info->SetDisplayName("Hollow");
    info->SetDescription("By the hills");

    ASSERT_TRUE(info->SaveWithStrings());
    EXPECT_EQ((std::vector<cYXPersistResourceKey>{info->GetKey()}), persist.mSaved);
    ASSERT_EQ(1u, cTestStringSet::sMade.size());
    cTestStringSet& names = *cTestStringSet::sMade[0];
    EXPECT_EQ(cYXPersistResourceKey(0x43545353, kNhoodTestGroup, 1, 0), names.GetKey());
    EXPECT_EQ("Hollow", names.Text(1, -1));
    EXPECT_EQ("By the hills", names.Text(2, -1));
    EXPECT_EQ(1, names.mSaves);

    // A failed record save is reported.
    persist.mSaveResult = false;
    EXPECT_FALSE(info->SaveWithStrings());
    persist.mSaveResult = true;

    // Loading takes the names from the stored set; a version-2 record asks
    // the older string resource under its own instance.
    persist.mServed[names.GetKey()] = static_cast<cIQVStringSet*>(&names);
    const cJBAutoRefCount<cQVNeighborhoodInfo> loaded(new cQVNeighborhoodInfo());
    loaded->SetKey(info->GetKey());
    EXPECT_TRUE(loaded->LoadStrings());
    EXPECT_STREQ("Hollow", loaded->GetDisplayName().ToChar());
    EXPECT_STREQ("By the hills", loaded->GetDescription().ToChar());

    cByteIStream in(NhoodRecordStart(2));
    ASSERT_TRUE(loaded->Read(in));
    EXPECT_FALSE(loaded->LoadStrings());
    const cJBAutoRefCount<cTestStringSet> older(new cTestStringSet());
    older->Put(1, -1, "Older");
    persist.mServed[cYXPersistResourceKey(0x53545223, kNhoodTestGroup, 1, 0)] = static_cast<cIQVStringSet*>(older);
    EXPECT_TRUE(loaded->LoadStrings());
    EXPECT_STREQ("Older", loaded->GetDisplayName().ToChar());
}
