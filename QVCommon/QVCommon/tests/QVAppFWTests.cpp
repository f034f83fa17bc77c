// The game application object: its start-up through the framework's
// phases, the initial request it posts, its tick with the idle pause, the
// directors it attaches, the framework messages it answers, crash report
// details and the launcher's shutdown request. Everything that starts the
// framework or attaches directors runs in a child process.

#include "QVCommon/QVCommon/QVAppFW.h"

#include "QVCommon/QVCommon/QVGlobals.h"
#include "QVCommon/QVCommon/tests/QVCommonTestSupport.h"
#include "YXFrame/Dranny/Base/JBLanguageManager.h"
#include "YXFrame/Dranny/Framework/tests/FrameworkTestSupport.h"
#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"
#include "YXFrame/Dranny/PropertySets/YXPropertyManager.h"
#include "mac/include/Win32System.h"
#include "platform/PlatformButtonAlert.h"
#include "platform/PlatformCrash.h"
#include "testsupport/QmTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace nQVCommonTest;
using nFrameworkTest::cChildResult;
using nFrameworkTest::LinesStartingWith;
using nFrameworkTest::RunInChild;
using nFrameworkTest::Trace;

namespace {

constexpr uint32_t kCLSID_LanguageManager = 0xa3024279;
constexpr uint32_t kCLSID_MainToolbar = 0x8b0c79d6;
constexpr uint32_t kFollowUpType = 0x7e570001;

// The lines that begin with any of the prefixes, in order.
std::vector<std::string> Keep(const std::vector<std::string>& trace, std::initializer_list<const char*> prefixes)
{
    std::vector<std::string> kept;
    for (const std::string& line : trace) {
        for (const char* const prefix : prefixes) {
            if (line.rfind(prefix, 0) == 0) {
                kept.push_back(line);
                break;
            }
        }
    }
    return kept;
}


// Traces the standard messages it gets as "got <type> <data1> <data2>
// <string>" (a "-" for an absent part); on the first one it posts a
// follow-up.
class cRecorder : public cJBUnknownT<cJBCountMT, cIYXMessageTarget2> {
public:
    bool DoMessage(cIYXMessage2* message) override
    {
        void* answer = nullptr;
        if (!message->QueryInterface(kIID_cIYXMessage2Standard, &answer)) {
            return false;
        }
        const cJBAutoRefCount<cIYXMessage2Standard> standard(static_cast<cIYXMessage2Standard*>(answer));
        standard->Release();
        std::string line = "got " + Hex(standard->GetType());
        line += " " + (standard->HasData1() ? Hex(standard->GetData1()) : std::string("-"));
        line += " " + (standard->HasData2() ? Hex(standard->GetData2()) : std::string("-"));
        void* text = nullptr;
        if (standard->GetString(kIID_cIYXString, &text)) {
            line += std::string(" ") + static_cast<cIYXString*>(text)->ToChar();
            static_cast<cIYXString*>(text)->Release();
        } else {
            line += " -";
        }
        Trace(line);
        if (mPostFollowUp && mServer) {
            mPostFollowUp = false;
            void* made = nullptr;
            if (mServer->CreateMessage(kCLSID_cJBMessage2Standard, kIID_cIYXMessage2Standard, &made)) {
                auto* const followUp = static_cast<cIYXMessage2Standard*>(made);
                followUp->SetType(kFollowUpType);
                mServer->MessagePost(followUp, false);
                followUp->Release();
            }
        }
        return true;
    }

