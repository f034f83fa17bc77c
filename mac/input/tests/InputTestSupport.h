#pragma once

// The fixture of the input tests: SDL's dummy video, one 1024 x 768 display
// at the desktop's origin, a shown main window that covers it, the input
// translation in the pump, a hardware state the test sets, English key
// layout, and helpers that push hardware events through the platform and
// take the messages they give.

#include "mac/display/tests/GameDisplayTestHooks.h"
#include "mac/include/MacShellServices.h"
#include "mac/input/InputTranslation.h"
#include "mac/input/tests/InputTestHooks.h"
#include "mac/user/UserMessages.h"
#include "mac/user/tests/UserTestHooks.h"
#include "platform/PlatformDisplay.h"
#include "platform/PlatformInput.h"
#include "platform/PlatformWindow.h"
#include "platform/tests/PlatformTestEvents.h"
#include "platform/tests/PlatformTestHooks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace nMacInputTest {

class InputTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "dummy", 1); }

    void SetUp() override
    {
        ASSERT_TRUE(nPlatform::InitVideo());
        nPlatform::DisplayDescription display;
        display.id = 1;
        display.isMain = true;
        display.modes = {{1024, 768, 32, 60.0, false}};
        nPlatform::SetDisplaysForTesting({display});
        nMacDisplay::ResetGameDisplayForTesting();
        DrainPlatformEvents();
        nMacUser::RemoveWindowMessages(nullptr);
        nPlatformTest::SetHeldModifiers(nPlatformTest::kNoModifiers);
        nPlatform::SetLiveInputForTesting(&mLive);
        nMacInput::ResetInputForTesting();
        nMacInput::RunLayoutPassForTesting(kInterfaceLanguageEnglish);
        nMacInput::InstallInputTranslation();

        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = &Procedure;
        windowClass.lpszClassName = "QmInputTestWindow";
        ASSERT_NE(RegisterClassExA(&windowClass), 0);
        mMain = CreateWindowExA(0, "QmInputTestWindow", "Main", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, nullptr,
                                nullptr, nullptr, nullptr);
        ASSERT_NE(mMain, nullptr);
        DrainPlatformEvents();
        nMacUser::RemoveWindowMessages(nullptr);
    }

    void TearDown() override
    {
        nMacUser::ResetWindowsForTesting();
        nMacDisplay::ResetGameDisplayForTesting();
        DrainPlatformEvents();
        nMacUser::RemoveWindowMessages(nullptr);
        nMacUser::SetInputEventTranslator(nullptr);
        nMacInput::ResetInputForTesting();
        nPlatform::SetLiveInputForTesting(nullptr);
        nPlatform::SetKeyboardLayoutForTesting(nullptr);
        nPlatform::SetKeyboardScriptCodePageForTesting(0);
        nPlatformTest::SetHeldModifiers(nPlatformTest::kNoModifiers);
        nPlatform::SetDisplaysForTesting({});
    }

    static void DrainPlatformEvents()
    {
        nPlatform::Event event;
        for (int guard = 0; guard < 1000 && nPlatform::PollEvent(&event); ++guard) {
        }
    }

    static void PushKey(nPlatformTest::KeyTransition transition, uint32_t key, uint16_t modifiers,
                        bool repeat = false)
    {
        ASSERT_TRUE(nPlatformTest::PushKey(transition, key, modifiers, repeat));
    }

    // Mouse events take their modifiers from the held modifiers.
    static void PushButton(bool down, int button, int x, int y, int clicks = 1)
    {
        ASSERT_TRUE(nPlatformTest::PushButton(down, button, x, y, clicks));
    }

    static void PushMotion(int x, int y, int deltaX, int deltaY)
    {
        ASSERT_TRUE(nPlatformTest::PushMotion(x, y, deltaX, deltaY));
    }

    static void PushWheel(int steps) { ASSERT_TRUE(nPlatformTest::PushWheel(steps)); }

    // The next message the pump gives, peeking until one comes (each peek
    // takes at most one platform event). False when none comes.
    static bool NextMessage(MSG* msg)
    {
        for (int attempt = 0; attempt < 20; ++attempt) {
            if (PeekMessage(msg, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD))
                return true;
        }
        return false;
    }

    // Every message the pump gives until it runs dry, without WM_SETCURSOR.
    static std::vector<MSG> AllMessages()
    {
        std::vector<MSG> messages;
        MSG msg{};
        while (NextMessage(&msg)) {
            if (msg.message != WM_SETCURSOR)
                messages.push_back(msg);
        }
        return messages;
    }

    void SetLive() { nPlatform::SetLiveInputForTesting(&mLive); }

    static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        return DefWindowProcA(window, message, wParam, lParam);
    }

    nPlatform::LiveInputForTesting mLive;
    HWND mMain = nullptr;
};

} // namespace nMacInputTest
