// The common game system: unique ids, the product's registry values on a
// registry of the test's own preferences domain, the installed products
// from a content registry, the per-user id and the collision switches.

#include "QVCommon/QVCommon/QVCommonSystem.h"
#include "QVCommon/QVCommon/QVMaterialFunctions.h"
#include "YXFrame/Script/YXCommandParser/YXCommandParser.h"
#include "YXFrame/Script/YXCommandParser/YXCommandParserError.h"

#include "QVCommon/QVCommon/QVContentRegistry.h"
#include "QVCommon/QVCommon/tests/QVCommonTestSupport.h"
#include "YXFrame/Dranny/Framework/YXDirector.h"
#include "YXFrame/Dranny/Framework/tests/FrameworkTestSupport.h"
#include "YXFrame/Dranny/PropertySets/YXPropertyManager.h"
#include "YXFrame/Dranny/PropertySets/YXTypedValue.h"
#include "mac/include/Win32Registry.h"

#include <gtest/gtest.h>

#include <string>

using namespace nQVCommonTest;

namespace {

constexpr const char kProductKey[] = "Software\\Quillmoor\\Base";

class CommonSystem : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string domain =
            std::string("common.") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        RegShutdown();
        ASSERT_EQ(0, RegInitialize(domain.c_str()));
        SetString(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Strann.exe",
                  "Game Registry", kProductKey);
        mSystem = new cQVCommonSystem();
    }
    void TearDown() override { RegShutdown(); }

    static void SetString(HKEY root, const std::string& path, const char* name, const std::string& text)
    {
        HKEY key = nullptr;
        ASSERT_EQ(0, RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
        EXPECT_EQ(0, RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                    static_cast<DWORD>(text.size() + 1)));
        RegCloseKey(key);
    }

    cJBAutoRefCount<cQVCommonSystem> mSystem;
};

// A content registry whose records have the names given; a group of 0
// leaves a record without a name.
class cNamedRecords : public cQVContentRegistry {
public:
    explicit cNamedRecords(std::vector<sQVContentName> names) : mNames(std::move(names)) {}
    uint32_t GetRecordCount() override { return static_cast<uint32_t>(mNames.size()); }
    bool GetRecordName(uint32_t index, sQVContentName& out) override
    {
        if (index >= mNames.size() || mNames[index].group == 0) {
            return false;
        }
        out = mNames[index];
        return true;
    }

private:
    std::vector<sQVContentName> mNames;
};

} // namespace

TEST_F(CommonSystem, UniqueIdsAreValidOnceAnotherHasBeenHandedOut)
{
    EXPECT_FALSE(mSystem->IsValidUniqueId(0));
    EXPECT_EQ(2u, mSystem->NextUniqueId());
    EXPECT_FALSE(mSystem->IsValidUniqueId(2));
    EXPECT_EQ(3u, mSystem->NextUniqueId());
    EXPECT_TRUE(mSystem->IsValidUniqueId(2));
    EXPECT_FALSE(mSystem->IsValidUniqueId(3));
}

