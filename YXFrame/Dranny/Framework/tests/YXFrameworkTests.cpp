// The framework object on its own: the service table and its bands, the
// tick and idle lists, hooks, streams and the small accessors. Each test
// makes its own framework; nothing here touches the process-wide pointer.

#include "YXFrame/Dranny/Framework/tests/FrameworkTestSupport.h"

#include "mac/include/Win32System.h"
#include "platform/PlatformButtonAlert.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace nFrameworkTest;

namespace {

class FrameworkTables : public ::testing::Test {
protected:
    void SetUp() override { ClearTrace(); }
    void TearDown() override { ClearTrace(); }

    cTraceService* Add(const char* name, uint32_t serviceId, int32_t priority)
    {
        auto* const service = new cTraceService(name, serviceId, priority);
        EXPECT_TRUE(frameWork.AddSystemService(service));
        return service;
    }

    cYXFramework frameWork;
};

class cCountingEnumerator : public cJBUnknown, public cIYXUnknownEnumerator {
public:
    bool QueryInterface(uint32_t iid, void** out) override { return cJBUnknown::QueryInterface(iid, out); }
    uint32_t AddRef() override { return cJBUnknown::AddRef(); }
    uint32_t Release() override { return cJBUnknown::Release(); }
    bool Visit(cIYXUnknown* element, uint32_t context1, uint32_t context2) override
    {
        void* service = nullptr;
        if (element->QueryInterface(kIID_cIYXSystemService, &service)) {
            auto* const systemService = static_cast<cIYXSystemService*>(service);
            ids.push_back(systemService->GetServiceID());
            systemService->Release();
        }
        contexts = context1 + context2;
        return true;
    }
    std::vector<uint32_t> ids;
    uint32_t contexts = 0;
};

} // namespace

// ---- The service table ------------------------------------------------------------------

TEST_F(FrameworkTables, RegistrationIsRefusedForNullAndForATakenId)
{
    EXPECT_FALSE(frameWork.AddSystemService(nullptr));
    Add("A", 7, 0);
    auto* const twin = new cTraceService("twin", 7, 5);
    twin->AddRef();
    EXPECT_FALSE(frameWork.AddSystemService(twin));
    twin->Release();
}

TEST_F(FrameworkTables, GetSystemServiceAnswersWithAReferenceOrNull)
{
    cTraceService* const service = Add("A", 7, 0);
    void* out = reinterpret_cast<void*>(1);
    EXPECT_FALSE(frameWork.GetSystemService(8, kIID_cIYXSystemService, &out));
    EXPECT_EQ(nullptr, out);

    const uint32_t before = service->RefCount();
    ASSERT_TRUE(frameWork.GetSystemService(7, kIID_cIYXSystemService, &out));
    EXPECT_EQ(static_cast<cIYXSystemService*>(service), out);
    EXPECT_EQ(before + 1, service->RefCount());
    service->Release();
    // The service's own answer decides: an interface it lacks is refused.
    EXPECT_FALSE(frameWork.GetSystemService(7, 0x12345678, &out));
}

TEST_F(FrameworkTables, EachBandTakesItsPrioritiesAndStartsHighestFirst)
{
    struct {
        const char* name;
        int32_t priority;
    } const services[] = {
        {"late3000000", -3000000}, {"app2999999", -2999999}, {"app2000000", -2000000},
        {"fw1999999", -1999999},   {"fw0", 0},               {"late9", -9000000},
    };
    uint32_t serviceId = 1;
    for (const auto& service : services) {
        Add(service.name, serviceId++, service.priority);
    }
    EXPECT_TRUE(frameWork.InitFrameWorkServices());
    Trace("--");
    EXPECT_TRUE(frameWork.InitAppServices());
    Trace("--");
    EXPECT_TRUE(frameWork.InitLateServices());
    const std::vector<std::string> expected = {
        "fw0.Init", "fw1999999.Init", "--", "app2000000.Init", "app2999999.Init", "--", "late3000000.Init",
        "late9.Init",
    };
    EXPECT_EQ(expected, TraceLines());
}

