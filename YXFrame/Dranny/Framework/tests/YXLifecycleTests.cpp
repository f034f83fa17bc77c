// Whole framework lifecycles: each runs in a child process, because the
// framework, the application and the root director are process-wide and a
// lifecycle ends with the process-wide state changed for good.

#include "YXFrame/Dranny/Framework/tests/FrameworkTestSupport.h"

#include "mac/include/Win32System.h"
#include "YXFrame/Dranny/Framework/tests/YXTestPlugIn.h"

#include "YXFrame/Dranny/Framework/YXDirector.h"
#include "mac/include/Win32User.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace nFrameworkTest;

namespace {

const cJBCmdLine& TestCommandLine()
{
    static cJBCmdLine commandLine("quillmoor -w -nosound");
    return commandLine;
}

enum class eQuitBy { PostQuitMessage, PostedQuitWithCode };

// Services A (100), B (100, added later), C (-2000000) and D (-3000000); A
// ticks and idles, and posts the quit message on its second idle call.
int RunFourServiceProgram(eQuitBy quitBy)
{
    static cYXFramework frameWork;
    static cTraceApp application;
    auto* const a = new cTraceService("A", 0xA0000001, 100);
    auto* const b = new cTraceService("B", 0xA0000002, 100);
    auto* const c = new cTraceService("C", 0xA0000003, -2000000);
    auto* const d = new cTraceService("D", 0xA0000004, -3000000);
    a->mOnInit = [](cTraceService& service) {
        YXFrameWork()->AddToTick(&service);
        YXFrameWork()->AddToOnIdle(&service);
    };
    a->mOnIdle = [quitBy](cTraceService&, int32_t idleCount) {
        if (idleCount != 2) {
            return;
        }
        if (quitBy == eQuitBy::PostQuitMessage) {
            PostQuitMessage(7);
        } else {
            PostMessage(nullptr, WM_QUIT, 7, 0);
        }
    };
    application.mServices = {a, b, c, d};
    application.mHooks = {new cTraceHooks};
    return YXFrameWorkMain(&frameWork, application.GetAppObject(), TestCommandLine());
}

const std::vector<std::string> kFourServiceTrace = {
    "app.CreateServices state 0",
    "app.CreateDirectors state 0",
    "app.PreAppStart state 0",
    "app.AppStart state 1",
    "hook.PreFrameWorkInit state 1",
    "B.Init",
    "A.Init",
    "hook.PreAppInit state 3",
    "app.Init",
    "C.Init",
    "D.Init",
    "app.PostAppStart state 6",
    "hook.PostAppInit state 6",
    "app.RunsOwnLoop state 7",
    "A.OnTick 0",
    "A.OnTick 1",
    "A.OnTick 2",
    "A.OnTick 3",
    "A.OnIdle 1",
    "A.OnTick 4",
    "A.OnTick 5",
    "A.OnTick 6",
    "A.OnTick 7",
    "A.OnIdle 2",
    "hook.PreAppShutdown state 10",
    "app.AppStop state 10",
    "D.Shutdown",
    "C.Shutdown",
    "app.Shutdown",
    "hook.PostAppShutdown state 11",
    "A.Shutdown late",
    "B.Shutdown late",
    "hook.PostSystemServiceShutdown state 12",
};

} // namespace

TEST(FrameworkLifecycle, StartsTicksIdlesAndStopsTheBandsInOrder)
{
    const cChildResult result = RunInChild([] { return RunFourServiceProgram(eQuitBy::PostQuitMessage); });
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(kFourServiceTrace, result.trace);
    // The platform's quit message does not carry the code given to it.
    EXPECT_EQ(0, result.exitCode);
}

TEST(FrameworkLifecycle, QuitMessageCarriesItsFirstParameterAsExitCode)
{
    const cChildResult result = RunInChild([] { return RunFourServiceProgram(eQuitBy::PostedQuitWithCode); });
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(kFourServiceTrace, result.trace);
    EXPECT_EQ(7, result.exitCode);
}