    bool mPostFollowUp = true;
    cIYXMessageServer2* mServer = nullptr;
};

cIYXUnknown* NewGameStateController()
{
    return static_cast<cIQVGameStateController*>(new cTestGameStateController());
}

// Starts the game with the switches through the framework's Init, as
// WinMain does; after runs between Init and Shutdown. Answers the child's
// trace, which starts with "init true" or "init false".
std::vector<std::string> StartGame(const std::vector<std::string>& switches,
                                   const std::function<void(cQVAppFW&)>& prepare,
                                   const std::function<void(cQVAppFW&)>& after)
{
    std::string text = "quillmoor";
    for (const std::string& argument : switches) {
        text += " " + argument;
    }
    const cChildResult result = RunInChild([&] {
        QVAppFWLinks() = sQVAppFWLinks();
        static cQuorlFramework frameWork;
        const cJBAutoRefCount<cJBCmdLine> commandLine(new cJBCmdLine(text.c_str()));
        const cJBAutoRefCount<cQVAppFW> application(new cQVAppFW(kServiceID_cQVAppFW, "Quillmoor", *commandLine));
        if (prepare) {
            prepare(*application);
        }
        YXSetFrameWork(&frameWork);
        YXSetApplication(application);
        Trace(YXFrameWorkInit(*commandLine, false) ? "init true" : "init false");
        if (after) {
            after(*application);
        }
        YXFrameWorkShutdown();
        return 0;
    });
    EXPECT_TRUE(result.exited);
    return result.trace;
}

cJBAutoRefCount<cIYXMessageServer2> Server()
{
    cJBAutoRefCount<cIYXMessageServer2> server;
    void* answer = nullptr;
    if (YXFrameWork()->GetSystemService(kServiceID_cYXMessageServer2, kIID_cIYXMessageServer2, &answer)) {
        server = static_cast<cIYXMessageServer2*>(answer);
        server->Release();
    }
    return server;
}

// The services and doubles a tick meets, added to a framework scope.
struct sTickWorld {
    explicit sTickWorld(cFrameworkScope& scope, uint32_t state)
    {
        YXRootCOMDirector()->AddDirector(QVAppFWCOMDirector());
        QVAppFWCOMDirector()->BindCls(kCLSID_cQVGameStateController, NewGameStateController);
        scope.Add(properties = new cYXPropertyManager());
        scope.Add(globals = new cQVGlobals());
        globals->Init();
        static_cast<cTestGameStateController*>(globals->GetGameStateController())->mState = state;
        simulator = new cTestSimulator();
        globals->SetSimulator(simulator);
        scope.Add(toolbar = new cTestToolbar());
        scope.Add(scene = new cTestSceneSystem());
        scope.Add(canvas = new cTestCanvas());
    }

    cYXPropertyManager* properties;
    cQVGlobals* globals;
    cTestSimulator* simulator;
    cTestToolbar* toolbar;
    cTestSceneSystem* scene;
    cTestCanvas* canvas;
};

// Runs body with a started application and its tick world in a child;
// answers the trace.
std::vector<std::string> RunTicks(uint32_t state, const std::function<void(cQVAppFW&, sTickWorld&, cStepClock&)>& body)
{
    const cChildResult result = RunInChild([&] {
        cFrameworkScope scope;
        sTickWorld world(scope, state);
        static cStepClock clock;
        const cJBAutoRefCount<cQVAppFW> application(NewApp({}, &clock));
        scope.FrameWork().SetApplication(application);
        Trace(application->Init() ? "init true" : "init false");
        body(*application, world, clock);
        return 0;
    });
    EXPECT_TRUE(result.exited);
    return result.trace;
}

} // namespace

// ---- Construction ---------------------------------------------------------------------------------------

TEST(GameApplication, CrashReportsFollowTheExceptionHandlingSwitch)
{
    const struct {
        std::vector<std::string> switches;
        bool enabled;
    } cases[] = {
        {{}, false},
        {{"-ExceptionHandling:off"}, false},
        {{"-ExceptionHandling:yes"}, false},
        {{"-ExceptionHandling:on"}, true},
        {{"-ExceptionHandling:Enabled"}, true},
    };
    for (const auto& entry : cases) {
        std::string text = "quillmoor";
        for (const std::string& argument : entry.switches) {
            text += " " + argument;
        }
        const cJBAutoRefCount<cJBCmdLine> commandLine(new cJBCmdLine(text.c_str()));
        cQVAppFW application(kServiceID_cQVAppFW, "Quillmoor", *commandLine);
        EXPECT_EQ(entry.enabled, application.GetExceptionHandler().IsEnabled()) << text;
        EXPECT_TRUE(application.GetExceptionHandler().GetReturnHandled()) << text;
    }
}

TEST(GameApplication, AnswersItsInterfacesAndTheDirectoryRegistry)
{
    const cJBAutoRefCount<cQVAppFW> application(NewApp({"-quietCrash", "-noExceptionUpload"}));
    for (const uint32_t iid : {kIID_cIYXMessageTarget2, kIID_cIQVAppFW, kIID_cIYXApp, kIID_cIYXSystemService,
                               kIID_cIQVAppCommon}) {
        void* answer = nullptr;
        ASSERT_TRUE(application->QueryInterface(iid, &answer)) << std::hex << iid;
        static_cast<cIYXUnknown*>(answer)->Release();
    }
    void* registry = nullptr;
    ASSERT_TRUE(application->QueryInterface(kIID_cIQVAppCommon, &registry));
    static_cast<cIQVAppCommon*>(registry)->RegisterDirectory(0x100, 0, "/x/", false, kQVAllProducts);
    static_cast<cIQVAppCommon*>(registry)->Release();
    EXPECT_EQ("/x/", Folder(*application, 0x100));

    EXPECT_EQ(cQVAppFW::kFlagQuietCrash | cQVAppFW::kFlagNoExceptionUpload, application->GetAppFlags());
    EXPECT_EQ(static_cast<int32_t>(-2000000), application->GetServicePriority());
    application->SetAppName("Renamed");
    EXPECT_STREQ("Renamed", application->GetAppName()->ToChar());
}

