#include "QV/QVMirlD/QVBehavior.h"
#include "QV/QVMirlD/QVObjectDefinition.h"
#include "QV/QVMirlD/QVObjectFunctionTable.h"
#include "QV/QVMirlD/QVObjectSelector.h"
#include "QV/QVMirlD/QVTreeTable.h"
#include "QV/QVMirlD/QVTreeTableEntry.h"
#include "QV/QVMirlD/tests/QVBehaviorTestDoubles.h"
#include "QV/QVMirlD/tests/QVMirlDTestSupport.h"
#include "QVCommon/QVCommon/QVGlobals.h"
#include "QVCommon/QVPersist/QVCatalogResource.h"
#include "YXFrame/Dranny/Base/JBString.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using nQVBehaviorTest::cMemoryObjectFile;

constexpr uint32_t kSelectorTestGroup = 0x7f00abcd;

// A folder whose multi-tile leads come from a table; GUID lookups find
// nothing.
class cSelectorTestFolder : public cJBUnknownT<cJBCountPlain, cIQVObjectFolder> {
public:
    cIQVObjectSelector* GetObjectByGUID(uint32_t) override { return nullptr; }
    cIQVObjectSelector* GetMultiTileLead(cIQVObjectSelector* kind) override
    {
        const auto found = mLeads.find(kind);
        return found == mLeads.end() ? kind : found->second;
    }
    int32_t GetObjectCount() override { return 0; }
    cIQVObjectSelector* GetObjectAt(int32_t) override { return nullptr; }
    cIQVObjectSelector* GetMultiTilePartByIndex(cIQVObjectSelector*, int32_t) override { return nullptr; }
    cIQVObjectSelector* GetMultiTileAnchor(cIQVObjectSelector*) override { return nullptr; }

    std::map<cIQVObjectSelector*, cIQVObjectSelector*> mLeads;
};

cJBAutoRefCount<cQVObjectSelector> SelectorWithFields(const std::map<int32_t, int32_t>& fields)
{
    const cJBAutoRefCount<cQVObjectSelector> selector(new cQVObjectSelector());
    const cJBAutoRefCount<cMarloObjectDefinition> definition(new cMarloObjectDefinition());
    for (const auto& field : fields) {
        definition->SetField(field.first, field.second);
    }
    selector->SetObjectDefinition(definition);
    return selector;
}

// A selector whose behaviour finder reads its private trees from file.
cJBAutoRefCount<cQVObjectSelector> SelectorWithFile(const std::map<int32_t, int32_t>& fields,
                                                    cMemoryObjectFile* file)
{
    const cJBAutoRefCount<cQVObjectSelector> selector = SelectorWithFields(fields);
    const cJBAutoRefCount<cQVBehavior> finder(new cQVBehavior());
    finder->SetPrivate(static_cast<int32_t>(kSelectorTestGroup), file);
    selector->SetBehavior(finder);
    selector->SetGroupAndFileRef(static_cast<int32_t>(kSelectorTestGroup), file);
    return selector;
}

std::string SelectorText(const cIYXString& text)
{
    return std::string(text.ToChar(), text.Strlen());
}

} // namespace

TEST(ObjectSelector, BuildCategoriesFollowTheTwoFields)
{
    struct sCase {
        int32_t a, b, field75, result, out;
    };
    const sCase cases[] = {
        {1, 8, 0, 7, 145},    {1, 32, 0, 10, 145},   {1, 256, 0, 5, 200}, {1, 512, 0, 6, 200},
        {8, 1, 0, 11, 145},   {8, 2, 147, 34, 145},  {8, 4, 147, 34, 145}, {8, 4, 146, 12, 145},
        {8, 8, 0, 13, 145},   {8, 16, 0, 7, 200},    {8, 256, 0, 8, 200}, {1, 2, 0, -1, 145},
        {2, 8, 0, -1, 145},
    };
    for (const sCase& entry : cases) {
        const cJBAutoRefCount<cQVObjectSelector> selector =
            SelectorWithFields({{69, entry.a}, {74, entry.b}, {75, entry.field75}});
        int32_t out = 0;
        EXPECT_EQ(selector->GetBuildCategory(out), entry.result) << entry.a << " " << entry.b;
        EXPECT_EQ(out, entry.out) << entry.a << " " << entry.b;
    }
    const cJBAutoRefCount<cQVObjectSelector> empty(new cQVObjectSelector());
    int32_t out = 0;
    EXPECT_EQ(empty->GetBuildCategory(out), -1);
}

