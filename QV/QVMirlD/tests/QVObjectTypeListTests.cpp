#include "QV/QVMirlD/QVObjectDefinition.h"
#include "QV/QVMirlD/QVObjectSelector.h"
#include "QV/QVMirlD/QVObjectTypeList.h"
#include "QV/QVMirlD/tests/QVMirlDTestSupport.h"
#include "QVCommon/QVCommon/QVGlobals.h"
#include "YXFrame/Dranny/Base/JBString.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// A folder of kinds in index order; multi-tile objects by lead.
class cTypeListTestFolder : public cJBUnknownT<cJBCountPlain, cIQVObjectFolder> {
public:
    cIQVObjectSelector* GetObjectByGUID(uint32_t) override { return nullptr; }
    cIQVObjectSelector* GetMultiTileLead(cIQVObjectSelector* kind) override
    {
        for (const auto& object : mParts) {
            for (const auto& part : object.second) {
                if (part == kind) {
                    return object.first;
                }
            }
        }
        return kind;
    }
    int32_t GetObjectCount() override { return static_cast<int32_t>(mKinds.size()); }
    cIQVObjectSelector* GetObjectAt(int32_t index) override
    {
        return index >= 0 && static_cast<size_t>(index) < mKinds.size() ? mKinds[index] : nullptr;
    }
    cIQVObjectSelector* GetMultiTilePartByIndex(cIQVObjectSelector* lead, int32_t index) override
    {
        const auto found = mParts.find(lead);
        return found != mParts.end() && index >= 0 && static_cast<size_t>(index) < found->second.size()
                   ? found->second[index]
                   : nullptr;
    }
    cIQVObjectSelector* GetMultiTileAnchor(cIQVObjectSelector* lead) override
    {
        return GetMultiTilePartByIndex(lead, 0);
    }

    std::vector<cJBAutoRefCount<cIQVObjectSelector>> mKinds;
    std::map<cIQVObjectSelector*, std::vector<cIQVObjectSelector*>> mParts;
};

struct sTypeListWorld {
    nQVMirlTest::sTestGame& game = nQVMirlTest::TestGame();
    cJBAutoRefCount<cTypeListTestFolder> folder{new cTypeListTestFolder()};

    sTypeListWorld() { game.globals->SetObjectFolder(static_cast<cIQVObjectFolder*>(folder)); }
    ~sTypeListWorld() { game.globals->SetObjectFolder(nullptr); }

    // A kind in the folder: field 10 is the multi-tile group (0 single), a
    // tile of -1 makes a lead.
    cIQVObjectSelector* Add(uint32_t guid, const char* catalog, const char* name, int32_t group = 0,
                            int32_t tile = 0, int32_t type = 4)
    {
        const cJBAutoRefCount<cQVObjectSelector> kind(new cQVObjectSelector());
        const cJBAutoRefCount<cMarloObjectDefinition> definition(new cMarloObjectDefinition());
        definition->SetField(202, static_cast<int32_t>(guid));
        definition->SetField(10, group);
        definition->SetField(11, tile);
        definition->SetField(9, type);
        kind->SetObjectDefinition(definition);
        kind->SetName(name);
        kind->SetCatalogName(cJBString(catalog));
        folder->mKinds.emplace_back(static_cast<cIQVObjectSelector*>(kind));
        return kind;
    }
};

std::vector<uint32_t> ListGUIDs(cIQVObjectTypeList& list)
{
    std::vector<uint32_t> guids;
    for (int32_t index = 0; index < list.GetCount(); ++index) {
        guids.push_back(list.GetAt(index)->GetGUID());
    }
    return guids;
}

} // namespace

TEST(ObjectTypeList, PatternsMatchLettersInAnyCaseAndScanForwardOnly)
{
    struct sCase {
        const char* pattern;
        const char* text;
        bool match;
    };
    const sCase cases[] = {
        {"*", "", true},           {"*", "Anything", true},   {"chair*", "Chair", true},
        {"chair*", "CHAIRS", true}, {"chair*", "achair", false}, {"*chair", "Armchair", true},
        {"*aa", "baa", true},      {"*aa", "aaa", false},      {"lamp", "Lamp", true},
        {"lamp", "lamps", false},  {"", "", true},             {"", "x", false},
        {"a*c", "abbc", true},     {"a*c", "abb", false},
    };
    for (const sCase& entry : cases) {
        EXPECT_EQ(QVObjectTypePatternMatch(entry.pattern, entry.text), entry.match)
            << entry.pattern << " / " << entry.text;
    }
}