// ---- Start-up ----------------------------------------------------------------------------------------------

TEST(GameApplication, StartUpMakesTheCoreServicesAndTheGameTree)
{
    const std::vector<std::string> trace = StartGame({"-l:French"}, nullptr, [](cQVAppFW&) {
        cIYXFrameWork* const frameWork = YXFrameWork();
        const struct {
            const char* name;
            uint32_t id;
        } services[] = {
            {"log", 0x09b69c4e},          {"properties", kServiceID_cYXPropertyManager},
            {"files", 0x2073215d},         {"registry", 0x25076b9e},
            {"globals", kServiceID_cQVGlobals}, {"messages", kServiceID_cYXMessageServer2},
            {"languages", kServiceID_cJBLanguageManager},
        };
        for (const auto& service : services) {
            void* answer = nullptr;
            const bool found = frameWork->GetSystemService(service.id, kIID_cIYXSystemService, &answer);
            Trace(std::string(service.name) + (found ? " running " : " missing ") +
                  (found && static_cast<cIYXSystemService*>(answer)->IsServiceRunning() ? "yes" : "no"));
            if (found) {
                static_cast<cIYXSystemService*>(answer)->Release();
            }
        }
        void* languages = nullptr;
        if (frameWork->GetSystemService(kServiceID_cJBLanguageManager, kIID_cIYXLanguageManager, &languages)) {
            Trace("language " + std::to_string(static_cast<cIYXLanguageManager*>(languages)->GetCurrentLanguage()));
            static_cast<cIYXLanguageManager*>(languages)->Release();
        }
        cJBString locale;
        Trace(QVGetDirectory(kQVDirLocale, locale) ? "locale registered" : "no locale");
    });
    const std::vector<std::string> expected = {
        "init true",
        "log running yes",
        "properties running yes",
        "files running yes",
        "registry running yes",
        // The game globals wait for the game to resume its services.
        "globals running no",
        "messages running yes",
        "languages running yes",
        "language 3",
        // No product data folder is installed, so no locale folder resolves.
        "no locale",
    };
    EXPECT_EQ(expected, trace);
}

TEST(GameApplication, InitialRequestFollowsTheSwitchesAndWaitsForTheNextPass)
{
    const struct {
        std::vector<std::string> switches;
        std::string request;
    } cases[] = {
        {{}, "got ebf16aac 0 - -"},
        {{"-load:x"}, "got cbea26d7 0 - x"},
        {{"-load:n;l"}, "got 2bea2063 0 ffffffff n;l"},
        {{"-installUserData", "-load:x"}, "got ebf16aac 8000 - -"},
    };
    for (const auto& entry : cases) {
        const std::vector<std::string> trace = StartGame(entry.switches, nullptr, [&](cQVAppFW&) {
            const cJBAutoRefCount<cIYXMessageServer2> server = Server();
            const cJBAutoRefCount<cRecorder> recorder(new cRecorder());
            recorder->mServer = server;
            for (const uint32_t type : {kMsgGoToMainMenu, kMsgGoTo, kMsgLoadLot, kFollowUpType}) {
                server->AddNotification(recorder, type);
            }
            Trace("started");
            server->ProcessPostedMessages();
            Trace("first pass done");
            server->ProcessPostedMessages();
            for (const uint32_t type : {kMsgGoToMainMenu, kMsgGoTo, kMsgLoadLot, kFollowUpType}) {
                server->RemoveNotification(recorder, type);
            }
        });
        // Nothing arrives before the first pass, and what the request makes
        // its receiver post waits for the pass after.
        const std::vector<std::string> expected = {
            "init true", "started", entry.request, "first pass done", "got " + Hex(kFollowUpType) + " - - -",
        };
        EXPECT_EQ(expected, trace);
    }
}