TEST(ObjectSelector, AgeCategoriesTakeTheFirstMatchingRule)
{
    struct sCase {
        int16_t a, b, c;
        int32_t result;
    };
    const sCase cases[] = {
        {0, 60, 2, 414}, {0, 60, 0, 400}, {0, 19, 0, 134}, {0, 16, 0, 401}, {0, 10, 0, 402},
        {0, 3, 0, 402},  {0, 2, 0, 403},  {0, 1, 0, 404},  {1, 51, 0, 410}, {1, 19, 0, 405},
        {1, 18, 0, 407}, {2, 51, 0, 411}, {2, 30, 0, 409}, {2, 5, 0, 407},  {3, 30, 1, 413},
        {3, 51, 0, 412}, {3, 30, 0, 406}, {3, 10, 0, 408}, {4, 30, 0, 134},
    };
    const cJBAutoRefCount<cQVObjectSelector> selector = SelectorWithFields({});
    for (const sCase& entry : cases) {
        const cJBAutoRefCount<nQVMirlTest::cTestPerson> object(new nQVMirlTest::cTestPerson());
        object->mObjectData[186] = entry.a;
        object->mObjectData[58] = entry.b;
        object->mObjectData[200] = entry.c;
        EXPECT_EQ(selector->GetAgeCategory(object), entry.result) << entry.a << " " << entry.b << " " << entry.c;
    }
    EXPECT_EQ(selector->GetAgeCategory(nullptr), 134);
}

TEST(ObjectSelector, CatalogFlagsReadFieldsAndBits)
{
    const cJBAutoRefCount<cQVObjectSelector> selector =
        SelectorWithFields({{82, 1}, {88, 3}, {104, 0}, {89, 0x82}, {17, 0x20}});
    EXPECT_TRUE(selector->GetCatalogFlag(0));
    EXPECT_TRUE(selector->GetCatalogFlag(8));
    EXPECT_FALSE(selector->GetCatalogFlag(7));
    EXPECT_TRUE(selector->GetCatalogFlag(10));
    EXPECT_FALSE(selector->GetCatalogFlag(9));
    EXPECT_TRUE(selector->GetCatalogFlag(21));
    EXPECT_FALSE(selector->GetCatalogFlag(20));
    EXPECT_TRUE(selector->GetCatalogFlag(22));
    EXPECT_FALSE(selector->GetCatalogFlag(23));
    EXPECT_FALSE(selector->GetCatalogFlag(-1));
}

TEST(ObjectSelector, TreeTableIdComesFromTheLeadWhenFieldSevenIsMinusOne)
{
    nQVMirlTest::sTestGame& game = nQVMirlTest::TestGame();
    const cJBAutoRefCount<cSelectorTestFolder> folder(new cSelectorTestFolder());
    game.globals->SetObjectFolder(static_cast<cIQVObjectFolder*>(folder));

    const cJBAutoRefCount<cQVObjectSelector> lead = SelectorWithFields({{7, 130}, {10, 4}, {11, -1}});
    const cJBAutoRefCount<cQVObjectSelector> part = SelectorWithFields({{7, -1}, {10, 4}, {11, 0x0100}});
    const cJBAutoRefCount<cQVObjectSelector> odd = SelectorWithFields({{7, -2}});
    folder->mLeads[part] = lead;
    EXPECT_EQ(part->GetTreeTableId(), 130);
    EXPECT_EQ(part->GetLead(), static_cast<cIQVObjectSelector*>(lead));
    EXPECT_TRUE(part->IsMultiTilePart());
    EXPECT_FALSE(lead->IsMultiTilePart());
    EXPECT_EQ(odd->GetTreeTableId(), 0);
    EXPECT_EQ(lead->GetTreeTableId(), 130);

    game.globals->SetObjectFolder(nullptr);
}