TEST(ObjectTypeList, ANewListHoldsEveryKindByCatalogNameThenNameThenSignedGUID)
{
    sTypeListWorld world;
    world.Add(5, "Table", "t");
    world.Add(0x40000000, "Chair", "c");
    world.Add(0x80000000, "chair", "c");
    world.Add(0, "CHAIR", "c");
    world.Add(6, "Chair", "b");

    const cJBAutoRefCount<cQVObjectTypeList> list(new cQVObjectTypeList());
    EXPECT_EQ(list->GetCountNoRebuild(), 0);
    EXPECT_EQ(ListGUIDs(*list), (std::vector<uint32_t>{6, 0x80000000, 0, 0x40000000, 5}));
    EXPECT_EQ(list->GetAt(-1), nullptr);
    EXPECT_EQ(list->GetAt(list->GetCount()), nullptr);
    EXPECT_EQ(list->IndexOfGUID(5), 4);
    EXPECT_EQ(list->IndexOfGUID(77), -1);

    list->SetPattern("chair*");
    EXPECT_EQ(list->GetCount(), 4);
    list->Clear();
    EXPECT_EQ(list->GetCount(), 0);
    list->ResetFilter();
    EXPECT_EQ(list->GetCount(), 5);
}

TEST(ObjectTypeList, FilterBitsPickKindsByTileAndType)
{
    sTypeListWorld world;
    world.Add(1, "a", "single");
    cIQVObjectSelector* const lead = world.Add(2, "b", "lead", 3, -1);
    cIQVObjectSelector* const part = world.Add(3, "c", "part", 3, 0x0001);
    world.Add(4, "d", "person", 0, 0, 2);
    world.Add(5, "e", "other", 0, 0, 17);
    world.folder->mParts[lead] = {part};

    const cJBAutoRefCount<cQVObjectTypeList> list(new cQVObjectTypeList());
    list->SetFilterBit(kQVTypeListSingleOrLeadBit);
    EXPECT_EQ(ListGUIDs(*list), (std::vector<uint32_t>{1, 2, 4, 5}));
    list->SetFilterBit(kQVTypeListSkipLeadBit);
    EXPECT_EQ(ListGUIDs(*list), (std::vector<uint32_t>{1, 4, 5}));
    list->SetFilterBit(kQVTypeListSkipType17Bit);
    list->SetFilterBit(kQVTypeListSkipPeopleBit);
    EXPECT_EQ(ListGUIDs(*list), (std::vector<uint32_t>{1}));
    list->ResetFilter();
    list->SetFilterBit(kQVTypeListOnlyPeopleBit);
    EXPECT_EQ(ListGUIDs(*list), (std::vector<uint32_t>{4}));
    EXPECT_TRUE(list->HasFilterBit(kQVTypeListOnlyPeopleBit + 32));
    list->ClearFilterBit(kQVTypeListOnlyPeopleBit);
    EXPECT_EQ(list->GetCount(), 5);
}

TEST(ObjectTypeList, HandEditsKeepMultiTilePartsTogether)
{
    sTypeListWorld world;
    cIQVObjectSelector* const single = world.Add(1, "a", "single");
    cIQVObjectSelector* const lead = world.Add(2, "b", "lead", 3, -1);
    cIQVObjectSelector* const left = world.Add(3, "b", "left", 3, 0x0001);
    cIQVObjectSelector* const right = world.Add(4, "b", "right", 3, 0x0101);
    world.folder->mParts[lead] = {left, right};

    const cJBAutoRefCount<cQVObjectTypeList> list(new cQVObjectTypeList());
    list->SetPattern("nothing");
    EXPECT_EQ(list->GetCount(), 0);
    list->AddWithParts(right);
    // Parts of one object come before their lead.
    EXPECT_EQ(ListGUIDs(*list), (std::vector<uint32_t>{3, 4, 2}));
    list->AddWithParts(left);
    list->AddWithParts(single);
    EXPECT_EQ(list->GetCountNoRebuild(), 4);
    list->RemoveWithParts(left);
    EXPECT_EQ(ListGUIDs(*list), (std::vector<uint32_t>{1}));
    list->Remove(single);
    EXPECT_EQ(list->GetCountNoRebuild(), 0);
}

TEST(ObjectTypeList, AnEntryTheFolderLetGoOfStaysALiveSelector)
{
    sTypeListWorld world;
    world.Add(0x1234, "Lamp", "lamp");
    const cJBAutoRefCount<cQVObjectTypeList> list(new cQVObjectTypeList());
    ASSERT_EQ(list->GetCount(), 1);
    world.folder->mKinds.clear();
    cIQVObjectSelector* const held = list->GetAt(0);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->GetGUID(), 0x1234u);
}