TEST_F(FrameworkTables, EqualPrioritiesStartInReverseAndStopInOrderOfAdding)
{
    cTraceService* const first = Add("first", 1, 100);
    Add("second", 2, 100);
    frameWork.InitFrameWorkServices();
    frameWork.ShutdownFrameWorkServices();
    const std::vector<std::string> expected = {"second.Init", "first.Init", "first.Shutdown", "second.Shutdown"};
    EXPECT_EQ(expected, TraceLines());
    EXPECT_FALSE(first->IsServiceRunning());
}

TEST_F(FrameworkTables, FailedInitLeavesTheServiceStoppedAndTheBandGoesOn)
{
    cTraceService* const failing = Add("failing", 1, 200);
    cTraceService* const working = Add("working", 2, 100);
    failing->mInitResult = false;
    EXPECT_TRUE(frameWork.InitFrameWorkServices());
    EXPECT_FALSE(failing->IsServiceRunning());
    EXPECT_TRUE(working->IsServiceRunning());
}

TEST_F(FrameworkTables, FailedShutdownIsReportedButTheBandGoesOn)
{
    cTraceService* const stubborn = Add("stubborn", 1, 100);
    cTraceService* const willing = Add("willing", 2, 200);
    frameWork.InitFrameWorkServices();
    ClearTrace();
    stubborn->mShutdownResult = false;
    EXPECT_FALSE(frameWork.ShutdownFrameWorkServices());
    EXPECT_EQ((std::vector<std::string>{"stubborn.Shutdown", "willing.Shutdown"}), TraceLines());
    EXPECT_TRUE(stubborn->IsServiceRunning());
    EXPECT_FALSE(willing->IsServiceRunning());
}

TEST_F(FrameworkTables, ApplicationFailureEndsTheApplicationBandOtherFailuresDoNot)
{
    auto* const application = new cTraceApp;
    application->mInitResult = false;
    ASSERT_TRUE(frameWork.AddSystemService(application));
    cTraceService* const below = Add("below", 2, -2500000);
    EXPECT_FALSE(frameWork.InitAppServices());
    EXPECT_TRUE(LinesStartingWith(TraceLines(), "below.Init").empty());

    ClearTrace();
    application->mInitResult = true;
    cTraceService* const failing = Add("failing", 3, -2100000);
    failing->mInitResult = false;
    EXPECT_TRUE(frameWork.InitAppServices());
    EXPECT_TRUE(below->IsServiceRunning());
    EXPECT_FALSE(failing->IsServiceRunning());
}

TEST_F(FrameworkTables, RemovedServiceLeavesEveryTableAndListAndCanComeBack)
{
    cTraceService* const service = Add("A", 7, 0);
    service->AddRef();
    frameWork.AddToTick(service);
    frameWork.AddToOnIdle(service);
    EXPECT_TRUE(frameWork.RemoveSystemService(service));
    void* out = nullptr;
    EXPECT_FALSE(frameWork.GetSystemService(7, kIID_cIYXSystemService, &out));
    frameWork.OnTick(0);
    frameWork.SetOnIdleInterval(1);
    frameWork.OnIdle();
    EXPECT_TRUE(TraceLines().empty());
    // Removing what is not registered still answers true.
    EXPECT_TRUE(frameWork.RemoveSystemService(service));
    EXPECT_TRUE(frameWork.AddSystemService(service));
    service->Release();
}

TEST_F(FrameworkTables, EnumerationVisitsHighestPriorityFirstWithBothContexts)
{
    Add("low", 1, -5);
    Add("high", 2, 50);
    Add("middle", 3, 10);
    cCountingEnumerator enumerator;
    EXPECT_TRUE(frameWork.EnumSystemServices(&enumerator, 3, 4));
    EXPECT_EQ((std::vector<uint32_t>{2, 3, 1}), enumerator.ids);
    EXPECT_EQ(7u, enumerator.contexts);
}

