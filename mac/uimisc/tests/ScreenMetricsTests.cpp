#include "mac/uimisc/UIMiscInternal.h"

#include "mac/include/Win32Cursor.h"
#include "mac/input/tests/InputTestSupport.h"
#include "platform/tests/PlatformTestHooks.h"

#include <cstring>
#include <string>

namespace {

using nMacInputTest::InputTest;

class ScreenMetrics : public InputTest {
protected:
    // The main display at the origin and a smaller one to its right.
    static void TwoDisplays()
    {
        nPlatform::DisplayDescription main;
        main.id = 1;
        main.isMain = true;
        main.modes = {{1024, 768, 32, 60.0, false}};
        nPlatform::DisplayDescription side;
        side.id = 2;
        side.left = 1024;
        side.modes = {{640, 480, 32, 60.0, false}};
        nPlatform::SetDisplaysForTesting({main, side});
    }
};

bool SameRect(const RECT& rect, LONG left, LONG top, LONG right, LONG bottom)
{
    return rect.left == left && rect.top == top && rect.right == right && rect.bottom == bottom;
}

TEST_F(ScreenMetrics, MonitorInfoEndsOnTheLastPixel)
{
    TwoDisplays();
    MONITORINFOEXA info{};
    info.cbSize = sizeof(info);
    const HMONITOR primary = MonitorFromWindow(nullptr, MONITOR_DEFAULTTOPRIMARY);
    ASSERT_EQ(GetMonitorInfoA(primary, reinterpret_cast<LPMONITORINFO>(&info)), 1);
    EXPECT_TRUE(SameRect(info.rcMonitor, 0, 0, 1023, 767));
    EXPECT_TRUE(SameRect(info.rcWork, 0, 0, 1023, 767));
    EXPECT_EQ(info.dwFlags, static_cast<DWORD>(MONITORINFOF_PRIMARY));
    EXPECT_STREQ(info.szDevice, "Disp#00000001");

    MONITORINFO side{};
    side.cbSize = sizeof(side);
    ASSERT_EQ(GetMonitorInfoA(reinterpret_cast<HMONITOR>(static_cast<uintptr_t>(2)), &side), 1);
    EXPECT_TRUE(SameRect(side.rcMonitor, 1024, 0, 1663, 479));
    EXPECT_EQ(side.dwFlags, 0u);

    EXPECT_EQ(GetMonitorInfoA(primary, nullptr), 0);
    // No display behind the handle: nothing to report.
    EXPECT_EQ(GetMonitorInfoA(MonitorFromWindow(nullptr, MONITOR_DEFAULTTONULL), &side), 0);
    EXPECT_EQ(GetMonitorInfoA(reinterpret_cast<HMONITOR>(static_cast<uintptr_t>(7)), &side), 0);
}

TEST_F(ScreenMetrics, MonitorOfAWindowHoldsMostOfIt)
{
    TwoDisplays();
    EXPECT_EQ(MonitorFromWindow(nullptr, MONITOR_DEFAULTTONULL), nullptr);
    EXPECT_EQ(MonitorFromWindow(nullptr, MONITOR_DEFAULTTONEAREST), reinterpret_cast<HMONITOR>(uintptr_t{1}));
    // Mostly on the second display.
    MoveWindow(mMain, 900, 0, 400, 300, FALSE);
    EXPECT_EQ(MonitorFromWindow(mMain, MONITOR_DEFAULTTONULL), reinterpret_cast<HMONITOR>(uintptr_t{2}));
}

TEST_F(ScreenMetrics, SystemMetricsOfTheGameDisplayAndTheDesktop)
{
    TwoDisplays();
    const struct {
        int index;
        int value;
    } cases[] = {
        {SM_CXSCREEN, 1024}, {SM_CYSCREEN, 768},        {SM_CXFULLSCREEN, 1024},   {SM_CYFULLSCREEN, 768},
        {SM_CXVSCROLL, 16},  {SM_CXCURSOR, 16},         {SM_CYSMICON, 16},         {SM_CXDOUBLECLK, 4},
        {SM_CYDOUBLECLK, 4}, {SM_CMOUSEBUTTONS, 3},     {SM_SWAPBUTTON, 0},        {SM_XVIRTUALSCREEN, 0},
        {SM_YVIRTUALSCREEN, 0}, {SM_CXVIRTUALSCREEN, 1664}, {SM_CYVIRTUALSCREEN, 768}, {9999, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetSystemMetrics(c.index), c.value) << c.index;
}

TEST_F(ScreenMetrics, SystemParametersAnswerFixedValues)
{
    const struct {
        UINT action;
        BOOL result;
        UINT stored;
    } cases[] = {
        {SPI_GETSCREENSAVETIMEOUT, TRUE, 0}, {SPI_GETSCREENSAVEACTIVE, TRUE, 1},
        {SPI_GETFONTSMOOTHING, TRUE, 1},     {SPI_GETWHEELSCROLLLINES, TRUE, 3},
        {SPI_GETSCREENSAVERRUNNING, TRUE, 0}, {SPI_GETMOUSETRAILS, TRUE, 77},
        {SPI_SETSCREENSAVEACTIVE, TRUE, 77}, {SPI_SETFOREGROUNDLOCKTIMEOUT, TRUE, 77},
        {SPI_GETCURSORSHADOW, TRUE, 77},     {0x1234, FALSE, 77},
    };
    for (const auto& c : cases) {
        UINT value = 77;
        EXPECT_EQ(SystemParametersInfoA(c.action, 0, &value, 0), c.result) << c.action;
        EXPECT_EQ(value, c.stored) << c.action;
    }
    // A query with nowhere to put its answer.
    EXPECT_EQ(SystemParametersInfoA(SPI_GETFONTSMOOTHING, 0, nullptr, 0), FALSE);
    EXPECT_EQ(SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, nullptr, 0), FALSE);
    EXPECT_EQ(SystemParametersInfoA(SPI_GETWORKAREA, 0, nullptr, 0), FALSE);

    RECT area{};
    ASSERT_EQ(SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0), TRUE);
    EXPECT_TRUE(SameRect(area, 0, nPlatform::MenuBarHeight(), 1024, 768));
}