TEST(FrameworkLifecycle, FailedCreateServicesRunsNoHookNorBandButShutdownStillRuns)
{
    const cChildResult result = RunInChild([] {
        static cYXFramework frameWork;
        static cTraceApp application;
        application.mCreateServicesResult = false;
        frameWork.AddHook(new cTraceHooks);
        frameWork.AddSystemService(new cTraceService("A", 0xA0000001, 100));
        const int32_t exitCode = YXFrameWorkMain(&frameWork, application.GetAppObject(), TestCommandLine());
        Trace("exit " + std::to_string(exitCode));
        return 0;
    });
    ASSERT_TRUE(result.exited);
    const std::vector<std::string> expected = {
        "app.CreateServices state 0",
        "hook.PreAppShutdown state 10",
        "app.AppStop state 10",
        "hook.PostAppShutdown state 11",
        "A.Shutdown late",
        "hook.PostSystemServiceShutdown state 12",
        "exit -1",
    };
    EXPECT_EQ(expected, result.trace);
}

TEST(FrameworkLifecycle, FailedAppStartStopsTheRegistryAndSkipsTheLoop)
{
    const cChildResult result = RunInChild([] {
        static cYXFramework frameWork;
        static cTraceApp application;
        application.mAppStartResult = false;
        application.mServices = {new cTraceService("A", 0xA0000001, 100)};
        const int32_t exitCode = YXFrameWorkMain(&frameWork, application.GetAppObject(), TestCommandLine());
        Trace("exit " + std::to_string(exitCode));
        return 0;
    });
    ASSERT_TRUE(result.exited);
    const std::vector<std::string> expected = {
        "app.CreateServices state 0",
        "app.CreateDirectors state 0",
        "app.PreAppStart state 0",
        "app.AppStart state 1",
        "app.AppStop state 10",
        "A.Shutdown late",
        "exit -1",
    };
    EXPECT_EQ(expected, result.trace);
}

TEST(FrameworkLifecycle, ApplicationsOwnInitFailureEndsStartUp)
{
    const cChildResult result = RunInChild([] {
        static cYXFramework frameWork;
        static cTraceApp application;
        application.mInitResult = false;
        auto* const failing = new cTraceService("C", 0xA0000003, -2500000);
        failing->mInitResult = false;
        application.mServices = {failing, new cTraceService("D", 0xA0000004, -3000000)};
        const int32_t exitCode = YXFrameWorkMain(&frameWork, application.GetAppObject(), TestCommandLine());
        Trace("exit " + std::to_string(exitCode));
        return 0;
    });
    ASSERT_TRUE(result.exited);
    // The application is the band's first member: C and the late band never
    // start, and the loop never runs; every band is still shut down.
    const std::vector<std::string> expected = {
        "app.CreateServices state 0",
        "app.CreateDirectors state 0",
        "app.PreAppStart state 0",
        "app.AppStart state 1",
        "app.Init",
        "app.AppStop state 10",
        "D.Shutdown",
        "C.Shutdown",
        "app.Shutdown",
        "exit -1",
    };
    EXPECT_EQ(expected, result.trace);
}

TEST(FrameworkLifecycle, OtherFailuresInTheApplicationBandAreSkipped)
{
    const cChildResult result = RunInChild([] {
        static cYXFramework frameWork;
        static cTraceApp application;
        auto* const failing = new cTraceService("C", 0xA0000003, -2500000);
        failing->mInitResult = false;
        failing->mOnInit = [](cTraceService&) { YXFrameWork()->Quit(0); };
        application.mServices = {failing, new cTraceService("D", 0xA0000004, -3000000)};
        return YXFrameWorkMain(&frameWork, application.GetAppObject(), TestCommandLine());
    });
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(0, result.exitCode);
    EXPECT_EQ((std::vector<std::string>{"D.Init"}), LinesStartingWith(result.trace, "D.Init"));
}

TEST(FrameworkLifecycle, AbortiveQuitEndsTheProcessWithoutShuttingDown)
{
    const cChildResult result = RunInChild([] {
        static cYXFramework frameWork;
        static cTraceApp application;
        auto* const service = new cTraceService("A", 0xA0000001, 100);
        service->mOnIdle = [](cTraceService&, int32_t) { YXFrameWork()->AbortiveQuit(3); };
        service->mOnInit = [](cTraceService& self) { YXFrameWork()->AddToOnIdle(&self); };
        application.mServices = {service};
        application.mHooks = {new cTraceHooks};
        YXFrameWorkMain(&frameWork, application.GetAppObject(), TestCommandLine());
        return 99;
    });
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(3, result.exitCode);
    EXPECT_EQ(1u, LinesStartingWith(result.trace, "hook.AbortiveQuit").size());
    EXPECT_TRUE(LinesStartingWith(result.trace, "A.Shutdown").empty());
    EXPECT_TRUE(LinesStartingWith(result.trace, "app.AppStop").empty());
    EXPECT_TRUE(LinesStartingWith(result.trace, "hook.PreAppShutdown").empty());
}

