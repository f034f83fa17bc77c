#include "mac/appevents/tests/AppEventsTestSupport.h"

#include "mac/include/GameDisplay.h"
#include "mac/include/MacShellServices.h"
#include "mac/include/Win32Cursor.h"
#include "platform/PlatformAlert.h"
#include "platform/PlatformCursor.h"
#include "platform/PlatformFolders.h"
#include "platform/tests/PlatformTestEvents.h"
#include "platform/tests/PlatformTestHooks.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

using nMacAppEventsTest::AppEventsTest;
using namespace nPlatformTest;
using nPlatform::kModifierCapsLock;
using nPlatform::kModifierCommand;
using nPlatform::kModifierControl;
using nPlatform::kModifierShift;

class ApplicationEvents : public AppEventsTest {
protected:
    void TearDown() override
    {
        PrefSetInt("GameDisplayMode", GameDisplay::kModeWindowed);
        nPlatform::SetAlertHook(nullptr);
        AppEventsTest::TearDown();
    }

    static std::string PicturePath(int number)
    {
        std::string desktop;
        EXPECT_TRUE(nPlatform::FindUserFolder(nPlatform::UserFolder::kDesktop, true, desktop));
        return desktop + "/" + GetGameNameUTF8() + " Picture " + std::to_string(number) + ".pict";
    }

    static bool Capture(std::vector<uint8_t>* picture)
    {
        *picture = {'P', 'I', 'C', 'T'};
        return true;
    }
};

TEST_F(ApplicationEvents, QuittingClosesTheMainWindowOrTellsTheThread)
{
    InstallApplicationHandlers();
    ASSERT_TRUE(PushQuit());
    std::vector<MSG> messages = AllMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, static_cast<UINT>(WM_CLOSE));
    EXPECT_EQ(messages[0].hwnd, mMain);

    DestroyWindow(mMain);
    ASSERT_TRUE(PushQuit());
    messages = AllMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, static_cast<UINT>(WM_CLOSE));
    EXPECT_EQ(messages[0].hwnd, nullptr);
}

TEST_F(ApplicationEvents, ActivationIsSentToTheMainWindow)
{
    InstallApplicationHandlers();
    ASSERT_TRUE(PushFocusLostOfForeignWindow());
    Pump();
    nPlatform::PostApplicationChange(nPlatform::ApplicationChange::kActivated);
    Pump();
    ASSERT_EQ(sSent.size(), 2u);
    EXPECT_EQ(sSent[0].message, static_cast<UINT>(WM_ACTIVATEAPP));
    EXPECT_EQ(sSent[0].wParam, 0u);
    EXPECT_EQ(sSent[1].wParam, 1u);
    // Windowed play keeps its display.
    EXPECT_FALSE(nMacAppEvents::IsSuspendedForBackground());
}

TEST_F(ApplicationEvents, FullScreenStepsAsideWhileHiddenAndComesBackOnActivation)
{
    PrefSetInt("GameDisplayMode", GameDisplay::kModeFullScreen);
    InstallApplicationHandlers();
    ASSERT_EQ(GameDisplay::SetModeFromValues(GameDisplay::kModeFullScreen, 1, 1024, 768, 32, 0,
                                             GameDisplay::kPositionUnset, GameDisplay::kPositionUnset, 0, 0),
              0);
    ASSERT_TRUE(nPlatform::IsDisplayCaptured(1));
    GameDisplay::TakeResumeFlag();
    ShowCursor(FALSE);

    nPlatform::PostApplicationChange(nPlatform::ApplicationChange::kHidden);
    Pump();
    EXPECT_TRUE(nMacAppEvents::IsSuspendedForBackground());
    EXPECT_FALSE(nPlatform::IsDisplayCaptured(1));
    EXPECT_TRUE(nPlatform::IsCursorVisible());
    EXPECT_EQ(GetCursorShowCount(), 0);
    // Deactivation while stepped aside changes nothing more.
    nPlatform::PostApplicationChange(nPlatform::ApplicationChange::kDeactivated);
    Pump();
    EXPECT_FALSE(GameDisplay::TakeResumeFlag());

    nPlatform::PostApplicationChange(nPlatform::ApplicationChange::kActivated);
    Pump();
    EXPECT_FALSE(nMacAppEvents::IsSuspendedForBackground());
    EXPECT_TRUE(nPlatform::IsDisplayCaptured(1));
    EXPECT_EQ(GetCursorShowCount(), -1);
    EXPECT_FALSE(nPlatform::IsCursorVisible());
    EXPECT_TRUE(GameDisplay::TakeResumeFlag());
    GameDisplay::SetMode(GameDisplay::WindowedDefaults());
}

