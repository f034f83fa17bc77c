// The registry service and the application's registry callbacks.

#include "YXFrame/Dranny/Framework/YXAppRegistryCallbacks.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "YXFrame/Dranny/Framework/YXIPersistResourceManager.h"
#include "YXFrame/Dranny/Framework/YXRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

typedef std::vector<std::pair<std::string, std::string>> tEntries;

bool CollectEntry(cIYXString& name, cIYXString& value, void* context)
{
    static_cast<tEntries*>(context)->emplace_back(name.ToChar(), value.ToChar());
    return true;
}

tEntries EntriesOf(cIYXRegistry& registry, const char* key)
{
    tEntries entries;
    EXPECT_TRUE(registry.EnumEntries(key, &CollectEntry, &entries));
    return entries;
}

class Registry : public ::testing::Test {
protected:
    void SetUp() override
    {
        registry = new cYXRegistry;
        registry->AddRef();
    }
    void TearDown() override { registry->Release(); }

    bool Add(const char* entry) { return registry->AddEntry(cJBString(entry)); }

    cYXRegistry* registry = nullptr;
};

} // namespace

TEST_F(Registry, MadeEntryReadsBackAsItsNameAndValue)
{
    cJBString entry;
    ASSERT_TRUE(registry->MakeEntry("CN_PRF", cJBString("12"), cJBString("34"), entry));
    EXPECT_STREQ("CN_PRF://12/34", entry.ToChar());
    // Making an entry stores nothing.
    EXPECT_TRUE(EntriesOf(*registry, "CN_PRF").empty());

    EXPECT_TRUE(registry->AddEntry(entry));
    EXPECT_EQ((tEntries{{"12", "34"}}), EntriesOf(*registry, "CN_PRF"));
    cJBString value;
    EXPECT_TRUE(registry->GetValue("CN_PRF", cJBString("12"), value));
    EXPECT_STREQ("34", value.ToChar());
}

TEST_F(Registry, ValueRunsToTheEndOfTheEntry)
{
    const struct {
        const char* entry;
        const char* name;
        const char* value;
    } cases[] = {
        {"CN_PDBS://a/b/c", "a", "b/c"},
        {"CN_PDBS://seg/0x1;Res/Objects/Objects.package", "seg", "0x1;Res/Objects/Objects.package"},
        {"CN_PDBS://empty/", "empty", ""},
        {"CN_PDBS:///unnamed", "", "unnamed"},
    };
    for (const auto& testCase : cases) {
        ASSERT_TRUE(Add(testCase.entry)) << testCase.entry;
        cJBString value;
        ASSERT_TRUE(registry->GetValue("CN_PDBS", cJBString(testCase.name), value)) << testCase.entry;
        EXPECT_STREQ(testCase.value, value.ToChar()) << testCase.entry;
    }
}

TEST_F(Registry, EqualEntriesAreKeptInTheOrderAdded)
{
    ASSERT_TRUE(Add("K://n/old"));
    ASSERT_TRUE(Add("J://n/other"));
    ASSERT_TRUE(Add("K://n/new"));
    EXPECT_EQ((tEntries{{"n", "old"}, {"n", "new"}}), EntriesOf(*registry, "K"));
    cJBString value;
    ASSERT_TRUE(registry->GetValue("K", cJBString("n"), value));
    EXPECT_STREQ("old", value.ToChar());
}

TEST_F(Registry, KeysAndNamesMatchOnlyWithTheirCase)
{
    ASSERT_TRUE(Add("Key://Name/lower"));
    ASSERT_TRUE(Add("KEY://Name/upper"));
    EXPECT_EQ((tEntries{{"Name", "lower"}}), EntriesOf(*registry, "Key"));
    EXPECT_EQ((tEntries{{"Name", "upper"}}), EntriesOf(*registry, "KEY"));
    cJBString value("untouched");
    EXPECT_FALSE(registry->GetValue("Key", cJBString("name"), value));
    EXPECT_FALSE(registry->GetValue("key", cJBString("Name"), value));
    EXPECT_STREQ("untouched", value.ToChar());
}

TEST_F(Registry, EnumerationNeedsACallbackAndAContext)
{
    ASSERT_TRUE(Add("K://n/v"));
    tEntries entries;
    EXPECT_TRUE(registry->EnumEntries("none", &CollectEntry, &entries));
    EXPECT_TRUE(entries.empty());
    EXPECT_FALSE(registry->EnumEntries("K", &CollectEntry, nullptr));
    EXPECT_FALSE(registry->EnumEntries("K", nullptr, &entries));
    EXPECT_TRUE(entries.empty());
}

TEST_F(Registry, CallbackAddingEntriesSeesTheEntriesAsTheyWere)
{
    ASSERT_TRUE(Add("K://first/1"));
    struct sContext {
        cYXRegistry* registry;
        int calls;
    } context{registry, 0};
    const tYXRegistryEnumCallback addMore = [](cIYXString&, cIYXString&, void* data) {
        auto* const state = static_cast<sContext*>(data);
        ++state->calls;
        return state->registry->AddEntry(cJBString("K://more/2"));
    };
    EXPECT_TRUE(registry->EnumEntries("K", addMore, &context));
    EXPECT_EQ(1, context.calls);
    EXPECT_EQ(2u, EntriesOf(*registry, "K").size());
}

