#include "mac/user/UserInternal.h"

#include "mac/include/GameDisplay.h"
#include "mac/include/Win32Errors.h"
#include "mac/include/Win32Kernel.h"
#include "mac/user/tests/UserTestSupport.h"
#include "platform/PlatformWindow.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using nMacUserTest::UserTest;

nPlatform::Window* PlatformOf(HWND window)
{
    return static_cast<HWND_Mac*>(window)->platformWindow;
}

nPlatform::Bounds ContentOf(HWND window)
{
    return nPlatform::GetContentBounds(PlatformOf(window));
}

// Takes every queued message, in order.
std::vector<MSG> DrainQueue()
{
    std::vector<MSG> messages;
    MSG msg{};
    while (messages.size() < 100 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD))
        messages.push_back(msg);
    return messages;
}

using Windows = UserTest;

TEST_F(Windows, DefaultPositionAndSizeFillTheGameDisplay)
{
    HWND window = MakeWindow(0, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(ContentOf(window), (nPlatform::Bounds{0, 0, 1024, 768}));
}

TEST_F(Windows, ADefaultPositionCentresTheWindowOnTheGameDisplay)
{
    HWND window = MakeWindow(0, CW_USEDEFAULT, 0, 401, 300);
    EXPECT_EQ(ContentOf(window), (nPlatform::Bounds{311, 234, 712, 534}));
}

TEST_F(Windows, AWindowWiderThanTheDisplayIsShiftedSoItsRightEdgeMeetsTheDisplays)
{
    HWND window = MakeWindow(0, 100, 10, 2000, 100);
    EXPECT_EQ(ContentOf(window), (nPlatform::Bounds{-976, 10, 1024, 110}));
    HWND low = MakeWindow(0, 10, 700, 100, 100);
    EXPECT_EQ(ContentOf(low), (nPlatform::Bounds{10, 668, 110, 768}));
}

TEST_F(Windows, InFullScreenNewWindowsCoverTheGameDisplay)
{
    GameDisplay::Settings settings = GameDisplay::WindowedDefaults();
    settings.mode = GameDisplay::kModeFullScreen;
    ASSERT_EQ(GameDisplay::SetMode(settings), 0);
    HWND window = MakeWindow(0, 50, 50, 100, 100);
    EXPECT_EQ(ContentOf(window), (nPlatform::Bounds{0, 0, 800, 600}));
}

TEST_F(Windows, ANewWindowIsLiveHiddenTitledAndBlack)
{
    HWND window = MakeWindow(0, 30, 40, 200, 100);
    ASSERT_FALSE(mCalls.empty());
    EXPECT_EQ(mCalls.front().message, static_cast<UINT>(WM_CREATE));
    EXPECT_EQ(ContentOf(window), (nPlatform::Bounds{30, 40, 230, 140}));
    EXPECT_TRUE(IsWindow(window));
    EXPECT_FALSE(nPlatform::IsWindowVisible(PlatformOf(window)));
    EXPECT_EQ(nPlatform::GetWindowTitle(PlatformOf(window)), "Test");
    // The window's content starts black.
    EXPECT_EQ(static_cast<HWND_Mac*>(window)->port->pixels->ColourAt(0, 0), (nPlatform::Colour{0, 0, 0}));
}

CREATESTRUCTA gCreate;
LRESULT KeepCreate(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE)
        gCreate = *reinterpret_cast<const CREATESTRUCTA*>(lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(Windows, TheCreateRecordCarriesTheCallersValues)
{
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &KeepCreate;
    windowClass.lpszClassName = "Keeper";
    const ATOM atom = RegisterClassA(&windowClass);
    ASSERT_NE(atom, 0);
    int param = 0;
    HWND window = CreateWindowExA(0x8, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(atom)), "Name",
                                  WS_POPUP, 5, 6, 300, 200, nullptr, nullptr, nullptr, &param);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(gCreate.lpCreateParams, &param);
    EXPECT_EQ(gCreate.cx, 300);
    EXPECT_EQ(gCreate.cy, 200);
    EXPECT_EQ(gCreate.x, 5);
    EXPECT_EQ(gCreate.y, 6);
    EXPECT_EQ(gCreate.dwExStyle, 0x8u);
    EXPECT_STREQ(gCreate.lpszName, "Name");
    EXPECT_EQ(GetWindowLongA(window, GWL_EXSTYLE), 0x8);
}

TEST_F(Windows, ClassRegistration)
{
    WNDCLASSEXA windowClass{};
    windowClass.lpszClassName = kClassName;
    EXPECT_EQ(RegisterClassExA(&windowClass), 0);
    // The first registration still holds, by name and by atom.
    EXPECT_NE(MakeWindow(0), nullptr);
    EXPECT_NE(CreateWindowExA(0, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(mAtom)), "", 0, 0, 0, 10, 10,
                              nullptr, nullptr, nullptr, nullptr),
              nullptr);
    windowClass.lpszClassName = "Another";
    EXPECT_EQ(RegisterClassExA(&windowClass), mAtom + 1);
    SetLastError(0);
    EXPECT_EQ(RegisterClassExA(nullptr), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(RegisterClassA(nullptr), 0);
    EXPECT_EQ(GetClassInfoA(nullptr, kClassName, nullptr), 0);
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(CreateWindowExA(0, reinterpret_cast<LPCSTR>(uintptr_t{999}), "", 0, 0, 0, 10, 10, nullptr, nullptr,
                              nullptr, nullptr),
              nullptr);
}

TEST_F(Windows, WindowWords)
{
    HWND window = MakeWindow(WS_VISIBLE | WS_THICKFRAME);
    // The style word is the class's, not the window's.
    EXPECT_EQ(GetWindowLongA(window, GWL_STYLE), 0x0203);
    EXPECT_EQ(GetWindowLongA(window, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&UserTest::Procedure));
    EXPECT_EQ(GetWindowLongA(window, GWL_HINSTANCE), 0x4000);
    EXPECT_EQ(GetWindowLongA(window, GWL_USERDATA), 0);
    // Pointer-sized words keep a whole pointer.
    int object = 0;
    const LONG_PTR pointer = reinterpret_cast<LONG_PTR>(&object);
    EXPECT_EQ(SetWindowLongA(window, GWL_USERDATA, pointer), 0);
    EXPECT_EQ(GetWindowLongA(window, GWL_USERDATA), pointer);
    EXPECT_EQ(SetWindowLongA(window, 4, pointer), 0);
    EXPECT_EQ(GetWindowLongA(window, 4), pointer);
    EXPECT_EQ(GetWindowLongA(window, 0), 0);
    // Beyond the extra bytes, between words and unknown indexes: 0, nothing stored.
    struct Case {
        int index;
    } const outside[] = {{8}, {12}, {2}, {-1}, {-30}};
    for (const Case& c : outside) {
        EXPECT_EQ(SetWindowLongA(window, c.index, 5), 0) << c.index;
        EXPECT_EQ(GetWindowLongA(window, c.index), 0) << c.index;
    }
    EXPECT_EQ(static_cast<HWND_Mac*>(window)->windowDataSize, 40u);
    DestroyWindow(window);
    EXPECT_EQ(GetWindowLongA(window, GWL_STYLE), 0);
    EXPECT_EQ(SetWindowLongA(window, GWL_USERDATA, 1), 0);
}

TEST_F(Windows, ShowingActivatesAndFocusesUnlessTheCommandSaysNot)
{
    HWND window = MakeWindow(0);
    mCalls.clear();
    EXPECT_EQ(ShowWindow(window, SW_MINIMIZE), 0);
    EXPECT_TRUE(nPlatform::IsWindowVisible(PlatformOf(window)));
    EXPECT_TRUE(MessagesOf(window).empty());
    EXPECT_EQ(ShowWindow(window, SW_SHOW), 1);
    EXPECT_EQ(MessagesOf(window), (std::vector<UINT>{WM_ACTIVATE, WM_SETFOCUS}));
    EXPECT_EQ(GetFocus(), window);
    EXPECT_EQ(GetForegroundWindow(), window);
    mCalls.clear();
    EXPECT_EQ(ShowWindow(window, SW_HIDE), 1);
    EXPECT_FALSE(nPlatform::IsWindowVisible(PlatformOf(window)));
    EXPECT_EQ(MessagesOf(window), (std::vector<UINT>{WM_ACTIVATE, WM_KILLFOCUS}));
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(ShowWindow(window, 12), 0);
    EXPECT_EQ(ShowWindow(nullptr, SW_SHOW), 0);
}

TEST_F(Windows, MovingSendsWindowPositionMessagesAndTheirSizeAndMove)
{
    HWND window = MakeWindow(0);
    mCalls.clear();
    EXPECT_EQ(MoveWindow(window, 10, 20, 300, 200, TRUE), 1);
    EXPECT_EQ(ContentOf(window), (nPlatform::Bounds{10, 20, 310, 220}));
    EXPECT_EQ(MessagesOf(window),
              (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_SIZE, WM_MOVE, WM_PAINT}));
    EXPECT_EQ(mCalls[2].lParam, MAKELPARAM(300, 200));
    EXPECT_EQ(mCalls[3].lParam, MAKELPARAM(10, 20));
    EXPECT_EQ(MoveWindow(nullptr, 0, 0, 1, 1, FALSE), 0);
}