TEST_F(FrameworkTables, ServiceTableRefusesChangesFromAServiceQueryInProgress)
{
    class cMeddlingService : public cTraceService {
    public:
        cMeddlingService(cYXFramework& frameWork) : cTraceService("meddler", 9, 0), mFrameWork(frameWork) {}
        bool QueryInterface(uint32_t iid, void** out) override
        {
            if (iid == 0x5EED) {
                auto* const extra = new cTraceService("extra", 10, 0);
                extra->AddRef();
                mAddAnswer = mFrameWork.AddSystemService(extra);
                mRemoveAnswer = mFrameWork.RemoveSystemService(this);
                extra->Release();
            }
            return cTraceService::QueryInterface(iid, out);
        }
        cYXFramework& mFrameWork;
        bool mAddAnswer = true;
        bool mRemoveAnswer = true;
    };
    auto* const meddler = new cMeddlingService(frameWork);
    ASSERT_TRUE(frameWork.AddSystemService(meddler));
    void* out = nullptr;
    EXPECT_FALSE(frameWork.GetSystemService(9, 0x5EED, &out));
    EXPECT_FALSE(meddler->mAddAnswer);
    EXPECT_FALSE(meddler->mRemoveAnswer);
}

// ---- Tick and idle lists ---------------------------------------------------------------------

TEST_F(FrameworkTables, TickListKeepsEachServiceOnceInDescendingTickPriority)
{
    auto* const low = new cTraceService("low", 1, 0, 10);
    auto* const high = new cTraceService("high", 2, 0, 20);
    auto* const equal = new cTraceService("equal", 3, 0, 10);
    EXPECT_TRUE(frameWork.AddToTick(low));
    EXPECT_TRUE(frameWork.AddToTick(low));
    EXPECT_TRUE(frameWork.AddToTick(high));
    EXPECT_TRUE(frameWork.AddToTick(equal));
    frameWork.OnTick(5);
    const std::vector<std::string> expected = {"high.OnTick 5", "low.OnTick 5", "equal.OnTick 5"};
    EXPECT_EQ(expected, TraceLines());
}

TEST_F(FrameworkTables, IdleListRunsEveryFourthPassWithCountsFromOne)
{
    auto* const service = new cTraceService("A", 1, 0);
    EXPECT_TRUE(frameWork.AddToTick(service));
    EXPECT_TRUE(frameWork.AddToOnIdle(service));
    EXPECT_FALSE(frameWork.AddToOnIdle(service));
    for (int pass = 0; pass < 12; ++pass) {
        frameWork.OnIdle();
    }
    const std::vector<std::string> idles = LinesStartingWith(TraceLines(), "A.OnIdle");
    EXPECT_EQ((std::vector<std::string>{"A.OnIdle 1", "A.OnIdle 2", "A.OnIdle 3"}), idles);
    // The first pass ticks with 0, and the idle call follows the fourth tick.
    EXPECT_EQ("A.OnTick 0", TraceLines().front());
    EXPECT_EQ("A.OnTick 3", TraceLines()[3]);
    EXPECT_EQ("A.OnIdle 1", TraceLines()[4]);
}

TEST_F(FrameworkTables, IdleIntervalBelowOneBecomesOne)
{
    struct {
        int32_t given;
        uint32_t stored;
    } const cases[] = {{0, 1}, {-5, 1}, {1, 1}, {9, 9}};
    for (const auto& entry : cases) {
        frameWork.SetOnIdleInterval(entry.given);
        EXPECT_EQ(entry.stored, frameWork.GetOnIdleInterval()) << entry.given;
    }
    EXPECT_EQ(4u, cYXFramework().GetOnIdleInterval());
}

