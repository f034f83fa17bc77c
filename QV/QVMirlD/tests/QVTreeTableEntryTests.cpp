#include "QV/QVMirlD/QVTreeTableEntry.h"
#include "QV/QVMirlD/tests/QVBehaviorTestDoubles.h"
#include "QV/QVMirlD/tests/QVMirlDTestSupport.h"

#include <gtest/gtest.h>

#include <map>

using nQVMirlTest::cTestPerson;

namespace {

cJBAutoRefCount<cQVTreeTableEntry> NewEntry()
{
    return cJBAutoRefCount<cQVTreeTableEntry>(new cQVTreeTableEntry());
}

cJBAutoRefCount<cTestPerson> NewPerson(bool human, int32_t kind)
{
    cJBAutoRefCount<cTestPerson> person(new cTestPerson());
    person->mHuman = human;
    person->mKind = kind;
    return person;
}

bool SameAd(const cQVTreeTableAd& ad, short personality, short minimum, short range)
{
    return ad.GetPersonality() == personality && ad.GetMin() == minimum && ad.GetRange() == range;
}

} // namespace

TEST(TreeTableEntry, NewEntryDefaultsAndFlagAccessors)
{
    const cJBAutoRefCount<cQVTreeTableEntry> entry = NewEntry();
    EXPECT_EQ(entry->GetFlags(), 0x50u);
    EXPECT_EQ(entry->GetAttenuationCode(), 3);
    EXPECT_EQ(entry->GetAutonomyThreshold(), 50);
    EXPECT_EQ(entry->GetJoinIndex(), -1);
    EXPECT_EQ(entry->GetFacialAnimType(), 2);
    EXPECT_FLOAT_EQ(entry->GetMemIterativeMult(), 0.5f);
    EXPECT_EQ(entry->GetIconTableIndex(), 1);
    EXPECT_EQ(entry->GetAdCount(0), 0);

    entry->SetFlags(0xFFFFFFFF, true);
    EXPECT_EQ(entry->GetAvailability(), 0xFF013E51u);
    entry->SetFlagsMasked(0, 0x80 | 0x2);
    EXPECT_FALSE(entry->GetDebugOnly());
    EXPECT_FALSE(entry->GetCanJoin());
    EXPECT_TRUE(entry->TestFlags(0x4 | 0x100));
    entry->SetAutonomyThreshold(100);
    EXPECT_TRUE(entry->IsAutonomyThresholdMax());

    entry->SetCheckTreeID(7);
    entry->SetIconGUID(9);
    entry->SetAttenuationCode(1);
    EXPECT_TRUE(entry->Reset());
    EXPECT_EQ(entry->GetFlags(), 0x50u);
    EXPECT_EQ(entry->GetCheckTreeID(), 0);
    EXPECT_EQ(entry->GetIconGUID(), 0);
    EXPECT_EQ(entry->GetAttenuationCode(), 3);
}