TEST_F(ApplicationEvents, ScreenshotKeyWritesNumberedPictures)
{
    InstallApplicationHandlers();
    std::remove(PicturePath(1).c_str());
    std::remove(PicturePath(2).c_str());
    SetScreenshotCapture(&Capture);
    PushKey(kPress, kKey3, kModifierCommand | kModifierShift);
    EXPECT_TRUE(AllMessages().empty());
    PushKey(kPress, kKey3, kModifierControl | kModifierShift);
    Pump();
    std::ifstream first(PicturePath(1), std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(first)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 516u);
    EXPECT_EQ(std::count(bytes.begin(), bytes.begin() + 512, '\0'), 512);
    EXPECT_EQ(std::string(bytes.begin() + 512, bytes.end()), "PICT");
    EXPECT_TRUE(std::ifstream(PicturePath(2)).good());

    // With caps lock on it is just a key.
    PushKey(kPress, kKey3, kModifierCommand | kModifierShift | kModifierCapsLock);
    const std::vector<MSG> messages = AllMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].wParam, static_cast<WPARAM>('3'));
    EXPECT_FALSE(std::ifstream(PicturePath(3)).good());

    // Nothing to capture: a beep and no file.
    SetScreenshotCapture(nullptr);
    const uint32_t beeps = nPlatform::BeepCount();
    EXPECT_FALSE(TakeScreenshot(true));
    EXPECT_EQ(nPlatform::BeepCount(), beeps + 1);
    EXPECT_FALSE(std::ifstream(PicturePath(3)).good());
    std::remove(PicturePath(1).c_str());
    std::remove(PicturePath(2).c_str());
}

TEST_F(ApplicationEvents, TextInputHandlerQueuesKeysAndCharacters)
{
    InstallApplicationHandlers();
    SetTextInputHandler(true);
    nPlatform::SetKeyboardScriptCodePageForTesting(10001);
    PushKey(kPress, kKeyA, kNoModifiers);
    const std::string text = "\xE6\x97\xA5\xE6\x9C\xAC";
    ASSERT_TRUE(PushTextInput(text));
    PushKey(kRelease, kKeyA, kNoModifiers);
    PushKey(kPress, kKeyEscape, kNoModifiers);
    std::vector<UINT> kinds;
    std::vector<WPARAM> characters;
    for (const MSG& msg : AllMessages()) {
        kinds.push_back(msg.message);
        if (msg.message == WM_CHAR)
            characters.push_back(msg.wParam);
    }
    const std::vector<UINT> expected = {WM_KEYDOWN, WM_CHAR, WM_CHAR, WM_CHAR, WM_CHAR, WM_KEYUP, WM_KEYDOWN};
    EXPECT_EQ(kinds, expected);
    EXPECT_EQ(characters, (std::vector<WPARAM>{0x93, 0xFA, 0x96, 0x7B}));
    EXPECT_EQ(GetInputCodePage(), 932u);

    // Without the handler, keys still come and text gives nothing.
    SetTextInputHandler(false);
    SetTextInputHandler(false);
    PushKey(kPress, kKeyA, kNoModifiers);
    ASSERT_TRUE(PushTextInput(text));
    const std::vector<MSG> plain = AllMessages();
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].message, static_cast<UINT>(WM_KEYDOWN));
}

TEST_F(ApplicationEvents, InputOptionsAreStoredAndApplied)
{
    SetCommandClickIsRightClick(false);
    EXPECT_FALSE(PrefGetBool("CommandClickIsRightClick", true));
    EXPECT_FALSE(GetCommandClickIsRightClick());
    SetRemapCommandToControl(true);
    EXPECT_TRUE(PrefGetBool("RemapCommandToControl", false));
    EXPECT_TRUE(GetRemapCommandToControl());
    EXPECT_EQ(nMacInput::VirtualKeyOfMacKey(0x37), VK_CONTROL);

    mLive.keys.set(55);
    mLive.buttons = 1;
    SetLive();
    EXPECT_TRUE(IsKeyDown(55));
    SetCommandClickIsRightClick(true);
    // Command with the button down is a right click, not a held Command.
    EXPECT_FALSE(IsKeyDown(55));
    EXPECT_FALSE(IsKeyDown(128));
    SetRemapCommandToControl(false);
}

TEST_F(ApplicationEvents, PausedMouseFollowsTheCursorAndIsParkedAfterwards)
{
    ShowCursor(FALSE);
    ASSERT_FALSE(nPlatform::IsMouseCoupled());
    PauseGameMouse();
    PauseGameMouse();
    EXPECT_TRUE(nPlatform::IsMouseCoupled());
    ResumeGameMouse();
    EXPECT_TRUE(nPlatform::IsMouseCoupled());
    ResumeGameMouse();
    EXPECT_FALSE(nPlatform::IsMouseCoupled());
    nPlatform::LiveInputForTesting live;
    ASSERT_TRUE(nPlatform::GetLiveInputForTesting(&live));
    EXPECT_EQ(live.mouseX, 320);
    EXPECT_EQ(live.mouseY, 240);
    // An unpaired resume does nothing.
    ResumeGameMouse();
    EXPECT_FALSE(nPlatform::IsMouseCoupled());
}

TEST_F(ApplicationEvents, ShellAlertsShowTheCursorAndPutItBack)
{
    InstallApplicationHandlers();
    ShowCursor(FALSE);
    bool visibleDuring = false;
    int countDuring = 1;
    nPlatform::SetAlertHook([&](nPlatform::AlertKind, const std::string&, const std::string&) {
        visibleDuring = nPlatform::IsCursorVisible() && nPlatform::IsMouseCoupled();
        countDuring = GetCursorShowCount();
    });
    CautionAlert("NoSuchKey");
    EXPECT_TRUE(visibleDuring);
    EXPECT_EQ(countDuring, 0);
    EXPECT_EQ(GetCursorShowCount(), -1);
    EXPECT_FALSE(nPlatform::IsCursorVisible());
}

} // namespace
