#pragma once

// The fixture of the application-event tests: the input fixture, with the
// main window's procedure replaced by one that records what it is sent and
// answers WM_POWERBROADCAST queries as the test says.

#include "mac/appevents/AppEventsInternal.h"
#include "mac/appevents/tests/AppEventsTestHooks.h"
#include "mac/cursor/tests/CursorTestHooks.h"
#include "mac/input/tests/InputTestSupport.h"
#include "platform/PlatformApplication.h"
#include "platform/tests/PlatformTestHooks.h"

#include <vector>

namespace nMacAppEventsTest {

struct Sent {
    UINT message;
    WPARAM wParam;
};

class AppEventsTest : public nMacInputTest::InputTest {
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        nMacAppEvents::ResetApplicationEventsForTesting();
        nMacCursor::ResetCursorsForTesting();
        nPlatform::ResetApplicationChangesForTesting();
        sSent.clear();
        sQueryAnswer = 0;
        SetWindowLongA(mMain, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&Recorder));
    }

    void TearDown() override
    {
        nMacAppEvents::ResetApplicationEventsForTesting();
        nMacCursor::ResetCursorsForTesting();
        nPlatform::ResetApplicationChangesForTesting();
        InputTest::TearDown();
    }

    static LRESULT Recorder(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_ACTIVATEAPP || message == WM_POWERBROADCAST || message == WM_CLOSE)
            sSent.push_back(Sent{message, wParam});
        if (message == WM_POWERBROADCAST && wParam == PBT_APMQUERYSUSPEND)
            return sQueryAnswer;
        if (message == WM_CLOSE)
            return 0;
        return DefWindowProcA(window, message, wParam, lParam);
    }

    // Pumps until the platform has nothing more to give.
    static void Pump() { AllMessages(); }

    static inline std::vector<Sent> sSent;
    static inline LRESULT sQueryAnswer = 0;
};

} // namespace nMacAppEventsTest