TEST_F(Registry, NullKeysAndMalformedEntriesAreRefused)
{
    cJBString out("untouched");
    EXPECT_FALSE(registry->MakeEntry(nullptr, cJBString("n"), cJBString("v"), out));
    EXPECT_STREQ("untouched", out.ToChar());
    EXPECT_FALSE(registry->GetValue(nullptr, cJBString("n"), out));

    EXPECT_FALSE(Add("no separator"));
    EXPECT_FALSE(Add("K://nameonly"));
    EXPECT_TRUE(EntriesOf(*registry, "K").empty());
    EXPECT_TRUE(EntriesOf(*registry, "no separator").empty());
}

TEST_F(Registry, UnkeyedRemovalTakesOneEmptyKeyEntryOnly)
{
    ASSERT_TRUE(Add("K://n/v"));
    EXPECT_TRUE(registry->RemoveUnkeyedEntry(nullptr));
    EXPECT_EQ(1u, EntriesOf(*registry, "K").size());

    ASSERT_TRUE(Add("://a/1"));
    ASSERT_TRUE(Add("://b/2"));
    EXPECT_TRUE(registry->RemoveUnkeyedEntry(nullptr));
    EXPECT_EQ((tEntries{{"b", "2"}}), EntriesOf(*registry, ""));
    EXPECT_EQ(1u, EntriesOf(*registry, "K").size());
}

TEST_F(Registry, AnswersItsInterfaceAndTheServiceViews)
{
    void* out = nullptr;
    ASSERT_TRUE(registry->QueryInterface(kIID_cIYXRegistry, &out));
    EXPECT_EQ(static_cast<cIYXRegistry*>(registry), out);
    registry->Release();
    ASSERT_TRUE(registry->QueryInterface(kIID_cIYXSystemService, &out));
    auto* const service = static_cast<cIYXSystemService*>(out);
    EXPECT_EQ(kServiceID_cYXRegistry, service->GetServiceID());
    EXPECT_EQ(10000010, service->GetServicePriority());
    service->Release();
}

// ---- The application's registry callbacks -------------------------------------------------------------

namespace {

// A resource manager that only notes factory registrations.
class cRecordingResourceManager : public cIYXPersistResourceManager, public cJBSystemService {
public:
    cRecordingResourceManager()
        : cJBSystemService(kServiceID_cYXPersistResourceManager, 1000000)
    {
    }

    bool QueryInterface(uint32_t iid, void** out) override
    {
        if (iid == kIID_cIYXPersistResourceManager) {
            *out = static_cast<cIYXPersistResourceManager*>(this);
            AddRef();
            return true;
        }
        return cJBSystemService::QueryInterface(iid, out);
    }
    uint32_t AddRef() override { return cJBSystemService::AddRef(); }
    uint32_t Release() override { return cJBSystemService::Release(); }

    bool RegisterFactory(uint32_t classId, uint32_t type, cIYXPersistResourceFactory* factory) override
    {
        registrations.emplace_back(classId, type);
        return factory == nullptr;
    }

    std::vector<std::pair<uint32_t, uint32_t>> registrations;