TEST_F(Windows, SetWindowPosOrdersWindowsWhateverTheFlags)
{
    HWND back = MakeWindow(WS_VISIBLE);
    HWND front = MakeWindow(WS_VISIBLE);
    ASSERT_EQ(nPlatform::FrontWindow(), PlatformOf(front));
    mCalls.clear();
    EXPECT_EQ(SetWindowPos(back, HWND_TOP, 5, 6, 70, 80, SWP_NOZORDER), 1);
    EXPECT_EQ(nPlatform::FrontWindow(), PlatformOf(back));
    EXPECT_EQ(ContentOf(back), (nPlatform::Bounds{5, 6, 75, 86}));
    EXPECT_EQ(MessagesOf(back), (std::vector<UINT>{WM_MOVE, WM_SIZE}));
    mCalls.clear();
    EXPECT_EQ(SetWindowPos(back, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE), 1);
    EXPECT_EQ(nPlatform::FrontWindow(), PlatformOf(front));
    EXPECT_TRUE(MessagesOf(back).empty());
    EXPECT_EQ(ContentOf(back), (nPlatform::Bounds{5, 6, 75, 86}));
}

TEST_F(Windows, ChildWindowsArePlacedInTheirParent)
{
    HWND parent = MakeWindow(0, 100, 50, 400, 300);
    HWND child = MakeWindow(WS_CHILD, 10, 20, 50, 40, parent);
    HWND grandchild = MakeWindow(WS_CHILD, 1, 1, 5, 5, child);
    EXPECT_EQ(ContentOf(child), (nPlatform::Bounds{110, 70, 160, 110}));
    EXPECT_EQ(MoveWindow(child, 0, 0, 50, 40, FALSE), 1);
    EXPECT_EQ(ContentOf(child), (nPlatform::Bounds{100, 50, 150, 90}));
    EXPECT_EQ(GetAncestor(grandchild, GA_PARENT), child);
    EXPECT_EQ(GetAncestor(grandchild, GA_ROOTOWNER), parent);
    EXPECT_EQ(GetAncestor(parent, GA_ROOTOWNER), parent);
    EXPECT_EQ(GetAncestor(grandchild, GA_ROOT), nullptr);
    EXPECT_EQ(GetAncestor(nullptr, GA_PARENT), nullptr);
    // The main window is the first top-level one, never a later child.
    EXPECT_EQ(nMacUser::MainWindow(), parent);
}

