#include "YXFrame/Windows/tests/WinTestSupport.h"

#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"
#include "YXFrame/Windows/YXCursorManager.h"
#include "YXFrame/Windows/YXWinClasses.h"
#include "YXFrame/Windows/YXWinCtrlInterfaces.h"
#include "YXFrame/Windows/YXWinKeyAccelerator.h"
#include "mac/include/Win32User.h"
#include "platform/PlatformClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

class cTestClock : public nPlatform::Clock {
public:
    uint64_t Microseconds() override { return now; }
    void SleepMicroseconds(uint64_t microseconds) override { now += microseconds; }

    uint64_t now = 0;
};

class WinMgr : public ::testing::Test {
protected:
    // The manager stops while the windows' trace and the framework still
    // exist.
    void TearDown() override
    {
        manager->Shutdown();
        scope.reset();
    }

    cJBAutoRefCount<cTraceWin> Make(const std::string& name)
    {
        return cJBAutoRefCount<cTraceWin>(new cTraceWin(manager, name, &trace));
    }

    Lines Of(const std::string& name) const
    {
        Lines lines;
        for (const std::string& line : trace) {
            if (line.compare(0, name.size() + 1, name + " ") == 0) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    // Starts the manager with a main window of 640 x 480.
    void StartWithMain()
    {
        ASSERT_TRUE(manager->Init());
        manager->GetMainWin()->SetArea(0, 0, 640, 480);
    }

    cTestClock clock;
    cJBAutoRefCount<cYXWinMgrW32> manager{new cYXWinMgrW32(&clock)};
    std::vector<std::string> trace;
    std::unique_ptr<cWinFrameworkScope> scope;
};

// A window that is always built in the same storage, so a new one takes the
// address of the one destroyed before it.
alignas(std::max_align_t) unsigned char sSlotStorage[2048];

class cSlotWin : public cTraceWin {
public:
    using cTraceWin::cTraceWin;

    static void* operator new(size_t size)
    {
        EXPECT_LE(size, sizeof(sSlotStorage));
        return sSlotStorage;
    }
    static void operator delete(void*) {}
};

} // namespace

TEST_F(WinMgr, InitMakesAMainWindowAndACursorManagerOnce)
{
    EXPECT_EQ(kServiceID_cYXWinMgr, manager->GetServiceID());
    EXPECT_EQ(1250000, manager->GetServicePriority());
    EXPECT_EQ(5000001, manager->GetServiceTickPriority());
    void* face = nullptr;
    ASSERT_TRUE(manager->QueryInterface(kIID_cIYXWinMgr, &face));
    EXPECT_EQ(static_cast<cIYXWinMgr*>(manager), static_cast<cIYXWinMgr*>(face));
    manager->Release();

    ASSERT_TRUE(manager->Init());
    cIYXWin* const main = manager->GetMainWin();
    ASSERT_NE(nullptr, main);
    EXPECT_EQ(1u, main->GetSerial());
    EXPECT_TRUE(main->IsFlagSet(winflag_initialized));
    EXPECT_EQ(manager->GetKeyboard(), main->GetKeyboard());
    const auto* const cursors = dynamic_cast<cJBCursorManager*>(manager->GetCursorManager());
    ASSERT_NE(nullptr, cursors);
    EXPECT_TRUE(cursors->IsInitialized());
    EXPECT_TRUE(manager->Init());
    EXPECT_EQ(main, manager->GetMainWin());
    // No graphic system, no cursor of its own to show.
    EXPECT_FALSE(manager->ShowCursor(true));
    manager->ShowCursor(false);

    EXPECT_TRUE(manager->Shutdown());
    EXPECT_EQ(nullptr, manager->GetMainWin());
    EXPECT_EQ(nullptr, manager->GetCursorManager());
    // Nothing to draw without a main window.
    manager->DrawMainWinNow();
}

TEST_F(WinMgr, TheCaptureWindowTakesEveryMouseMessageInItsOwnCoordinates)
{
    scope.reset(new cWinFrameworkScope(manager));
    std::vector<sInputEvent>& inputEvents = scope->GetCanvas()->inputEvents;
    StartWithMain();
    const auto capture = Make("C");
    const auto other = Make("O");
    capture->SetArea(20, 20, 120, 120);
    other->SetArea(200, 200, 300, 300);
    ASSERT_TRUE(manager->GetMainWin()->AddChild(capture));
    ASSERT_TRUE(manager->GetMainWin()->AddChild(other));
    ASSERT_TRUE(capture->SetCapture());
    EXPECT_EQ((Lines{"C Capture null C"}), trace);
    trace.clear();

    cYXWinMessage press(kWinMsgLButtonDown, 30, 40, 0x00100000);
    manager->DoMouseMessage(&press);
    EXPECT_EQ((Lines{"C GotFocus null", "C Enter null", "C LDown 10 20 0x10"}), Of("C"));
    EXPECT_EQ(10u, press.a);

    // Outside it, a press still goes to it.
    trace.clear();
    cYXWinMessage outside(kWinMsgRButtonDown, 250, 250, 0x00200000);
    manager->DoMouseMessage(&outside);
    EXPECT_EQ((Lines{"C RDown 230 230 0x20"}), trace);

    // Only the holder can release it; the last position comes back as a move.
    trace.clear();
    inputEvents.clear();
    EXPECT_FALSE(manager->ReleaseCaptureWin(other));
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(inputEvents.empty());
    cYXWinMessage back(kWinMsgLButtonDown, 30, 40, 0x00100000);
    manager->DoMouseMessage(&back);
    trace.clear();
    EXPECT_TRUE(manager->ReleaseCaptureWin(capture));
    EXPECT_EQ((Lines{"C Capture C null"}), trace);
    // The left button's modifier bit reaches the platform as its button bit.
    EXPECT_EQ((std::vector<sInputEvent>{{0x200, 0x1, 0x0028001E}}), inputEvents);
    EXPECT_EQ(nullptr, manager->GetCaptureWin());
}

TEST_F(WinMgr, ADisabledCaptureWindowGetsMovesButNoPresses)
{
    StartWithMain();
    const auto capture = Make("C");
    capture->SetArea(20, 20, 120, 120);
    ASSERT_TRUE(manager->GetMainWin()->AddChild(capture));
    capture->SetCapture();
    capture->SetFlag(winflag_enabled | winflag_moveable, false);
    trace.clear();

    cYXWinMessage move(kWinMsgMouseMove, 25, 25, 0);
    manager->DoMouseMessage(&move);
    EXPECT_EQ((Lines{"C Enter null", "C Move 5 5 0x0"}), trace);
    trace.clear();
    cYXWinMessage press(kWinMsgLButtonDown, 25, 25, 0x00100000);
    EXPECT_FALSE(manager->DoMouseMessage(&press));
    EXPECT_TRUE(Of("C").size() <= 1u);
    EXPECT_TRUE(std::none_of(trace.begin(), trace.end(), [](const std::string& line) {
        return line.find("LDown") != std::string::npos;
    }));
}

TEST_F(WinMgr, AnUpdateDeliversWhatWasQueuedWhenItBegan)
{
    const auto first = Make("A");
    const auto second = Make("B");
    bool postedMore = false;
    first->onMessage = [&](cYXMessage* message) {
        if (message->type == kWinMsgCommand && !postedMore) {
            postedMore = true;
            first->PostWinMessageArgs(first, kWinMsgCommand, 99, 0, 0);
        }
    };
    manager->PostWinMessageArgs(first, kWinMsgCommand, 1, 0, 0);
    manager->PostWinMessageArgs(second, kWinMsgCommand, 2, 0, 0);
    manager->PostWinMessageArgs(first, kWinMsgCommand, 3, 0, 0);
    manager->Update();
    EXPECT_EQ((Lines{"A Command 1 0", "B Command 2 0", "A Command 3 0"}), trace);
    trace.clear();
    manager->Update();
    EXPECT_EQ((Lines{"A Command 99 0"}), trace);
}

TEST_F(WinMgr, ABroadcastReachesEveryWindowOnceAndDefersDestruction)
{
    const auto first = Make("A");
    const auto second = Make("B");
    const auto third = Make("C");
    for (cTraceWin* const window : {static_cast<cTraceWin*>(first), static_cast<cTraceWin*>(second),
                                    static_cast<cTraceWin*>(third)}) {
        window->Init();
    }
    bool liveAfterAsking = false;
    second->onMessage = [&](cYXMessage* message) {
        if (message->type == kWinMsgActivateApp) {
            EXPECT_TRUE(second->DestroyWin(second));
            liveAfterAsking = second->IsInitialized();
        }
    };
    manager->PostWinMessageArgs(nullptr, kWinMsgActivateApp, 1, 0, 0);
    manager->PostWinMessageArgs(nullptr, kWinMsgTick, 5, 0, 0);
    manager->DispatchPostedMessages();
    EXPECT_TRUE(liveAfterAsking);
    EXPECT_FALSE(second->IsInitialized());
    EXPECT_TRUE(first->IsInitialized());
    std::vector<std::string> sorted = trace;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ((Lines{"A Tick 5", "B Tick 5", "C Tick 5"}), sorted);
}

TEST_F(WinMgr, DestroyingASubtreeQueuesItsRootOnce)
{
    const auto parent = Make("P");
    parent->Init();
    bool childDestroyed = false;
    {
        const auto child = Make("C");
        child->destroyed = &childDestroyed;
        ASSERT_TRUE(parent->AddChild(child));
    }
    cIYXWin* const child = parent->GetChildByID(0);
    EXPECT_EQ(1, manager->BeginMessageProcessing());
    EXPECT_TRUE(manager->DestroyWin(parent));
    EXPECT_TRUE(manager->IsDestroyQueued(child));
    EXPECT_TRUE(manager->DestroyWin(child));
    EXPECT_FALSE(childDestroyed);
    EXPECT_EQ(0, manager->EndMessageProcessing());
    EXPECT_TRUE(childDestroyed);
    EXPECT_FALSE(parent->IsInitialized());
    EXPECT_EQ(0, manager->EndMessageProcessing());
}

TEST_F(WinMgr, AChildWaitingForDestructionForgetsAParentThatWentFirst)
{
    const auto child = Make("C");
    EXPECT_EQ(1, manager->BeginMessageProcessing());
    {
        const auto parent = Make("P");
        parent->Init();
        ASSERT_TRUE(parent->AddChild(child));
        EXPECT_TRUE(manager->DestroyWin(child));
    }
    // The parent is gone; the child, still held here, waits in the queue.
    EXPECT_EQ(nullptr, child->GetParentWin());
    EXPECT_TRUE(child->IsInitialized());
    EXPECT_EQ(0, manager->EndMessageProcessing());
    EXPECT_FALSE(child->IsInitialized());
}

TEST_F(WinMgr, APostToADestroyedWindowIsDroppedEvenAtAReusedAddress)
{
    cSlotWin* const dead = new cSlotWin(manager, "old", &trace);
    dead->AddRef();
    const uint32_t deadSerial = dead->GetSerial();
    manager->PostWinMessageArgs(dead, kWinMsgCommand, 1, 0, 0);
    dead->Release();

    const cJBAutoRefCount<cSlotWin> reborn(new cSlotWin(manager, "new", &trace));
    ASSERT_EQ(static_cast<void*>(dead), static_cast<void*>(reborn));
    EXPECT_NE(deadSerial, reborn->GetSerial());
    manager->Update();
    EXPECT_TRUE(trace.empty());

    // Posts made after the new window was built reach it.
    manager->PostWinMessageArgs(reborn, kWinMsgCommand, 2, 0, 0);
    manager->Update();
    EXPECT_EQ((Lines{"new Command 2 0"}), trace);
}

TEST_F(WinMgr, ADeferredDestructionDoesNotReachANewWindowAtTheSameAddress)
{
    const auto driver = Make("driver");
    cSlotWin* const doomed = new cSlotWin(manager, "old", &trace);
    doomed->AddRef();
    cJBAutoRefCount<cSlotWin> reborn;
    driver->onMessage = [&](cYXMessage* message) {
        if (message->type != kWinMsgActivateApp || reborn) {
            return;
        }
        if (manager->IsWinValid(doomed)) {
            manager->DestroyWin(doomed);
            doomed->Release();
            reborn = new cSlotWin(manager, "new", &trace);
            reborn->Init();
        }
    };
    manager->PostWinMessageArgs(nullptr, kWinMsgActivateApp, 1, 0, 0);
    manager->Update();
    ASSERT_TRUE(reborn);
    ASSERT_EQ(static_cast<void*>(doomed), static_cast<void*>(reborn));
    EXPECT_TRUE(reborn->IsInitialized());
}

TEST_F(WinMgr, TicksGoInSerialOrderAndSurviveRemovalsDuringTheWalk)
{
    clock.now = 0;
    ASSERT_TRUE(manager->Init());
    const auto first = Make("A");
    const auto second = Make("B");
    const auto third = Make("C");
    for (cTraceWin* const window : {static_cast<cTraceWin*>(third), static_cast<cTraceWin*>(second),
                                    static_cast<cTraceWin*>(first)}) {
        window->Init();
        window->SetFlag(winflag_tick, true);
    }
    first->onMessage = [&](cYXMessage* message) {
        if (message->type == kWinMsgTick) {
            manager->RemoveTickWin(second);
            first->onMessage = nullptr;
        }
    };
    third->onMessage = [&](cYXMessage* message) {
        if (message->type == kWinMsgTick) {
            third->SetFlag(winflag_tick, false);
        }
    };
    clock.now = 1500000;
    manager->Update();
    EXPECT_EQ((Lines{"A Tick 1500", "C Tick 1500"}), trace);
    trace.clear();
    manager->Update();
    EXPECT_EQ((Lines{"A Tick 1500"}), trace);

    // Shutdown takes a window out of the set.
    first->Shutdown();
    trace.clear();
    manager->Update();
    EXPECT_TRUE(trace.empty());
}

TEST_F(WinMgr, MouseOverChangesSendLeaveThenEnter)
{
    const auto first = Make("A");
    const auto second = Make("B");
    EXPECT_TRUE(manager->SetMouseOverWin(first));
    EXPECT_FALSE(manager->SetMouseOverWin(first));
    EXPECT_TRUE(manager->SetMouseOverWin(second));
    EXPECT_EQ((Lines{"A Enter null", "A Leave B", "B Enter A"}), trace);

    // The pointer leaving the canvas clears it.
    trace.clear();
    cYXWinMessage left(kWinMsgMouseLeave, 0, 0, 0);
    EXPECT_TRUE(manager->DoMouseMessage(&left));
    EXPECT_EQ((Lines{"B Leave null"}), trace);
    EXPECT_EQ(nullptr, manager->GetMouseOverWin());
}

TEST_F(WinMgr, ForgettingAWindowMovesTheFocusToItsOwner)
{
    StartWithMain();
    const auto panel = Make("P");
    const auto edit = Make("E");
    ASSERT_TRUE(manager->GetMainWin()->AddChild(panel));
    ASSERT_TRUE(panel->AddChild(edit));
    manager->SetFocusWin(edit);
    manager->SetMouseOverWin(edit);
    edit->SetCapture();
    ASSERT_TRUE(manager->GetMainWin()->RemoveChild(panel));
    EXPECT_EQ(nullptr, manager->GetCaptureWin());
    EXPECT_EQ(manager->GetMainWin(), manager->GetFocusWin());
    EXPECT_EQ(nullptr, manager->GetMouseOverWin());
}

// ---- Modal loops ---------------------------------------------------------------------

namespace {

// A window message type no window handles: the runner's cue.
constexpr uint32_t kRunNextAction = 0x7001;

class WinModal : public WinMgr {
protected:
    void SetUp() override
    {
        scope.reset(new cWinFrameworkScope(manager));
        StartWithMain();
        listener = Make("L");
        for (const uint32_t type : {kYXMessageWinModalBegin, kYXMessageWinModalEnd}) {
            scope->server->AddNotification(static_cast<cIYXWin*>(listener), type);
        }
        listener->onMessage = [this](cYXMessage* message) {
            framework.push_back(std::to_string(message->type == kYXMessageWinModalBegin ? 1 : 2) + " " +
                                cTraceWin::NameOf(YXWinParamPointer<cIYXWin>(message->b)) + " " +
                                std::to_string(message->c));
        };
        runner = Make("R");
        runner->onMessage = [this](cYXMessage* message) {
            if (message->type == kRunNextAction && !actions.empty()) {
                const std::function<void()> action = actions.front();
                actions.pop_front();
                action();
            }
        };
    }

