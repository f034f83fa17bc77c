#pragma once

// The fixture of the input tests: SDL's dummy video, one 1024 x 768 display
// at the desktop's origin, a shown main window that covers it, the input
// translation in the pump, a hardware state the test sets, English key
// layout, and helpers that push SDL events and take the messages they give.

#include "mac/display/GameDisplayInternal.h"
#include "mac/include/MacShellServices.h"
#include "mac/input/InputInternal.h"
#include "mac/user/UserInternal.h"
#include "platform/PlatformDisplay.h"
#include "platform/PlatformInput.h"
#include "platform/PlatformWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include <SDL.h>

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
        SDL_SetModState(KMOD_NONE);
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
        SDL_SetModState(KMOD_NONE);
        nPlatform::SetDisplaysForTesting({});
    }

    static void DrainPlatformEvents()
    {
        nPlatform::Event event;
        for (int guard = 0; guard < 1000 && nPlatform::PollEvent(&event); ++guard) {
        }
    }

    static void PushKey(Uint32 type, SDL_Scancode scancode, Uint16 modifiers, bool repeat = false)
    {
        SDL_Event event{};
        event.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat ? 1 : 0;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
        event.key.keysym.mod = modifiers;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    // Mouse events take their modifiers from SDL's modifier state.
    static void PushButton(bool down, Uint8 button, int x, int y, Uint8 clicks = 1)
    {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.button = button;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = clicks;
        event.button.x = x;
        event.button.y = y;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    static void PushMotion(int x, int y, int deltaX, int deltaY)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = x;
        event.motion.y = y;
        event.motion.xrel = deltaX;
        event.motion.yrel = deltaY;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    static void PushWheel(int steps)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.y = steps;
        event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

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
