#pragma once

// The fixture of the window and message tests: SDL's dummy video, one
// 1024 x 768 display at the desktop's origin, a clock the test drives, an
// empty queue, no timers, and a window class whose procedure records every
// message it gets.

#include "mac/display/tests/GameDisplayTestHooks.h"
#include "mac/user/UserMessages.h"
#include "mac/user/tests/UserTestHooks.h"
#include "platform/PlatformDisplay.h"
#include "platform/PlatformWindow.h"
#include "platform/tests/PlatformTestHooks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace nMacUserTest {

// A message the procedure saw.
struct Call {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// What the recording procedure answers for this message, without calling
// DefWindowProcA.
constexpr UINT kAnswered = WM_CLOSE + 100;
constexpr LRESULT kAnswer = 42;

class UserTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "dummy", 1); }

    void SetUp() override
    {
        sCurrent = this;
        nPlatform::DisplayDescription display;
        display.id = 1;
        display.isMain = true;
        display.modes = {{1024, 768, 32, 60.0, false}, {800, 600, 32, 60.0, false}};
        nPlatform::SetDisplaysForTesting({display});
        nMacDisplay::ResetGameDisplayForTesting();
        mNow = 1000;
        nMacUser::SetClockForTesting(&Clock);
        nMacUser::KillAllTimersForTesting();
        DrainPlatformEvents();
        nMacUser::RemoveWindowMessages(nullptr);
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.style = 0x0203;
        windowClass.lpfnWndProc = &Procedure;
        windowClass.cbWndExtra = 8;
        windowClass.hInstance = reinterpret_cast<HINSTANCE>(0x4000);
        windowClass.lpszClassName = kClassName;
        mAtom = RegisterClassExA(&windowClass);
        ASSERT_NE(mAtom, 0);
    }

    void TearDown() override
    {
        nMacUser::ResetWindowsForTesting();
        nMacDisplay::ResetGameDisplayForTesting();
        DrainPlatformEvents();
        nMacUser::RemoveWindowMessages(nullptr);
        nMacUser::KillAllTimersForTesting();
        nMacUser::SetClockForTesting(nullptr);
        nPlatform::SetDisplaysForTesting({});
        sCurrent = nullptr;
    }

    static void DrainPlatformEvents()
    {
        nPlatform::Event event;
        for (int guard = 0; guard < 1000 && nPlatform::PollEvent(&event); ++guard) {
        }
    }

    HWND MakeWindow(DWORD style, int x = 0, int y = 0, int width = 200, int height = 100, HWND parent = nullptr)
    {
        return CreateWindowExA(0, kClassName, "Test", style, x, y, width, height, parent, nullptr, nullptr, nullptr);
    }

    // The messages a window got, in order.
    std::vector<UINT> MessagesOf(HWND window) const
    {
        std::vector<UINT> messages;
        for (const Call& call : mCalls) {
            if (call.window == window)
                messages.push_back(call.message);
        }
        return messages;
    }

    static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (sCurrent)
            sCurrent->mCalls.push_back(Call{window, message, wParam, lParam});
        if (message == kAnswered)
            return kAnswer;
        return DefWindowProcA(window, message, wParam, lParam);
    }

    static uint64_t Clock() { return mNow; }

    static constexpr const char* kClassName = "QmTestWindow";
    static inline uint64_t mNow = 0;
    static inline UserTest* sCurrent = nullptr;
    std::vector<Call> mCalls;
    ATOM mAtom = 0;
};

} // namespace nMacUserTest
