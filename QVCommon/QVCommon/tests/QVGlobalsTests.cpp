// The game globals: counted members, the objects Init makes through the
// class registry, the teardown order, and the properties it keeps in the
// property manager.

#include "QVCommon/QVCommon/QVGlobals.h"

#include "QVCommon/QVCommon/tests/QVCommonTestSupport.h"
#include "YXFrame/Dranny/Framework/tests/FrameworkTestSupport.h"
#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"
#include "YXFrame/Dranny/PropertySets/YXPropertyManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace nQVCommonTest;
using nFrameworkTest::cChildResult;
using nFrameworkTest::RunInChild;
using nFrameworkTest::Trace;

namespace {

// An object whose count the test reads.
class cCounted : public cJBUnknownT<cJBCountMT, cJBFace<cIYXUnknown, kIID_cIYXUnknown>> {
public:
    uint32_t Count() const { return RefCount(); }
};

typedef void (cQVGlobals::*tSetter)(cIYXUnknown*);
typedef cIYXUnknown* (cQVGlobals::*tGetter)();


class cTestProfileManager : public cNullProfileManager {
public:
    bool Init() override
    {
        Trace("profiles.Init");
        return true;
    }
    bool Shutdown() override
    {
        Trace("profiles.Shutdown");
        return true;
    }
    uint32_t GetCurrentProfileId() override { return 0; }
};

} // namespace

TEST(GameGlobals, SettersHoldOneReferenceAndTheSameObjectChangesNothing)
{
    const struct {
        const char* name;
        tSetter set;
        tGetter get;
    } members[] = {
        {"want simulator", &cQVGlobals::SetWantSimulator, &cQVGlobals::GetWantSimulator},
        {"neighbourhood", &cQVGlobals::SetNeighborhood, &cQVGlobals::GetNeighborhood},
        {"lot", &cQVGlobals::SetLot, &cQVGlobals::GetLot},
        {"object module", &cQVGlobals::SetObjectModule, &cQVGlobals::GetObjectModule},
        {"weather", &cQVGlobals::SetCurrentWeather, &cQVGlobals::GetCurrentWeather},
    };
    for (const auto& member : members) {
        const cJBAutoRefCount<cQVGlobals> globals(new cQVGlobals());
        const cJBAutoRefCount<cCounted> first(new cCounted());
        const cJBAutoRefCount<cCounted> second(new cCounted());
        cQVGlobals& object = *globals;

        (object.*member.set)(first);
        EXPECT_EQ(static_cast<cIYXUnknown*>(first), (object.*member.get)()) << member.name;
        EXPECT_EQ(2u, first->Count()) << member.name;
        (object.*member.set)(first);
        EXPECT_EQ(2u, first->Count()) << member.name;
        (object.*member.set)(second);
        EXPECT_EQ(1u, first->Count()) << member.name;
        EXPECT_EQ(2u, second->Count()) << member.name;
        (object.*member.set)(nullptr);
        EXPECT_EQ(1u, second->Count()) << member.name;
        EXPECT_EQ(nullptr, (object.*member.get)()) << member.name;
    }
}

TEST(GameGlobals, ShutdownLetsGoOfTheLoadedPlaceButNotTheOwnersManagers)
{
    const cJBAutoRefCount<cQVGlobals> globals(new cQVGlobals());
    const cJBAutoRefCount<cTestSimulator> simulator(new cTestSimulator());
    const cJBAutoRefCount<cCounted> lot(new cCounted());
    const cJBAutoRefCount<cCounted> familyManager(new cCounted());
    globals->SetSimulator(simulator);
    globals->SetLot(lot);
    globals->SetFamilyManager(familyManager);

    EXPECT_TRUE(globals->Shutdown());
    EXPECT_EQ(nullptr, globals->GetSimulator());
    EXPECT_EQ(nullptr, globals->GetLot());
    EXPECT_EQ(1u, lot->Count());
    // The family manager goes with the globals themselves.
    EXPECT_EQ(static_cast<cIYXUnknown*>(familyManager), globals->GetFamilyManager());
}

TEST(GameGlobals, InitMakesWhatTheRegistryCanMakeAndShutdownUndoesItInOrder)
{
    const cChildResult result = RunInChild([] {
        cFrameworkScope scope;
        YXRootCOMDirector()->AddDirector(QVAppFWCOMDirector());
        QVAppFWCOMDirector()->BindCls(kCLSID_cQVGameStateController, []() -> cIYXUnknown* {
            return static_cast<cIQVGameStateController*>(new cTestGameStateController());
        });
        QVAppFWCOMDirector()->BindCls(kCLSID_cQVPlayerProfileManager, []() -> cIYXUnknown* {
            return static_cast<cIQVPlayerProfileManager*>(new cTestProfileManager());
        });
        const cJBAutoRefCount<cQVGlobals> globals(new cQVGlobals());
        Trace(globals->Init() ? "init true" : "init false");
        Trace(globals->GetGameStateController() ? "controller" : "no controller");
        Trace(globals->GetPlayerProfileManager() ? "profiles" : "no profiles");
        // The classes no module binds yet are left out.
        Trace(globals->GetUIBridge() || globals->GetCatalog() || globals->GetGeneticsManager() ||
                      globals->GetCameraControllerManager() || globals->GetCameraPropertyTarget()
                  ? "others"
                  : "no others");
        globals->Shutdown();
        Trace(globals->GetGameStateController() || globals->GetPlayerProfileManager() ? "kept" : "released");
        return 0;
    });
    const std::vector<std::string> expected = {
        "controller.Init", "profiles.Init",       "init true",         "controller", "profiles",
        "no others",       "profiles.Shutdown",   "controller.Shutdown", "released",
    };
    EXPECT_EQ(expected, result.trace);
}

TEST(GameGlobals, LastLoadedLotAndTestingCheatsLiveInThePropertyManager)
{
    cFrameworkScope scope;
    auto* const properties = new cYXPropertyManager();
    scope.Add(properties);
    const cJBAutoRefCount<cQVGlobals> globals(new cQVGlobals());

    EXPECT_EQ(nullptr, globals->GetLastLoadedLot());
    globals->SetLastLoadedLot("Lot 12");
    ASSERT_NE(nullptr, globals->GetLastLoadedLot());
    EXPECT_STREQ("Lot 12", globals->GetLastLoadedLot());

    globals->SetTestingCheatsEnabled(true);
    AnyBoolean enabled;
    EXPECT_TRUE(properties->GetProperty(ibasic_string("testingCheatsEnabled"), enabled));
    EXPECT_TRUE(enabled.mValue);
    EXPECT_FALSE(globals->IsPropertyFlagSet());
}
