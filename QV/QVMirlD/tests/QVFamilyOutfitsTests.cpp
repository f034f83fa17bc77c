// A household's outfit collection over doubles of the bin catalog, its bins
// and fragments, outfit data and skin entries: adding and removing outfits,
// counting the outfits that can be put together, saving into the bin and
// deleting the household's stored data.

#include "QV/QVMirlD/QVFamily.h"

#include "QV/QVMirlD/tests/QVPeopleTestSupport.h"
#include "YXFrame/Dranny/Framework/YXDirector.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"
#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"
#include "YXFrame/Dranny/PropertySets/YXTypedValue.h"

#include <gtest/gtest.h>

using namespace nQVMirlTest;

namespace {

constexpr uint32_t kWardrobeGroup = 0x7f00dd40;
constexpr uint32_t kSkinType = 0xacafe001;

class cWardrobeSkinEntry : public cJBUnknownT<cJBCountPlain, cIQVSkinEntry> {
public:
    cYXPersistResourceKey GetKey() override { return mKey; }
    uint16_t GetCategory() override { return mCategory; }
    uint32_t GetAgeFlags() override { return mAge; }
    uint32_t GetGenderFlags() override { return mGender; }
    uint32_t GetSpeciesFlags() override { return mSpecies; }
    uint32_t GetPartType() override { return mPart; }
    bool IsCustomContent() override { return mCustom; }

    cYXPersistResourceKey mKey;
    uint16_t mCategory = 0;
    uint32_t mAge = 0x20;
    uint32_t mGender = 1;
    uint32_t mSpecies = 1;
    uint32_t mPart = kQVPartTop;
    bool mCustom = false;
};

class cWardrobeOutfitData : public cJBUnknownT<cJBCountPlain, cIQVMirlOutfitData> {
public:
    uint32_t GetAgeFlags() override { return 0x20; }
    uint32_t GetGenderFlags() override { return 1; }
    uint32_t GetSpeciesFlags() override { return 1; }
    void GetOutfitKeys(uint32_t partType, uint32_t categoryBit, std::vector<cYXPersistResourceKey>& out) override
    {
        mAsked.emplace_back(partType, categoryBit);
        if (partType == kQVPartTop && categoryBit == 0) {
            out.emplace_back(kSkinType, 1, 1, 0);
            out.emplace_back(kSkinType, 1, 2, 0);
        }
    }
    void GetOutfitNames(std::vector<cJBString>&) override {}

    std::vector<std::pair<uint32_t, uint32_t>> mAsked;
};

cYXPersistResourceKey WardrobeSkinKey(uint32_t instance)
{
    return cYXPersistResourceKey(kSkinType, 1, instance, 0);
}

cJBAutoRefCount<cWardrobeFragment> WardrobeFragmentFor(uint32_t instance)
{
    cJBAutoRefCount<cWardrobeFragment> fragment(new cWardrobeFragment());
    fragment->mTarget = WardrobeSkinKey(instance);
    return fragment;
}

struct sWardrobe {
    sTestGame& game = TestGame();
    cWardrobeBinCatalog& catalog = WardrobeCatalog();
    cJBAutoRefCount<cQVFamily> family{new cQVFamily()};

    explicit sWardrobe(int32_t familyId = 6)
    {
        family->SetFamilyID(familyId);
        family->SetKey(cYXPersistResourceKey(kCLSID_cQVFamily, kWardrobeGroup, static_cast<uint32_t>(familyId), 0));
    }

    // A stored bin holding fragments for the instances.
    cJBAutoRefCount<cWardrobeBin> StoreBin(std::initializer_list<uint32_t> instances)
    {
        cJBAutoRefCount<cWardrobeBin> bin(new cWardrobeBin());
        bin->mGroup = kWardrobeGroup;
        bin->mInstance = static_cast<uint32_t>(family->GetFamilyID());
        for (const uint32_t instance : instances) {
            cJBAutoRefCount<cWardrobeFragment> fragment = WardrobeFragmentFor(instance);
            fragment->mKey = cYXPersistResourceKey(0x0c560f39, kWardrobeGroup, 50 + instance, 0);
            catalog.mStored[bin->GetKey()].push_back(static_cast<cIQVMirlFragment*>(fragment));
        }
        PeoplePersist().mServed[bin->GetKey()] = static_cast<cIQVBin*>(bin);
        return bin;
    }

    std::vector<cYXPersistResourceKey> Targets()
    {
        std::vector<cJBAutoRefCount<cIYXUnknown>> outfits;
        family->GetOutfits(outfits);
        std::vector<cYXPersistResourceKey> targets;
        for (const cJBAutoRefCount<cIYXUnknown>& outfit : outfits) {
            targets.push_back(YXCOM_Interface<cIYXUnknown, cIQVMirlFragment>(outfit, kIID_cIQVMirlFragment)
                                  ->GetTargetKey());
        }
        return targets;
    }
};

} // namespace