TEST(GameApplication, FailingStartUpCheckShowsItsTextAndStopsTheGame)
{
    const std::vector<std::string> trace = StartGame(
        {},
        [](cQVAppFW&) {
            QVAppFWLinks().runStartupChecks = [](cJBString& text) {
                text = "Another copy is running.";
                return false;
            };
            nPlatform::SetButtonAlertHook([](const nPlatform::ButtonAlert& alert) {
                Trace("alert " + alert.message + ": " + alert.informative);
                return 1;
            });
        },
        nullptr);
    EXPECT_EQ((std::vector<std::string>{"alert Quillmoor: Another copy is running.", "init false"}), trace);
}

TEST(GameApplication, FailedDirectoryLayoutEndsStartUpBeforeAnyGameService)
{
    const cChildResult result = RunInChild([] {
        class cRefusingApp : public cQVAppFW {
        public:
            using cQVAppFW::cQVAppFW;
            bool RegisterDirectoryTable() override { return false; }
        };
        static cQuorlFramework frameWork;
        const cJBAutoRefCount<cJBCmdLine> commandLine(new cJBCmdLine("quillmoor"));
        auto* const application = new cRefusingApp(kServiceID_cQVAppFW, "Quillmoor", *commandLine);
        YXSetFrameWork(&frameWork);
        YXSetApplication(application);
        Trace(YXFrameWorkInit(*commandLine, false) ? "init true" : "init false");
        void* answer = nullptr;
        Trace(frameWork.GetSystemService(kServiceID_cQVGlobals, kIID_cIYXSystemService, &answer) ? "globals"
                                                                                                 : "no globals");
        Trace(frameWork.GetSystemService(kServiceID_cJBLanguageManager, kIID_cIYXSystemService, &answer)
                  ? "directors ran"
                  : "no directors");
        return 0;
    });
    EXPECT_EQ((std::vector<std::string>{"init false", "no globals", "no directors"}), result.trace);
}

TEST(GameApplication, DirectorsHookAttachesTheGameTreeUnderTheRoot)
{
    const std::vector<std::string> trace = StartGame({}, nullptr, [](cQVAppFW&) {
        cIYXCOM* const registry = YXFrameWork()->GetCOM();
        void* answer = nullptr;
        const bool languages = registry->GetClassObject(kCLSID_LanguageManager, kIID_cIYXSystemService, &answer);
        Trace(languages ? "language manager made" : "no language manager");
        if (languages) {
            static_cast<cIYXUnknown*>(answer)->Release();
        }
        answer = nullptr;
        Trace(registry->GetClassObject(kCLSID_cQVGameStateController, kIID_cIQVGameStateController, &answer)
                  ? "controller made"
                  : "no controller");

        // A class of a child module, also given to the application
        // director's own table: the child's is found first.
        QVUICOMDirector()->BindCls(kCLSID_MainToolbar, []() -> cIYXUnknown* {
            Trace("made by the UI director");
            return static_cast<cIQVMainToolbar*>(new cTestToolbar());
        });
        QVAppFWCOMDirector()->AddCls(kCLSID_MainToolbar, []() -> cIYXUnknown* {
            Trace("made by the application director");
            return static_cast<cIQVMainToolbar*>(new cTestToolbar());
        });
        answer = nullptr;
        if (registry->GetClassObject(kCLSID_MainToolbar, kIID_cIQVMainToolbar, &answer)) {
            static_cast<cIYXUnknown*>(answer)->Release();
        }
    });
    EXPECT_EQ((std::vector<std::string>{"init true", "language manager made", "no controller",
                                        "made by the UI director"}),
              trace);
}

TEST(GameApplication, AudioDirectorIsAttachedUnlessThereIsNoSound)
{
    class cAudioDirector : public cJBCOMDllDirector {
    public:
        uint32_t GetDirectorID() override { return 0x7e570002; }
        bool OnStart(cIYXCOM*) override
        {
            Trace("audio started");
            return true;
        }
    };
    for (const bool sound : {true, false}) {
        const std::vector<std::string> trace = StartGame(
            {sound ? "-w" : "-nosound"},
            [](cQVAppFW&) {
                QVAppFWLinks().audioDirector = []() -> cJBCOMDllDirector* {
                    static cAudioDirector director;
                    return &director;
                };
            },
            nullptr);
        EXPECT_EQ(sound ? (std::vector<std::string>{"audio started", "init true"})
                        : (std::vector<std::string>{"init true"}),
                  trace);
    }
}