TEST_F(Windows, TheDesktopWindow)
{
    HWND desktop = GetDesktopWindow();
    ASSERT_NE(desktop, nullptr);
    EXPECT_EQ(GetDesktopWindow(), desktop);
    EXPECT_EQ(GetWindowLongA(desktop, GWL_EXSTYLE), 0xA0);
    EXPECT_FALSE(nPlatform::IsWindowVisible(PlatformOf(desktop)));
    EXPECT_EQ(ContentOf(desktop), (nPlatform::Bounds{0, 0, 1024, 768}));
    EXPECT_EQ(nMacUser::MainWindow(), nullptr);
    EXPECT_EQ(GetAncestor(desktop, GA_PARENT), nullptr);
    EXPECT_EQ(DestroyWindow(desktop), 0);
    EXPECT_TRUE(IsWindow(desktop));
}

TEST_F(Windows, DestroyingLeavesNoFocusNoMainWindowAndNoQueuedMessages)
{
    HWND main = MakeWindow(0);
    HWND other = MakeWindow(0);
    EXPECT_EQ(nMacUser::MainWindow(), main);
    ShowWindow(main, SW_SHOW);
    ASSERT_EQ(GetFocus(), main);
    PostMessage(main, WM_CLOSE + 1, 0, 0);
    PostMessage(other, WM_CLOSE + 2, 0, 0);
    mCalls.clear();
    EXPECT_EQ(DestroyWindow(main), 1);
    EXPECT_EQ(MessagesOf(main), (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY, WM_KILLFOCUS}));
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(nMacUser::MainWindow(), nullptr);
    EXPECT_FALSE(IsWindow(main));
    EXPECT_EQ(DestroyWindow(main), 0);
    const std::vector<MSG> left = DrainQueue();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].hwnd, other);
    HWND next = MakeWindow(0);
    EXPECT_EQ(nMacUser::MainWindow(), next);
}