TEST(TreeTableEntry, SetAdGrowsOnlyForNonZeroAdsAndMapsKinds)
{
    const cJBAutoRefCount<cQVTreeTableEntry> entry = NewEntry();
    entry->SetAd(7, 3, cQVTreeTableAd(0, 0, 0), false);
    EXPECT_EQ(entry->GetAdCount(3), 0);
    EXPECT_EQ(entry->FindAd(7, 3, false), nullptr);

    entry->SetAd(7, 3, cQVTreeTableAd(0, 10, 5), false);
    EXPECT_EQ(entry->GetAdsForKind(2).size(), 0u);
    ASSERT_EQ(entry->GetAdCount(3), 8);
    EXPECT_TRUE(SameAd(entry->GetAdsForKind(3)[6], 0, 0, 0));
    EXPECT_TRUE(SameAd(*entry->FindAd(7, 3, false), 0, 10, 5));

    // Babies and young adults use the adult ads; animal kinds keep none.
    entry->SetAd(1, 15, cQVTreeTableAd(2, 4, 6), false);
    EXPECT_TRUE(SameAd(*entry->FindAd(1, 0, false), 2, 4, 6));
    EXPECT_TRUE(SameAd(*entry->FindAd(1, 16, true), 2, 4, 6));
    EXPECT_EQ(entry->FindAd(1, 16, false), nullptr);
    entry->SetAd(1, 6, cQVTreeTableAd(0, 1, 1), false);
    EXPECT_EQ(entry->GetAd(1, 6, false, true), nullptr);
    EXPECT_EQ(entry->GetAd(-1, 0, false, true), nullptr);

    // Zeroing the last non-zero ad with optimize trims trailing ads and
    // kinds; the inner zero ads of kind 0 stay.
    entry->SetAd(7, 3, cQVTreeTableAd(0, 0, 0), true);
    EXPECT_EQ(entry->GetAdCount(3), 0);
    EXPECT_EQ(entry->GetAdCount(1), 0);
    EXPECT_EQ(entry->GetAdCount(0), 2);

    EXPECT_TRUE(entry->HasAd(1, 16));
    EXPECT_FALSE(entry->HasAd(0, 0));
    EXPECT_FALSE(entry->HasAd(2, 0));
    ASSERT_NE(entry->GetAdMinPtr(4, 2), nullptr);
    *entry->GetAdMinPtr(4, 2) = 3;
    EXPECT_TRUE(entry->HasAd(4, 2)) << "motive 4 is accepted here";
}

TEST(TreeTableEntry, TraitAdsGrowAndTrimOnThreeLevels)
{
    const cJBAutoRefCount<cQVTreeTableEntry> entry = NewEntry();
    entry->SetTraitAdValue(3, 8, 1, 2, 0, false);
    EXPECT_TRUE(entry->GetTraitAdsForKind(8).empty());
    entry->SetTraitAdValue(3, 8, 1, 2, 40, false);
    entry->SetTraitAdValue(3, 5, 0, 0, 40, false);  // not an animal kind
    entry->SetTraitAdValue(3, 8, 0, 3, 40, false);  // no such component
    ASSERT_EQ(entry->GetTraitAdsForKind(8).size(), 4u);
    EXPECT_EQ(entry->GetTraitAdsForKind(8)[3].size(), 2u);
    EXPECT_EQ(entry->GetTraitAdValue(3, 8, 1, 2), 40);
    EXPECT_EQ(entry->GetTraitAdValue(3, 8, 1, 3), 0);
    EXPECT_TRUE(entry->HasAd(3, 8));
    EXPECT_FALSE(entry->HasAd(3, 7));

    entry->CopyAdsToAllKinds(8, false);
    EXPECT_EQ(entry->GetTraitAdValue(3, 14, 1, 2), 40);
    entry->ClearAds(14, true);
    EXPECT_TRUE(entry->GetTraitAdsForKind(14).empty());
    entry->SetTraitAdValue(3, 8, 1, 2, 0, true);
    EXPECT_TRUE(entry->GetTraitAdsForKind(8).empty());
    EXPECT_EQ(entry->GetTraitAdValue(3, 13, 1, 2), 40);
}