TEST_F(FrameworkTables, ServiceLeavingTheTickListDuringItsTickLivesUntilThePassEnds)
{
    bool destroyed = false;
    auto* const leaving = new cTraceService("leaving", 1, 0, 20);
    auto* const after = new cTraceService("after", 2, 0, 10);
    leaving->mDestroyed = &destroyed;
    leaving->mOnTick = [this, &destroyed](cTraceService& self, uint32_t) {
        // The tick list holds the only reference.
        EXPECT_TRUE(frameWork.RemoveFromTick(&self));
        EXPECT_FALSE(destroyed);
    };
    after->mOnTick = [&destroyed](cTraceService&, uint32_t tickCount) {
        if (tickCount == 0) {
            EXPECT_FALSE(destroyed);
        }
    };
    frameWork.AddToTick(leaving);
    frameWork.AddToTick(after);
    frameWork.OnTick(0);
    EXPECT_TRUE(destroyed);
    frameWork.OnTick(1);
    EXPECT_EQ((std::vector<std::string>{"leaving.OnTick 0", "after.OnTick 0", "after.OnTick 1"}), TraceLines());
}

TEST_F(FrameworkTables, ServiceAddedDuringATickIsTickedFromTheNextPass)
{
    auto* const adder = new cTraceService("adder", 1, 0, 10);
    auto* const added = new cTraceService("added", 2, 0, 20);
    added->AddRef();
    adder->mOnTick = [this, added](cTraceService&, uint32_t) { frameWork.AddToTick(added); };
    frameWork.AddToTick(adder);
    frameWork.OnTick(0);
    frameWork.OnTick(1);
    EXPECT_EQ((std::vector<std::string>{"adder.OnTick 0", "added.OnTick 1", "adder.OnTick 1"}), TraceLines());
    added->Release();
}

TEST_F(FrameworkTables, BaseTickReachesServicesThatAreNotRunning)
{
    auto* const service = new cTraceService("idle", 1, 0);
    frameWork.AddToTick(service);
    ASSERT_FALSE(service->IsServiceRunning());
    frameWork.OnTick(3);
    EXPECT_EQ((std::vector<std::string>{"idle.OnTick 3"}), TraceLines());
}

// ---- Hooks -----------------------------------------------------------------------------------------

TEST_F(FrameworkTables, HookIsAddedOnceAndRemovedOnce)
{
    cTraceHooks* const hooks = new cTraceHooks;
    hooks->AddRef();
    EXPECT_FALSE(frameWork.AddHook(nullptr));
    EXPECT_TRUE(frameWork.AddHook(hooks));
    EXPECT_FALSE(frameWork.AddHook(hooks));
    EXPECT_TRUE(frameWork.RemoveHook(hooks));
    EXPECT_FALSE(frameWork.RemoveHook(hooks));
    EXPECT_EQ(1u, hooks->RefCount());
    hooks->Release();
}

// ---- Identity, streams and the small accessors -------------------------------------------------------

TEST_F(FrameworkTables, FrameworkAnswersItsTwoViewsAndItsCountNeverDeletes)
{
    void* out = nullptr;
    ASSERT_TRUE(frameWork.QueryInterface(kIID_cIYXFrameWork, &out));
    EXPECT_EQ(static_cast<cIYXFrameWork*>(&frameWork), out);
    ASSERT_TRUE(frameWork.QueryInterface(kIID_cIYXUnknown, &out));
    EXPECT_EQ(static_cast<cIYXFrameWork*>(&frameWork), out);
    ASSERT_TRUE(frameWork.QueryInterface(kIID_cIYXFrameWorkW32, &out));
    auto* const windowView = static_cast<cIYXFrameWorkW32*>(out);
    EXPECT_EQ(static_cast<cIYXFrameWork*>(&frameWork), windowView->GetFrameWork());
    EXPECT_FALSE(frameWork.QueryInterface(0x12345678, &out));

    // Three references now; releasing stops at 0 and the object stays usable.
    EXPECT_EQ(2u, frameWork.Release());
    EXPECT_EQ(1u, frameWork.Release());
    EXPECT_EQ(0u, frameWork.Release());
    EXPECT_EQ(0u, frameWork.Release());
    windowView->SetMainWindow(reinterpret_cast<HWND>(0x1234));
    EXPECT_EQ(reinterpret_cast<HWND>(0x1234), frameWork.GetMainWindow());
    EXPECT_EQ(GetModuleHandleA(nullptr), windowView->GetInstance());
}

