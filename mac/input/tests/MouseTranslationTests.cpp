#include "mac/input/tests/InputTestSupport.h"

#include "mac/include/MacShellServices.h"
#include "mac/include/Win32Input.h"
#include "platform/PlatformCursor.h"
#include "platform/tests/PlatformTestEvents.h"
#include "platform/tests/PlatformTestHooks.h"

namespace {

using nMacInputTest::InputTest;
using namespace nPlatformTest;
using nPlatform::kModifierCommand;
using nPlatform::kModifierControl;
using nPlatform::kModifierShift;

class MouseTranslation : public InputTest {
protected:
    void TearDown() override
    {
        nPlatform::ShowCursor();
        PrefSetInt("ClipMouse", 0);
        InputTest::TearDown();
    }
};

SHORT WheelAmount(const MSG& msg)
{
    return static_cast<SHORT>(HIWORD(msg.wParam));
}

TEST_F(MouseTranslation, CommandClickIsARightClickUntilItsRelease)
{
    nMacInput::SetCommandClickIsRightClick(true);
    nMacInput::ApplyRemapCommandToControl(true);
    SetHeldModifiers(kModifierCommand);
    PushButton(true, kButtonLeft, 100, 50);
    ASSERT_EQ(AllMessages().front().message, static_cast<UINT>(WM_RBUTTONDOWN));
    // Meanwhile the held Command key is not a Control key.
    mLive.keys.set(0x37);
    mLive.buttons = 1;
    SetLive();
    EXPECT_EQ(GetAsyncKeyState(VK_CONTROL), 0);
    EXPECT_EQ(GetKeyState(VK_RBUTTON), static_cast<SHORT>(0x8000));

    // Command let go before the button.
    SetHeldModifiers(kNoModifiers);
    PushButton(false, kButtonLeft, 100, 50);
    const std::vector<MSG> up = AllMessages();
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].message, static_cast<UINT>(WM_RBUTTONUP));
    EXPECT_EQ(up[0].lParam, MAKELPARAM(100, 50));
    EXPECT_EQ(GetKeyState(VK_RBUTTON), 0);

    // The next plain click is a left click.
    PushButton(true, kButtonLeft, 1, 2);
    EXPECT_EQ(AllMessages().front().message, static_cast<UINT>(WM_LBUTTONDOWN));
}

TEST_F(MouseTranslation, CommandClickStaysLeftWhenTheOptionIsOff)
{
    nMacInput::SetCommandClickIsRightClick(false);
    SetHeldModifiers(kModifierCommand);
    PushButton(true, kButtonLeft, 10, 10);
    const MSG msg = AllMessages().front();
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_LBUTTONDOWN));
    // Without the remap, Command is not Control either.
    EXPECT_EQ(LOWORD(msg.wParam), MK_LBUTTON);
}

TEST_F(MouseTranslation, WheelDeltasBecomeMultiplesOf120)
{
    const struct {
        int steps;
        SHORT amount;
    } cases[] = {{6, 240}, {2, 240}, {-1, -120}, {-7, -240}};
    for (const auto& c : cases) {
        PushWheel(c.steps);
        const std::vector<MSG> messages = AllMessages();
        ASSERT_EQ(messages.size(), 1u) << c.steps;
        EXPECT_EQ(messages[0].message, static_cast<UINT>(WM_MOUSEWHEEL));
        EXPECT_EQ(WheelAmount(messages[0]), c.amount) << c.steps;
    }
    PushWheel(0);
    EXPECT_TRUE(AllMessages().empty());
}