TEST(GameApplication, DebugLevelSwitchOutsideItsRangeIsIgnored)
{
    const struct {
        const char* value;
        int32_t level;
    } cases[] = {{"0", 0}, {"2", 2}, {"3", 2}, {"none", 2}};
    for (const auto& entry : cases) {
        const std::vector<std::string> trace =
            StartGame({std::string("-yxdebuglevel:") + entry.value}, nullptr, [](cQVAppFW&) {
                Trace("level " + std::to_string(YXFrameWork()->GetDebugLevel()));
            });
        EXPECT_EQ((std::vector<std::string>{"init true", "level " + std::to_string(entry.level)}), trace)
            << entry.value;
    }
}

TEST(GameApplication, WinMainRunsTheGameFromTheShellsCommandLine)
{
    const std::string user = nQmTest::MakeTempFolder("winmain");
    const cChildResult result = RunInChild([&] {
        SetShellCommandLine(("quillmoor -activeUserDataDir:" + user).c_str());
        PostQuitMessage(0);
        return WinMain(nullptr, nullptr, nullptr, 0);
    });
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(0, result.exitCode);
    // The start-up laid the user's folders out where the command line said.
    EXPECT_TRUE(FolderExists(user + "/Logs"));
}

// ---- Tick ----------------------------------------------------------------------------------------------------

TEST(GameApplication, FirstTickAfterInitOnlyRepaints)
{
    const std::vector<std::string> trace = RunTicks(kGameStateLot, [](cQVAppFW& application, sTickWorld&, cStepClock&) {
        Trace("tick 1");
        application.OnTick(0);
        Trace("tick 2");
        application.OnTick(1);
    });
    const std::vector<std::string> expected = {
        "controller.Init", "init true",    "tick 1",       "canvas.Invalidate",
        "tick 2",          "simulator.FrameUpdate", "scene.Update", "canvas.Invalidate",
    };
    EXPECT_EQ(expected, trace);
}

TEST(GameApplication, SimulatorRunsOnlyOnALotAndSuspendedPaintingIsNotRepainted)
{
    const std::vector<std::string> trace =
        RunTicks(kGameStateNeighborhood, [](cQVAppFW& application, sTickWorld& world, cStepClock&) {
            world.canvas->mOptions = nYXGraphic4::kCanvasOptionPaintingSuspended | 0x2;
            application.OnTick(0);
            application.OnTick(1);
        });
    EXPECT_EQ((std::vector<std::string>{"controller.Init", "init true", "scene.Update"}), trace);
}

TEST(GameApplication, TickSleepsOnlyWhenTheSleepPropertyIsSet)
{
    const std::vector<std::string> trace = RunTicks(kGameStateInitial, [](cQVAppFW& application, sTickWorld& world,
                                                                          cStepClock& clock) {
        application.OnTick(0);
        const struct {
            bool set;
            uint32_t milliseconds;
        } cases[] = {{false, 0}, {true, 0}, {true, 7}};
        for (const auto& entry : cases) {
            if (entry.set) {
                world.properties->SetProperty(ibasic_string("onTickSleepTime"), AnyUint32(entry.milliseconds));
            }
            clock.mSleeps.clear();
            application.OnTick(1);
            std::string sleeps = "sleeps";
            for (const uint64_t sleep : clock.mSleeps) {
                sleeps += " " + std::to_string(sleep);
            }
            Trace(sleeps);
        }
    });
    EXPECT_EQ((std::vector<std::string>{"sleeps", "sleeps 0", "sleeps 7000"}),
              LinesStartingWith(trace, "sleeps"));
}

TEST(GameApplication, IdlePlayerPausesTheSimulatorOnceFromFifteenMinutes)
{
    const std::vector<std::string> trace =
        RunTicks(kGameStateInitial, [](cQVAppFW& application, sTickWorld&, cStepClock& clock) {
            application.OnTick(0);
            application.OnTick(1);
            clock.AdvanceSeconds(14 * 60 + 59);
            Trace("at 14:59");
            application.OnTick(2);
            clock.AdvanceSeconds(1);
            Trace("at 15:00");
            application.OnTick(3);
            clock.AdvanceSeconds(60);
            Trace("at 16:00");
            application.OnTick(4);
        });
    EXPECT_EQ((std::vector<std::string>{"at 14:59", "at 15:00", "simulator.Pause 1", "at 16:00"}),
              Keep(trace, {"at ", "simulator."}));
}

