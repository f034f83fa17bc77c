#include "YXFrame/Windows/tests/WinTestSupport.h"

#include "mac/include/Win32User.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

class WinMgrW32 : public ::testing::Test {
protected:
    void SetUp() override
    {
        scope.reset(new cWinFrameworkScope(manager));
        canvas = scope->GetCanvas();
        ASSERT_TRUE(manager->Init());
        // The canvas reports its size: the main window takes it.
        canvas->SendCanvas(0);
    }

    void TearDown() override
    {
        manager->Shutdown();
        scope.reset();
    }

    cJBAutoRefCount<cTraceWin> Make(const std::string& name)
    {
        return cJBAutoRefCount<cTraceWin>(new cTraceWin(manager, name, &trace));
    }

    cJBAutoRefCount<cTraceWin> MakeChild(const std::string& name, int32_t l, int32_t t, int32_t r, int32_t b)
    {
        cJBAutoRefCount<cTraceWin> window = Make(name);
        window->SetArea(l, t, r, b);
        EXPECT_TRUE(manager->GetMainWin()->AddChild(window));
        return window;
    }

    cJBAutoRefCount<cYXWinMgrW32> manager{new cYXWinMgrW32()};
    std::vector<std::string> trace;
    std::unique_ptr<cWinFrameworkScope> scope;
    cCanvasDouble* canvas = nullptr;
};

} // namespace

TEST_F(WinMgrW32, InitSubscribesToTheCanvasAndShutdownLetsGo)
{
    EXPECT_EQ(3u, canvas->GetSubscriberCount());
    EXPECT_EQ(static_cast<cIYXUnknown*>(static_cast<cIYXCanvas*>(canvas)), manager->GetCanvas());
    EXPECT_EQ(77u, manager->QueryCanvas());
    sYXRect area = {};
    manager->GetMainWin()->GetAreaRect(&area);
    EXPECT_EQ(640, area.right);
    EXPECT_EQ(480, area.bottom);

    EXPECT_TRUE(manager->Shutdown());
    EXPECT_EQ(0u, canvas->GetSubscriberCount());
    EXPECT_EQ(nullptr, manager->GetCanvas());
    EXPECT_EQ(0u, manager->QueryCanvas());
    EXPECT_FALSE(manager->SendInputEvent(kWinMsgKeyDown, 0, 65));
}

TEST_F(WinMgrW32, AWheelMessageReachesTheWindowUnderThePoint)
{
    const auto window = MakeChild("W", 0, 0, 100, 100);
    canvas->SendMouse(kWinMsgMouseWheel, 30, 40, kWinModShift, -120);
    EXPECT_NE(trace.end(), std::find(trace.begin(), trace.end(), "W Wheel 30 40 0x1 -120"));

    // The canvas always hears that a mouse message was handled, and a
    // message that is no mouse event is refused.
    const cJBAutoRefCount<cCanvasEventDouble> nowhere(new cCanvasEventDouble(kYXCanvasMouseMessageType));
    nowhere->kind = kWinMsgLButtonDown;
    nowhere->x = 5000;
    nowhere->y = 5000;
    EXPECT_TRUE(manager->GetMouseTarget()->DoMessage(nowhere));
    const cJBAutoRefCount<cJBMessage2Standard> plain(new cJBMessage2Standard());
    EXPECT_FALSE(manager->GetMouseTarget()->DoMessage(plain));
    EXPECT_FALSE(manager->GetKeyTarget()->DoMessage(plain));
    EXPECT_FALSE(manager->GetCanvasTarget()->DoMessage(plain));
}

TEST_F(WinMgrW32, KeyMessagesGoToTheFocusWindowAndTheKeyboardState)
{
    const auto window = MakeChild("K", 0, 0, 10, 10);
    manager->SetFocusWin(window);
    trace.clear();
    canvas->SendKey(kWinMsgKeyDown, 65, kWinModShift);
    EXPECT_EQ((Lines{"K KeyDown 65 1"}), trace);
    EXPECT_TRUE(manager->GetKeyboard()->IsKeyDown(65));
    canvas->SendKey(kWinMsgKeyUp, 65, 0);
    EXPECT_FALSE(manager->GetKeyboard()->IsKeyDown(65));
}

