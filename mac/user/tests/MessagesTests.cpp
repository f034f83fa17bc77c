#include "mac/user/UserInternal.h"

#include "mac/include/Win32Threads.h"
#include "mac/user/tests/UserTestSupport.h"
#include "platform/PlatformWindow.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using nMacUserTest::UserTest;

MSG Record(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    MSG msg{};
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    return msg;
}

// Input as the pump queues it: neither posted nor sent.
void QueueInput(HWND window, UINT message, WPARAM wParam = 0)
{
    nMacUser::QueueMessage(1, Record(window, message, wParam), false, false);
}

// Takes every message the queue gives for the range, in order.
std::vector<UINT> Drain(UINT first = 0, UINT last = 0)
{
    std::vector<UINT> messages;
    MSG msg{};
    while (messages.size() < 100 && PeekMessage(&msg, nullptr, first, last, PM_REMOVE | PM_NOYIELD))
        messages.push_back(msg.message);
    return messages;
}

using Messages = UserTest;

TEST_F(Messages, InputThenPaintThenQuit)
{
    HWND window = reinterpret_cast<HWND>(0x1000);
    PostQuitMessage(0);
    nMacUser::QueueMessage(1, Record(window, WM_PAINT), false, false);
    QueueInput(window, WM_KEYDOWN, 'A');
    EXPECT_EQ(Drain(), (std::vector<UINT>{WM_KEYDOWN, WM_PAINT, WM_QUIT}));
}

TEST_F(Messages, SentThenPostedThenInputThenPaintThenQueuedTimersThenQuit)
{
    HWND window = reinterpret_cast<HWND>(0x1000);
    PostQuitMessage(0);
    PostMessage(window, WM_TIMER, 7, 0);
    PostMessage(window, WM_PAINT, 0, 0);
    QueueInput(window, WM_KEYUP);
    PostMessage(window, WM_CLOSE, 0, 0);
    nMacUser::QueueMessage(1, Record(window, WM_CHAR), false, true);
    EXPECT_EQ(Drain(), (std::vector<UINT>{WM_CHAR, WM_CLOSE, WM_KEYUP, WM_PAINT, WM_TIMER, WM_QUIT}));
}

TEST_F(Messages, TwoPaintsOfAWindowBecomeOneWithTheSecondsParameters)
{
    HWND window = reinterpret_cast<HWND>(0x1000);
    HWND other = reinterpret_cast<HWND>(0x2000);
    PostMessage(window, WM_PAINT, 1, 2);
    PostMessage(other, WM_PAINT, 5, 6);
    PostMessage(window, WM_PAINT, 3, 4);
    MSG msg{};
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD));
    EXPECT_EQ(msg.hwnd, window);
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_EQ(msg.lParam, 4);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD));
    EXPECT_EQ(msg.hwnd, other);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD));
}

TEST_F(Messages, TwoTimerMessagesOfAWindowAndIdKeepTheFirst)
{
    HWND window = reinterpret_cast<HWND>(0x1000);
    PostMessage(window, WM_TIMER, 9, 1);
    PostMessage(window, WM_TIMER, 9, 2);
    PostMessage(window, WM_TIMER, 8, 3);
    MSG msg{};
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD));
    EXPECT_EQ(msg.lParam, 1);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD));
    EXPECT_EQ(msg.wParam, 8u);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD));
}

TEST_F(Messages, AMouseMoveIsFollowedBySetCursor)
{
    HWND window = reinterpret_cast<HWND>(0x1000);
    MSG move = Record(window, WM_MOUSEMOVE, 1, MAKELPARAM(10, 20));
    move.pt = POINT{10, 20};
    nMacUser::QueueMessage(1, move, false, false);
    MSG msg{};
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_MOUSEMOVE));
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_SETCURSOR));
    EXPECT_EQ(msg.hwnd, window);
    EXPECT_EQ(msg.wParam, reinterpret_cast<WPARAM>(window));
    EXPECT_EQ(msg.lParam, 1);
    EXPECT_EQ(msg.pt.x, 10);
}

TEST_F(Messages, RangesAndTheQuitThatAlwaysQualifies)
{
    HWND window = reinterpret_cast<HWND>(0x1000);
    PostQuitMessage(3);
    QueueInput(window, WM_CLOSE);
    MSG msg{};
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 256, 264, PM_REMOVE | PM_NOYIELD));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 0u);
    QueueInput(window, WM_KEYDOWN);
    PostQuitMessage(0);
    EXPECT_EQ(Drain(256, 264), (std::vector<UINT>{WM_KEYDOWN, WM_QUIT}));
    // Message 0 never qualifies, whatever the range says.
    QueueInput(window, WM_NULL);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 5, PM_REMOVE | PM_NOYIELD));
    EXPECT_TRUE(PeekMessage(&msg, nullptr, 16, 16, PM_REMOVE | PM_NOYIELD));
}