TEST_F(ScreenMetrics, WorkAreaLosesTheMenuBarOnlyOnTheDisplayAtTheOrigin)
{
    EXPECT_TRUE(SameRect(nMacUIMisc::WorkAreaOf({0, 0, 1024, 768}, 22), 0, 22, 1024, 768));
    EXPECT_TRUE(SameRect(nMacUIMisc::WorkAreaOf({1024, 0, 1664, 480}, 22), 1024, 0, 1664, 480));
    // Below the menu-bar display at x 0: its whole rectangle, not a top
    // above itself.
    EXPECT_TRUE(SameRect(nMacUIMisc::WorkAreaOf({0, 768, 800, 1368}, 22), 0, 768, 800, 1368));
    EXPECT_TRUE(SameRect(nMacUIMisc::WorkAreaOf({0, -600, 800, 0}, 22), 0, -600, 800, 0));
}

TEST_F(ScreenMetrics, IconsColoursAndWindowStates)
{
    const HINSTANCE instance = reinterpret_cast<HINSTANCE>(uintptr_t{0x4000});
    const HICON first = LoadIconA(instance, MAKEINTRESOURCEA(1));
    EXPECT_NE(first, nullptr);
    EXPECT_NE(LoadIconA(instance, MAKEINTRESOURCEA(1)), first);
    EXPECT_EQ(GetSysColor(COLOR_GRAYTEXT), 0x808080u);
    EXPECT_EQ(GetSysColor(5), 0u);
    EXPECT_EQ(IsIconic(mMain), 0);
    EXPECT_EQ(IsZoomed(mMain), 0);
    RECT rect{1, 2, 3, 4};
    EXPECT_EQ(AdjustWindowRectEx(&rect, WS_THICKFRAME, FALSE, 0), TRUE);
    EXPECT_TRUE(SameRect(rect, 1, 2, 3, 4));
}

TEST_F(ScreenMetrics, ClipboardIsInert)
{
    EXPECT_EQ(OpenClipboard(mMain), 0);
    EXPECT_EQ(GetClipboardData(1), nullptr);
    EXPECT_EQ(SetClipboardData(1, mMain), nullptr);
    EXPECT_EQ(IsClipboardFormatAvailable(1), 0);
    EXPECT_EQ(EmptyClipboard(), 0);
    EXPECT_EQ(CloseClipboard(), 0);
    EXPECT_EQ(SetClipboardViewer(mMain), nullptr);
    EXPECT_EQ(nMacUIMisc::RecordedClipboardViewer(), mMain);
    EXPECT_EQ(ChangeClipboardChain(mMain, nullptr), 0);
    EXPECT_EQ(nMacUIMisc::RecordedClipboardViewer(), nullptr);
}

TEST_F(ScreenMetrics, RectanglesAndFormatting)
{
    RECT a{};
    ASSERT_EQ(SetRect(&a, 0, 0, 10, 10), TRUE);
    const struct {
        RECT b;
        BOOL overlaps;
        RECT expected;
    } cases[] = {
        {{5, 5, 20, 20}, TRUE, {5, 5, 10, 10}},
        {{10, 0, 20, 10}, FALSE, {0, 0, 0, 0}},
        {{-5, 2, 3, 4}, TRUE, {0, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        RECT out{9, 9, 9, 9};
        EXPECT_EQ(IntersectRect(&out, &a, &c.b), c.overlaps);
        EXPECT_TRUE(SameRect(out, c.expected.left, c.expected.top, c.expected.right, c.expected.bottom));
    }

    char buffer[2048];
    EXPECT_EQ(wsprintfA(buffer, "%s-%d", "lot", 42), 6);
    EXPECT_STREQ(buffer, "lot-42");
    // Never more than the system's 1,024 bytes.
    std::memset(buffer, 'x', sizeof(buffer));
    const std::string longText(1500, 'a');
    EXPECT_EQ(wsprintfA(buffer, "%s", longText.c_str()), 1023);
    EXPECT_EQ(buffer[1023], '\0');
    EXPECT_EQ(buffer[1024], 'x');

    WCHAR text[] = L"Lot";
    EXPECT_EQ(CharUpperBuffW(text, 3), 0u);
    EXPECT_EQ(CharLowerBuffW(text, 3), 0u);
    EXPECT_EQ(std::wstring(text), L"Lot");
}

} // namespace