TEST_F(CommonSystem, RegionAndRegistryValues)
{
    cJBString region;
    EXPECT_FALSE(mSystem->GetRegion(region));
    EXPECT_STREQ("14726", region.ToChar());

    SetString(HKEY_LOCAL_MACHINE, kProductKey, "Region", "");
    cJBString emptyRegion;
    EXPECT_TRUE(mSystem->GetRegion(emptyRegion));
    EXPECT_STREQ("14726", emptyRegion.ToChar());

    SetString(HKEY_LOCAL_MACHINE, kProductKey, "Region", "31");
    cJBString stored;
    EXPECT_TRUE(mSystem->GetRegion(stored));
    EXPECT_STREQ("31", stored.ToChar());

    uint32_t number = 5;
    EXPECT_FALSE(mSystem->GetRegistryDword("Strann.exe", "Region", number, nullptr));
    EXPECT_EQ(5u, number);
    cJBString text("kept");
    EXPECT_FALSE(mSystem->GetRegistryString("Other.exe", "Region", text, nullptr));
    EXPECT_STREQ("kept", text.ToChar());

    // A key path past 258 characters fails every operation and creates
    // nothing.
    const std::string longSubKey = "\\" + std::string(260 - sizeof kProductKey, 'k');
    EXPECT_FALSE(mSystem->GetAppRegistryString("Region", text, longSubKey.c_str()));
    EXPECT_FALSE(mSystem->SetUserAppRegistryString("Name", "value", longSubKey.c_str()));
    EXPECT_FALSE(mSystem->GetUserAppRegistryString("Name", text, longSubKey.c_str()));
    HKEY key = nullptr;
    EXPECT_NE(0, RegOpenKeyExA(HKEY_CURRENT_USER, (kProductKey + longSubKey).c_str(), 0, KEY_READ, &key));

    ASSERT_TRUE(mSystem->SetUserAppRegistryString("Name", "value", "\\Sub"));
    ASSERT_TRUE(mSystem->GetUserAppRegistryString("Name", text, "\\Sub"));
    EXPECT_STREQ("value", text.ToChar());
    // Without a product key the per-user values live under the default key.
    ASSERT_TRUE(mSystem->SetUserRegistryString("Other.exe", "Name", "other", nullptr));
    ASSERT_EQ(0, RegOpenKeyExA(HKEY_CURRENT_USER, kQVDefaultUserKey, 0, KEY_READ, &key));
    RegCloseKey(key);
}

TEST_F(CommonSystem, TheUserIdIsKeptFromOneRunToTheNext)
{
    cQVLID first;
    ASSERT_TRUE(mSystem->GetUserId(first));
    EXPECT_FALSE(first.IsZero());
    const cJBAutoRefCount<cQVCommonSystem> nextRun(new cQVCommonSystem());
    cQVLID second;
    ASSERT_TRUE(nextRun->GetUserId(second));
    EXPECT_TRUE(first == second);
    cJBString stored;
    ASSERT_TRUE(mSystem->GetUserAppRegistryString("User", stored, nullptr));
    EXPECT_EQ(QVUserIdToText(first), stored.ToChar());

    // An id only in the machine-wide value is taken from there.
    RegDeleteValueA(HKEY_CURRENT_USER, "User");
    HKEY key = nullptr;
    ASSERT_EQ(0, RegOpenKeyExA(HKEY_CURRENT_USER, kProductKey, 0, KEY_ALL_ACCESS, &key));
    RegDeleteValueA(key, "User");
    RegCloseKey(key);
    SetString(HKEY_LOCAL_MACHINE, kProductKey, "User", "{01234567-89ab-cdef-0123-456789abcdef}");
    cQVLID machine;
    ASSERT_TRUE(mSystem->GetUserId(machine));
    EXPECT_EQ("0123456789abcdef0123456789abcdef", QVIdToText(machine));
    EXPECT_EQ("01234567-89ab-cdef-0123-456789abcdef", QVUserIdToText(machine));
}

TEST_F(CommonSystem, InstalledProductsJoinTheNamedRecords)
{
    const struct {
        std::vector<sQVContentName> names;
        const char* expected;
        bool answer;
    } cases[] = {
        {{{0, 0, 0}, {0x7fa7dc7c, 153, 1}, {0x7fa7dc7c, 182, 1}}, "2141707388.153.1,2141707388.182.1", true},
        {{{0, 0, 0}, {0x7fa7dc7c, 153, 1}, {0, 0, 0}}, "2141707388.153.1,", true},
        {{{0, 0, 0}, {0, 0, 0}}, "", false},
        {{}, "", false},
    };
    for (const auto& item : cases) {
        cFrameworkScope scope;
        scope.Add(new cNamedRecords(item.names));
        cJBString products;
        EXPECT_EQ(item.answer, mSystem->GetInstalledProducts(products)) << item.expected;
        EXPECT_STREQ(item.expected, products.ToChar());
    }
    cJBString none;
    EXPECT_FALSE(mSystem->GetInstalledProducts(none));
}