TEST_F(WinMgrW32, InputEventsReachTheCanvasAsPlatformMessages)
{
    struct {
        uint32_t type;
        uintptr_t flags;
        uintptr_t value;
        sInputEvent expected;
    } const cases[] = {
        // Mouse flags become the platform's button-state bits; alt has none.
        {kWinMsgLButtonDown, 0x11, 0x00060005, {0x201, 0x5, 0x00060005}},
        {kWinMsgMouseWheel, 0x47, 0, {0x20a, 0x1c, 0}},
        {kWinMsgRButtonUp, 0x20, 0, {0x205, 0x2, 0}},
        // The middle button has no platform message.
        {kWinMsgMButtonDown, 0x40, 1, {0, 0x10, 1}},
        // Other types pass their flags unchanged.
        {kWinMsgKeyDown, 0x3, 65, {0x100, 0x3, 65}},
        {kWinMsgKeyUp, 0x3, 65, {0x101, 0x3, 65}},
        {kWinMsgActivateApp, 1, 0, {0x1c, 1, 0}},
        {kWinMsgChar, 7, 8, {0, 7, 8}},
    };
    for (const auto& test : cases) {
        canvas->inputEvents.clear();
        EXPECT_TRUE(manager->SendInputEvent(test.type, test.flags, test.value));
        ASSERT_EQ(1u, canvas->inputEvents.size());
        EXPECT_EQ(test.expected, canvas->inputEvents[0]) << test.type;
    }

    DrainPlatformQueue();
    canvas->inputEvents.clear();
    EXPECT_TRUE(manager->SendMouseEvent(kWinMsgLButtonDown, 5, 6, 0x11));
    EXPECT_EQ((std::vector<sInputEvent>{{0x201, 0x5, 0x00060005}}), canvas->inputEvents);
    MSG message{};
    ASSERT_TRUE(PeekMessage(&message, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD));
    EXPECT_EQ(0x201u, message.message);
    EXPECT_EQ(0x5u, message.wParam);
    EXPECT_EQ(0x00060005, message.lParam);
}

TEST_F(WinMgrW32, DeactivationReleasesTheCaptureBeforeTheBroadcast)
{
    const auto capture = MakeChild("C", 0, 0, 10, 10);
    const auto other = MakeChild("O", 20, 20, 30, 30);
    for (cTraceWin* const window : {static_cast<cTraceWin*>(capture), static_cast<cTraceWin*>(other)}) {
        window->onMessage = [window](cYXMessage* message) {
            if (message->type == kWinMsgActivateApp) {
                window->trace->push_back(window->name + " active " + std::to_string(message->a));
            }
        };
    }
    manager->SetCaptureWin(capture);
    trace.clear();
    canvas->SendCanvas(kYXCanvasDeactivated);
    EXPECT_EQ((Lines{"C Capture C null"}), trace);
    EXPECT_EQ(nullptr, manager->GetCaptureWin());
    manager->Update();
    ASSERT_EQ(3u, trace.size());
    EXPECT_NE(trace.end(), std::find(trace.begin(), trace.end(), "C active 0"));
    EXPECT_NE(trace.end(), std::find(trace.begin(), trace.end(), "O active 0"));

    trace.clear();
    canvas->SendCanvas(kYXCanvasActivated);
    manager->Update();
    EXPECT_NE(trace.end(), std::find(trace.begin(), trace.end(), "O active 1"));
}

TEST_F(WinMgrW32, ANewMainWindowTakesTheCanvasTheFocusAndItsStart)
{
    canvas->rect = {0, 0, 800, 600};
    canvas->SendCanvas(7);
    EXPECT_EQ(800, manager->GetMainWin()->GetW());

    canvas->rect = {0, 0, 640, 480};
    const auto holder = MakeChild("H", 0, 0, 10, 10);
    manager->SetCaptureWin(holder);
    const auto main = Make("M");
    trace.clear();
    EXPECT_TRUE(manager->SetMainWin(main));
    EXPECT_EQ(nullptr, manager->GetCaptureWin());
    EXPECT_EQ(static_cast<cIYXWin*>(main), manager->GetMainWin());
    sYXRect area = {};
    main->GetAreaRect(&area);
    EXPECT_EQ(0, area.left);
    EXPECT_EQ(0, area.top);
    EXPECT_EQ(640, area.right);
    EXPECT_EQ(480, area.bottom);
    EXPECT_TRUE(main->IsFlagSet(winflag_initialized));
    EXPECT_EQ(static_cast<cIYXWin*>(main), manager->GetFocusWin());

    main->SetArea(0, 0, 10, 10);
    trace.clear();
    EXPECT_TRUE(manager->SetMainWin(main));
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(10, main->GetW());
}

TEST_F(WinMgrW32, ShowingTheCursorTellsThePlatformAndTheGraphicSystem)
{
    EXPECT_TRUE(manager->ShowCursor(false));
    EXPECT_TRUE(manager->ShowCursor(true));
    EXPECT_EQ((std::vector<bool>{false, true}), scope->graphicSystem->cursorShows);

    manager->SetCursorPos(12, 34);
    int32_t x = 0;
    int32_t y = 0;
    manager->GetCursorPos(&x, &y);
    EXPECT_EQ(12, x);
    EXPECT_EQ(34, y);
}