TEST(TreeTableEntry, AdValuesForHumansAndAnimals)
{
    const cJBAutoRefCount<cQVTreeTableEntry> entry = NewEntry();
    entry->SetAd(7, 0, cQVTreeTableAd(0, 20, 30), false);
    entry->SetAd(8, 0, cQVTreeTableAd(2, 20, 30), false);
    entry->SetAd(1, 0, cQVTreeTableAd(0, 20, 30), false);
    entry->SetAd(9, 0, cQVTreeTableAd(22, 100, 100), false);
    const cJBAutoRefCount<cTestPerson> adult = NewPerson(true, 16);
    adult->mPersonData[2] = 250;
    adult->mPersonData[18] = 500;

    EXPECT_NEAR(entry->GetAdValue(adult, 7), 0.05f, 1e-6);
    EXPECT_NEAR(entry->GetAdValue(adult, 8), 0.0425f, 1e-6);  // inverted: 1000 - 250
    EXPECT_NEAR(entry->GetAdValue(adult, 9), 0.15f, 1e-6);
    EXPECT_EQ(entry->GetAdValue(adult, 1), 0.0f);  // an animal motive
    EXPECT_EQ(entry->GetAdValue(adult, 4), 0.0f);
    EXPECT_EQ(entry->GetAdValue(NewPerson(true, 3), 7), 0.0f);  // no teen ads

    std::map<int32_t, int32_t> data{{2, 250}};
    EXPECT_NEAR(entry->GetAdValueFromData(8, 0, data), 0.0425f, 1e-6);
    EXPECT_EQ(entry->GetAdValueFromData(1, 0, data), 0.0f);
    EXPECT_EQ(entry->GetAdValueFromData(7, 16, data), 0.0f) << "the kind is not mapped";

    // Bits 0b0110: trait 0 has its second pole (bit 1), trait 1 its first
    // (bit 2), trait 2 neither.
    for (const int32_t motive : {1, 13}) {
        entry->SetTraitAdValue(motive, 10, 0, 0, 5, false);
        entry->SetTraitAdValue(motive, 10, 0, 1, 6, false);
        entry->SetTraitAdValue(motive, 10, 0, 2, 7, false);
        entry->SetTraitAdValue(motive, 10, 1, 0, 1, false);
        entry->SetTraitAdValue(motive, 10, 1, 1, 2, false);
        entry->SetTraitAdValue(motive, 10, 1, 2, 3, false);
        entry->SetTraitAdValue(motive, 10, 2, 0, 8, false);
        entry->SetTraitAdValue(motive, 10, 2, 1, 9, false);
        entry->SetTraitAdValue(motive, 10, 2, 2, 10, false);
    }
    const cJBAutoRefCount<cTestPerson> cat = NewPerson(false, 10);
    cat->mPersonData[199] = 0b0110;
    EXPECT_NEAR(entry->GetAdValue(cat, 1), 0.017f, 1e-6);
    EXPECT_EQ(entry->GetAdValue(cat, 13), 0.0f);
    EXPECT_NEAR(entry->GetTraitAdValueForBits(1, 10, 0b0110), 0.017f, 1e-6);
    EXPECT_EQ(entry->GetTraitAdValueForBits(13, 10, 0b0110), 0.0f);
}

TEST(TreeTableEntry, ScaleAdsScalesMinimaAndChosenTraitValues)
{
    const cJBAutoRefCount<cQVTreeTableEntry> entry = NewEntry();
    entry->SetAd(7, 0, cQVTreeTableAd(0, 40, 20), false);
    entry->SetAd(5, 0, cQVTreeTableAd(0, -7, 20), false);
    const cJBAutoRefCount<cTestPerson> adult = NewPerson(true, 16);
    entry->ScaleAds(adult, 1.0f, 7);
    EXPECT_TRUE(SameAd(*entry->FindAd(7, 0, false), 0, 40, 20));
    entry->ScaleAds(adult, 0.5f, 7);
    EXPECT_TRUE(SameAd(*entry->FindAd(7, 0, false), 0, 20, 20));
    EXPECT_TRUE(SameAd(*entry->FindAd(5, 0, false), 0, -7, 20));
    entry->ScaleAds(adult, 0.5f, 99);  // every advertised motive
    EXPECT_TRUE(SameAd(*entry->FindAd(7, 0, false), 0, 10, 20));
    EXPECT_TRUE(SameAd(*entry->FindAd(5, 0, false), 0, -3, 20)) << "truncated toward zero";

    entry->SetTraitAdValue(6, 6, 0, 1, 30, false);
    entry->SetTraitAdValue(6, 6, 0, 2, 30, false);
    const cJBAutoRefCount<cTestPerson> dog = NewPerson(false, 6);
    dog->mPersonData[199] = 0b10;
    entry->ScaleAds(dog, 2.0f, 6);
    EXPECT_EQ(entry->GetTraitAdValue(6, 6, 0, 1), 60);
    EXPECT_EQ(entry->GetTraitAdValue(6, 6, 0, 2), 30);
}