TEST_F(CommonSystem, StartsWithoutManagersAndFollowsTheCollisionProperties)
{
    cFrameworkScope scope;
    cYXPropertyManager* const properties = new cYXPropertyManager();
    scope.Add(properties);
    ASSERT_TRUE(mSystem->Init());
    EXPECT_EQ(nullptr, mSystem->GetCameraControllerManager());
    EXPECT_EQ(nullptr, mSystem->GetEffectsManager());
    EXPECT_EQ(nullptr, mSystem->GetRenderTargetTextureManager());
    EXPECT_EQ(QVCommonStringPool(), mSystem->GetStringPool());
    EXPECT_TRUE(mSystem->GetStringPool()->HasFlags(cIQVStringPool::kKeepUnreferenced));
    AnyBoolean value;
    ASSERT_TRUE(properties->GetProperty(ibasic_string(kQVFloorCollisionsProperty), value));
    EXPECT_TRUE(value.mValue);

    properties->SetProperty(ibasic_string(kQVFloorCollisionsProperty), AnyBoolean(false));
    EXPECT_FALSE(QVFloorCollisionsEnabled());
    EXPECT_TRUE(QVWallCollisionsEnabled());
    properties->SetPropertySilent(ibasic_string(kQVFloorCollisionsProperty), AnyBoolean(true));
    EXPECT_FALSE(QVFloorCollisionsEnabled());
    mSystem->OnTick(0);
    EXPECT_TRUE(QVFloorCollisionsEnabled());

    ASSERT_TRUE(mSystem->Shutdown());
    EXPECT_EQ(nullptr, mSystem->GetStringPool());
    properties->SetProperty(ibasic_string(kQVWallCollisionsProperty), AnyBoolean(false));
    EXPECT_TRUE(QVWallCollisionsEnabled());
}

namespace {

// One double for the three managers; each instance traces under its name.
class cTracedManager : public cJBUnknownT<cJBCountPlain, cIQVCameraControllerManager, cIQVEffectsManager,
                                          cIQVRenderTargetTextureManager> {
public:
    explicit cTracedManager(const char* name) : mName(name) {}
    ~cTracedManager() override { nFrameworkTest::Trace(mName + ".released"); }
    bool Init() override
    {
        nFrameworkTest::Trace(mName + ".Init");
        return true;
    }
    bool Shutdown() override
    {
        nFrameworkTest::Trace(mName + ".Shutdown");
        return true;
    }
    bool AddEffectsFolder(const char* folder) override
    {
        nFrameworkTest::Trace(mName + ".folder " + std::string(folder).substr(std::string(folder).rfind("/QVData")));
        return true;
    }
    bool AddEffectsFile(const char* path) override
    {
        nFrameworkTest::Trace(mName + ".file " + std::string(path).substr(std::string(path).rfind('/') + 1));
        return true;
    }
    bool TestConditionFlag(uint32_t bit) override { return bit < 32 && (mConditions & (1u << bit)) != 0; }
    nYXCommandParser::cIBaseParser* GetCommandParser() override { return mParser; }

    uint32_t mConditions = 0;
    nYXCommandParser::cIBaseParser* mParser = nullptr;

private:
    std::string mName;
};

} // namespace

