#include "YXFrame/Windows/tests/WinTestSupport.h"

#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"
#include "YXFrame/Windows/YXCursorManager.h"
#include "YXFrame/Windows/YXWinClasses.h"
#include "platform/PlatformClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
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
    cJBAutoRefCount<cTestWinMgr> manager{new cTestWinMgr(&clock)};
    std::vector<std::string> trace;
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
    // No graphic system, no cursor to show.
    EXPECT_FALSE(manager->ShowCursor(true));

    EXPECT_TRUE(manager->Shutdown());
    EXPECT_EQ(nullptr, manager->GetMainWin());
    EXPECT_EQ(nullptr, manager->GetCursorManager());
    // Nothing to draw without a main window.
    manager->DrawMainWinNow();
}

TEST_F(WinMgr, TheCaptureWindowTakesEveryMouseMessageInItsOwnCoordinates)
{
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
    manager->inputEvents.clear();
    EXPECT_FALSE(manager->ReleaseCaptureWin(other));
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(manager->inputEvents.empty());
    cYXWinMessage back(kWinMsgLButtonDown, 30, 40, 0x00100000);
    manager->DoMouseMessage(&back);
    trace.clear();
    EXPECT_TRUE(manager->ReleaseCaptureWin(capture));
    EXPECT_EQ((Lines{"C Capture C null"}), trace);
    EXPECT_EQ((std::vector<sInputEvent>{{kWinMsgMouseMove, 0x10, 0x0028001E}}), manager->inputEvents);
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
    }

    void TearDown() override
    {
        for (const uint32_t type : {kYXMessageWinModalBegin, kYXMessageWinModalEnd}) {
            scope->server->RemoveNotification(static_cast<cIYXWin*>(listener), type);
        }
        listener = nullptr;
        manager->Shutdown();
        scope.reset();
    }

    std::unique_ptr<cWinFrameworkScope> scope;
    cJBAutoRefCount<cTraceWin> listener;
    std::vector<std::string> framework;
};

} // namespace

TEST_F(WinModal, ALoopAttachesShowsAndDetachesAParentlessWindow)
{
    const auto dialog = Make("D");
    dialog->SetArea(100, 100, 200, 200);
    dialog->Hide();
    bool sawModal = false;
    manager->loopInput.push_back(sLoopEvent::Do([&] {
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
    }));
    manager->loopInput.push_back(sLoopEvent::End(dialog, 42));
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
    const auto outer = Make("O");
    const auto inner = Make("I");
    uint32_t innerResult = 0;
    manager->loopInput.push_back(sLoopEvent::Do([&] {
        manager->loopInput.push_back(sLoopEvent::Do([&] { manager->EndModal(outer, 5); }));
        manager->loopInput.push_back(sLoopEvent::End(inner, 7));
        innerResult = manager->DoModal(inner);
    }));
    EXPECT_EQ(5u, manager->DoModal(outer));
    EXPECT_EQ(7u, innerResult);
    EXPECT_EQ((Lines{"1 O 0", "1 I 1", "2 I 1", "2 O 0"}), framework);
}

TEST_F(WinModal, AQuitEndsEveryLoopAndStaysForTheMainLoop)
{
    const auto outer = Make("O");
    const auto inner = Make("I");
    uint32_t innerResult = 0;
    manager->loopInput.push_back(sLoopEvent::Do([&] {
        manager->loopInput.push_back(sLoopEvent::Quit());
        innerResult = manager->DoModal(inner);
    }));
    EXPECT_EQ(kYXModalQuit, manager->DoModal(outer));
    EXPECT_EQ(kYXModalQuit, innerResult);
    ASSERT_EQ(1u, manager->loopInput.size());
    EXPECT_EQ(sLoopEvent::kQuit, manager->loopInput.front().kind);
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
    manager->loopInput.push_back(sLoopEvent::Do([&] {
        manager->loopInput.push_back(sLoopEvent::End(inner, 1));
        manager->DoModal(inner);
    }));
    // Nothing ends the new window's loop: it runs out of input.
    EXPECT_EQ(kYXModalFailed, manager->DoModal(reborn));
    for (const sInputEvent& event : manager->inputEvents) {
        EXPECT_NE(kWinMsgEndModal, event.type);
    }
}

TEST_F(WinModal, ThePlainWindowIsMadeByClassIdAndJoinsTheManager)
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