// Input to the active tool, a scene that holds the game and a blocked action
// queue each count as a player who is not idle.
TEST(GameApplication, ActivityRestartsTheIdleTime)
{
    const std::vector<std::string> trace =
        RunTicks(kGameStateInitial, [](cQVAppFW& application, sTickWorld& world, cStepClock& clock) {
            application.OnTick(0);
            application.OnTick(1);
            clock.AdvanceSeconds(10 * 60);
            world.toolbar->mToolHandler->mHadInput = true;
            application.OnTick(2);
            world.toolbar->mToolHandler->mHadInput = false;
            clock.AdvanceSeconds(14 * 60 + 59);
            Trace("14:59 after input");
            application.OnTick(3);

            world.scene->mHeld = true;
            application.OnTick(4);
            world.scene->mHeld = false;
            clock.AdvanceSeconds(14 * 60 + 59);
            Trace("14:59 after the scene held");
            application.OnTick(5);

            clock.AdvanceSeconds(1);
            Trace("15:00 after the scene held");
            application.OnTick(6);
        });
    const std::vector<std::string> expected = {
        "14:59 after input",
        "toolbar.SetPaused 0 0",
        "14:59 after the scene held",
        "15:00 after the scene held",
        "simulator.Pause 1",
    };
    EXPECT_EQ(expected, Keep(trace, {"1", "toolbar.", "simulator."}));
}

TEST(GameApplication, PlayerActiveMessageRestartsTheIdleTime)
{
    const std::vector<std::string> trace =
        RunTicks(kGameStateInitial, [](cQVAppFW& application, sTickWorld&, cStepClock& clock) {
            application.OnTick(0);
            application.OnTick(1);
            clock.AdvanceSeconds(14 * 60);
            const cJBAutoRefCount<cJBMessage2Standard> active(new cJBMessage2Standard());
            active->SetType(kMsgPlayerActive);
            Trace(application.DoMessage(active) ? "handled" : "not handled");
            clock.AdvanceSeconds(14 * 60 + 59);
            application.OnTick(2);
            Trace("ticked");
        });
    EXPECT_EQ((std::vector<std::string>{"handled", "ticked"}), Keep(trace, {"handled", "not", "ticked", "simulator."}));
}

// ---- Messages --------------------------------------------------------------------------------------------------

namespace {

// Starts the pre-init hook of an application whose properties object the
// test provides; body then sends it messages.
std::vector<std::string> WithProperties(std::initializer_list<std::string> switches,
                                        const std::function<void(cQVAppFW&)>& body)
{
    const std::vector<std::string> arguments(switches);
    const cChildResult result = RunInChild([&] {
        cFrameworkScope scope;
        for (const std::string& argument : arguments) {
            scope.AddSwitch(argument);
        }
        QVAppFWLinks().createProperties = []() {
            static char opaque;
            return reinterpret_cast<cQVAppProperties*>(&opaque);
        };
        QVAppFWLinks().loadProperties = [](cQVAppProperties&) { Trace("properties loaded"); };
        QVAppFWLinks().saveProperties = [](cQVAppProperties&) { Trace("properties saved"); };
        QVAppFWLinks().destroyProperties = [](cQVAppProperties*) { Trace("properties destroyed"); };
        std::string text = "quillmoor";
        for (const std::string& argument : arguments) {
            text += " " + argument;
        }
        const cJBAutoRefCount<cJBCmdLine> commandLine(new cJBCmdLine(text.c_str()));
        const cJBAutoRefCount<cQVAppFW> application(new cQVAppFW(kServiceID_cQVAppFW, "Quillmoor", *commandLine));
        scope.FrameWork().SetApplication(application);
        application->RegisterDirectoryTable();
        application->AppStart();
        body(*application);
        return 0;
    });
    EXPECT_TRUE(result.exited);
    return result.trace;
}

cJBAutoRefCount<cJBMessage2Standard> Message(uint32_t type)
{
    cJBAutoRefCount<cJBMessage2Standard> message(new cJBMessage2Standard());
    message->SetType(type);
    return message;
}

} // namespace