TEST_F(FrameworkTables, EmptyStreamSlotsGetADiscardingStreamThatStays)
{
    cIYXOStream* const out = frameWork.GetStdOutStream();
    ASSERT_NE(nullptr, out);
    EXPECT_EQ(out, frameWork.GetStdOutStream());
    EXPECT_TRUE(out->SetUint32(5));
    ASSERT_NE(nullptr, frameWork.GetStdInStream());
    uint32_t value = 0;
    EXPECT_FALSE(frameWork.GetStdInStream()->GetUint32(value));

    cIYXOStream* const err = frameWork.GetStdErrStream();
    EXPECT_TRUE(frameWork.SetStdStream(1, nullptr));
    EXPECT_NE(nullptr, frameWork.GetStdErrStream());
    (void)err;
    EXPECT_FALSE(frameWork.SetStdStream(3, nullptr));
}

TEST_F(FrameworkTables, StreamsAreSetByTheirInterfaceAndQueriedByKind)
{
    auto* const stream = new cJBNullOStream;
    stream->AddRef();
    EXPECT_TRUE(frameWork.SetStdStream(0, stream));
    EXPECT_EQ(static_cast<cIYXOStream*>(stream), frameWork.GetStdOutStream());
    // An object without the output interface leaves the slot empty.
    auto* const input = new cJBNullIStream;
    input->AddRef();
    EXPECT_FALSE(frameWork.SetStdStream(1, input));
    EXPECT_TRUE(frameWork.SetStdStream(2, input));
    EXPECT_EQ(static_cast<cIYXIStream*>(input), frameWork.GetStdInStream());

    void* out = nullptr;
    ASSERT_TRUE(frameWork.GetStdStream(0, kIID_cIYXOStream, &out));
    EXPECT_EQ(static_cast<cIYXOStream*>(stream), out);
    static_cast<cIYXOStream*>(out)->Release();
    EXPECT_FALSE(frameWork.GetStdStream(0, kIID_cIYXOStream, nullptr));
    EXPECT_FALSE(frameWork.GetStdStream(5, kIID_cIYXOStream, &out));
    stream->Release();
    input->Release();
}

TEST_F(FrameworkTables, FreshFrameworkValues)
{
    EXPECT_EQ(2, frameWork.GetDebugLevel());
    frameWork.SetDebugLevel(1);
    EXPECT_EQ(1, frameWork.GetDebugLevel());
    EXPECT_FALSE(frameWork.IsTickEnabled());
    EXPECT_FALSE(frameWork.GetStateFlag());
    EXPECT_EQ(0, frameWork.GetState());
    frameWork.SetClientValue(77);
    EXPECT_EQ(77u, frameWork.GetClientValue2());
    EXPECT_EQ(77u, frameWork.GetClientValue3());
    EXPECT_EQ(&frameWork, static_cast<cYXFramework*>(frameWork.GetFrameWork()));
    ASSERT_NE(nullptr, frameWork.CommandLine());
    EXPECT_STREQ("X", frameWork.CommandLine()->GetArg(0));
    ASSERT_NE(nullptr, frameWork.ExceptionNotification());
    void* out = nullptr;
    ASSERT_TRUE(frameWork.ExceptionNotification()->QueryInterface(kIID_cIYXExceptionNotification, &out));
    static_cast<cIYXExceptionNotification*>(out)->Release();
}

// ---- Reports shown to the player ---------------------------------------------------------------------

namespace {

// Answers every message box with the given button and keeps what was shown.
class MessageBoxReports : public FrameworkTables {
protected:
    void SetUp() override
    {
        FrameworkTables::SetUp();
        nPlatform::SetButtonAlertHook([this](const nPlatform::ButtonAlert& alert) {
            shown.push_back(alert);
            tickEnabledDuring = frameWork.IsTickEnabled();
            return answer;
        });
    }
    void TearDown() override
    {
        nPlatform::SetButtonAlertHook(nullptr);
        FrameworkTables::TearDown();
    }

    std::vector<nPlatform::ButtonAlert> shown;
    int answer = 1;
    bool tickEnabledDuring = true;
};

} // namespace