TEST_F(MouseTranslation, ButtonsGiveTheirMessagesAndKeyFlags)
{
    SetHeldModifiers(kModifierShift | kModifierControl);
    PushButton(true, kButtonLeft, 5, 6, 2);
    PushButton(true, kButtonMiddle, 5, 6);
    PushButton(true, kButtonSide2, 5, 6);
    PushButton(false, kButtonSide2, 5, 6);
    const std::vector<MSG> messages = AllMessages();
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0].message, static_cast<UINT>(WM_LBUTTONDBLCLK));
    EXPECT_EQ(LOWORD(messages[0].wParam), MK_LBUTTON | MK_SHIFT | MK_CONTROL);
    EXPECT_EQ(messages[0].hwnd, mMain);
    EXPECT_EQ(messages[1].message, static_cast<UINT>(WM_MBUTTONDOWN));
    EXPECT_EQ(messages[2].message, static_cast<UINT>(WM_XBUTTONDOWN));
    EXPECT_EQ(HIWORD(messages[2].wParam), XBUTTON2);
    EXPECT_EQ(messages[3].message, static_cast<UINT>(WM_XBUTTONUP));
    // The release still names its button.
    EXPECT_EQ(HIWORD(messages[3].wParam), XBUTTON2);
    EXPECT_EQ(GetKeyState(VK_MBUTTON), static_cast<SHORT>(0x8000));
    EXPECT_EQ(GetKeyState(VK_XBUTTON2), 0);
}

TEST_F(MouseTranslation, HiddenCursorReportsMovement)
{
    nPlatform::HideCursor();
    mLive.mouseX = 300;
    mLive.mouseY = 200;
    SetLive();
    PushMotion(300, 200, 7, -3);
    PushMotion(300, 200, 1, 1);
    const std::vector<MSG> messages = AllMessages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].message, static_cast<UINT>(WM_MOUSEMOVE));
    EXPECT_EQ(messages[0].lParam, MAKELPARAM(307, 197));
    // The record's point is the event's own.
    EXPECT_EQ(messages[0].pt.x, 300);
    POINT point{};
    ASSERT_EQ(GetCursorPos(&point), 1);
    EXPECT_EQ(point.x, 308);
    EXPECT_EQ(point.y, 198);

    ASSERT_EQ(SetCursorPos(10, 20), 1);
    ASSERT_EQ(GetCursorPos(&point), 1);
    EXPECT_EQ(point.x, 10);
    EXPECT_EQ(point.y, 20);
    EXPECT_EQ(GetCursorPos(nullptr), 0);
}

TEST_F(MouseTranslation, ClippedMouseStaysOnTheCapturedDisplay)
{
    PrefSetInt("ClipMouse", 1);
    nMacInput::ResetInputForTesting();
    mLive.mouseX = 1500;
    mLive.mouseY = -4;
    SetLive();
    POINT point{};
    // Not captured: no clipping.
    GetCursorPos(&point);
    EXPECT_EQ(point.x, 1500);

    nPlatform::CaptureAllDisplays();
    GetCursorPos(&point);
    EXPECT_EQ(point.x, 1023);
    EXPECT_EQ(point.y, 0);
    // The cursor itself was put back on the display.
    nPlatform::LiveInputForTesting live;
    ASSERT_TRUE(nPlatform::GetLiveInputForTesting(&live));
    EXPECT_EQ(live.mouseX, 1023);

    PushButton(true, kButtonLeft, 2000, 900);
    const MSG msg = AllMessages().front();
    EXPECT_EQ(msg.lParam, MAKELPARAM(1023, 767));
    nPlatform::ReleaseAllDisplays();
}

TEST_F(MouseTranslation, CursorThatCannotMoveQueuesAMove)
{
    mLive.warpMovesMouse = true;
    SetLive();
    ASSERT_EQ(SetCursorPos(40, 30), 1);
    EXPECT_TRUE(AllMessages().empty());

    mLive.warpMovesMouse = false;
    SetLive();
    PushButton(true, kButtonLeft, 1, 1);
    AllMessages();
    ASSERT_EQ(SetCursorPos(40, 30), 1);
    MSG msg{};
    ASSERT_TRUE(NextMessage(&msg));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_MOUSEMOVE));
    EXPECT_EQ(msg.hwnd, mMain);
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>(MK_LBUTTON));
    EXPECT_EQ(msg.lParam, MAKELPARAM(40, 30));
    ASSERT_TRUE(NextMessage(&msg));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_SETCURSOR));
}

} // namespace