TEST(GameApplication, ResumeSavesTheUsersOptionsUnlessAskedNotTo)
{
    const struct {
        uint32_t type;
        bool withData;
        uint32_t data1;
        bool saves;
    } cases[] = {
        {kMessageResumePausableServices, true, 0, true},
        {kMessageResumePausableServices, false, 0, true},
        {kMessageResumePausableServices, true, 0x80000, false},
        {kMessageResumePausableServices, true, 0x100000, false},
        {kMsgSaveProperties, false, 0, true},
        {kMsgAppIgnored, false, 0, false},
    };
    const std::vector<std::string> trace = WithProperties({}, [&](cQVAppFW& application) {
        for (const auto& entry : cases) {
            const cJBAutoRefCount<cJBMessage2Standard> message = Message(entry.type);
            if (entry.withData) {
                message->SetData1(entry.data1);
            }
            Trace("case");
            Trace(application.DoMessage(message) ? "handled" : "not handled");
        }
        application.Shutdown();
    });
    std::vector<std::string> expected = {"properties loaded"};
    for (const auto& entry : cases) {
        expected.push_back("case");
        if (entry.saves) {
            expected.push_back("properties saved");
        }
        expected.push_back("handled");
    }
    // Shutdown saves and lets the properties go.
    expected.push_back("properties saved");
    expected.push_back("properties destroyed");
    EXPECT_EQ(expected, trace);
}

TEST(GameApplication, OtherMessagesAreNotHandled)
{
    const cJBAutoRefCount<cQVAppFW> application(NewApp());
    EXPECT_FALSE(application->DoMessage(nullptr));
    EXPECT_FALSE(application->DoMessage(Message(0x12345678)));
    // The standard interface is required.
    class cBareMessage : public cJBUnknownT<cJBCountMT, cIYXMessage2> {
    public:
        bool Create(uint32_t, void**) override { return false; }
        uint32_t GetType() override { return kMsgSaveProperties; }
        void SetType(uint32_t) override {}
        bool IsType(cIYXMessage2*) override { return false; }
        bool TypeLess(cIYXMessage2*) override { return false; }
    };
    const cJBAutoRefCount<cBareMessage> bare(new cBareMessage());
    EXPECT_FALSE(application->DoMessage(bare));
}

TEST(GameApplication, CrashReportCarriesTheApplicationsDetails)
{
    const struct {
        bool suspended;
        bool quiet;
    } cases[] = {{false, false}, {true, true}};
    for (const auto& entry : cases) {
        const std::string folder = nQmTest::MakeTempFolder("crash");
        const cChildResult result = RunInChild([&] {
            nPlatform::SetButtonAlertHook([](const nPlatform::ButtonAlert& alert) {
                Trace("alert " + alert.message);
                return 1;
            });
            cStepClock clock;
            const cJBAutoRefCount<cQVAppFW> application(NewApp({entry.quiet ? "-quietCrash" : "-w"}, &clock));
            cJBExceptionHandler& handler = application->GetExceptionHandler();
            handler.SetFolder(folder.c_str());
            handler.AddListener(application);
            if (entry.suspended) {
                application->DoMessage(Message(kMessageSuspendPausableServices));
            }
            handler.WriteReport(nPlatform::CrashInfo());
            std::string path = handler.GetReportPath().ToChar();
            for (char& character : path) {
                character = character == '\\' ? '/' : character;
            }
            const std::string report = ReadFile(path);
            // The memory use is left out where the platform reports none.
            for (const char* const line : {"Shutdown: 0", "Shutdown: 1", "HostName: "}) {
                if (report.find(line) != std::string::npos) {
                    Trace(line);
                }
            }
            return 0;
        });
        std::vector<std::string> expected;
        if (!entry.quiet) {
            expected.push_back("alert Quillmoor");
        }
        expected.push_back(entry.suspended ? "Shutdown: 1" : "Shutdown: 0");
        expected.push_back("HostName: ");
        EXPECT_EQ(expected, result.trace);
    }
}

TEST(GameApplication, LauncherShutdownMessageIsConsumedAndPassedOnAsARequest)
{
    const std::vector<std::string> trace = StartGame({}, nullptr, [](cQVAppFW& application) {
        const cJBAutoRefCount<cIYXMessageServer2> server = Server();
        server->ProcessPostedMessages();
        const cJBAutoRefCount<cRecorder> recorder(new cRecorder());
        recorder->mPostFollowUp = false;
        server->AddNotification(recorder, kMsgLauncherShutdown);

        MSG message {};
        Trace(application.PreTranslateMessage(nullptr) ? "null consumed" : "null passed");
        message.message = 0x0401;
        Trace(application.PreTranslateMessage(&message) ? "other consumed" : "other passed");
        message.message = application.GetLauncherMessageId();
        Trace(message.message != 0 && application.PreTranslateMessage(&message) ? "launcher consumed"
                                                                                : "launcher passed");
        server->ProcessPostedMessages();
        server->RemoveNotification(recorder, kMsgLauncherShutdown);
    });
    EXPECT_EQ((std::vector<std::string>{"init true", "null passed", "other passed", "launcher consumed",
                                        "got " + Hex(kMsgLauncherShutdown) + " 40000 - -"}),
              trace);
}