TEST(CommonSystemManagers, ManagersAreCreatedStartedAndShutDownInOrder)
{
    const std::string base = MakeInstall("effects", {"Res", "Res/Effects"});
    const nFrameworkTest::cChildResult result = nFrameworkTest::RunInChild([&] {
        cFrameworkScope scope({"-ep0dir:" + base});
        const cJBAutoRefCount<cQVAppFW> application(NewApp());
        scope.FrameWork().SetApplication(application);
        application->RegisterDirectoryTable();
        YXRootCOMDirector()->AddCls(kCLSID_cQVCameraControllerManager, []() -> cIYXUnknown* {
            return static_cast<cIQVCameraControllerManager*>(new cTracedManager("camera"));
        });
        YXRootCOMDirector()->AddCls(kCLSID_cQVEffectsManager, []() -> cIYXUnknown* {
            return static_cast<cIQVCameraControllerManager*>(new cTracedManager("effects"));
        });
        YXRootCOMDirector()->AddCls(kCLSID_cQVRenderTargetTextureManager, []() -> cIYXUnknown* {
            return static_cast<cIQVCameraControllerManager*>(new cTracedManager("targets"));
        });
        for (const std::string& effects : Folders(*application, kQVDirEffects)) {
            WriteFile(effects, "effects");
        }
        const cJBAutoRefCount<cQVCommonSystem> system(new cQVCommonSystem());
        system->Init();
        nFrameworkTest::Trace(std::string("effects ") + (system->GetEffectsManager() ? "held" : "missing"));
        system->Shutdown();
        return 0;
    });
    EXPECT_TRUE(result.exited);
    EXPECT_EQ((std::vector<std::string>{
                  "camera.Init",
                  "effects.Init",
                  "effects.folder /QVData/Res/Effects/config.pfx",
                  "effects.file main.fx",
                  "targets.Init",
                  "effects held",
                  "camera.Shutdown",
                  "camera.released",
                  "effects.Shutdown",
                  "effects.released",
                  "targets.Shutdown",
                  "targets.released",
              }),
              result.trace);
}

TEST(CommonSystemManagers, DayAndLightingFunctionsAndTheEffectsParsersPropertyCommands)
{
    const nFrameworkTest::cChildResult result = nFrameworkTest::RunInChild([] {
        cFrameworkScope scope;
        scope.Add(new cYXPropertyManager());
        const nYXCommandParser::tFunctionTable table;
        const cJBAutoRefCount<cIsDayFunction> isDay(new cIsDayFunction());
        const char* cursor = "";
        nFrameworkTest::Trace("no system " + std::to_string(isDay->Evaluate(cursor, table).v[0]));

        static cTracedManager* effects = nullptr;
        static nYXCommandParser::cIBaseParser* effectsParser = nullptr;
        const cJBAutoRefCount<nYXCommandParser::cBaseParser> parser(new nYXCommandParser::cBaseParser());
        effectsParser = parser;
        YXRootCOMDirector()->AddCls(kCLSID_cQVEffectsManager, []() -> cIYXUnknown* {
            effects = new cTracedManager("effects");
            effects->mParser = effectsParser;
            return static_cast<cIQVCameraControllerManager*>(effects);
        });
        cQVCommonSystem* const system = new cQVCommonSystem();
        scope.Add(system);
        system->Init();
        nFrameworkTest::Trace(parser->CommandExists("boolProp") ? "property commands" : "no property commands");
        nFrameworkTest::Trace("night " + std::to_string(isDay->Evaluate(cursor, table).v[0]));
        effects->mConditions = 1;
        nFrameworkTest::Trace("day " + std::to_string(isDay->Evaluate(cursor, table).v[0]));
        system->Shutdown();
        return 0;
    });
    EXPECT_TRUE(result.exited);
    EXPECT_EQ((std::vector<std::string>{"no system 1.000000", "effects.Init", "effects.file main.fx",
                                        "property commands", "night 0.000000", "day 1.000000", "effects.Shutdown",
                                        "effects.released"}),
              result.trace);

    const nYXCommandParser::tFunctionTable table;
    const cJBAutoRefCount<cIsLightMaterialFunction> isLight(new cIsLightMaterialFunction());
    for (const auto& entry : std::vector<std::pair<const char*, float>>{
             {" ( \"wall_lighting_A\" ) + 1", 1.0f}, {"(\"walls\")", 0.0f}, {"(\"LIGHTING\")", 0.0f}}) {
        const char* cursor = entry.first;
        EXPECT_EQ(entry.second, isLight->Evaluate(cursor, table).v[0]) << entry.first;
    }
    for (const char* bad : {"\"lighting\")", "(\"lighting)", "(\"lighting\""}) {
        const char* cursor = bad;
        EXPECT_THROW(isLight->Evaluate(cursor, table), nYXCommandParser::cError) << bad;
    }
}