TEST(TreeTableEntry, AttenuationByCode)
{
    nQVBehaviorTest::cTestMirlSystem& system = nQVBehaviorTest::TestMirlSystem();
    system.mTuning = {{1000, 0.002f}, {1001, 0.02f}, {1002, 0.1f}, {1003, 0.004f}, {1004, 0.04f}};
    struct {
        int32_t code;
        bool visitor;
        float expected;
    } const cases[] = {
        {0, false, 0.25f}, {1, true, 0.0f}, {2, false, 0.002f}, {3, false, 0.02f}, {3, true, 0.04f},
        {4, false, 0.1f},  {4, true, 0.0f}, {5, false, 0.02f},  {-1, true, 0.02f},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.code);
        EXPECT_FLOAT_EQ(QVTreeTableAttenuation(&system, test.code, 0.25f, test.visitor), test.expected);
        EXPECT_FLOAT_EQ(QVTreeTableAttenuation(nullptr, test.code, 0.25f, test.visitor), 0.02f);
    }

    const cJBAutoRefCount<cQVTreeTableEntry> entry = NewEntry();
    EXPECT_FLOAT_EQ(entry->GetAttenuation(false), 0.02f);
    entry->SetCustomAttenuation(0.3f);
    EXPECT_EQ(entry->GetAttenuationCode(), 0);
    EXPECT_FLOAT_EQ(entry->GetAttenuation(false), 0.3f);
    EXPECT_FLOAT_EQ(entry->GetAttenuation(true), 0.3f);
    system.mTuning.clear();
}

TEST(TreeTableEntry, CopyFromTakesEverythingButTheCacheAndTrims)
{
    const cJBAutoRefCount<cQVTreeTableEntry> source = NewEntry();
    source->SetAd(3, 1, cQVTreeTableAd(1, 2, 3), false);
    source->SetAd(9, 1, cQVTreeTableAd(0, 0, 0), false);
    source->GetAd(9, 4, false, true);  // a trailing zero ad in a kind of its own
    source->SetTraitAdValue(0, 9, 2, 1, 5, false);
    source->SetID(12);
    source->SetCustomAttenuation(0.5f);
    source->SetFlags(kQVEntryDebugOnly, true);
    source->SetName(cJBString("sit"));
    source->SetAdCheckTreeInfo(4, 9, 2);
    EXPECT_TRUE(source->MatchesAdCheckTreeInfo(4, 9, 2));
    EXPECT_FALSE(source->MatchesAdCheckTreeInfo(0, 0, 3));
    EXPECT_TRUE(source->MatchesAdCheckTreeInfo(0, 0, 1));

    const cJBAutoRefCount<cQVTreeTableEntry> copy = NewEntry();
    copy->CopyFrom(source);
    EXPECT_EQ(copy->GetID(), 12);
    EXPECT_EQ(copy->GetAttenuationCode(), 0);
    EXPECT_FLOAT_EQ(copy->GetCustomAttenuation(), 0.5f);
    EXPECT_TRUE(copy->GetDebugOnly());
    EXPECT_STREQ(copy->GetName().ToChar(), "sit");
    EXPECT_EQ(copy->GetAdCount(1), 4);
    EXPECT_EQ(copy->GetAdCount(4), 0);
    EXPECT_EQ(copy->GetTraitAdValue(0, 9, 2, 1), 5);
    EXPECT_FALSE(copy->MatchesAdCheckTreeInfo(4, 9, 2));
}