TEST(ObjectSelector, TreeTableLoadsFromTheGroupThenTheSemiGlobalGroupAndIsAskedForAgainWhenMissing)
{
    nQVBehaviorTest::cTestMirlSystem& system = nQVBehaviorTest::TestMirlSystem();
    const cJBAutoRefCount<cMemoryObjectFile> file(new cMemoryObjectFile());
    const cJBAutoRefCount<cQVObjectSelector> selector = SelectorWithFile({{7, 200}}, file);
    selector->SetSemiGlobal(0x7f001111, nullptr);

    EXPECT_EQ(selector->GetTreeTable(false), nullptr);
    EXPECT_FALSE(selector->HasInteractions());

    const cJBAutoRefCount<cQVTreeTable> table(new cQVTreeTable());
    table->AddEntry(0, 4100);
    system.mResources[cYXPersistResourceKey(kQVTreeTableType, 0x7f001111, 200, 0)] =
        static_cast<cIQVTreeTable*>(table);
    EXPECT_EQ(selector->GetTreeTable(false), static_cast<cIQVTreeTable*>(table));
    EXPECT_TRUE(selector->HasTreeTable());
    EXPECT_TRUE(selector->HasInteractions());

    const cJBAutoRefCount<cQVObjectSelector> outOfRange = SelectorWithFile({{7, 0}}, file);
    EXPECT_EQ(outOfRange->GetTreeTable(false), nullptr);
    system.mResources.clear();
}

TEST(ObjectSelector, TreeVersionsAreComputedOnceAndATreeOfZeroGivesZero)
{
    const cJBAutoRefCount<cMemoryObjectFile> file(new cMemoryObjectFile());
    const cJBAutoRefCount<cQVObjectSelector> selector = SelectorWithFile({}, file);
    const cJBAutoRefCount<cMarloObjectFunctionTable> functions(new cMarloObjectFunctionTable());
    functions->GetEntry(1)->SetTreeB(0);
    selector->SetFunctionTable(functions);

    EXPECT_EQ(selector->GetMainTreeVersion(), 0);
    EXPECT_EQ(selector->GetInitTreeVersion(), 0);
    // A tree that appears later does not change the cached answer.
    functions->GetEntry(1)->SetTreeB(4100);
    EXPECT_EQ(selector->GetMainTreeVersion(), 0);
    selector->SetMainTreeVersion(-1);
    selector->SetInitTreeVersion(7);
    EXPECT_EQ(selector->GetInitTreeVersion(), 7);
}

TEST(ObjectSelector, AMissingFunctionTableIsEmptyAndWrittenNowhere)
{
    nQVMirlTest::cTestPersistSystem& resources = nQVMirlTest::TestPersistSystem();
    const cJBAutoRefCount<cMemoryObjectFile> file(new cMemoryObjectFile());
    const cJBAutoRefCount<cQVObjectSelector> selector = SelectorWithFile({}, file);
    selector->SetInstance(0x80);

    cIMarloObjectFunctionTable* const table = selector->GetFunctionTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetCount(), 0);
    EXPECT_EQ(selector->GetFunctionTable(), table);
    EXPECT_TRUE(resources.mSaved.empty());
    EXPECT_TRUE(file->mBodies.empty());

    // A stored table is the one handed out.
    const cJBAutoRefCount<cMarloObjectFunctionTable> stored(new cMarloObjectFunctionTable());
    stored->GetEntry(2);
    resources.mServed[cYXPersistResourceKey(kQVObjectFunctionTableType, kSelectorTestGroup, 0x80, 0)] =
        static_cast<cIMarloObjectFunctionTable*>(stored);
    const cJBAutoRefCount<cQVObjectSelector> other = SelectorWithFile({}, file);
    other->SetInstance(0x80);
    EXPECT_EQ(other->GetFunctionTable(), static_cast<cIMarloObjectFunctionTable*>(stored));
    resources.mServed.clear();
}