    // Nothing else is asked for.
    typedef cYXPersistResourceKey tKey;
    bool GetResource(const tKey&, uint32_t, void**, uint32_t, uint32_t) override { return false; }
    bool GetResource(const tKey&, uint32_t, void**, uint32_t, uint32_t, cIYXPersistDBSegment*) override
    {
        return false;
    }
    bool GetResourceAny(const tKey&, uint32_t, void**, uint32_t, uint32_t) override { return false; }
    bool CreateNewResource(const tKey&, uint32_t, void**, uint32_t, uint32_t) override { return false; }
    bool CreateNewResourceWithUniqueKey(uint32_t, uint32_t, void**, uint32_t, uint32_t) override { return false; }
    bool RegisterResourceWithKey(const tKey&, cIYXPersistResource*) override { return false; }
    bool RegisterResource(cIYXPersistResource*) override { return false; }
    bool RemoveCachedResource(const tKey&) override { return false; }
    bool IsResourceCached(const tKey&) override { return false; }
    bool SaveResourceByKey(const tKey&, cIYXPersistDBSegment*) override { return false; }
    bool SaveResources(const std::vector<tKey>&, cIYXPersistDBSegment*) override { return false; }
    bool SaveResource(cIYXPersistResource*, const tKey&, cIYXPersistDBSegment*) override { return false; }
    bool IsResourceInDatabase(const tKey&) override { return false; }
    uint32_t GetCachedResourceKeys(std::vector<tKey>*, cIYXPersistResourceKeyFilter*) override { return 0; }
    uint32_t GetCachedResourceKeysByType(std::vector<tKey>*, uint32_t) override { return 0; }
    uint32_t GetResourceKeys(std::vector<tKey>*, cIYXPersistResourceKeyFilter*) override { return 0; }
    uint32_t GetResourceKeysByType(std::vector<tKey>*, uint32_t) override { return 0; }
    bool UnregisterFactory(uint32_t) override { return false; }
    bool FindFactoryForResource(cIYXPersistResource*, cIYXPersistResourceFactory**) override { return false; }
    bool FindFactoryForKey(const tKey&, cIYXPersistResourceFactory**) override { return false; }
    bool FindFactory(uint32_t, cIYXPersistResourceFactory**) override { return false; }
    uint32_t GetFactoryCount() override { return 0; }
    cIYXPersistResourceFactory* GetFactory(uint32_t) override { return nullptr; }
    bool AddDBSegment(cIYXPersistDBSegment*) override { return false; }
    bool RegisterDBSegment(cIYXPersistDBSegment*) override { return false; }
    bool RegisterDBSegmentAtBack(cIYXPersistDBSegment*) override { return false; }
    bool UnregisterDBSegment(cIYXPersistDBSegment*) override { return false; }
    bool IsDBSegmentRegistered(cIYXPersistDBSegment*) override { return false; }
    bool FlushDBSegments() override { return false; }
    bool FindDBSegment(const tKey&, cIYXPersistDBSegment**) override { return false; }
    bool FindDBSegmentByID(uint32_t, cIYXPersistDBSegment**) override { return false; }
    uint32_t GetDBSegmentCount() override { return 0; }
    cIYXPersistDBSegment* GetDBSegment(uint32_t) override { return nullptr; }
    uint32_t GetDBSegments(cIYXPersistDBSegment**, uint32_t*) override { return 0; }
    void EnumDBSegments(tYXEnumDBSegmentsCallback, void*) override {}
    bool OpenDBRecord(const tKey&, cIYXPersistDBRecord**, bool) override { return false; }
    bool CloseDBRecord(const tKey&, cIYXPersistDBRecord*&) override { return false; }
    bool AddCacheStrategy(cIYXPersistCacheStrategy*) override { return false; }
    bool RemoveCacheStrategy(cIYXPersistCacheStrategy*) override { return false; }
    bool IsIdlePurgeEnabled() override { return false; }
    void SetIdlePurgeEnabled(bool) override {}
    bool PurgeCaches() override { return false; }
    void SetCacheDBSegment(cIYXPersistDBSegment*) override {}
    cIYXPersistDBSegment* GetCacheDBSegment() override { return nullptr; }
    void FlushCacheDBSegment() override {}
};

class RegistryCallbacks : public ::testing::Test {
protected:
    void SetUp() override
    {
        YXSetFrameWork(&frameWork);
        registry = new cYXRegistry;
        ASSERT_TRUE(frameWork.AddSystemService(registry));
        resourceManager = new cRecordingResourceManager;
        ASSERT_TRUE(frameWork.AddSystemService(resourceManager));
    }
    void TearDown() override { YXSetFrameWork(nullptr); }

    cYXFramework frameWork;
    cYXRegistry* registry = nullptr;
    cRecordingResourceManager* resourceManager = nullptr;
};

} // namespace

TEST_F(RegistryCallbacks, ConfigurationLinesLandUnderTheirKeys)
{
    AddResourceFactoryEntry(cJBString("0x1234"), cJBString("0x5678"), nullptr);
    AddDataSegmentEntry(cJBString("0x1"), cJBString("0xA;Res/Objects.package"), nullptr);
    AddSegmentDirectoryFileEntry(cJBString("seg"), cJBString("ext"), nullptr);
    EXPECT_EQ((tEntries{{"0x1234", "0x5678"}}), EntriesOf(*registry, "CN_PRF"));
    EXPECT_EQ((tEntries{{"0x1", "0xA;Res/Objects.package"}}), EntriesOf(*registry, "CN_PDBS"));
    EXPECT_EQ((tEntries{{"seg", "ext"}}), EntriesOf(*registry, "CN_DBSDF"));
}

TEST_F(RegistryCallbacks, FactoryEntriesRegisterTheirFactoryClassForTheirType)
{
    AddResourceFactoryEntry(cJBString("0x1234"), cJBString("0x5678"), nullptr);
    AddResourceFactoryEntry(cJBString("10"), cJBString("20"), nullptr);
    int context = 0;
    ASSERT_TRUE(registry->EnumEntries("CN_PRF", &RegisterResourceFactoryEntry, &context));
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{0x5678, 0x1234}, {20, 10}}),
              resourceManager->registrations);
}

TEST(RegistryCallbacksWithoutServices, NothingIsStoredOrRegistered)
{
    ASSERT_EQ(nullptr, YXFrameWork());
    AddResourceFactoryEntry(cJBString("1"), cJBString("2"), nullptr);
    cJBString name("1");
    cJBString value("2");
    EXPECT_FALSE(RegisterResourceFactoryEntry(name, value, nullptr));

    cYXFramework frameWork;
    YXSetFrameWork(&frameWork);
    AddDataSegmentEntry(cJBString("1"), cJBString("2"), nullptr);
    EXPECT_FALSE(RegisterResourceFactoryEntry(name, value, nullptr));
    YXSetFrameWork(nullptr);
}
