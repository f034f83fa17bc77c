// The start-up controller: which steps a start runs for its flags, the
// wait for the start-up scripts, the reply, the loading screen's relay, the
// device configuration and the first-run copy of the shipped user data.
// Each test runs in a child with its own framework.

#include "QVCommon/QVCommon/QVStartupController.h"

#include "QVCommon/QVCommon/QVAppCommon.h"
#include "QVCommon/QVCommon/QVGameStateController.h"
#include "QVCommon/QVCommon/QVGlobals.h"
#include "QVCommon/QVCommon/tests/QVGameStateTestSupport.h"
#include "YXFrame/Dranny/Framework/tests/FrameworkTestSupport.h"
#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"
#include "YXFrame/Dranny/PropertySets/YXPropertyManager.h"
#include "YXFrame/Dranny/PropertySets/YXTypedValue.h"
#include "testsupport/QmTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

using namespace nQVGameStateTest;
using namespace nQVCommonTest;
using nFrameworkTest::cChildResult;
using nFrameworkTest::RunInChild;
using nFrameworkTest::Trace;

namespace {

bool FileExistsForTest(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

constexpr uint32_t kStartupTestReply = kMsgStartupDoneForMainMenu;

class cTracingStartup : public cQVStartupController {
protected:
    bool RunStep(uint32_t flags) override
    {
        Trace("step " + std::to_string(GetStep()));
        return cQVStartupController::RunStep(flags);
    }
    void RaiseGraphicsError(uint32_t code) override { Trace("graphics error " + std::to_string(code)); }
};

// The display settings: the first adapter takes the configuration.
class cTestDeviceSettings : public cQVConfigDevice {
public:
    explicit cTestDeviceSettings(bool works) : mWorks(works) {}

    bool ReadDisplaySettings(sQVDisplaySettings& out) override
    {
        out.width = 1024;
        out.height = 768;
        out.windowed = false;
        return true;
    }
    bool ChooseAndApplyAdapter(nYXGraphic4::cIDevice* device) override { return Configure(0, device, true); }
    bool SetUpDevice(uint32_t adapter, nYXGraphic4::cIDevice*, bool windowed) override
    {
        Trace("set up adapter " + std::to_string(adapter) + (windowed ? " windowed" : " full screen"));
        return mWorks;
    }

private:
    bool mWorks;
};

// A game state controller that reports the loading screen.
class cLoadingScreenState : public cJBUnknownT<cJBCountMT, cIQVGameStateController> {
public:
    bool Init() override { return true; }
    bool Shutdown() override { return true; }
    uint32_t GetState() override { return kGameStateInitial; }
    bool IsLoadingScreenUp() override { return true; }
};

// Passes on what the loading screen is asked to relay, as the screen does
// after drawing.
class cRelayingScreen : public cJBUnknownT<cJBCountPlain, cIYXMessageTarget2> {
public:
    bool DoMessage(cIYXMessage2* message) override
    {
        void* answer = nullptr;
        if (!message->QueryInterface(kIID_cIYXMessage2Standard, &answer) || !answer) {
            return false;
        }
        const cJBAutoRefCount<cIYXMessage2Standard> relay(static_cast<cIYXMessage2Standard*>(answer));
        relay->Release();
        void* inner = nullptr;
        cIYXUnknown* const object = relay->GetIYXUnknown();
        if (object && object->QueryInterface(kIID_cIYXMessage2Standard, &inner) && inner) {
            const cJBAutoRefCount<cIYXMessage2Standard> built(static_cast<cIYXMessage2Standard*>(inner));
            built->Release();
            Trace("relay " + std::to_string(relay->GetData1()) + " " + Describe(*built));
            YXMessageServer2()->MessagePost(built, false);
        }
        return true;
    }
};

// Starts the controller with the flags and delivers until the reply; the
// trace holds the steps, the chosen notices and the reply.
std::vector<std::string> RunStart(uint32_t flags, const std::function<void(cTracingStartup&)>& prepare = nullptr,
                                  bool loadingScreen = false, bool withGlobals = false,
                                  const std::function<void()>& check = nullptr)
{
    const cChildResult result = RunInChild([&] {
        cGameStateScope scope;
        scope.Server().SetProcessNewlyPosted(false);
        if (loadingScreen) {
            QVAppFWCOMDirector()->BindCls(::kCLSID_cQVGameStateController, []() -> cIYXUnknown* {
                return static_cast<cIQVGameStateController*>(new cLoadingScreenState());
            });
        }
        if (loadingScreen || withGlobals) {
            cQVGlobals* const globals = new cQVGlobals();
            scope.Framework().Add(globals);
            globals->Init();
        }
        if (loadingScreen) {
            scope.Server().AddNotification(new cRelayingScreen(), kMsgLoadingScreenRelay);
        }
        const cJBAutoRefCount<cMessageRecorder> recorder(
            new cMessageRecorder({kStartupTestReply, kMsgStartupCreateUIServices, kMsgStartupScriptsReady}));
        const cJBAutoRefCount<cTracingStartup> startup(new cTracingStartup());
        startup->Init();
        if (prepare) {
            prepare(*startup);
        }
        scope.Server().MessagePost(Message(kMsgStartupStart, {{1, flags}, {2, kStartupTestReply}}, "start"), false);
        scope.Deliver(200);
        startup->Shutdown();
        if (check) {
            check();
        }
        return 0;
    });
    EXPECT_TRUE(result.exited);
    return result.trace;
}

} // namespace

TEST(StartupController, TheFlagsChooseTheStepsAndTheReplyTellsWhetherAllRan)
{
    EXPECT_EQ((std::vector<std::string>{"step 0", "step 8", "step 24", "step 25", "step 26", "step 27", "step 29",
                                        "step 30", "2cb0b7ed d1=100000 d2=1 s=start"}),
              RunStart(0x100000));
    EXPECT_EQ((std::vector<std::string>{"step 0", "step 7", "step 8", "2cb0b7ed d1=8000 d2=1 s=start"}),
              RunStart(0x8000));
    // A start without the three values is not one.
    const cChildResult ignored = RunInChild([] {
        cGameStateScope scope;
        const cJBAutoRefCount<cTracingStartup> startup(new cTracingStartup());
        startup->Init();
        Trace(startup->DoMessage(Message(kMsgStartupStart, {{1, 0}})) ? "true" : "false");
        Trace(startup->DoMessage(Message(0x1234, {{1, 0}, {2, 0}}, "x")) ? "true" : "false");
        Trace("queue " + std::to_string(scope.Server().GetQueueSize()));
        startup->Shutdown();
        return 0;
    });
    EXPECT_EQ((std::vector<std::string>{"true", "false", "queue 0"}), ignored.trace);
}

TEST(StartupController, AFullStartConfiguresTheDeviceAndWaitsForTheScripts)
{
    const std::vector<std::string> trace = RunStart(0, [](cTracingStartup& startup) {
        startup.SetConfigDevice(std::unique_ptr<cQVConfigDevice>(new cTestDeviceSettings(true)));
    });
    std::vector<std::string> expected = {"step 0", "step 2", "set up adapter 0 full screen", "step 5", "000000c8",
                                         "step 4", "4ce93d2d", "step 6", "step 7", "step 8", "step 3", "step 9",
                                         "step 10"};
    for (int step = 11; step <= 29; ++step) {
        expected.push_back("step " + std::to_string(step));
    }
    expected.push_back("2cb0b7ed d1=0 d2=1 s=start");
    EXPECT_EQ(expected, trace);

    // Without the game-load screen's answer step 6 keeps answering more
    // until the scripts are ready.
    const std::vector<std::string> waiting = RunStart(0x0, [](cTracingStartup& startup) {
        startup.SetConfigDevice(std::unique_ptr<cQVConfigDevice>(new cTestDeviceSettings(true)));
        startup.GetScriptsStandIn()->Shutdown();
        // The ready message comes late: after three more passes.
        struct cLateReady : public cJBUnknownT<cJBCountPlain, cIYXMessageTarget2> {
            explicit cLateReady(cTracingStartup& startup) : mStartup(startup) {}
            cTracingStartup& mStartup;
            int mLeft = 3;
            bool DoMessage(cIYXMessage2*) override
            {
                if (mStartup.GetStep() == 6 && mLeft > 0 && --mLeft == 0) {
                    YXMessageServer2()->MessagePost(Message(kMsgStartupScriptsReady, {}), false);
                }
                return true;
            }
        };
        YXMessageServer2()->AddNotification(new cLateReady(startup), kMsgStartupContinue);
    });
    const std::vector<std::string> waits(waiting.begin() + 6, waiting.begin() + 12);
    EXPECT_EQ((std::vector<std::string>{"step 6", "step 6", "step 6", "4ce93d2d", "step 6", "step 7"}), waits);

    // No adapter takes the configuration: the graphics error ends the
    // start with a failed reply.
    EXPECT_EQ((std::vector<std::string>{"step 0", "step 2", "set up adapter 0 full screen", "graphics error 2",
                                        "2cb0b7ed d1=0 d2=0 s=start"}),
              RunStart(0, [](cTracingStartup& startup) {
                  startup.SetConfigDevice(std::unique_ptr<cQVConfigDevice>(new cTestDeviceSettings(false)));
              }));
}

TEST(StartupController, WithTheLoadingScreenUpEveryStepTravelsInsideTheRelay)
{
    const std::vector<std::string> trace = RunStart(0x8000, nullptr, true);
    const std::vector<std::string> expected = {
        "step 0",  "relay 0 ccb098ac d1=8000 d2=2cb0b7ed s=start",
        "step 7",  "relay 0 ccb098ac d1=8000 d2=2cb0b7ed s=start",
        "step 8",  "relay 1 2cb0b7ed d1=8000 d2=1 s=start",
        "2cb0b7ed d1=8000 d2=1 s=start",
    };
    EXPECT_EQ(expected, trace);
}

TEST(StartupController, ANewProductIsCopiedIntoExistingFoldersWithoutTouchingUserFiles)
{
    const std::string base = MakeInstall("base", {"Res", "Res/UserData", "Res/UserData/Collections", "Res/UserData/Cameras"});
    const std::string pack = MakeInstall("pack", {"Res", "Res/UserData", "Res/UserData/Collections", "Res/UserData/Cameras"});
    const std::string edition = MakeInstall("edition", {"Res", "Res/UserData", "Res/UserData/Collections", "Res/UserData/Cameras"});
    const std::string user = nQmTest::MakeTempFolder("user") + "/";
    for (const auto& product : {std::make_pair(base, "0"), std::make_pair(pack, "3"), std::make_pair(edition, "7")}) {
        WriteFile(product.first + "/QVData/Res/UserData/Collections/c" + product.second + ".txt", product.second);
        WriteFile(product.first + "/QVData/Res/UserData/Cameras/k" + product.second + ".txt", product.second);
    }
    // The player changed a file that the new product also ships.
    WriteFile(pack + "/QVData/Res/UserData/Collections/mine.txt", "shipped");
    ASSERT_EQ(0, std::system(("mkdir -p " + user + "Collections " + user + "Cameras").c_str()));
    WriteFile(user + "Collections/mine.txt", "changed by the player");

    const cChildResult result = RunInChild([&] {
        cGameStateScope scope({"-ep0dir:" + base, "-ep3dir:" + pack, "-ep7dir:" + edition,
                               "-activeUserDataDir:" + user});
        const cJBAutoRefCount<cQVAppFW> application(NewApp());
        scope.Framework().FrameWork().SetApplication(application);
        application->RegisterDirectoryTable();
        void* answer = nullptr;
        YXFrameWork()->GetSystemService(kServiceID_cYXPropertyManager, kIID_cIYXPropertySetString, &answer);
        const cJBAutoRefCount<cIYXPropertySetString> properties(static_cast<cIYXPropertySetString*>(answer));
        properties->Release();
        properties->SetProperty(ibasic_string("copiedShippedDataToUserDataFolder"), AnyUint32(0x81));

        const cJBAutoRefCount<cQVStartupController> startup(new cQVStartupController());
        startup->CopyShippedUserData();
        AnyUint32 copied;
        properties->GetProperty(ibasic_string("copiedShippedDataToUserDataFolder"), copied);
        Trace("copied " + Hex(copied.mValue));
        AnyBoolean disabled;
        properties->GetProperty(ibasic_string("customObjectsDisabled"), disabled);
        Trace(disabled.mValue ? "custom objects disabled" : "custom objects enabled");
        return 0;
    });
    EXPECT_EQ((std::vector<std::string>{"copied 89", "custom objects disabled"}), result.trace);
    for (const char* name : {"c0.txt", "c3.txt", "c7.txt"}) {
        EXPECT_EQ(std::string(name) == "c3.txt", FileExistsForTest(user + "Collections/" + name)) << name;
    }
    for (const char* name : {"k0.txt", "k3.txt", "k7.txt"}) {
        EXPECT_EQ(std::string(name) != "k0.txt", FileExistsForTest(user + "Cameras/" + name)) << name;
    }
    EXPECT_EQ("changed by the player", ReadFile(user + "Collections/mine.txt"));
}

namespace {

// A neighbourhood manager's record: a resource with a key.
class cTestManagerRecord : public cYXPersistResource {
public:
    bool QueryInterface(uint32_t iid, void** out) override
    {
        if (iid == 0xcc8a6a62 && out) {
            AddRef();
            *out = static_cast<cIYXPersistResource*>(this);
            return true;
        }
        return cYXPersistResource::QueryInterface(iid, out);
    }
};

} // namespace

TEST(StartupController, TheLotRecordStepMakesTheNeighbourhoodManagersRecordUnderItsKey)
{
    const std::vector<std::string> trace = RunStart(
        0x100000,
        [](cTracingStartup&) {
            QVMirlCOMDirector()->BindCls(0xcc8a6a69, []() -> cIYXUnknown* {
                return static_cast<cIYXPersistResource*>(new cTestManagerRecord());
            });
            QVGameStateLinks().groupIDFromName = [](const char* name) -> uint32_t {
                return std::string(name) == "NeighborhoodManager" ? 0x7f0000aau : 0u;
            };
            const cJBAutoRefCount<cMessageRecorder> notices(new cMessageRecorder({0x72b20b2c, 205}));
        },
        false, true,
        [] {
            void* answer = nullptr;
            YXFrameWork()->GetSystemService(kServiceID_cQVGlobals, kIID_cIQVGlobals, &answer);
            const cJBAutoRefCount<cIQVGlobals> globals(static_cast<cIQVGlobals*>(answer));
            globals->Release();
            cIYXUnknown* const manager = globals->GetNeighborhoodManager();
            void* resource = nullptr;
            if (manager && manager->QueryInterface(kIID_cIYXPersistResource, &resource) && resource) {
                const cYXPersistResourceKey key = static_cast<cIYXPersistResource*>(resource)->GetKey();
                static_cast<cIYXPersistResource*>(resource)->Release();
                Trace("manager " + Hex(key.mType) + " " + Hex(key.mGroup) + " " + std::to_string(key.mInstance));
            } else {
                Trace("no manager");
            }
        });
    const std::vector<std::string> expected = {
        "step 0", "step 8", "step 24", "step 25", "72b20b2c", "000000cd d1=100000", "step 26", "step 27",
        "step 29", "step 30", "2cb0b7ed d1=100000 d2=1 s=start", "manager cc8a6a69 7f0000aa 1",
    };
    EXPECT_EQ(expected, trace);
}