TEST(FamilyOutfits, AddingKeepsOneFragmentPerOutfitAndTakesItOffTheRemovedList)
{
    sWardrobe wardrobe;
    const cJBAutoRefCount<cWardrobeBin> bin = wardrobe.StoreBin({3});
    EXPECT_TRUE(wardrobe.family->HasOutfit(WardrobeSkinKey(3)));
    EXPECT_FALSE(wardrobe.family->AreOutfitsChanged());
    EXPECT_EQ(29u, bin->mPartMask);

    const cJBAutoRefCount<cWardrobeFragment> mine = WardrobeFragmentFor(4);
    wardrobe.family->AddOutfit(static_cast<cIQVMirlFragment*>(mine));
    wardrobe.family->AddOutfit(static_cast<cIQVMirlFragment*>(mine));
    wardrobe.family->AddOutfitByKey(WardrobeSkinKey(4));
    EXPECT_EQ((std::vector<cYXPersistResourceKey>{WardrobeSkinKey(3), WardrobeSkinKey(4)}), wardrobe.Targets());
    EXPECT_TRUE(wardrobe.family->AreOutfitsChanged());

    // Removing an outfit not held still remembers it.
    wardrobe.family->RemoveOutfit(static_cast<cIQVMirlFragment*>(WardrobeFragmentFor(9)));
    wardrobe.family->RemoveOutfit(static_cast<cIQVMirlFragment*>(mine));
    EXPECT_EQ(2u, wardrobe.family->GetRemovedOutfitCount());
    EXPECT_FALSE(wardrobe.family->HasOutfit(WardrobeSkinKey(4)));
    wardrobe.family->AddOutfitByKey(WardrobeSkinKey(4));
    EXPECT_EQ(1u, wardrobe.family->GetRemovedOutfitCount());
    EXPECT_TRUE(wardrobe.family->HasOutfit(WardrobeSkinKey(4)));

    // A human's outfit data adds its outfits category by category, leaving
    // out the categories 1, 2, 7, 10 and 11.
    const cJBAutoRefCount<cWardrobeOutfitData> data(new cWardrobeOutfitData());
    wardrobe.family->AddOutfit(static_cast<cIQVMirlOutfitData*>(data));
    EXPECT_TRUE(wardrobe.family->HasOutfit(WardrobeSkinKey(1)));
    EXPECT_TRUE(wardrobe.family->HasOutfit(WardrobeSkinKey(2)));
    std::set<uint32_t> categories;
    for (const auto& asked : data->mAsked) {
        categories.insert(asked.second);
    }
    EXPECT_EQ((std::set<uint32_t>{0, 3, 4, 5, 6, 8, 9, 12}), categories);
}

TEST(FamilyOutfits, HouseholdsWithoutAValidIdHaveNoCollection)
{
    sWardrobe wardrobe(0);
    wardrobe.family->AddOutfitByKey(WardrobeSkinKey(1));
    wardrobe.family->AddOutfit(static_cast<cIQVMirlFragment*>(WardrobeFragmentFor(2)));
    EXPECT_TRUE(wardrobe.Targets().empty());
    EXPECT_TRUE(wardrobe.family->LoadOutfits());
    EXPECT_FALSE(wardrobe.family->AreOutfitsChanged());
}