    void TearDown() override
    {
        for (const uint32_t type : {kYXMessageWinModalBegin, kYXMessageWinModalEnd}) {
            scope->server->RemoveNotification(static_cast<cIYXWin*>(listener), type);
        }
        listener = nullptr;
        runner = nullptr;
        WinMgr::TearDown();
    }

    // Runs the action in a later framework pass, as a handler of a posted
    // window message.
    void During(std::function<void()> action)
    {
        actions.push_back(std::move(action));
        manager->PostWinMessageArgs(runner, kRunNextAction, 0, 0, 0);
    }

    cJBAutoRefCount<cTraceWin> listener;
    cJBAutoRefCount<cTraceWin> runner;
    std::deque<std::function<void()>> actions;
    std::vector<std::string> framework;
};

} // namespace

TEST_F(WinModal, ALoopAttachesShowsAndDetachesAParentlessWindow)
{
    const auto dialog = Make("D");
    dialog->SetArea(100, 100, 200, 200);
    dialog->Hide();
    bool sawModal = false;
    During([&] {
        sawModal = dialog->IsFlagSet(winflag_modal) && dialog->IsVisible() && manager->IsInModal() &&
                   dialog->GetParentWin() == manager->GetMainWin() && manager->GetFocusWin() == dialog;
        // A click outside the modal window reaches nobody.
        trace.clear();
        cYXWinMessage outside(kWinMsgLButtonDown, 300, 300, 0x00100000);
        EXPECT_FALSE(manager->DoMouseMessage(&outside));
        EXPECT_TRUE(trace.empty());
        cYXWinMessage inside(kWinMsgLButtonDown, 150, 150, 0x00100000);
        manager->DoMouseMessage(&inside);
        EXPECT_EQ((Lines{"D Enter null", "D LDown 50 50 0x10"}), Of("D"));
        manager->EndModal(dialog, 42);
    });
    EXPECT_EQ(42u, manager->DoModal(dialog));
    EXPECT_TRUE(sawModal);
    EXPECT_FALSE(dialog->IsFlagSet(winflag_modal));
    EXPECT_EQ(nullptr, dialog->GetParentWin());
    EXPECT_EQ(0, manager->GetModalDepth());
    EXPECT_EQ(manager->GetMainWin(), manager->GetFocusWin());
    EXPECT_EQ((Lines{"1 D 0", "2 D 0"}), framework);
}

TEST_F(WinModal, RefusesWhatCannotRun)
{
    const cJBAutoRefCount<cTraceWin> stray(new cTraceWin(nullptr, "X", &trace));
    EXPECT_EQ(kYXModalFailed, manager->DoModal(stray));
    EXPECT_EQ(kYXModalFailed, manager->DoModal(nullptr));
    EXPECT_TRUE(framework.empty());
    // No message box class is bound.
    EXPECT_EQ(-1, manager->MessageBox("text", "caption", 0));
}

TEST_F(WinModal, AnEndForTheOuterLoopWaitsForTheInnerOne)
{
    const auto outer = Make("A");
    const auto inner = Make("B");
    uint32_t innerResult = 0;
    During([&] {
        During([&] {
            manager->EndModal(outer, 7);
            manager->EndModal(inner, 3);
        });
        innerResult = manager->DoModal(inner);
    });
    EXPECT_EQ(7u, manager->DoModal(outer));
    EXPECT_EQ(3u, innerResult);
    EXPECT_EQ((Lines{"1 A 0", "1 B 1", "2 B 1", "2 A 0"}), framework);
    // The end message carries the window whole, as the platform message's
    // first parameter.
    const std::vector<sInputEvent>& sent = scope->GetCanvas()->inputEvents;
    ASSERT_EQ(3u, sent.size());
    EXPECT_EQ((sInputEvent{kYXPlatformEndModal, YXWinPointerParam(static_cast<cIYXWin*>(outer)), 7}), sent[0]);
    EXPECT_EQ(sent[0], sent[2]);
}

TEST_F(WinModal, AQuitEndsEveryLoopAndStaysForTheMainLoop)
{
    const auto outer = Make("A");
    const auto inner = Make("B");
    uint32_t innerResult = 0;
    During([&] {
        During([&] { PostMessage(nullptr, WM_QUIT, 5, 0); });
        innerResult = manager->DoModal(inner);
    });
    EXPECT_EQ(kYXModalQuit, manager->DoModal(outer));
    EXPECT_EQ(kYXModalQuit, innerResult);
    MSG message{};
    ASSERT_TRUE(PeekMessage(&message, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD));
    EXPECT_EQ(static_cast<UINT>(WM_QUIT), message.message);
    EXPECT_EQ(5u, message.wParam);
    EXPECT_FALSE(PeekMessage(&message, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD));
}

TEST_F(WinModal, AWindowDestroyedWithoutAnEndEndsItsLoop)
{
    const auto outer = Make("A");
    const auto inner = Make("B");
    inner->Init();
    uint32_t innerResult = 0;
    uint32_t innerPassesAfterDestruction = 0;
    During([&] {
        During([&] {
            manager->DestroyWin(inner);
            // Counts the framework passes the inner loop still runs.
            During([&] {
                if (manager->GetModalDepth() == 2) {
                    ++innerPassesAfterDestruction;
                }
            });
        });
        innerResult = manager->DoModal(inner);
        manager->EndModal(outer, 4);
    });
    EXPECT_EQ(4u, manager->DoModal(outer));
    EXPECT_EQ(kYXModalFailed, innerResult);
    EXPECT_EQ(0u, innerPassesAfterDestruction);
    EXPECT_FALSE(inner->IsFlagSet(winflag_initialized));
}

TEST_F(WinModal, AWindowWaitingForDeferredDestructionEndsItsLoop)
{
    const auto dialog = Make("D");
    dialog->Init();
    // A destruction requested while a broadcast is delivered waits for its
    // end; the loop does not wait for it.
    dialog->onMessage = [&](cYXMessage* message) {
        if (message->type == kRunNextAction + 1) {
            manager->DestroyWin(dialog);
        }
    };
    During([&] {
        manager->BeginMessageProcessing();
        cYXWinMessage request(kRunNextAction + 1, 0, 0, 0);
        dialog->DoMessage(&request);
        EXPECT_TRUE(manager->IsDestroyQueued(dialog));
    });
    EXPECT_EQ(kYXModalFailed, manager->DoModal(dialog));
    EXPECT_TRUE(dialog->IsFlagSet(winflag_initialized));
    manager->EndMessageProcessing();
    EXPECT_FALSE(dialog->IsFlagSet(winflag_initialized));
}

TEST_F(WinModal, AStoredResultDoesNotEndANewWindowAtTheSameAddress)
{
    cSlotWin* const dead = new cSlotWin(manager, "old", &trace);
    dead->AddRef();
    manager->SetModalResult(dead, 7);
    dead->Release();
    const cJBAutoRefCount<cSlotWin> reborn(new cSlotWin(manager, "new", &trace));
    ASSERT_EQ(static_cast<void*>(dead), static_cast<void*>(reborn));
    const auto inner = Make("I");
    During([&] {
        During([&] { manager->EndModal(inner, 1); });
        manager->DoModal(inner);
        manager->EndModal(reborn, 9);
    });
    EXPECT_EQ(9u, manager->DoModal(reborn));
    // Only the two ends the test asked for went out: nothing replayed the
    // dead window's result.
    EXPECT_EQ(2u, scope->GetCanvas()->inputEvents.size());
}

TEST_F(WinModal, TheWindowClassesAreMadeByClassId)
{
    ASSERT_TRUE(YXBindWinClasses());
    void* made = nullptr;
    ASSERT_TRUE(YXWinCOMDirector()->GetClassObject(kCLSID_cYXWin, kIID_cIYXWin, &made));
    cIYXWin* const window = static_cast<cIYXWin*>(made);
    EXPECT_TRUE(manager->IsWinValid(window));
    EXPECT_EQ(static_cast<cIYXWinMgr*>(manager), window->GetWinMgr());
    EXPECT_EQ(manager->GetKeyboard(), window->GetKeyboard());
    window->Release();
    EXPECT_FALSE(manager->IsWinValid(window));

    const struct {
        cYXTableCOMDirector* director;
        uint32_t classId;
        uint32_t iid;
    } classes[] = {
        {YXWin32COMDirector(), kCLSID_cYXWinMgrW32, kIID_cIYXWinMgr},
        {YXWinCOMDirector(), kCLSID_cYXWinCtrlMgr, kIID_cIYXWinCtrlMgr},
        {YXWinCOMDirector(), kCLSID_cJBWinKeyAccelerator, kIID_cIYXWinKeyAccelerator},
        {QVCommonCOMDirector(), kCLSID_cYXWinProcMgr, kIID_cIYXWinProcMgr},
    };
    for (const auto& entry : classes) {
        void* object = nullptr;
        ASSERT_TRUE(entry.director->GetClassObject(entry.classId, entry.iid, &object)) << std::hex << entry.classId;
        static_cast<cIYXUnknown*>(object)->Release();
    }
}

// ---- Threads ------------------------------------------------------------------------------

TEST_F(WinMgr, PostingFromOtherThreadsKeepsEachThreadsOrder)
{
    constexpr uint32_t kThreads = 4;
    constexpr uint32_t kPostsEach = 200;
    const auto target = Make("T");
    std::vector<std::vector<uint32_t>> received(kThreads);
    size_t total = 0;
    target->onMessage = [&](cYXMessage* message) {
        if (message->type == kWinMsgCommand) {
            received[message->a].push_back(static_cast<uint32_t>(message->b));
            ++total;
        }
    };
    cIYXWin* const targetWin = target;
    std::vector<std::thread> posters;
    for (uint32_t thread = 0; thread < kThreads; ++thread) {
        posters.emplace_back([this, thread, targetWin] {
            for (uint32_t sequence = 0; sequence < kPostsEach; ++sequence) {
                manager->PostWinMessageArgs(targetWin, kWinMsgCommand, thread, sequence, 0);
            }
        });
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (total < kThreads * kPostsEach && std::chrono::steady_clock::now() < deadline) {
        manager->Update();
        std::this_thread::yield();
    }
    for (std::thread& poster : posters) {
        poster.join();
    }
    manager->Update();
    ASSERT_EQ(kThreads * kPostsEach, total);
    for (uint32_t thread = 0; thread < kThreads; ++thread) {
        ASSERT_EQ(kPostsEach, received[thread].size());
        EXPECT_TRUE(std::is_sorted(received[thread].begin(), received[thread].end())) << thread;
    }
}