TEST_F(Windows, DefWindowProcClosesByDestroying)
{
    HWND window = MakeWindow(0);
    EXPECT_EQ(DefWindowProcA(window, WM_CLOSE, 0, 0), 0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(DefWindowProcA(nullptr, WM_CREATE, 0, 0), 1);
    EXPECT_EQ(DefWindowProcA(nullptr, WM_ACTIVATE, 2, 0), 1);
}

int gTimerCalls = 0;
UINT_PTR gTimerId = 0;
void CountTimer(HWND, UINT message, UINT_PTR id, DWORD)
{
    if (message == WM_TIMER) {
        ++gTimerCalls;
        gTimerId = id;
    }
}

TEST_F(Windows, DispatchedTimersRunTheirProcedure)
{
    HWND window = MakeWindow(0);
    SetTimer(window, 4, 10, &CountTimer);
    mNow += 11;
    MSG msg{};
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(DispatchMessage(&msg), 0);
    EXPECT_EQ(gTimerCalls, 1);
    EXPECT_EQ(gTimerId, 4u);
}

TEST_F(Windows, OnePaintAtATimeAndItsReferencesGoBack)
{
    HWND first = MakeWindow(WS_VISIBLE);
    HWND second = MakeWindow(WS_VISIBLE);
    HDC_Mac* dc = static_cast<HWND_Mac*>(first)->dc;
    const int32_t references = dc->RefCount();
    PAINTSTRUCT paint{};
    EXPECT_EQ(BeginPaint(first, &paint), dc);
    EXPECT_EQ(paint.hdc, dc);
    EXPECT_EQ(paint.rcPaint.right, 200);
    EXPECT_EQ(paint.rcPaint.bottom, 100);
    EXPECT_EQ(BeginPaint(second, nullptr), nullptr);
    EXPECT_EQ(BeginPaint(first, nullptr), nullptr);
    // Any window ends the paint.
    EXPECT_EQ(EndPaint(second, nullptr), 1);
    EXPECT_EQ(dc->RefCount(), references);
    EXPECT_NE(BeginPaint(second, nullptr), nullptr);
    EXPECT_EQ(EndPaint(second, nullptr), 1);
    EXPECT_EQ(BeginPaint(nullptr, nullptr), nullptr);
    EXPECT_EQ(EndPaint(nullptr, nullptr), 1);
}

TEST_F(Windows, InvalidatedWindowsPaintOnUpdate)
{
    HWND window = MakeWindow(0);
    mCalls.clear();
    EXPECT_EQ(UpdateWindow(window), 1);
    EXPECT_TRUE(MessagesOf(window).empty());
    EXPECT_EQ(InvalidateRect(window, nullptr, TRUE), 1);
    EXPECT_EQ(UpdateWindow(window), 1);
    EXPECT_EQ(MessagesOf(window), (std::vector<UINT>{WM_PAINT}));
    // The default painting validated the window.
    EXPECT_TRUE(nPlatform::GetUpdateBounds(PlatformOf(window)).IsEmpty());
    const RECT part{0, 0, 10, 10};
    InvalidateRect(window, &part, FALSE);
    EXPECT_EQ(ValidateRect(window, nullptr), 1);
    mCalls.clear();
    UpdateWindow(window);
    EXPECT_TRUE(MessagesOf(window).empty());
    EXPECT_EQ(InvalidateRect(nullptr, nullptr, FALSE), 0);
    EXPECT_EQ(ValidateRect(nullptr, nullptr), 0);
    EXPECT_EQ(UpdateWindow(nullptr), 0);
}

TEST_F(Windows, RegisteredMessageNumbers)
{
    EXPECT_EQ(RegisterWindowMessageA("first"), 0xC000u);
    EXPECT_EQ(RegisterWindowMessageA("second"), 0xC001u);
    EXPECT_EQ(RegisterWindowMessageA("first"), 0xC000u);
    EXPECT_EQ(RegisterWindowMessageA("First"), 0xC002u);
    EXPECT_EQ(RegisterWindowMessageA(nullptr), 0u);
}

TEST_F(Windows, RectanglesAndPoints)
{
    HWND window = MakeWindow(0, 100, 50, 300, 200);
    RECT rect{};
    ASSERT_TRUE(GetClientRect(window, &rect));
    EXPECT_EQ(rect.right, 300);
    EXPECT_EQ(rect.bottom, 200);
    EXPECT_EQ(rect.left, 0);
    ASSERT_TRUE(GetWindowRect(window, &rect));
    EXPECT_EQ(rect.left, 100);
    EXPECT_EQ(rect.bottom, 250);
    POINT point{5, 6};
    ASSERT_TRUE(ClientToScreen(window, &point));
    EXPECT_EQ(point.x, 105);
    EXPECT_EQ(point.y, 56);
    ASSERT_TRUE(ScreenToClient(window, &point));
    EXPECT_EQ(point.x, 5);
    EXPECT_EQ(ClientToScreen(nullptr, &point), 0);
    SetLastError(0);
    EXPECT_EQ(GetClientRect(nullptr, &rect), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(GetWindowRect(window, nullptr), 0);
    EXPECT_EQ(SetWindowTextA(window, "Title"), 1);
    EXPECT_EQ(nPlatform::GetWindowTitle(PlatformOf(window)), "Title");
    SetLastError(0);
    EXPECT_EQ(SetWindowTextA(window, nullptr), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(Windows, DeviceContextsByReference)
{
    HWND window = MakeWindow(0);
    HDC_Mac* own = static_cast<HWND_Mac*>(window)->dc;
    const int32_t references = own->RefCount();
    HDC dc = GetDC(window);
    EXPECT_EQ(dc, own);
    EXPECT_EQ(own->RefCount(), references + 1);
    EXPECT_EQ(ReleaseDC(window, dc), 1);
    EXPECT_EQ(own->RefCount(), references);
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_NE(screen, own);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    EXPECT_EQ(ReleaseDC(nullptr, nullptr), 0);

    // A DC kept past its window draws on the screen, not on freed pixels.
    HDC kept = GetDC(window);
    DestroyWindow(window);
    const RECT rect{0, 0, 1, 1};
    HBRUSH brush = CreateSolidBrush(0);
    EXPECT_EQ(FillRect(kept, &rect, brush), 1);
    EXPECT_EQ(kept->RefCount(), 1);
    DeleteObject(brush);
    ReleaseDC(nullptr, kept);
}

TEST_F(Windows, FocusActivationAndCapture)
{
    HWND first = MakeWindow(WS_VISIBLE);
    HWND second = MakeWindow(WS_VISIBLE);
    mCalls.clear();
    EXPECT_EQ(SetFocus(first), nullptr);
    EXPECT_EQ(GetFocus(), first);
    EXPECT_EQ(GetForegroundWindow(), first);
    EXPECT_EQ(MessagesOf(second), (std::vector<UINT>{WM_ACTIVATE}));
    EXPECT_EQ(mCalls.front().message, static_cast<UINT>(WM_SETFOCUS));
    mCalls.clear();
    EXPECT_EQ(SetFocus(first), first);
    EXPECT_TRUE(mCalls.empty());
    EXPECT_EQ(SetActiveWindow(second), first);
    EXPECT_EQ(GetForegroundWindow(), second);
    EXPECT_EQ(SetActiveWindow(nullptr), second);

    EXPECT_EQ(SetCapture(first), nullptr);
    EXPECT_EQ(SetCapture(second), first);
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_FALSE(ReleaseCapture());
}

TEST_F(Windows, PlatformWindowEventsBecomeMessages)
{
    HWND window = MakeWindow(0, 100, 100, 200, 100);
    nPlatform::Window* platform = PlatformOf(window);
    struct Case {
        nPlatform::EventKind kind;
        UINT message;
        WPARAM wParam;
    } const cases[] = {
        {nPlatform::EventKind::kWindowActivated, WM_ACTIVATE, WA_ACTIVE},
        {nPlatform::EventKind::kWindowDeactivated, WM_ACTIVATE, WA_INACTIVE},
        {nPlatform::EventKind::kWindowUpdate, WM_PAINT, 0},
        {nPlatform::EventKind::kWindowClose, WM_CLOSE, 0},
    };
    for (const Case& c : cases) {
        nPlatform::Event event;
        event.kind = c.kind;
        event.window = platform;
        nPlatform::PostEvent(event);
        const std::vector<MSG> messages = DrainQueue();
        ASSERT_EQ(messages.size(), 1u) << c.message;
        EXPECT_EQ(messages[0].message, c.message);
        EXPECT_EQ(messages[0].hwnd, window);
        EXPECT_EQ(messages[0].wParam, c.wParam);
    }
    // Two updates before a peek are one WM_PAINT.
    nPlatform::Event update;
    update.kind = nPlatform::EventKind::kWindowUpdate;
    update.window = platform;
    nPlatform::PostEvent(update);
    nPlatform::PostEvent(update);
    MSG msg{};
    PeekMessage(&msg, nullptr, WM_CLOSE, WM_CLOSE, PM_NOYIELD);
    EXPECT_EQ(DrainQueue().size(), 1u);
}

TEST_F(Windows, APlayerMovedWindowIsKeptOnTheGameDisplay)
{
    HWND window = MakeWindow(0, 100, 100, 200, 100);
    nPlatform::Window* platform = PlatformOf(window);
    struct Case {
        nPlatform::Bounds moved;
        nPlatform::Bounds kept;
    } const cases[] = {
        {{900, 100, 1100, 200}, {824, 100, 1024, 200}},
        {{-50, -20, 150, 80}, {0, 0, 200, 100}},
        {{10, 10, 210, 110}, {10, 10, 210, 110}},
    };
    for (const Case& c : cases) {
        nPlatform::SetContentBounds(platform, c.moved);
        nPlatform::Event event;
        event.kind = nPlatform::EventKind::kWindowBoundsChanged;
        event.window = platform;
        event.bounds = c.moved;
        event.previousBounds = nPlatform::Bounds{100, 100, 300, 200};
        nPlatform::PostEvent(event);
        mCalls.clear();
        MSG msg{};
        PeekMessage(&msg, nullptr, 0, 0, PM_NOYIELD);
        EXPECT_EQ(ContentOf(window), c.kept);
        ASSERT_EQ(MessagesOf(window), (std::vector<UINT>{WM_MOVE}));
        EXPECT_EQ(mCalls[0].lParam, MAKELPARAM(c.kept.left, c.kept.top));
    }
    // Larger than the display: back where it was; a resize reports its size.
    nPlatform::Event event;
    event.kind = nPlatform::EventKind::kWindowBoundsChanged;
    event.window = platform;
    event.bounds = nPlatform::Bounds{0, 0, 1100, 100};
    event.previousBounds = nPlatform::Bounds{100, 100, 300, 200};
    event.resized = true;
    nPlatform::SetContentBounds(platform, event.bounds);
    nPlatform::PostEvent(event);
    mCalls.clear();
    MSG msg{};
    PeekMessage(&msg, nullptr, 0, 0, PM_NOYIELD);
    EXPECT_EQ(ContentOf(window), (nPlatform::Bounds{100, 100, 300, 200}));
    EXPECT_EQ(MessagesOf(window), (std::vector<UINT>{WM_SIZE, WM_MOVE}));
}

TEST_F(Windows, AnUpdateOfAWindowWithoutAHandleIsCleared)
{
    nPlatform::Window* stray = nPlatform::CreateWindow(nPlatform::Bounds{0, 0, 10, 10},
                                                       nPlatform::WindowKind::kPlain, false);
    ASSERT_NE(stray, nullptr);
    nPlatform::InvalidateWindowRect(stray, nPlatform::Bounds{0, 0, 10, 10});
    nPlatform::Event update;
    update.kind = nPlatform::EventKind::kWindowUpdate;
    update.window = stray;
    nPlatform::PostEvent(update);
    EXPECT_TRUE(DrainQueue().empty());
    EXPECT_TRUE(nPlatform::GetUpdateBounds(stray).IsEmpty());
    nPlatform::DisposeWindow(stray);
}

TEST_F(Windows, TheGameWindowFollowsTheDisplayIntoFullScreen)
{
    HWND main = MakeWindow(WS_VISIBLE, 10, 10, 640, 480);
    mCalls.clear();
    GameDisplay::Settings settings = GameDisplay::WindowedDefaults();
    settings.mode = GameDisplay::kModeFullScreen;
    ASSERT_EQ(GameDisplay::SetMode(settings), 0);
    EXPECT_EQ(ContentOf(main), (nPlatform::Bounds{0, 0, 800, 600}));
    const std::vector<UINT> messages = MessagesOf(main);
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[0], static_cast<UINT>(WM_WINDOWPOSCHANGING));
    RECT client{};
    GetClientRect(main, &client);
    EXPECT_EQ(client.right, 800);
    // A game that moves its window in full screen is put back over the display.
    MoveWindow(main, 5, 5, 100, 100, FALSE);
    EXPECT_EQ(ContentOf(main), (nPlatform::Bounds{0, 0, 800, 600}));
}

} // namespace