TEST(GameApplication, ResourceSystemReadyReplacesOnlyTheTextsThatWereFound)
{
    const cChildResult result = RunInChild([] {
        QVAppFWLinks() = sQVAppFWLinks();
        QVAppFWLinks().openUserFolderSegments = [](uint32_t flags, bool force) {
            Trace("user segments " + Hex(flags) + (force ? " forced" : ""));
        };
        QVAppFWLinks().loadLocalizedText = [](uint32_t table, uint32_t index, uint32_t, cJBString& text) {
            if (table == 1 && index == 9) {
                text = "Titre";
                return true;
            }
            if (table == 153 && index == 8) {
                text = "Erreur fatale";
                return true;
            }
            return false;
        };
        const cJBAutoRefCount<cQVAppFW> application(NewApp());
        const std::string renderingBefore = QVAppText(eQVAppText::kRenderingError);
        Trace(application->DoMessage(Message(kMessageResourceSystemReady)) ? "handled" : "not handled");
        Trace(std::string("title ") + QVAppText(eQVAppText::kApplicationTitle));
        Trace(std::string("fatal ") + application->GetFatalErrorText().ToChar());
        Trace(renderingBefore == QVAppText(eQVAppText::kRenderingError) ? "rendering text kept" : "rendering changed");
        return 0;
    });
    EXPECT_EQ((std::vector<std::string>{"user segments f000", "handled", "title Titre", "fatal Erreur fatale",
                                        "rendering text kept"}),
              result.trace);
}

TEST(GameApplication, LeavingANeighborhoodReleasesItsFilesUnlessUnlockingIsOff)
{
    const struct {
        bool keepLocked;
    } cases[] = {{false}, {true}};
    for (const auto& entry : cases) {
        const std::string user = nQmTest::MakeTempFolder("user");
        const cChildResult result = RunInChild([&] {
            cFrameworkScope scope({"-activeUserDataDir:" + user});
            YXRootCOMDirector()->AddDirector(QVAppFWCOMDirector());
            QVAppFWCOMDirector()->BindCls(kCLSID_cQVPlayerProfileManager, []() -> cIYXUnknown* {
                class cProfiles : public cNullProfileManager {
                public:
                    bool Init() override { return true; }
                    bool Shutdown() override { return true; }
                    uint32_t GetCurrentProfileId() override { return 0xAB12; }
                };
                return static_cast<cIQVPlayerProfileManager*>(new cProfiles());
            });
            auto* const properties = new cYXPropertyManager();
            scope.Add(properties);
            if (entry.keepLocked) {
                properties->SetProperty(ibasic_string("noStupidIFFUnlocking"), AnyBoolean(true));
            }
            auto* const globals = new cQVGlobals();
            scope.Add(globals);
            globals->Init();
            QVAppFWLinks().releaseResourceFile = [](const char* path) {
                std::string text = path;
                for (char& character : text) {
                    character = character == '\\' ? '/' : character;
                }
                Trace("release " + text.substr(text.find("Neighborhoods/")));
            };
            const cJBAutoRefCount<cQVAppFW> application(NewApp());
            scope.FrameWork().SetApplication(application);
            application->RegisterDirectoryTable();
            const std::string folder = user + "/Neighborhoods/0000AB12/N001";
            if (std::system(("mkdir -p " + folder).c_str()) != 0) {
                return 1;
            }
            WriteFile(folder + "/N001_Neighborhood.package", "x");

            const cJBAutoRefCount<cJBMessage2Standard> message = Message(kMsgReleaseNeighborhoodFiles);
            const cJBAutoRefCount<cJBString> name(new cJBString("N001"));
            message->SetString(name);
            Trace(application->DoMessage(message) ? "handled" : "not handled");
            return 0;
        });
        const std::vector<std::string> expected =
            entry.keepLocked ? std::vector<std::string>{"handled"}
                             : std::vector<std::string>{"release Neighborhoods/0000AB12/N001/N001_Neighborhood.package",
                                                        "release Neighborhoods/0000AB12/NeighborhoodManager.package",
                                                        "handled"};
        EXPECT_EQ(expected, result.trace);
    }
}