TEST_F(Messages, PeekWithoutRemoveLeavesTheMessage)
{
    PostMessage(nullptr, WM_CLOSE, 1, 2);
    MSG msg{};
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_NOYIELD));
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD));
    EXPECT_EQ(msg.lParam, 2);
    EXPECT_EQ(msg.time, static_cast<DWORD>(mNow));
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD));
}

TEST_F(Messages, ANullRecordStillPumpsOneEvent)
{
    nPlatform::Event first;
    first.kind = nPlatform::EventKind::kOther;
    nPlatform::Event second;
    second.kind = nPlatform::EventKind::kMouseWheel;
    nPlatform::PostEvent(first);
    nPlatform::PostEvent(second);
    EXPECT_EQ(PeekMessage(nullptr, nullptr, 0, 0, PM_REMOVE), 0);
    nPlatform::Event next;
    ASSERT_TRUE(nPlatform::PollEvent(&next));
    EXPECT_EQ(next.kind, nPlatform::EventKind::kMouseWheel);
}

TEST_F(Messages, TimersAreOfferedOnlyOnceStrictlyOverdue)
{
    HWND window = reinterpret_cast<HWND>(0x1000);
    ASSERT_EQ(SetTimer(window, 5, 0, nullptr), 5u);
    MSG msg{};
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD));
    mNow += 1;
    // Flags 3 is not exactly PM_REMOVE: the timer stays due.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(msg.hwnd, window);
    EXPECT_EQ(msg.wParam, 5u);
    EXPECT_EQ(msg.time, static_cast<DWORD>(mNow - 1));
    EXPECT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD));
    // Exactly PM_REMOVE rearms it.
    EXPECT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    // A range without WM_TIMER never offers it.
    mNow += 10;
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 256, 264, PM_REMOVE));
    EXPECT_TRUE(PeekMessage(&msg, nullptr, 275, 275, PM_REMOVE));
}

TEST_F(Messages, TheMostOverdueTimerComesFirstAndQueuedMessagesBeforeIt)
{
    SetTimer(reinterpret_cast<HWND>(0x1000), 1, 30, nullptr);
    SetTimer(reinterpret_cast<HWND>(0x2000), 2, 10, nullptr);
    mNow += 40;
    PostMessage(nullptr, WM_CLOSE, 0, 0);
    MSG msg{};
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_CLOSE));
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 2u);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 1u);
}

TEST_F(Messages, TimerIdsAndSlotNumbers)
{
    HWND window = reinterpret_cast<HWND>(0x1000);
    EXPECT_EQ(SetTimer(window, 0, 100, nullptr), 1u);
    EXPECT_FALSE(KillTimer(window, 1));
    EXPECT_TRUE(KillTimer(window, 0));
    EXPECT_FALSE(KillTimer(window, 0));

    // Without a window the answer is the slot number.
    EXPECT_EQ(SetTimer(nullptr, 77, 100, nullptr), 1u);
    EXPECT_EQ(SetTimer(window, 3, 100, nullptr), 3u);
    EXPECT_EQ(SetTimer(nullptr, 77, 100, nullptr), 3u);
    // Slot 2 holds a window's timer: not for the windowless call.
    EXPECT_FALSE(KillTimer(nullptr, 2));
    EXPECT_FALSE(KillTimer(nullptr, 0));
    EXPECT_FALSE(KillTimer(nullptr, 11));
    EXPECT_TRUE(KillTimer(nullptr, 1));

    // Setting a window's timer again replaces it.
    EXPECT_EQ(SetTimer(window, 3, 50, nullptr), 3u);
    for (int extra = 0; extra < 8; ++extra)
        ASSERT_NE(SetTimer(nullptr, 0, 100, nullptr), 0u);
    EXPECT_EQ(SetTimer(nullptr, 0, 100, nullptr), 0u);
}

TEST_F(Messages, AnIdleQueueStillSeesItsTimers)
{
    SetTimer(nullptr, 0, 5, nullptr);
    mNow += 6;
    MSG msg{};
    EXPECT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
}