TEST(ObjectSelector, AKindWithoutCatalogStringsIsNamedWithAStar)
{
    nQVMirlTest::TestPersistSystem();
    const cJBAutoRefCount<cMemoryObjectFile> file(new cMemoryObjectFile());
    const cJBAutoRefCount<cQVObjectSelector> selector = SelectorWithFile({{41, 0x90}}, file);
    selector->SetName("plainlamp");

    cJBString name;
    ASSERT_TRUE(selector->CopyCatalogName(&name));
    EXPECT_EQ(SelectorText(name), "*plainlamp");

    cJBString catalog;
    selector->SetCatalogName(cJBString("Desk Lamp"));
    selector->GetCatalogName(catalog);
    EXPECT_EQ(SelectorText(catalog), "Desk Lamp");
    cJBString own;
    EXPECT_TRUE(selector->GetNameString(own));
    EXPECT_EQ(SelectorText(own), "plainlamp");
    cJBString definitionName;
    selector->GetObjectDefinition()->GetName(definitionName);
    EXPECT_EQ(SelectorText(definitionName), "plainlamp");
}

TEST(ObjectSelector, LastUseUnloadsTheLoadedDataButKeepsTheTreeTable)
{
    const cJBAutoRefCount<cMemoryObjectFile> file(new cMemoryObjectFile());
    const cJBAutoRefCount<cQVObjectSelector> selector = SelectorWithFile({{7, 200}}, file);
    const cJBAutoRefCount<cQVTreeTable> table(new cQVTreeTable());
    table->AddEntry(0, 4100);
    table->GetEntryAt(0)->SetAdCheckTreeInfo(3, 9, 0);
    const cJBAutoRefCount<cMarloObjectFunctionTable> functions(new cMarloObjectFunctionTable());
    const cJBAutoRefCount<cQVCatalogResource> catalog(new cQVCatalogResource());
    const auto load = [&] {
        selector->SetTreeTable(table);
        selector->SetFunctionTable(functions);
        selector->SetCatalogResource(catalog);
    };

    load();
    selector->SetKeepLoaded(true);
    selector->AddUse();
    EXPECT_EQ(selector->RemoveUse(), 0);
    EXPECT_TRUE(selector->IsInUse());
    EXPECT_EQ(selector->GetCatalogResource(), static_cast<cIQVCatalogResource*>(catalog));
    EXPECT_TRUE(table->GetEntryAt(0)->MatchesAdCheckTreeInfo(3, 9, 0));

    selector->SetKeepLoaded(false);
    load();
    EXPECT_EQ(selector->AddUse(), 1);
    EXPECT_TRUE(selector->IsInUse());
    EXPECT_EQ(selector->RemoveUse(), 0);
    EXPECT_FALSE(selector->IsInUse());
    EXPECT_EQ(selector->RemoveUse(), 0);
    EXPECT_TRUE(selector->HasTreeTable());
    EXPECT_EQ(table->GetEntryCount(), 1);
    EXPECT_FALSE(table->GetEntryAt(0)->MatchesAdCheckTreeInfo(3, 9, 0));
    // What is asked for after the unload is loaded afresh.
    EXPECT_NE(selector->GetFunctionTable(), static_cast<cIMarloObjectFunctionTable*>(functions));
    EXPECT_NE(selector->GetCatalogResource(), static_cast<cIQVCatalogResource*>(catalog));
}