TEST(FamilyOutfits, CountsTopsTimesBottomsPlusFullBodyOutfits)
{
    sWardrobe wardrobe;
    std::vector<cJBAutoRefCount<cIYXUnknown>> items;
    auto add = [&](uint32_t part, bool custom = false, uint16_t category = 0, uint32_t age = 0x20) {
        cJBAutoRefCount<cWardrobeSkinEntry> entry(new cWardrobeSkinEntry());
        entry->mPart = part;
        entry->mCustom = custom;
        entry->mCategory = category;
        entry->mAge = age;
        items.emplace_back(static_cast<cIQVSkinEntry*>(entry));
    };
    for (int index = 0; index < 3; ++index) {
        add(kQVPartTop);
    }
    EXPECT_EQ(0, wardrobe.family->CountOutfitCombinations(0x20, 1, 0xffff, &items));
    add(kQVPartBottom);
    add(kQVPartBottom, true);
    add(kQVPartFullBody);
    // Not counted: another age, a category outside the mask.
    add(kQVPartFullBody, false, 0, 0x01);
    add(kQVPartFullBody, false, 0x10, 0x20);
    EXPECT_EQ(7, wardrobe.family->CountOutfitCombinations(0x20, 1, 0x01, &items));
    EXPECT_EQ(0, wardrobe.family->CountOutfitCombinations(0x20, 2, 0xffff, &items));

    wardrobe.game.properties->SetProperty(ibasic_string("allowCustomContent"), AnyBoolean(false));
    EXPECT_EQ(4, wardrobe.family->CountOutfitCombinations(0x20, 1, 0x01, &items));

    // The collection's fragments count through the skin entries they name.
    const cJBAutoRefCount<cWardrobeSkinEntry> top(new cWardrobeSkinEntry());
    const cJBAutoRefCount<cWardrobeSkinEntry> full(new cWardrobeSkinEntry());
    full->mPart = kQVPartFullBody;
    PeoplePersist().mServed[WardrobeSkinKey(1)] = static_cast<cIQVSkinEntry*>(top);
    PeoplePersist().mServed[WardrobeSkinKey(2)] = static_cast<cIQVSkinEntry*>(full);
    wardrobe.family->AddOutfitByKey(WardrobeSkinKey(1));
    wardrobe.family->AddOutfitByKey(WardrobeSkinKey(2));
    EXPECT_EQ(1, wardrobe.family->CountOutfitCombinations(0x20, 1, 0xffff, nullptr));
}

TEST(FamilyOutfits, SavingWritesTheCollectionIntoTheBinAndKeepsARefusedSave)
{
    sWardrobe wardrobe;
    EXPECT_TRUE(wardrobe.family->SaveOutfits(false));
    EXPECT_TRUE(wardrobe.catalog.mAddedBins.empty());

    wardrobe.family->AddOutfitByKey(WardrobeSkinKey(1));
    wardrobe.family->AddOutfitByKey(WardrobeSkinKey(2));
    wardrobe.family->RemoveOutfit(static_cast<cIQVMirlFragment*>(WardrobeFragmentFor(2)));

    // A refused fragment: the save fails and the changes wait for the next.
    wardrobe.catalog.mRefuse = true;
    EXPECT_FALSE(wardrobe.family->SaveOutfits(false));
    EXPECT_TRUE(wardrobe.family->AreOutfitsChanged());
    EXPECT_EQ(1u, wardrobe.family->GetRemovedOutfitCount());
    const cYXPersistResourceKey binKey(kCLSID_cQVBin, kWardrobeGroup, 6, 0);
    EXPECT_EQ((std::vector<cYXPersistResourceKey>{binKey}), wardrobe.catalog.mAddedBins);

    wardrobe.catalog.mRefuse = false;
    EXPECT_TRUE(wardrobe.family->SaveOutfits(false));
    EXPECT_FALSE(wardrobe.family->AreOutfitsChanged());
    EXPECT_EQ(0u, wardrobe.family->GetRemovedOutfitCount());
    EXPECT_EQ((std::vector<cYXPersistResourceKey>{WardrobeSkinKey(1)}), wardrobe.catalog.mAdded);
    // The fragment never stored takes the stored copy's key.
    std::vector<cJBAutoRefCount<cIYXUnknown>> outfits;
    wardrobe.family->GetOutfits(outfits);
    const cJBAutoRefCount<cIQVMirlFragment> held =
        YXCOM_Interface<cIYXUnknown, cIQVMirlFragment>(outfits[0], kIID_cIQVMirlFragment);
    EXPECT_NE(0u, held->GetInstance());
    EXPECT_EQ(kWardrobeGroup, held->GetGroup());

    // A forced save rewrites every fragment.
    wardrobe.catalog.mAdded.clear();
    EXPECT_TRUE(wardrobe.family->SaveOutfits(true));
    EXPECT_EQ((std::vector<cYXPersistResourceKey>{WardrobeSkinKey(1)}), wardrobe.catalog.mAdded);
}

TEST(FamilyOutfits, DeletingTheDataRemovesEveryStoredFragmentAndTheBin)
{
    sWardrobe wardrobe;
    const cJBAutoRefCount<cWardrobeBin> bin = wardrobe.StoreBin({3, 4});
    wardrobe.family->AddOutfitByKey(WardrobeSkinKey(5));
    EXPECT_TRUE(wardrobe.family->DeleteFamilyData());
    // The fragment never stored (group 0) has nothing to remove.
    EXPECT_EQ((std::vector<cYXPersistResourceKey>{WardrobeSkinKey(3), WardrobeSkinKey(4)}), wardrobe.catalog.mRemoved);
    EXPECT_EQ((std::vector<cYXPersistResourceKey>{bin->GetKey()}), wardrobe.catalog.mDeletedBins);
    EXPECT_TRUE(wardrobe.Targets().empty());
}