TEST_F(Messages, AnotherThreadsTimerIsNotOffered)
{
    std::thread owner([] { SetTimer(reinterpret_cast<HWND>(0x1000), 1, 0, nullptr); });
    owner.join();
    mNow += 5;
    MSG msg{};
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Messages, PostsFromOtherThreadsAreSentAndUnknownThreadsMeanTheMainThread)
{
    ThreadHANDLE::Main();
    const DWORD self = GetCurrentThreadId();
    ASSERT_EQ(ThreadHANDLE::Main()->ThreadId(), self);
    PostMessage(nullptr, WM_KEYDOWN, 0, 0);
    std::thread poster([self] {
        nMacUser::PostMessageToThread(self, nullptr, WM_CLOSE, 0, 0);
        // No thread has this id.
        nMacUser::PostMessageToThread(0x7FFFFFF0, nullptr, WM_CHAR, 0, 0);
    });
    poster.join();
    EXPECT_EQ(Drain(), (std::vector<UINT>{WM_CLOSE, WM_CHAR, WM_KEYDOWN}));
}

TEST_F(Messages, TranslateRecognisesKeyMessagesOnly)
{
    struct Case {
        UINT message;
        BOOL expected;
    } const cases[] = {{WM_KEYDOWN, 1}, {WM_KEYUP, 1}, {WM_SYSKEYDOWN, 1}, {WM_SYSKEYUP, 1},
                       {WM_CHAR, 0},    {WM_PAINT, 0}};
    for (const Case& c : cases) {
        const MSG msg = Record(nullptr, c.message);
        EXPECT_EQ(TranslateMessage(&msg), c.expected) << c.message;
    }
    EXPECT_EQ(TranslateMessage(nullptr), 0);
    EXPECT_TRUE(Drain().empty());
}

TEST_F(Messages, WaitMessageReturnsOnceSomethingIsQueued)
{
    PostMessage(nullptr, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitMessage(), 1);
    EXPECT_EQ(Drain(), (std::vector<UINT>{WM_CLOSE}));
}

bool HandleEverything(const nPlatform::Event&, void* context)
{
    ++*static_cast<int*>(context);
    return true;
}

bool TranslateAsKeyDown(const nPlatform::Event& event, MSG* msg)
{
    msg->message = WM_KEYDOWN;
    msg->wParam = event.character;
    return true;
}

TEST_F(Messages, EscapeSkipsTheHandlersAndGoesToTheTranslation)
{
    int handled = 0;
    nPlatform::AddApplicationEventHandler(&HandleEverything, &handled);
    nMacUser::SetInputEventTranslator(&TranslateAsKeyDown);
    nPlatform::Event key;
    key.kind = nPlatform::EventKind::kKeyDown;
    key.character = 'a';
    nPlatform::PostEvent(key);
    key.character = 27;
    nPlatform::PostEvent(key);
    MSG msg{};
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD));
    EXPECT_EQ(handled, 1);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD));
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(msg.wParam, 27u);
    EXPECT_EQ(msg.time, static_cast<DWORD>(mNow));
    nMacUser::SetInputEventTranslator(nullptr);
    nPlatform::RemoveApplicationEventHandler(&HandleEverything, &handled);
}

TEST_F(Messages, QuittingTheApplicationClosesTheMainWindowOrTheThread)
{
    nPlatform::Event quit;
    quit.kind = nPlatform::EventKind::kApplicationQuit;
    nPlatform::PostEvent(quit);
    MSG msg{};
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_CLOSE));
    EXPECT_EQ(msg.hwnd, nullptr);

    HWND main = MakeWindow(0);
    nPlatform::PostEvent(quit);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_CLOSE));
    EXPECT_EQ(msg.hwnd, main);
}

TEST_F(Messages, DispatchAndSendReachTheProcedureOfLiveWindowsOnly)
{
    HWND main = MakeWindow(0);
    mCalls.clear();
    MSG msg = Record(main, WM_CLOSE + 100, 1, 2);
    EXPECT_EQ(DispatchMessage(&msg), 42);
    msg.hwnd = nullptr;
    EXPECT_EQ(DispatchMessage(&msg), 42);
    ASSERT_EQ(mCalls.size(), 2u);
    // A thread message goes to the main window's procedure with no window.
    EXPECT_EQ(mCalls[1].window, nullptr);
    EXPECT_EQ(SendMessage(main, WM_CLOSE + 100, 0, 0), 42);
    EXPECT_EQ(DispatchMessage(nullptr), 0);
    DestroyWindow(main);
    mCalls.clear();
    msg.hwnd = main;
    EXPECT_EQ(DispatchMessage(&msg), 0);
    EXPECT_EQ(SendMessage(main, WM_CLOSE + 100, 0, 0), 0);
    EXPECT_EQ(SendMessage(nullptr, WM_CLOSE + 100, 0, 0), 0);
    EXPECT_TRUE(mCalls.empty());
}

} // namespace