TEST(FrameworkLifecycle, QuitByFlagEndsTheLoopWithTheGivenCode)
{
    const cChildResult result = RunInChild([] {
        static cYXFramework frameWork;
        static cTraceApp application;
        auto* const service = new cTraceService("A", 0xA0000001, 100);
        service->mTraceTicks = false;
        service->mOnTick = [](cTraceService&, uint32_t tickCount) {
            if (tickCount == 2) {
                YXFrameWork()->Quit(5);
            }
        };
        service->mOnInit = [](cTraceService& self) { YXFrameWork()->AddToTick(&self); };
        application.mServices = {service};
        YXSetFrameWork(&frameWork);
        YXSetApplication(&application);
        if (YXFrameWorkInit(TestCommandLine(), true)) {
            YXFrameWorkRun();
        }
        YXFrameWorkShutdown();
        return YXExitCode();
    });
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(5, result.exitCode);
}

TEST(FrameworkLifecycle, ApplicationWithItsOwnLoopSkipsTheFrameworkLoop)
{
    const cChildResult result = RunInChild([] {
        static cYXFramework frameWork;
        static cTraceApp application;
        application.mRunsOwnLoop = true;
        auto* const service = new cTraceService("A", 0xA0000001, 100);
        service->mOnInit = [](cTraceService& self) { YXFrameWork()->AddToTick(&self); };
        application.mServices = {service};
        return YXFrameWorkMain(&frameWork, application.GetAppObject(), TestCommandLine());
    });
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(0, result.exitCode);
    EXPECT_TRUE(LinesStartingWith(result.trace, "A.OnTick").empty());
    EXPECT_EQ(1u, LinesStartingWith(result.trace, "A.Shutdown late").size());
}

TEST(FrameworkLifecycle, InitCopiesTheCommandLineWithTheProgramPathFirst)
{
    const cChildResult result = RunInChild([] {
        static cYXFramework frameWork;
        static cTraceApp application;
        application.mRunsOwnLoop = true;
        application.mOnCreateDirectors = [] {
            cIYXCmdLine* const commandLine = YXFrameWork()->CommandLine();
            // "quillmoor" names another program, so the path goes in front of it.
            const std::string first = commandLine->GetArg(0);
            const std::string ending = "/FrameworkTests";
            const bool isProgram = first.size() > ending.size() &&
                                   first.compare(first.size() - ending.size(), ending.size(), ending) == 0;
            Trace(std::string("program ") + (isProgram ? "first" : "missing: " + first));
            Trace(std::string("then ") + commandLine->GetArg(1));
            Trace(std::string("nosound ") + (commandLine->IsSwitchPresent(cJBString("nosound")) ? "yes" : "no"));
        };
        return YXFrameWorkMain(&frameWork, application.GetAppObject(), TestCommandLine());
    });
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(1u, LinesStartingWith(result.trace, "program first").size());
    EXPECT_EQ(1u, LinesStartingWith(result.trace, "then quillmoor").size());
    EXPECT_EQ(1u, LinesStartingWith(result.trace, "nosound yes").size());
}

TEST(FrameworkLifecycle, GlobalsLiveFromTheRunEntryToTheEndOfShutdown)
{
    const cChildResult result = RunInChild([] {
        static cYXFramework frameWork;
        static cTraceApp application;
        application.mRunsOwnLoop = true;
        application.mOnCreateDirectors = [] {
            Trace(std::string("framework ") + (YXFrameWork() == &frameWork ? "set" : "unset"));
            Trace(std::string("application ") + (YXFrameWork()->Application() == &application ? "set" : "unset"));
            Trace(std::string("object ") +
                  (YXApplicationObject() == application.GetAppObject() ? "kept" : "lost"));
        };
        YXFrameWorkMain(&frameWork, application.GetAppObject(), TestCommandLine());
        Trace(std::string("after ") + (YXFrameWork() ? "set" : "unset"));
        Trace(std::string("shutdown flag ") + (YXShutdownStarted ? "set" : "unset"));
        return 0;
    });
    ASSERT_TRUE(result.exited);
    const std::vector<std::string> expected = {"framework set", "application set", "object kept", "after unset",
                                               "shutdown flag set"};
    std::vector<std::string> seen;
    for (const std::string& line : result.trace) {
        if (line.find("app.") != 0 && line.find("hook.") != 0) {
            seen.push_back(line);
        }
    }
    EXPECT_EQ(expected, seen);
}