TEST_F(MessageBoxReports, ExceptionReportHoldsTickingOffWhileShown)
{
    frameWork.ReportException(nullptr);
    frameWork.ReportException("Disk full");
    ASSERT_EQ(2u, shown.size());
    EXPECT_EQ("Exception encountered", shown[0].message);
    EXPECT_EQ("??? Unknown exception ???", shown[0].informative);
    EXPECT_EQ("Disk full", shown[1].informative);
    EXPECT_FALSE(shown[0].hasCancel);
    EXPECT_FALSE(tickEnabledDuring);
    EXPECT_TRUE(frameWork.IsTickEnabled());
}

TEST_F(MessageBoxReports, ThrowIsAcceptedOnlyByYes)
{
    struct {
        const char* module;
        int32_t line;
        int button;
        bool accepted;
        const char* text;
    } const cases[] = {
        {"Game.cpp", 12, 1, true, "Module: Game.cpp\rLine: 12"},
        {"Game.cpp", -3, 2, false, "Module: Game.cpp\rLine: -3"},
        {nullptr, 7, 1, true, "Module: not specified\rLine: 7"},
    };
    cIYXExceptionNotification* const notification = frameWork.ExceptionNotification();
    for (const auto& entry : cases) {
        answer = entry.button;
        EXPECT_EQ(entry.accepted, notification->AcceptThrow(entry.module, entry.line));
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ("Exception about to be thrown, accept?", shown.back().message);
        EXPECT_EQ(entry.text, shown.back().informative);
        EXPECT_TRUE(shown.back().hasCancel);
    }
    // The text is cut to fit its 200 bytes, terminator included.
    const std::string longName(300, 'm');
    notification->AcceptThrow(longName.c_str(), 1);
    EXPECT_EQ(199u, shown.back().informative.size());
}

TEST_F(MessageBoxReports, ThrowIsAcceptedWhenAskingFails)
{
    // Run apart: the failed box leaves the display's state behind it.
    const cChildResult result = RunInChild([this] {
        nPlatform::SetButtonAlertHook([](const nPlatform::ButtonAlert&) -> int { throw std::runtime_error("no"); });
        return frameWork.ExceptionNotification()->AcceptThrow("Game.cpp", 1) ? 1 : 2;
    });
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(1, result.exitCode);
}

// ---- The application base ---------------------------------------------------------------------------

TEST(Application, AnswersTheApplicationAndTheServiceViews)
{
    auto* const application = new cYXApp(0x5AFDAAE5, "Quillmoor");
    void* out = nullptr;
    ASSERT_TRUE(application->QueryInterface(kIID_cIYXApp, &out));
    auto* const applicationView = static_cast<cIYXApp*>(out);
    EXPECT_EQ(static_cast<cIYXApp*>(application), applicationView);
    ASSERT_TRUE(application->QueryInterface(kIID_cIYXSystemService, &out));
    auto* const serviceView = static_cast<cIYXSystemService*>(out);
    EXPECT_EQ(static_cast<cIYXSystemService*>(application), serviceView);

    EXPECT_STREQ("Quillmoor", applicationView->GetAppName()->ToChar());
    EXPECT_EQ(0x5AFDAAE5u, serviceView->GetServiceID());
    EXPECT_EQ(-2000000, serviceView->GetServicePriority());
    EXPECT_EQ(application->GetAppObject(), static_cast<cIYXUnknown*>(serviceView));
    EXPECT_TRUE(applicationView->CreateServices());
    EXPECT_TRUE(applicationView->AppStart());
    EXPECT_FALSE(applicationView->RunsOwnLoop());
    EXPECT_TRUE(applicationView->ConfigureResources());
    EXPECT_TRUE(serviceView->Shutdown());
    // Without a framework there is nothing to add services to.
    EXPECT_FALSE(applicationView->AddSystemService(serviceView));
    EXPECT_EQ(nullptr, applicationView->GetFrameWork());

    serviceView->Release();
    applicationView->Release();
}