// ---- Directors attached by the application -------------------------------------------------

namespace {

constexpr uint32_t kCLSID_AppService = 0x7E571001;
constexpr uint32_t kServiceID_AppService = 0x7E571002;

cIYXUnknown* MakeAppService()
{
    return static_cast<cIYXSystemService*>(new cTraceService("made", kServiceID_AppService, 50));
}

// A module director as a program has them: its table makes a service, its
// start step creates that service through the registry and hooks itself
// into the framework.
class cAppModuleDirector : public cJBCOMDllDirector {
public:
    cAppModuleDirector() { AddCls(kCLSID_AppService, MakeAppService); }

    uint32_t GetDirectorID() override { return 0x7E5710D1; }

    bool OnStart(cIYXCOM* registry) override
    {
        Trace("director.OnStart");
        void* service = nullptr;
        if (registry->GetClassObject(kCLSID_AppService, kIID_cIYXSystemService, &service)) {
            GetFrameWork()->AddSystemService(static_cast<cIYXSystemService*>(service));
            static_cast<cIYXSystemService*>(service)->Release();
        }
        GetFrameWork()->AddHook(this);
        return true;
    }

    bool PreFrameWorkInit() override
    {
        Trace("director.PreFrameWorkInit");
        return true;
    }
};

} // namespace

TEST(FrameworkLifecycle, DirectorAttachedToTheRootStartsItsModule)
{
    const cChildResult result = RunInChild([] {
        static cYXFramework frameWork;
        static cTraceApp application;
        static cAppModuleDirector director;
        application.mRunsOwnLoop = true;
        application.mOnCreateDirectors = [] {
            YXRootCOMDirector()->AddDirector(&director);
            director.OnStart(YXCOM());
        };
        return YXFrameWorkMain(&frameWork, application.GetAppObject(), TestCommandLine());
    });
    ASSERT_TRUE(result.exited);
    const std::vector<std::string> expected = {"director.OnStart", "director.PreFrameWorkInit", "made.Init",
                                               "made.Shutdown late"};
    std::vector<std::string> seen;
    for (const std::string& line : result.trace) {
        if (line.find("director.") == 0 || line.find("made.") == 0) {
            seen.push_back(line);
        }
    }
    EXPECT_EQ(expected, seen);
}

TEST(FrameworkLifecycle, ClassIdThousandAndRootClassesResolveThroughTheGlobalRegistry)
{
    const cChildResult result = RunInChild([] {
        static cYXFramework frameWork;
        static cTraceApp application;
        static cAppModuleDirector director;
        application.mRunsOwnLoop = true;
        application.mOnCreateDirectors = [] {
            YXRootCOMDirector()->AddDirector(&director);
            void* object = nullptr;
            const bool framework = YXCOM()->GetClassObject(kCLSID_cYXFramework, kIID_cIYXUnknown, &object);
            Trace(std::string("1000 ") + (framework && object == static_cast<cIYXFrameWork*>(&frameWork) ? "framework"
                                                                                                   : "other"));
            if (framework) {
                static_cast<cIYXUnknown*>(object)->Release();
            }
            void* service = nullptr;
            const bool made = YXCOM()->GetClassObject(kCLSID_AppService, kIID_cIYXSystemService, &service);
            Trace(std::string("root class ") + (made ? "made" : "missing"));
            if (made) {
                static_cast<cIYXSystemService*>(service)->Release();
            }
            Trace(std::string("director framework ") + (director.GetFrameWork() == YXFrameWork() ? "set" : "unset"));
        };
        return YXFrameWorkMain(&frameWork, application.GetAppObject(), TestCommandLine());
    });
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(1u, LinesStartingWith(result.trace, "1000 framework").size());
    EXPECT_EQ(1u, LinesStartingWith(result.trace, "root class made").size());
    EXPECT_EQ(1u, LinesStartingWith(result.trace, "director framework set").size());
}
